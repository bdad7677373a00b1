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
