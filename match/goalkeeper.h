// goalkeeper.h -- the goalkeeper of either side, human or computer.
#pragma once

#include <stdint.h>

#include "match/match_record.h"
#include "shell/shell_state.h"

// A null input is the computer's keeper.
void update_goalkeeper(MatchRecord* match, int32_t team, const PlayerInput* input, float dt);
