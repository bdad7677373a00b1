// ball_striking.h -- every kick of the ball, and the pass questions the
// players and the set pieces ask.
#pragma once

#include <stdint.h>

#include "match/match_record.h"

// Strikes the ball: direction need not be unit length, speed is the ground
// speed and lift the upward speed.
void kick_ball(MatchRecord* match, int32_t team, int32_t slot, float dir_x, float dir_y,
               float speed, float lift, int32_t shot, int32_t track_offside);

// The human's tap pass: a team-mate roughly along the direction, else a clearance.
void choose_pass(MatchRecord* match, int32_t team, int32_t passer, float dir_x, float dir_y);

// Announces a pass to a receiver (a slot above 10 is ignored).
void set_pass_target(MatchRecord* match, int32_t team, int32_t passer, int32_t receiver,
                     float target_x, float target_y, float travel_time);

// 1 when no outfield player of the defending side is within radius of the segment.
int32_t pass_lane_clear(const MatchRecord* match, int32_t defending_team, float from_x,
                        float from_y, float to_x, float to_y, float radius);

// 1 when no defender of the side can reach the ball's path in time.
int32_t pass_is_safe(const MatchRecord* match, int32_t defending_team, float from_x, float from_y,
                     float to_x, float to_y, float speed, float lift);

// Seconds a rolling ball needs over the distance; 9.9 when it never gets there.
float ball_travel_time(float distance, float speed, float drag);

// Squared distance from a point to a segment.
float point_segment_dist2(float px, float py, float ax, float ay, float bx, float by);
