// decision_panel.h -- the user referee's decision panel during the freeze.
#pragma once

#include <stdint.h>

struct MatchRecord;

void draw_decision_panel(uint8_t* canvas, const MatchRecord* match, float time);
