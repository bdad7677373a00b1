// The console overlay: the ring's lines in the 5 x 5 face over a black box
// with a grey border, drawn on the engine canvas after the staging transfer.
#include "platform/console_overlay.h"

#include "platform/console.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/staging.h"
#include "platform/video.h"
#include "shell/shell_state.h"

#define OVERLAY_BORDER 8
#define OVERLAY_INK    255

// Hands the line to the sized stepper with the engine canvas size and no table, so each pixel is
// clipped on its own and takes OVERLAY_BORDER.
void vga_draw_line(uint8_t* px, int x0, int y0, int x1, int y1, uint8_t colour)
{
    (void)colour;
    draw_line_sized(px, g_canvas_width, g_canvas_height, x0, y0, x1, y1, OVERLAY_BORDER, nullptr);
}

void console_overlay_draw(uint8_t* px, int w, int h, const char (*lines)[64], int count)
{
    if (!px || w <= 0 || h <= 0 || !lines)
        return;
    if (count < 0)
        count = 0;
    if (count > CONSOLE_LINES)
        count = CONSOLE_LINES;
    // Right edge of the box is column 328 on canvases at least 329 wide, else the last column. The
    // bottom is 6 rows per line plus 8, so 24 lines give 152; an empty ring still draws the 8-row
    // frame.
    int r = w >= 329 ? 328 : w - 1;
    int b = 6 * count + 8;
    if (b > h - 1)
        b = h - 1;
    canvas_fill_rect(px, nullptr, w, h, 2, 2, r, b, 0);
    draw_line_sized(px, w, h, 2, 2, r, 2, OVERLAY_BORDER, nullptr);
    draw_line_sized(px, w, h, r, 2, r, b, OVERLAY_BORDER, nullptr);
    draw_line_sized(px, w, h, r, b, 2, b, OVERLAY_BORDER, nullptr);
    draw_line_sized(px, w, h, 2, b, 2, 2, OVERLAY_BORDER, nullptr);

    // Lines start at row 5 with a stride of 6; a line whose 5-row glyphs would pass the box's
    // bottom edge ends the drawing.
    for (int i = 0; i < count; i++)
    {
        int y = 5 + 6 * i;
        if (y + 5 > b)
            break;
        int x = 5;
        const char* s = lines[i];
        for (;;)
        {
            if (y >= h)
                break;
            uint32_t cp = utf8_next_codepoint(&s);
            if (cp == 0)
                break;
            if (cp == '\n')
            {
                x = 5;
                y += 5;
                continue;
            }
            // Code points from 0x3000 up advance 8 columns, the others 5. A glyph that would reach
            // the right edge wraps to column 5, 5 rows down, unless it is already first on its
            // row.
            int cw = cp >= 0x3000 ? 8 : 5;
            if (x + cw >= w && x != 5)
            {
                x = 5;
                y += 5;
                if (y >= h)
                    break;
            }
            if (cp < 128)
                font_draw_char_on(px, w, h, x, y, (int)cp, FONT_5X5, OVERLAY_INK);
            else
                font_draw_glyph(px, w, h, x, y, cp, FONT_5X5, OVERLAY_INK);
            x += cw;
        }
    }
}

void console_draw_overlay(uint8_t* px)
{
    if (!g_console_visible || !px)
        return;
    // A local copy taken through console_copy_lines, so logging threads are not held up while the
    // overlay draws.
    char lines[CONSOLE_LINES][CONSOLE_LINE_CHARS];
    int n = console_copy_lines(lines);
    console_overlay_draw(px, g_canvas_width, g_canvas_height, lines, n);
}
