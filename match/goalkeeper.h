// goalkeeper.h -- the goalkeeper of either side, human or computer.
#pragma once

#include <stdint.h>

#include "match/match_record.h"
#include "shell/shell_state.h"

enum KeeperMode : uint8_t
{
    KEEPER_POSITIONING = 0,
    KEEPER_COLLECTING = 1,
    KEEPER_DIVING = 2,
    KEEPER_HOLDING = 3,
    KEEPER_CLOSING_DOWN = 4,
    KEEPER_CLAIMING = 5,
};

enum DiveKind : uint8_t
{
    DIVE_MID_DIVE = 0,
    DIVE_LOW_DIVE = 1,
    DIVE_HIGH_DIVE = 2,
    DIVE_QUICK_SAVE = 3,
    DIVE_CATCH_JUMP = 4,
    DIVE_SMOTHER = 5,
};

// A null input is the computer's keeper; the input is read only while he
// holds the ball.
void update_goalkeeper(MatchRecord* match, int32_t team, const PlayerInput* input, float dt);
