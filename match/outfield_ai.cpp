// outfield_ai.cpp -- the computer's outfield players.
#include "match/outfield_ai.h"

void update_outfield_ai(MatchRecord* match, int32_t team, int32_t slot, int32_t is_chaser,
                        int32_t is_second_chaser, int32_t human_side, float dt)
{
    // Empty until the outfield AI lands.
    (void)match;
    (void)team;
    (void)slot;
    (void)is_chaser;
    (void)is_second_chaser;
    (void)human_side;
    (void)dt;
}
