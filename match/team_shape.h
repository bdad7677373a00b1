// team_shape.h -- the side's shape and the geometric queries the players share.
#pragma once

#include <stdint.h>

#include "match/match_record.h"

// Once per tick per side: defensive line, chasers and markers. human is set
// while a human plays the side; his controlled player is then left alone.
void update_team_shape(MatchRecord* match, int32_t team, int32_t human);

// Copies the side's formation row (0..4, else 0) into its eleven players.
void apply_formation(TeamState* team);

// The on-pitch outfield slot nearest the point (lower slot on ties); 1 when none.
int32_t nearest_outfield_player(const TeamState* team, float x, float y);

// The player's formation fractions, spread across the pitch again when his
// side is down to fewer men of his role after a red card.
void role_spread_factor(const TeamState* team, int32_t slot, float* out_x, float* out_y);

// The widest defenders on the pitch by formation x; -1 when none (max -1
// when it would be the same man).
void defender_extremes(const TeamState* team, int32_t* out_min_slot, int32_t* out_max_slot);

// Target of long balls among slots 5..10: height and heading; -1 when none.
int32_t pick_best_attacker(const TeamState* team);

// The y of the side's second-last player toward its own goal line; 582 with
// fewer than two on the pitch.
float offside_line_y(const MatchRecord* match, int32_t team);

// 1 when the point lies in the penalty box the side defends.
int32_t in_penalty_box(const MatchRecord* match, int32_t team, float x, float y);

// The own goal line of a side: 1072 when it attacks toward y 92, else 92.
float team_own_goal_y(const TeamState* team);

// Pitch x of a formation x fraction for the side's attack direction.
float formation_pitch_x(int32_t attack_dir, float fx);
// Pitch y of a formation y fraction (0 the own goal line).
float formation_pitch_y(int32_t attack_dir, float fy);

// 1 while the side has the ball, or a pass of its own is on the way to a receiver.
int32_t team_in_possession(const MatchRecord* match, int32_t team);
