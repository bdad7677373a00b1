// live_ball.h -- the ball in play, touches and possession.
#pragma once

#include <stdint.h>

#include "match/match_record.h"

// Ball gravity, units/s^2.
#define BALL_GRAVITY 410.0f

// One step of the ball, the touches and the laws in play.
void update_live_ball(MatchRecord* match, float dt);

// How much of its fall speed the ball keeps at a bounce in this weather.
float weather_ball_restitution(int32_t weather);

// True while the ball is at nobody's feet or in nobody's hands.
bool ball_is_loose(const BallState* ball);
