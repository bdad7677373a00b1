// Rectangles, clipped lines, ellipses and colour remaps on the 320 x 240
// staging canvas.
#include "platform/draw2d.h"
#include "platform/fixed.h"

#include <string.h>

// Swaps so that *a <= *b; the rectangle clip, draw_rect and the vertical line path rely on it.
static void order(int* a, int* b)
{
    if (*a > *b)
    {
        int t = *a;
        *a = *b;
        *b = t;
    }
}

// Orders and clips a rectangle; 0 when nothing is left.
static int clip_rect(int* x0, int* y0, int* x1, int* y1)
{
    // After ordering, a rectangle wholly off one side is refused; otherwise each corner is pulled
    // onto the canvas, e.g. (-5, 10)-(400, 20) becomes (0, 10)-(319, 20).
    order(x0, x1);
    order(y0, y1);
    if (*x1 < 0 || *y1 < 0 || *x0 >= DRAW_W || *y0 >= DRAW_H)
        return 0;
    if (*x0 < 0)
        *x0 = 0;
    if (*y0 < 0)
        *y0 = 0;
    if (*x1 >= DRAW_W)
        *x1 = DRAW_W - 1;
    if (*y1 >= DRAW_H)
        *y1 = DRAW_H - 1;
    return 1;
}

void fill_rect(uint8_t* c, int x0, int y0, int x1, int y1, uint8_t colour)
{
    if (!c || !clip_rect(&x0, &y0, &x1, &y1))
        return;
    int n = x1 - x0 + 1;
    // Full-width rows are contiguous in a 320-stride canvas, so the whole block takes one memset.
    if (n == DRAW_W)
    {
        memset(c + y0 * DRAW_W, colour, (size_t)(y1 - y0 + 1) * DRAW_W);
        return;
    }
    for (int y = y0; y <= y1; y++)
    {
        uint8_t* row = c + y * DRAW_W + x0;
        if (n <= 4)
            for (int j = 0; j < n; j++)
                row[j] = colour;
        else
            memset(row, colour, (size_t)n);
    }
}

void draw_rect(uint8_t* c, int x0, int y0, int x1, int y1, uint8_t colour)
{
    if (!c)
        return;
    // Ordered once here so the four one-pixel edges share the same corners; each edge is then
    // clipped by fill_rect on its own, so a box partly off the canvas keeps its visible sides.
    order(&x0, &x1);
    order(&y0, &y1);
    fill_rect(c, x0, y0, x1, y0, colour);
    fill_rect(c, x0, y1, x1, y1, colour);
    fill_rect(c, x0, y0, x0, y1, colour);
    fill_rect(c, x1, y0, x1, y1, colour);
}

void remap_rect(uint8_t* c, int x0, int y0, int x1, int y1, const uint8_t* table)
{
    if (!c || !table || !clip_rect(&x0, &y0, &x1, &y1))
        return;
    for (int y = y0; y <= y1; y++)
    {
        uint8_t* row = c + y * DRAW_W;
        for (int x = x0; x <= x1; x++)
            row[x] = table[row[x]];
    }
}

int clip_outcode(int x, int y)
{
    int code = 0;
    if (x < 0)
        code |= 1;
    else if (x > DRAW_W - 1)
        code |= 2;
    if (y < 0)
        code |= 4;
    else if (y > DRAW_H - 1)
        code |= 8;
    return code;
}

// Cohen-Sutherland; the products are taken in 64 bits so that far-off end
// points cannot overflow. Returns 0 when the line misses the canvas.
static int clip_line(int* px0, int* py0, int* px1, int* py1)
{
    int64_t x0 = *px0, y0 = *py0, x1 = *px1, y1 = *py1;
    int c0 = clip_outcode((int)x0, (int)y0);
    int c1 = clip_outcode((int)x1, (int)y1);
    // Loops until both ends are inside; a bit set in both outcodes means the line lies wholly
    // beyond one border.
    while (c0 | c1)
    {
        if (c0 & c1)
            return 0;
        int first = c0 != 0;
        int code = first ? c0 : c1;
        int64_t dx = x1 - x0, dy = y1 - y0;
        int64_t x, y;
        if (code & 8)
        {
            // Each case moves the outside end onto the crossed border: y 239 or 0 solves for x, x
            // 319 or 0 solves for y, with 64-bit products and a division truncated toward zero.
            // Bottom and top are tried before right and left.
            x = x0 + (239 - y0) * dx / dy;
            y = 239;
        }
        else if (code & 4)
        {
            x = x0 - y0 * dx / dy;
            y = 0;
        }
        else if (code & 2)
        {
            y = y0 + (319 - x0) * dy / dx;
            x = 319;
        }
        else
        {
            y = y0 - dy * x0 / dx;
            x = 0;
        }
        // The moved point lies between the old end points, so it fits an int.
        if (first)
        {
            x0 = x;
            y0 = y;
            c0 = clip_outcode((int)x0, (int)y0);
        }
        else
        {
            x1 = x;
            y1 = y;
            c1 = clip_outcode((int)x1, (int)y1);
        }
    }
    *px0 = (int)x0;
    *py0 = (int)y0;
    *px1 = (int)x1;
    *py1 = (int)y1;
    return 1;
}

void draw_line_sized(uint8_t* px, int w, int h, int x0, int y0, int x1, int y1, uint8_t colour,
                     const uint8_t* table)
{
    if (!px || w <= 0 || h <= 0)
        return;
    // 64-bit steps: the ends may lie anywhere in the int range.
    int64_t dx = x1 > x0 ? (int64_t)x1 - x0 : (int64_t)x0 - x1;
    // dy is kept negative: err starts at dx + dy, x steps when 2*err >= dy and y steps when 2*err
    // <= dx. For (0,0) to (3,1): dx 3, dy -1, err 2, giving pixels (0,0), (1,0), (2,1), (3,1).
    int64_t dy = -(y1 > y0 ? (int64_t)y1 - y0 : (int64_t)y0 - y1);
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = x0, y = y0;
    for (;;)
    {
        // Points off the canvas are stepped over but not written; the loop still walks every point
        // up to (x1, y1), which is its only exit.
        if (x >= 0 && x < w && y >= 0 && y < h)
        {
            uint8_t* p = px + y * w + x;
            *p = table ? table[*p] : colour;
        }
        if (x == x1 && y == y1)
            return;
        int64_t e2 = 2 * err;
        if (e2 >= dy)
        {
            err += dy;
            x += sx;
        }
        if (e2 <= dx)
        {
            err += dx;
            y += sy;
        }
    }
}

static void line_common(uint8_t* c, int x0, int y0, int x1, int y1, uint8_t colour,
                        const uint8_t* table)
{
    if (y0 == y1)
    {
        if (y0 < 0 || y0 >= DRAW_H)
            return;
        if (table)
            remap_rect(c, x0, y0, x1, y1, table);
        else
            fill_rect(c, x0, y0, x1, y1, colour);
        return;
    }
    // A vertical line is ordered, clipped and stored here directly, without the stepper.
    if (x0 == x1)
    {
        if (x0 < 0 || x0 >= DRAW_W)
            return;
        order(&y0, &y1);
        if (y1 < 0 || y0 >= DRAW_H)
            return;
        if (y0 < 0)
            y0 = 0;
        if (y1 >= DRAW_H)
            y1 = DRAW_H - 1;
        for (int y = y0; y <= y1; y++)
        {
            uint8_t* p = c + y * DRAW_W + x0;
            *p = table ? table[*p] : colour;
        }
        return;
    }
    // Only slanted lines take the clip; their end points then lie on the canvas, so the stepper
    // writes every pixel it visits.
    if (!clip_line(&x0, &y0, &x1, &y1))
        return;
    draw_line_sized(c, DRAW_W, DRAW_H, x0, y0, x1, y1, colour, table);
}

void draw_line(uint8_t* c, int x0, int y0, int x1, int y1, uint8_t colour)
{
    if (!c)
        return;
    line_common(c, x0, y0, x1, y1, colour, nullptr);
}

void remap_line(uint8_t* c, int x0, int y0, int x1, int y1, const uint8_t* table)
{
    if (!c || !table)
        return;
    line_common(c, x0, y0, x1, y1, 0, table);
}

// Half-width of row offset i. The product of the squared radii is taken in
// 128 bits: in 32 it overflows for radii as small as 300 x 250.
static int64_t ellipse_half_width(int rx, int ry, int64_t i)
{
    // Only the magnitude matters: the ellipse is symmetric about its centre row.
    if (i < 0)
        i = -i;
    // Radii up to 8 x 6 come from the table built by init_canvas_tables; ellipse_common has
    // already made both radii at least 1 and kept |i| <= ry.
    if (rx <= 8 && ry <= 6)
        return g_small_ellipse[rx][ry][i];
    typedef unsigned __int128 u128;
    u128 rx2 = (u128)rx * (u128)rx;
    u128 ry2 = (u128)ry * (u128)ry;
    // Half-width = sqrt(rx^2 * (ry^2 - i^2) / ry^2), the division rounded to nearest by adding
    // ry^2 / 2 before it; the root is taken by fx_isqrt64.
    u128 v = (rx2 * (ry2 - (u128)(i * i)) + ry2 / 2) / ry2;
    return (int64_t)fx_isqrt64((uint64_t)v);
}

static void ellipse_common(uint8_t* c, int cx, int cy, int rx, int ry, uint8_t colour,
                           const uint8_t* table)
{
    if (rx <= 0 || ry <= 0)
        return;
    // Needed before the small-ellipse table is read; repeat calls return at once.
    init_canvas_tables();
    // Row offsets are limited to rows 0..239 of the canvas; a centre far enough above or below
    // leaves i0 > i1 and draws nothing.
    int64_t i0 = -(int64_t)ry, i1 = ry;
    if (i0 < -(int64_t)cy)
        i0 = -(int64_t)cy;
    if (i1 > (int64_t)(DRAW_H - 1) - cy)
        i1 = (int64_t)(DRAW_H - 1) - cy;
    for (int64_t i = i0; i <= i1; i++)
    {
        int64_t w = ellipse_half_width(rx, ry, i);
        // Each row spans cx - w .. cx + w inclusive, clamped to the canvas columns; a span wholly
        // off one side is skipped.
        int64_t a = (int64_t)cx - w, b = (int64_t)cx + w;
        if (b < 0 || a > DRAW_W - 1)
            continue;
        if (a < 0)
            a = 0;
        if (b > DRAW_W - 1)
            b = DRAW_W - 1;
        uint8_t* row = c + (cy + i) * DRAW_W;
        if (table)
            for (int64_t x = a; x <= b; x++)
                row[x] = table[row[x]];
        else
            memset(row + a, colour, (size_t)(b - a + 1));
    }
}

void fill_ellipse(uint8_t* c, int cx, int cy, int rx, int ry, uint8_t colour)
{
    if (!c)
        return;
    ellipse_common(c, cx, cy, rx, ry, colour, nullptr);
}

void remap_ellipse(uint8_t* c, int cx, int cy, int rx, int ry, const uint8_t* table)
{
    if (!c || !table)
        return;
    ellipse_common(c, cx, cy, rx, ry, 0, table);
}
