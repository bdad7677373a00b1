// career_ui.cpp -- small drawing and sound helpers the career screens share.
#include "shell/career_ui.h"

#include <stdarg.h>
#include <stdio.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/raw_image.h"
#include "platform/staging.h"
#include "presentation/match_sound.h"
#include "shell/menu_input.h"
#include "world/world_db.h"

// Shared helpers for the career screens: panels and bounded formatted text drawn into a caller's
// 8-bit buffer, month names, player stat readings, one-frame pad edges and the logo picture. None
// keeps state of its own. The pad tests and the logo draw read globals that other code refreshes:
// the menu pad, the loaded images and the staging record.
void ui_tick(void)
{
    play_sfx(SFX_UI_TICK, 0.35f);
}

void ui_panel(uint8_t* t, int x0, int y0, int x1, int y1, uint8_t fill, uint8_t frame,
              uint8_t inner)
{
    fill_rect(t, x0, y0, x1, y1, fill);
    draw_rect(t, x0, y0, x1, y1, frame);
    draw_rect(t, x0 + 1, y0 + 1, x1 - 1, y1 - 1, inner);
}

void ui_text(uint8_t* t, int x, int y, int style, uint8_t colour, const char* fmt, ...)
{
    // Output longer than UI_TEXT_CHARS - 1 characters (95) is cut short by vsnprintf rather than
    // running past the buffer.
    char text[UI_TEXT_CHARS];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    draw_text(t, x, y, text, style, colour);
}

const char* ui_month_name(int32_t month)
{
    static const char* const names[12] = {
        "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER",
    };
    if (month < 1 || month > 12)
        return "AUGUST";
    return names[month - 1];
}

int ui_condition(const SquadPlayer* p)
{
    // Zero is treated as unset, so a player whose stored condition is 0 reads as fully fit at 100.
    return p->condition == 0 ? 100 : p->condition;
}

int ui_skill_sum(const SquadPlayer* p)
{
    int sum = 0;
    for (int i = 0; i < SKILL_COUNT; i++)
        sum += p->skills[i];
    return sum;
}

int ui_retirement_age(const SquadPlayer* p)
{
    return p->role == ROLE_GK ? 36 : 34;
}

int ui_pad_up_edge(void)
{
    // True only on the frame the stick first points up: dir_y is negative now but was not last
    // frame, so holding it does not repeat.
    return g_menu_pad.present && g_menu_pad.dir_y < 0 && g_menu_pad.dir_y_prev >= 0;
}

int ui_pad_down_edge(void)
{
    return g_menu_pad.present && g_menu_pad.dir_y > 0 && g_menu_pad.dir_y_prev <= 0;
}

int ui_pad_left_edge(void)
{
    return g_menu_pad.present && g_menu_pad.dir_x < 0 && g_menu_pad.dir_x_prev >= 0;
}

int ui_pad_right_edge(void)
{
    return g_menu_pad.present && g_menu_pad.dir_x > 0 && g_menu_pad.dir_x_prev <= 0;
}

int ui_draw_logo(uint8_t* t, int x, int y)
{
    const RawImage* img = &g_raw_images[RAW_LOGO];
    if (!img->pixels || img->width <= 0 || img->height <= 0)
        return 0;
    // When the target is the active staging buffer, each written pixel is also flagged in the
    // staging mask.
    uint8_t* mask = (g_staging.active && t == g_staging.pixels) ? g_staging.mask : 0;
    for (int j = 0; j < img->height; j++)
    {
        const int py = y + j;
        if (py < 0 || py >= DRAW_H)
            continue;
        for (int i = 0; i < img->width; i++)
        {
            const int px = x + i;
            const uint8_t v = img->pixels[j * img->width + i];
            // Pixels outside DRAW_W by DRAW_H are clipped one at a time, and index 0 is skipped as
            // transparent.
            if (px < 0 || px >= DRAW_W || v == 0)
                continue;
            t[py * DRAW_W + px] = v;
            if (mask)
                mask[py * DRAW_W + px] = 1;
        }
    }
    return 1;
}
