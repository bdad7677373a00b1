// live_ball.h -- the ball in play, touches and possession.
#pragma once

#include "match/match_record.h"

// One step of the ball, the touches and the laws in play.
void update_live_ball(MatchRecord* match, float dt);
