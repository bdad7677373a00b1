// match_tick.h -- one step of the live match and its phase machine.
#pragma once

#include "match/match_record.h"
#include "shell/shell_state.h"

// Advances the match by one frame of dt seconds (capped at 0.05). A null
// input is a side without human control. Nothing for a null match, dt <= 0
// or a Finished match.
void kv_sim_update(MatchRecord* match, const PlayerInput* home_input, const PlayerInput* away_input,
                   float dt);

// Game minutes per real second for the match's length.
float match_clock_rate(const MatchRecord* match);

// Runs the clock while the ball is dead, never past the end of the current
// period less 0.05, so a half only ends once play has restarted. Returns the
// clock rate.
float advance_dead_ball_clock(MatchRecord* match, float dt);
