// UTF-8 decoding, glyph lookup and the text routines.
#include "platform/font.h"

#include "platform/video.h"

#include <stddef.h>

// Draws text and single glyphs into 8-bit palette canvases. utf8_next_codepoint yields code points
// one at a time. glyph_set_find maps code points above ASCII into the shared glyph set.
// font_draw_glyph picks an ASCII face or a glyph-set drawing and hands its row bytes to blit_rows,
// which does every clipped pixel write. draw_text sends fully visible lines of styles 1 and 2
// through a byte loop and everything else through text_general, which steps by text_char_width.
// The text routines assume a TEXT_W x TEXT_H canvas, not g_canvas_width and g_canvas_height.
#define TEXT_W 320
#define TEXT_H 240

static int utf8_is_cont(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

uint32_t utf8_next_codepoint(const char** cursor)
{
    if (!cursor || !*cursor)
        return 0;
    const unsigned char* s = (const unsigned char*)*cursor;
    unsigned char b = s[0];
    if (b == 0)
        return 0;
    if (b < 0x80)
    {
        *cursor += 1;
        return b;
    }
    if ((b & 0xE0) == 0xC0)
    {
        if (utf8_is_cont(s[1]))
        {
            *cursor += 2;
            // Example: C3 A9 gives ((0xC3 << 6) & 0x7FF) | 0x29 = 0xC0 | 0x29 = 0xE9.
            return ((uint32_t)(b << 6) & 0x7FF) | (s[1] & 0x3F);
        }
        *cursor += 1;
        return '?';
    }
    int need = 0;
    uint32_t cp = 0;
    if ((b & 0xF0) == 0xE0)
    {
        need = 2;
        cp = b & 0x0F;
    }
    else if ((b & 0xF8) == 0xF0)
    {
        need = 3;
        cp = b & 0x07;
    }
    else
    {
        // A stray continuation byte or 0xF8..0xFF.
        *cursor += 1;
        return '?';
    }
    int i = 1;
    // A NUL is not a continuation byte, so a sequence cut short by the end of the string stops
    // here without reading past the terminator.
    while (i <= need && utf8_is_cont(s[i]))
    {
        cp = (cp << 6) | (s[i] & 0x3F);
        i++;
    }
    if (i > need)
    {
        *cursor += need + 1;
        return cp;
    }
    // Broken: drop the lead and the continuation bytes that followed it.
    *cursor += i;
    return '?';
}

const GlyphSet g_glyph_set = {g_glyph_codes, g_glyph8x8, g_glyph5x5, GLYPH_SET_COUNT};

// Binary search, which relies on the codes being strictly ascending. The codes are 16-bit, so code
// points above 0xFFFF are rejected before searching.
int glyph_set_find(uint32_t cp)
{
    if (cp > 0xFFFF)
        return -1;
    int lo = 0, hi = g_glyph_set.count - 1;
    while (lo <= hi)
    {
        int mid = (lo + hi) / 2;
        uint32_t c = g_glyph_set.codes[mid];
        if (c == cp)
            return mid;
        if (c < cp)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// Rows of a bitmap, clipped: a row is drawn only inside the canvas; within a
// row columns run from the left and stop at the first one outside.
static void blit_rows(uint8_t* px, int w, int h, int x, int y, const uint8_t* rows, int nrows,
                      int ncols, uint8_t colour)
{
    for (int i = 0; i < nrows; i++)
    {
        int64_t yy = (int64_t)y + i;
        if (yy < 0 || yy >= h)
            continue;
        uint8_t* dst = px + (size_t)yy * (size_t)w;
        unsigned bits = rows[i];
        for (int j = 0; j < ncols; j++)
        {
            int64_t xx = (int64_t)x + j;
            if (xx < 0 || xx >= w)
                break;
            if (bits & (1u << j))
                dst[xx] = colour;
        }
    }
}

// ch must already be 0..127, which both callers ensure. Any type other than 1..3 gets the 4 x 4
// face.
static void ascii_rows(int ch, int type, const uint8_t** rows, int* nrows, int* ncols)
{
    switch (type)
    {
    case FONT_8X10:
        *rows = g_font8x10[ch];
        *nrows = 10;
        *ncols = 8;
        break;
    case FONT_8X8:
        *rows = g_font8x8[ch];
        *nrows = 8;
        *ncols = 8;
        break;
    case FONT_5X5:
        *rows = g_font5x5[ch];
        *nrows = 5;
        *ncols = 5;
        break;
    default:
        *rows = g_font4x4[ch];
        *nrows = 4;
        *ncols = 4;
        break;
    }
}

void font_draw_glyph(uint8_t* px, int w, int h, int x, int y, uint32_t cp, int type, uint8_t colour)
{
    if (!px || w <= 0 || h <= 0)
        return;
    if (type < 0 || type > 3)
        type = FONT_4X4;
    // The glyph set has only 8 x 8 and 5 x 5 drawings. The 4 x 4 and 5 x 5 faces share the 5 x 5
    // one, and code points from 0x3000 up always use the 8 x 8 one.
    if (cp >= 128)
    {
        int idx = glyph_set_find(cp);
        if (idx >= 0)
        {
            if (cp >= 0x3000 || type == FONT_8X8 || type == FONT_8X10)
                blit_rows(px, w, h, x, y, g_glyph_set.glyphs8x8[idx], 8, 8, colour);
            else
                blit_rows(px, w, h, x, y, g_glyph_set.glyphs5x5[idx], 5, 5, colour);
            return;
        }
        // With no glyph, '?' is drawn in the requested ASCII face, which also keeps cp inside the
        // range ascii_rows indexes.
        cp = '?';
    }
    const uint8_t* rows;
    int nrows, ncols;
    ascii_rows((int)cp, type, &rows, &nrows, &ncols);
    blit_rows(px, w, h, x, y, rows, nrows, ncols, colour);
}

void font_draw_char_on(uint8_t* px, int w, int h, int x, int y, int ch, int type, uint8_t colour)
{
    if (!px || w <= 0 || h <= 0)
        return;
    // Positions are taken as unsigned: anything left of or above the canvas
    // is far beyond its right or bottom edge.
    if ((unsigned)x >= (unsigned)w || (unsigned)y >= (unsigned)h)
        return;
    if (ch < 0 || ch > 127)
        ch = '?';
    const uint8_t* rows;
    int nrows, ncols;
    ascii_rows(ch, type, &rows, &nrows, &ncols);
    blit_rows(px, w, h, x, y, rows, nrows, ncols, colour);
}

void font_draw_char4(uint8_t* px, int x, int y, int ch, uint8_t colour)
{
    font_draw_char_on(px, g_canvas_width, g_canvas_height, x, y, ch, FONT_4X4, colour);
}

void font_draw_char5(uint8_t* px, int x, int y, int ch, uint8_t colour)
{
    font_draw_char_on(px, g_canvas_width, g_canvas_height, x, y, ch, FONT_5X5, colour);
}

void font_draw_char8(uint8_t* px, int x, int y, int ch, uint8_t colour)
{
    font_draw_char_on(px, g_canvas_width, g_canvas_height, x, y, ch, FONT_8X8, colour);
}

void font_draw_char10(uint8_t* px, int x, int y, int ch, uint8_t colour)
{
    font_draw_char_on(px, g_canvas_width, g_canvas_height, x, y, ch, FONT_8X10, colour);
}

static const int STYLE_ADVANCE[7] = {4, 5, 8, 10, 8, 10, 16};

static int style_advance(int style)
{
    return (style >= 0 && style <= 6) ? STYLE_ADVANCE[style] : 4;
}

int text_char_width(uint32_t cp, int style)
{
    // Glyphs from 0x3000 up are drawn 8 wide, so the width never drops below 8: styles 3 and 5
    // keep 10, style 6 keeps 16, and all others take 8.
    if (cp >= 0x3000)
    {
        if (style == 3 || style == 5)
            return 10;
        return style == 6 ? 16 : 8;
    }
    // Style 0 draws non-ASCII with the 5 x 5 glyph, so it steps 5 instead of 4.
    if (style == 0 && cp >= 128)
        return 5;
    return style_advance(style);
}

// x0 is the margin a line feed returns to. Styles 4 to 6 reach font_draw_glyph as types above 3,
// so below 0x3000 they draw with the 4 x 4 face.
static void text_general(uint8_t* px, int x, int y, int x0, const char* s, int style,
                         uint8_t colour)
{
    int adv = style_advance(style);
    for (;;)
    {
        uint32_t cp = utf8_next_codepoint(&s);
        if (cp == 0)
            return;
        if (cp == '\n')
        {
            // Lines below the canvas can never show.
            if (y >= TEXT_H)
                return;
            x = x0;
            y += adv;
            continue;
        }
        int w = text_char_width(cp, style);
        // Example: style 2 at x 312 needs 312 + 8 = 320 > 319, so the text ends there instead of
        // wrapping.
        if ((int64_t)x + w > TEXT_W - 1)
            return;
        font_draw_glyph(px, TEXT_W, TEXT_H, x, y, cp, style, colour);
        x += w;
    }
}

// Styles 1 and 2 with the whole line on the canvas: bytes straight from the
// ASCII face into the 320-wide rows.
static void text_fast(uint8_t* px, int x, int y, const char* text, int style, uint8_t colour)
{
    int h = style == 1 ? 5 : 8;
    int x0 = x;
    const char* s = text;
    while (*s)
    {
        unsigned char b = (unsigned char)*s;
        if (b == '\n')
        {
            // The next line must fit completely, since the loop below writes rows without checking
            // y. Example: style 2 at y 232 needs 232 + 16 > 240, so the line feed ends the text.
            if (y + 2 * h > TEXT_H)
                return;
            x = x0;
            y += h;
            s++;
            continue;
        }
        // The rest of the string, from this byte, goes to the general path at the current
        // position.
        if (b >= 0x80)
        {
            text_general(px, x, y, x0, s, style, colour);
            return;
        }
        if ((int64_t)x + h > TEXT_W - 1)
            return;
        // Spaces are skipped, as are glyphs lying wholly left of the canvas; j0 drops the columns
        // left of x 0.
        if (b != ' ' && x + h > 0)
        {
            const uint8_t* rows = style == 1 ? g_font5x5[b] : g_font8x8[b];
            int j0 = x < 0 ? -x : 0;
            for (int i = 0; i < h; i++)
            {
                unsigned bits = rows[i];
                if (!bits)
                    continue;
                uint8_t* row = px + (size_t)(y + i) * TEXT_W;
                for (int j = j0; j < h; j++)
                    if (bits & (1u << j))
                        row[x + j] = colour;
            }
        }
        x += h;
        s++;
    }
}

void draw_text(uint8_t* px, int x, int y, const char* text, int style, uint8_t colour)
{
    if (!px || !text || !*text)
        return;
    // Lines wholly off the canvas draw nothing and lines wholly on it take the fast path. Partly
    // visible lines go to text_general, whose blit_rows clips each row. Example: style 1 at y -3
    // covers rows -3..1.
    if (style == 1 || style == 2)
    {
        int h = style == 1 ? 5 : 8;
        if (y > TEXT_H - 1 || y + h <= 0)
            return;
        if (y >= 0 && y + h <= TEXT_H)
        {
            text_fast(px, x, y, text, style, colour);
            return;
        }
    }
    text_general(px, x, y, x, text, style, colour);
}
