// goalkeeper.cpp -- the goalkeeper of either side, human or computer.
#include "match/goalkeeper.h"

void update_goalkeeper(MatchRecord* match, int32_t team, const PlayerInput* input, float dt)
{
    // Empty until the goalkeeper lands.
    (void)match;
    (void)team;
    (void)input;
    (void)dt;
}
