// laws.h -- the laws applied while the ball is in play: slide-tackle fouls,
// offside, the goal line with its posts and bar, and the ball going out.
//
// Each judgement is a step of the live ball and returns 1 when that step
// must end (play was stopped, a goal was booked, or the ball came back off
// the woodwork). In referee mode they raise the pending incident instead.
#pragma once

#include <stdint.h>

#include "match/match_record.h"

// Referee mode: a dead ball waiting for the user's line call drifts where
// the event happened.
void law_line_call_drift(MatchRecord* match, float dt);

// Every sliding outfield player against every opponent he reaches.
int32_t law_slide_tackles(MatchRecord* match);

// Run first when player slot of team touches the ball; does not disarm.
int32_t law_offside_at_touch(MatchRecord* match, int32_t team, int32_t slot);

// The ball crossed a goal line this tick (y0 its y before the step).
int32_t law_goal_line(MatchRecord* match, float y0);

// Throw-in, corner or goal kick.
int32_t law_out_of_play(MatchRecord* match);
