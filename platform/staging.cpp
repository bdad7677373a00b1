// The staging canvas: begin, end with copy or 4:3 scale, and the two
// rectangle routines that draw on either canvas.
#include "platform/staging.h"

#include "platform/video.h"

#include <stdlib.h>
#include <string.h>

// Starts with no blocks and not active; the first vga_begin_staging allocates both, and later
// calls reuse them.
StagingCanvas g_staging = {0, nullptr, 0, nullptr, STAGING_H, STAGING_W};

uint8_t* vga_begin_staging(void)
{
    // Only a missing block is allocated. If one allocation fails, the block that did succeed stays
    // stored, so the next frame's attempt only has to allocate the other.
    if (!g_staging.pixels || !g_staging.mask)
    {
        uint8_t* px = g_staging.pixels ? g_staging.pixels : (uint8_t*)malloc(STAGING_BYTES);
        uint8_t* mask = g_staging.mask ? g_staging.mask : (uint8_t*)malloc(STAGING_BYTES);
        g_staging.pixels = px;
        g_staging.mask = mask;
        if (!px || !mask)
        {
            g_staging.active = 0;
            return nullptr;
        }
        g_staging.capacity = STAGING_BYTES;
    }
    g_staging.width = STAGING_W;
    g_staging.height = STAGING_H;
    // Both blocks are cleared every frame: pixels to index 0, and the mask so it marks only this
    // frame's rectangles.
    memset(g_staging.pixels, 0, STAGING_BYTES);
    memset(g_staging.mask, 0, STAGING_BYTES);
    g_staging.active = 1;
    return g_staging.pixels;
}

void staging_transfer(const uint8_t* src, uint8_t* dst, int W, int H)
{
    if (!src || !dst || W <= 0 || H <= 0)
        return;
    // An engine canvas of exactly 320 x 240 takes a plain copy with no scaling.
    if (W == STAGING_W && H == STAGING_H)
    {
        memcpy(dst, src, STAGING_BYTES);
        return;
    }
    // Zeroing the whole destination first leaves the bars outside the scaled picture at index 0.
    memset(dst, 0, (size_t)W * (size_t)H);
    int64_t w, h, ox = 0, oy = 0;
    // A destination wider than 4:3 gets full height and side bars. For 640 x 400: w = 400*320/240
    // = 533 and ox = (640-533)/2 = 53.
    if ((int64_t)H * STAGING_W < (int64_t)W * STAGING_H)
    {
        h = H;
        w = (int64_t)H * STAGING_W / STAGING_H;
        if (w < 1)
            w = 1;
        ox = (W - w) / 2;
    }
    else if ((int64_t)W * STAGING_H < (int64_t)H * STAGING_W)
    {
        // A destination taller than 4:3 gets full width and top and bottom bars. For 320 x 400: h
        // = 240 and oy = 80.
        w = W;
        h = (int64_t)W * STAGING_H / STAGING_W;
        if (h < 1)
            h = 1;
        oy = (H - h) / 2;
    }
    else
    {
        w = W;
        h = H;
    }
    // Source column of every destination column, worked out once; rows that
    // repeat a source row are copied from the row above.
    uint16_t* cols = (uint16_t*)malloc((size_t)w * sizeof(uint16_t));
    int64_t prev = -1;
    // Source columns are below 320, so they fit in uint16_t. If the table cannot be allocated, the
    // inner loop below computes each column directly instead.
    for (int64_t j = 0; cols && j < w; j++)
        cols[j] = (uint16_t)(STAGING_W * j / w);
    for (int64_t i = 0; i < h; i++)
    {
        // prev starts at -1, so the first row is always scaled. At h = 480, sy = i/2, so every odd
        // row is copied from the row above it.
        int64_t sy = STAGING_H * i / h;
        uint8_t* drow = dst + (oy + i) * W + ox;
        if (sy == prev)
        {
            memcpy(drow, drow - W, (size_t)w);
            continue;
        }
        prev = sy;
        const uint8_t* srow = src + sy * STAGING_W;
        if (cols)
            for (int64_t j = 0; j < w; j++)
                drow[j] = srow[cols[j]];
        else
            for (int64_t j = 0; j < w; j++)
                drow[j] = srow[STAGING_W * j / w];
    }
    free(cols);
}

void vga_end_staging(uint8_t* dst)
{
    // Only an open frame is transferred, into a destination of the engine canvas size. The frame
    // is marked closed either way.
    if (g_staging.active && g_staging.pixels)
        staging_transfer(g_staging.pixels, dst, g_canvas_width, g_canvas_height);
    g_staging.active = 0;
}

void canvas_fill_rect(uint8_t* px, uint8_t* mask, int w, int h, int x0, int y0, int x1, int y1,
                      uint8_t colour)
{
    if (!px || w <= 0 || h <= 0)
        return;
    if (x0 > x1)
    {
        int t = x0;
        x0 = x1;
        x1 = t;
    }
    if (y0 > y1)
    {
        int t = y0;
        y0 = y1;
        y1 = t;
    }
    // A rectangle lying wholly outside the canvas draws nothing. Otherwise its inclusive corners
    // are clamped, so x0 = -5, x1 = 3 on any width gives n = 4 columns starting at 0.
    if (x1 < 0 || y1 < 0 || x0 >= w || y0 >= h)
        return;
    if (x0 < 0)
        x0 = 0;
    if (y0 < 0)
        y0 = 0;
    if (x1 >= w)
        x1 = w - 1;
    if (y1 >= h)
        y1 = h - 1;
    size_t n = (size_t)(x1 - x0 + 1);
    for (int y = y0; y <= y1; y++)
    {
        size_t at = (size_t)y * (size_t)w + (size_t)x0;
        memset(px + at, colour, n);
        // The mask gets 1 under each drawn pixel, and only when a mask is given.
        if (mask)
            memset(mask + at, 1, n);
    }
}

void canvas_draw_rect(uint8_t* px, uint8_t* mask, int w, int h, int x0, int y0, int x1, int y1,
                      uint8_t colour)
{
    if (!px || w <= 0 || h <= 0)
        return;
    if (x0 > x1)
    {
        int t = x0;
        x0 = x1;
        x1 = t;
    }
    if (y0 > y1)
    {
        int t = y0;
        y0 = y1;
        y1 = t;
    }
    // Each edge is a one-pixel rectangle clipped on its own.
    canvas_fill_rect(px, mask, w, h, x0, y0, x1, y0, colour);
    canvas_fill_rect(px, mask, w, h, x0, y1, x1, y1, colour);
    canvas_fill_rect(px, mask, w, h, x0, y0, x0, y1, colour);
    canvas_fill_rect(px, mask, w, h, x1, y0, x1, y1, colour);
}

// The staging block is 320 x 240 whether or not a frame is open: the engine
// canvas size must never be applied to it. Only an open frame marks the mask.
static void rect_target(const uint8_t* px, uint8_t** mask, int* w, int* h)
{
    // The staging canvas is recognised by pointer identity. Any other pointer is treated as the
    // engine canvas, with no mask.
    if (px && px == g_staging.pixels)
    {
        *mask = g_staging.active ? g_staging.mask : nullptr;
        *w = STAGING_W;
        *h = STAGING_H;
        return;
    }
    *mask = nullptr;
    *w = g_canvas_width;
    *h = g_canvas_height;
}

void vga_fill_rect(uint8_t* px, int x0, int y0, int x1, int y1, uint8_t colour)
{
    uint8_t* mask;
    int w, h;
    rect_target(px, &mask, &w, &h);
    // Picks the mask and size for px, then fills.
    canvas_fill_rect(px, mask, w, h, x0, y0, x1, y1, colour);
}

void vga_draw_rect(uint8_t* px, int x0, int y0, int x1, int y1, uint8_t colour)
{
    uint8_t* mask;
    int w, h;
    rect_target(px, &mask, &w, &h);
    canvas_draw_rect(px, mask, w, h, x0, y0, x1, y1, colour);
}
