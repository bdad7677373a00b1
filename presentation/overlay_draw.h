// overlay_draw.h -- small drawing steps shared by the broadcast graphics and
// the phase overlays: formatted text, the blink bit, boxes, and pitch points
// on the screen.
#pragma once

#include <stdint.h>

#include "presentation/pitch_projection.h"

struct MatchRecord;

// Formatted text (printf rules, at most 127 characters) in a draw_text style.
void overlay_text(uint8_t* canvas, int x, int y, int style, uint8_t colour, const char* format,
                  ...) __attribute__((format(printf, 6, 7)));

// Blink(k): the whole part of time x k, 0 even or 1 odd.
int overlay_blink(float time, float k);

// A box filled in one colour with a one-pixel outline in another.
void overlay_box(uint8_t* canvas, int x0, int y0, int x1, int y1, uint8_t fill, uint8_t outline);

// A panel: filled 0, outlined, with a second outline one pixel inside in 71.
void overlay_panel(uint8_t* canvas, int x0, int y0, int x1, int y1, uint8_t outline);

// A pitch point raised by h, on the screen of the match's camera.
ScreenPoint overlay_point(const MatchRecord* match, float x, float y, float h);

// A side index of the record held to 0 or 1 (anything else reads as 0), for
// records read back from files.
int overlay_side(int32_t side);

// Index into the 256-step sine table: trunc(v) wrapped to 0..255, so a
// negative angle or a wild value never leaves the table.
int overlay_sin_index(float v);

// An official's view class (3 top, 2 clear, 1 blocked, anything else far) as
// "<label>:TOP" and so on, in its colour, style 1.
void overlay_view_class(uint8_t* canvas, int x, int y, const char* label, int32_t view);
