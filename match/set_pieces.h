// set_pieces.h -- taking throw-ins, corners, goal kicks and free kicks.
#pragma once

#include "match/match_record.h"
#include "shell/shell_state.h"

// One tick of ThrowIn, Corner or GoalKick with the set-piece side's input (null: the AI).
void run_throw_corner_goal_kick(MatchRecord* match, const PlayerInput* input, float dt);

// One tick of FreeKick or OffsideFreeKick.
void run_free_kick(MatchRecord* match, const PlayerInput* input, float dt);
