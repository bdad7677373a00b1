// bench_panel.h -- the bench screen a coaching user opens during a match:
// the eleven on the pitch, the five substitutes, the picked substitute's card
// and the step the user is on. It reads the bench globals of the shell state
// (g_bench_side, g_pitch_cursor, g_bench_cursor, g_bench_column,
// g_bench_message), which the match screen's input moves.
#pragma once

#include <stdint.h>

struct MatchRecord;

// Draws the whole screen; nothing for a side other than 0 or 1.
void draw_bench_panel(uint8_t* canvas, const MatchRecord* match);
