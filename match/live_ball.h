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

// A ball nobody may play: it coasts under the given drag, rolls at roll_rate
// of its ground speed, falls, stops when slow on the ground and bounces.
void ball_coast(BallState* ball, int32_t weather, float drag, float roll_rate, float dt);

// True while the ball is at nobody's feet or in nobody's hands.
bool ball_is_loose(const BallState* ball);
