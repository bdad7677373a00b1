// full_time_report.h -- the score, the statistics and the way on after a
// friendly or a manager's match.
#pragma once

#include <stdint.h>

struct MatchRecord;

void draw_full_time_report(uint8_t* target, const MatchRecord* match);
void full_time_report_input(void);

// A new match between the set-up screen's two sides, as the set-up's own
// kick-off makes it.
void rematch_friendly(void);
