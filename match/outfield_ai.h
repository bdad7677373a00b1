// outfield_ai.h -- the computer's outfield players.
#pragma once

#include <stdint.h>

#include "match/match_record.h"

void update_outfield_ai(MatchRecord* match, int32_t team, int32_t slot, int32_t is_chaser,
                        int32_t is_second_chaser, int32_t human_side, float dt);
