// career_ui.h -- small drawing and sound helpers the career screens share.
#pragma once

#include <stdint.h>

struct SquadPlayer;

#define UI_TEXT_CHARS 96

// The menu tick that acknowledges a cursor move or a toggle.
void ui_tick(void);

// A panel filled with one colour inside a frame and an inner frame.
void ui_panel(uint8_t* t, int x0, int y0, int x1, int y1, uint8_t fill, uint8_t frame,
              uint8_t inner);

// Formatted text in a style (1 the 5x5 font, 2 the 8x8 font), bounded.
void ui_text(uint8_t* t, int x, int y, int style, uint8_t colour, const char* fmt, ...)
    __attribute__((format(printf, 6, 7)));

// "JANUARY".."DECEMBER"; "AUGUST" for a month outside 1..12.
const char* ui_month_name(int32_t month);

// A stored condition of 0 counts as 100.
int ui_condition(const SquadPlayer* p);
int ui_skill_sum(const SquadPlayer* p);
// 36 for a goalkeeper, 34 for an outfield player.
int ui_retirement_age(const SquadPlayer* p);

// The menu pad's own edges of this frame, for screens whose letter keys do
// not double as arrows.
int ui_pad_up_edge(void);
int ui_pad_down_edge(void);
int ui_pad_left_edge(void);
int ui_pad_right_edge(void);

// The logo picture with its top-left corner at (x, y), index 0 left out;
// 1 when it is loaded and drawn.
int ui_draw_logo(uint8_t* t, int x, int y);
