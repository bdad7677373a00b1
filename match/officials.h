// officials.h -- the referee and his assistants on the pitch.
#pragma once

#include <stdint.h>

#include "match/match_record.h"
#include "shell/shell_state.h"

// The officials' start state.
void reset_officials(MatchRecord* match);

// One tick of the officials; the home input steers the referee in referee mode.
void update_officials(MatchRecord* match, const PlayerInput* home_input, float dt);
