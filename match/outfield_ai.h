// outfield_ai.h -- the computer's outfield players.
#pragma once

#include <stdint.h>

#include "match/match_record.h"

// The player's current plan, redrawn every 1.35..3 s.
enum AiIntent : uint8_t
{
    INTENT_RUN_AT_GOAL = 0,
    INTENT_GO_WIDE = 1,
    INTENT_CUT_INSIDE = 2,
    INTENT_HOLD_UP = 3,
    INTENT_FEED_STRIKERS = 4,
    INTENT_LONG_SHOT = 5,
};

// One tick of a computer-controlled outfield player in open play: headers,
// the plan, and then play on the ball or off it.
void update_outfield_ai(MatchRecord* match, int32_t team, int32_t slot, int32_t is_chaser,
                        int32_t is_second_chaser, int32_t human_side, float dt);
