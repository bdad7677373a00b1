// goals.h -- goals, full time and the match camera.
#pragma once

#include "match/match_record.h"

// The given side scores.
void score_goal(MatchRecord* match, int32_t team);

// One step of the goal celebration; the tick runs it after the clock and the ball.
void run_goal_celebration(MatchRecord* match, float dt);

// Full time: decides the winner and starts the post-match scene. A null text
// takes the default titles.
void end_match(MatchRecord* match, const char* text);

// One step of the camera toward a target with a look-ahead; returns camera_y.
float update_camera(MatchRecord* match, float target_x, float target_y, float lead_x, float lead_y,
                    int32_t dead_zone, float stiffness_x, float stiffness_y, float dt);
