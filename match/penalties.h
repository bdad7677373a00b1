// penalties.h -- penalty kicks and the shoot-out.
#pragma once

#include <stdint.h>

#include "match/match_record.h"
#include "shell/shell_state.h"

// A side's best taker: scoring 0 for free kicks, 1 for penalties; 9 when none.
int32_t pick_penalty_taker(const TeamState* team, int32_t scoring);

// Sets up a penalty in play, or the next kick of a shoot-out.
void setup_penalty(MatchRecord* match, int32_t shootout, int32_t team);

// One tick of the phases Penalty and Shootout.
void run_penalty(MatchRecord* match, const PlayerInput* home_input, const PlayerInput* away_input,
                 float dt);
