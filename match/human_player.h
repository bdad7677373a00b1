// human_player.h -- the player a human controls.
#pragma once

#include <stdint.h>

#include "match/match_record.h"
#include "shell/shell_state.h"

void update_human_player(MatchRecord* match, int32_t team, const PlayerInput* input, float dt);
