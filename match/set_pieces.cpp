// set_pieces.cpp -- taking throw-ins, corners, goal kicks and free kicks.
#include "match/set_pieces.h"

void run_throw_corner_goal_kick(MatchRecord* match, const PlayerInput* input, float dt)
{
    // Empty until set pieces land.
    (void)match;
    (void)input;
    (void)dt;
}

void run_free_kick(MatchRecord* match, const PlayerInput* input, float dt)
{
    // Empty until set pieces land.
    (void)match;
    (void)input;
    (void)dt;
}
