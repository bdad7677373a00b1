// live_ball.cpp -- the ball in play, touches and possession.
#include "match/live_ball.h"

void update_live_ball(MatchRecord* match, float dt)
{
    // Empty until the live ball lands.
    (void)match;
    (void)dt;
}
