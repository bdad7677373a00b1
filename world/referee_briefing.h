// The TV briefing after a notable refereed assignment: two questions of three
// answers in the press room's record (kind 1). An answer's first effect moves
// public trust, its third the points in the home region.
#pragma once
#include "world/press.h"
#include "world/referee_career.h"

struct MatchRecord;

// 1 when a briefing was built; 0 when not (the press record is then clear).
int build_referee_briefing(PressConference* p, RefCareer* c, const MatchRecord* m);
// Applies an answer (outside 0..2 counts as 0) to the current question.
void answer_referee_question(PressConference* p, RefCareer* c, int answer);
