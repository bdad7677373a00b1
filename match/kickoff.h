// kickoff.h -- the walk-out before the match and the staging of every kick-off.
#pragma once

#include "match/match_record.h"

// Stages the walk-out; the end of the set-up.
void setup_pre_match(MatchRecord* match);

// One step of the walk-out.
void update_pre_match(MatchRecord* match, float dt);

// Ends the walk-out with the home side's kick-off; nothing outside WalkOut.
void start_kick_off(MatchRecord* match);

// Puts everyone on the kick-off spots for the given kicking side.
void reset_for_kick_off(MatchRecord* match, int32_t team);

// A player's spot at a kick-off, in his own half.
void kick_off_spot(const TeamState* team, int32_t slot, float* out_x, float* out_y);
