// overlay_draw.cpp -- small drawing steps shared by the broadcast graphics
// and the phase overlays.
#include "presentation/overlay_draw.h"

#include <stdarg.h>
#include <stdio.h>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/font.h"

// The text is formatted into a 128-byte buffer first; longer output is cut at 127 characters and
// still ends in a terminating zero, so draw_text always gets a complete string.
void overlay_text(uint8_t* canvas, int x, int y, int style, uint8_t colour, const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    draw_text(canvas, x, y, text, style, colour);
}

int overlay_blink(float time, float k)
{
    return pitch_trunc(time * k) & 1;
}

void overlay_box(uint8_t* canvas, int x0, int y0, int x1, int y1, uint8_t fill, uint8_t outline)
{
    fill_rect(canvas, x0, y0, x1, y1, fill);
    draw_rect(canvas, x0, y0, x1, y1, outline);
}

void overlay_panel(uint8_t* canvas, int x0, int y0, int x1, int y1, uint8_t outline)
{
    overlay_box(canvas, x0, y0, x1, y1, 0, outline);
    // The second ring lies one pixel inside the outer outline and is drawn over the black fill, so
    // every panel shows a double border whatever outline colour is passed.
    draw_rect(canvas, x0 + 1, y0 + 1, x1 - 1, y1 - 1, 71);
}

ScreenPoint overlay_point(const MatchRecord* m, float x, float y, float h)
{
    return project_pitch_point(x, y, h, pitch_sane_camera(m->camera_x),
                               pitch_sane_camera(m->camera_y));
}

int overlay_side(int32_t side)
{
    return side == 1 ? 1 : 0;
}

int overlay_sin_index(float v)
{
    // The value goes through uint32_t before the mask, so negatives wrap instead of giving a
    // negative index: trunc -1 gives 255 and -3 gives 253.
    return (int)((uint32_t)pitch_trunc(v) & 255u);
}

void overlay_view_class(uint8_t* canvas, int x, int y, const char* label, int32_t view)
{
    static const char* const NAMES[4] = {"FAR", "BLK", "OK", "TOP"};
    static const uint8_t COLOURS[4] = {143, 121, 88, 50};
    // Views 1 to 3 pick their own name and colour; 0, negatives and anything above 3 all fall to
    // slot 0, shown as FAR in 143.
    const int v = (view >= 1 && view <= 3) ? view : 0;
    overlay_text(canvas, x, y, 1, COLOURS[v], "%s:%s", label, NAMES[v]);
}
