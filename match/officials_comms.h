// officials_comms.h -- the officials' headset lines and the VAR review.
#pragma once

#include <stdint.h>

#include "match/match_record.h"

// The three lines for the pending incident (or for none).
void compose_officials_lines(MatchRecord* match);

// The lines between incidents and the prompts to whistle (referee mode only).
void tick_officials_comms(MatchRecord* match, float dt);

// 1 when the review opened, else 0.
int32_t open_var_review(MatchRecord* match);
