// player_body.h -- the physical model of a footballer on the pitch.
#pragma once

#include <stdint.h>

#include "match/match_record.h"

// Moves the player one step toward a desired velocity and integrates his
// position, facing, lean and blends. weather 0 steers without its effects.
void steer_player(PlayerState* player, float desired_vx, float desired_vy, float max_accel,
                  int32_t weather, float dt);

void turn_towards_point(PlayerState* player, float x, float y, float rate, float dt);

// Turns toward a point, never quite turning his back on the goal he attacks.
void face_towards_point(PlayerState* player, float x, float y, int32_t attack_dir, float dt);

// The per-tick body step: timers, falls, get-up, coasting, jump and slide.
void update_player_body(MatchRecord* match, PlayerState* player, float dt);

void pick_animation_state(PlayerState* player);

void start_slide_tackle(PlayerState* player, int32_t weather);

// Puts the player on the ground. A fall style above 2 is decided from the direction.
void knock_down(PlayerState* player, float dir_x, float dir_y, float speed, float fallen_time,
                float hop_speed, int32_t fall_style);

// Separates and charges every pair of players on the pitch.
void resolve_player_contacts(MatchRecord* match);

void derive_body_scale(PlayerState* player);

// The body of an incoming substitute.
void reset_player_anim(PlayerState* player);
