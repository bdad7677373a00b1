// referee_mode.h -- the user as referee: incidents and decision grading.
#pragma once

#include "match/match_record.h"

// Grades the pending incident as allowed to go on.
void grade_play_on(MatchRecord* match);
