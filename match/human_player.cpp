// human_player.cpp -- the player a human controls.
#include "match/human_player.h"

void update_human_player(MatchRecord* match, int32_t team, const PlayerInput* input, float dt)
{
    // Empty until the human-controlled player lands.
    (void)match;
    (void)team;
    (void)input;
    (void)dt;
}
