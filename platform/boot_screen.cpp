// The boot progress screen: a fixed layout of title, panel, status,
// spinner, bar and notice, drawn on the engine canvas at its real size.
#include "platform/font.h"
#include "platform/staging.h"

#include <stdio.h>
#include <string.h>

char g_boot_title[BOOT_TITLE_CHARS] = "VORNEX";
int32_t g_boot_spinner = 0;

static const char BOOT_PROFILE[] = "[ PENTIUM PROFILE - 320x240 MODE X ]";
static const char BOOT_NOTICE[] = "VORNEX ENGINE - KORVELL TEAM 1994"; // 33 characters

// Width of one code point in a boot text: the face's step, with wider
// cells for code points beyond ASCII where the face asks for them.
static int boot_char_width(uint32_t cp, int type)
{
    switch (type)
    {
    case FONT_4X4:
        if (cp >= 0x3000)
            return 8;
        return cp >= 128 ? 5 : 4;
    case FONT_5X5:
        return cp >= 0x3000 ? 8 : 5;
    case FONT_8X8:
        return 8;
    default:
        return 10;
    }
}

static int boot_line_step(int type)
{
    static const int step[4] = {4, 5, 8, 10};
    return step[type];
}

// A text glyph by glyph: a line break or the right edge returns to the
// start x one line lower; drawing stops at the canvas bottom. At most
// max_chars code points (negative: all).
static void boot_text(uint8_t* px, int w, int h, int x, int y, const char* text, int type,
                      uint8_t colour, int max_chars)
{
    if (!text)
        return;
    int x0 = x;
    int n = 0;
    const char* s = text;
    for (;;)
    {
        if (y >= h || (max_chars >= 0 && n >= max_chars))
            return;
        uint32_t cp = utf8_next_codepoint(&s);
        if (cp == 0)
            return;
        n++;
        if (cp == '\n')
        {
            x = x0;
            y += boot_line_step(type);
            continue;
        }
        int cw = boot_char_width(cp, type);
        if (x + cw >= w && x != x0)
        {
            x = x0;
            y += boot_line_step(type);
            if (y >= h)
                return;
        }
        if (cp < 128)
            font_draw_char_on(px, w, h, x, y, (int)cp, type, colour);
        else
            font_draw_glyph(px, w, h, x, y, cp, type, colour);
        x += cw;
    }
}

static int count_code_points(const char* s)
{
    int n = 0;
    while (utf8_next_codepoint(&s))
        n++;
    return n;
}

void boot_screen_draw(uint8_t* px, int W, int H, int percent, const char* status,
                      const char* detail)
{
    if (!px || W <= 0 || H <= 0)
        return;
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    int x0 = (W - 260) / 2;
    int t = H >= 240 ? 0 : -16;

    canvas_fill_rect(px, nullptr, W, H, 0, 0, W - 1, H - 1, 0);

    int n = count_code_points(g_boot_title);
    boot_text(px, W, H, (W - 10 * n) / 2, 58 + t, g_boot_title, FONT_8X10, 255, -1);

    n = count_code_points(BOOT_PROFILE);
    boot_text(px, W, H, (W - 5 * n) / 2, 72 + t, BOOT_PROFILE, FONT_5X5, 108, -1);

    canvas_fill_rect(px, nullptr, W, H, x0, 90 + t, x0 + 259, 159 + t, 1);
    canvas_draw_rect(px, nullptr, W, H, x0, 90 + t, x0 + 259, 159 + t, 108);
    canvas_draw_rect(px, nullptr, W, H, x0 + 1, 91 + t, x0 + 258, 158 + t, 102);

    if (status && *status)
        boot_text(px, W, H, x0 + 10, 98 + t, status, FONT_8X8, 255, -1);

    static const char SPIN[4] = {'|', '/', '-', '\\'};
    font_draw_char_on(px, W, H, x0 + 241, 98 + t, SPIN[g_boot_spinner & 3], FONT_8X8, 87);
    g_boot_spinner++;

    canvas_fill_rect(px, nullptr, W, H, x0 + 10, 114 + t, x0 + 249, 126 + t, 0);
    canvas_draw_rect(px, nullptr, W, H, x0 + 10, 114 + t, x0 + 249, 126 + t, 108);

    int f = percent * 235 / 100;
    if (f > 0)
    {
        canvas_fill_rect(px, nullptr, W, H, x0 + 12, 116 + t, x0 + 12 + f, 124 + t, 85);
        canvas_fill_rect(px, nullptr, W, H, x0 + 12, 116 + t, x0 + 12 + f, 116 + t, 92);
    }

    char pct[8];
    snprintf(pct, sizeof pct, "%d%%", percent);
    n = (int)strlen(pct);
    boot_text(px, W, H, x0 + (239 - 5 * n) / 2 + 10, 118 + t, pct, FONT_5X5, 255, -1);

    if (detail && *detail)
        boot_text(px, W, H, x0 + 10, 132 + t, detail, FONT_5X5, 245, 47);

    boot_text(px, W, H, (W - 132) / 2, 169 + t, BOOT_NOTICE, FONT_4X4, 240, -1);
}
