// The shared tables of the 2D toolkit and the match view, built once.
#include "platform/hash.h"
#include "platform/draw2d.h"

#include <math.h>

// Set last in init_canvas_tables, so every table below is filled once the flag reads 1.
int32_t g_canvas_tables_ready = 0;
uint8_t g_darker_colour[256];
float g_sin256[256];
float g_cos256[256];
float g_row_depth[DRAW_H];
float g_row_scale[DRAW_H];
int32_t g_row_scale_fx[DRAW_H];
int32_t g_row_inv_scale_fx[DRAW_H];
float g_arc_centre[33][2];
float g_arc_upper[19][2];
float g_arc_lower[19][2];
uint8_t g_small_ellipse[9][7][7];
ScatterPoint g_scatter_a[72];
ScatterPoint g_scatter_b[66];
ScatterPoint g_scatter_c[56];
ScatterPoint g_scatter_d[24];

uint32_t scatter_hash(uint32_t s)
{
    return hash_lowbias32(s);
}

static void build_darker(void)
{
    // Below 224 each colour stays within its 32-entry block: its first 8 entries map to block
    // start + 2, the rest move 6 down, e.g. 37 gives 34 and 45 gives 39. Colours 224..232 map to
    // 225 and the rest move 8 down.
    for (int c = 0; c < 256; c++)
    {
        int v;
        if (c < 224)
        {
            int r = c & ~31;
            int s = c - r;
            v = s < 8 ? r + 2 : r + s - 6;
        }
        else if (c <= 232)
            v = 225;
        else
            v = c - 8;
        g_darker_colour[c] = (uint8_t)v;
    }
}

static void build_rows(void)
{
    for (int y = 0; y < DRAW_H; y++)
    {
        // Row 120 has depth 0 and scale 0.86; the fixed-point copies are 16.16 and rounded, so row
        // 120 holds 56361 and its inverse 76205.
        float depth = (float)(y - 120) / 0.7224f;
        float scale = (0.0005016667f * depth + 1.0f) * 0.86f;
        g_row_depth[y] = depth;
        g_row_scale[y] = scale;
        g_row_scale_fx[y] = (int32_t)(65536.0f * scale + 0.5f);
        g_row_inv_scale_fx[y] = (int32_t)(65536.0f / scale + 0.5f);
    }
}

static void build_arcs(void)
{
    // 33 points for 32 steps, so the last point repeats the first and closes the circle of radius
    // 64 about (394, 582).
    for (int j = 0; j <= 32; j++)
    {
        float a = (float)j * 0.03125f * 6.283185f;
        g_arc_centre[j][0] = cosf(a) * 64.0f + 394.0f;
        g_arc_centre[j][1] = sinf(a) * 64.0f + 582.0f;
    }
    for (int k = 0; k <= 18; k++)
    {
        // Both penalty arcs have radius 64 and span 1.9468 radians in 18 steps: the upper one
        // starting at 0.5974 radians about (394, 178), the lower one at -2.5442 about (394, 986).
        float t = (float)k / 18.0f * 1.9468f;
        float up = t + 0.5974f;
        float lo = t - 2.5442f;
        g_arc_upper[k][0] = cosf(up) * 64.0f + 394.0f;
        g_arc_upper[k][1] = sinf(up) * 64.0f + 178.0f;
        g_arc_lower[k][0] = cosf(lo) * 64.0f + 394.0f;
        g_arc_lower[k][1] = sinf(lo) * 64.0f + 986.0f;
    }
}

static void build_small_ellipses(void)
{
    for (int rx = 1; rx <= 8; rx++)
        for (int ry = 1; ry <= 6; ry++)
            for (int i = 0; i <= ry; i++)
            {
                double f = (double)i / (double)ry;
                // Rounded half-width rx * sqrt(1 - (i/ry)^2); for rx 8, ry 6, i 3 this is 6.93 +
                // 0.5, stored as 7. Index 0 of rx and of ry is never filled and stays zero.
                g_small_ellipse[rx][ry][i] = (uint8_t)(int)(rx * sqrt(1.0 - f * f) + 0.5);
            }
}

static void build_scatter(void)
{
    for (uint32_t g = 0; g < 6; g++)
        for (uint32_t p = 0; p < 12; p++)
        {
            uint32_t h = scatter_hash(19u + p * 0x9E3779B1u + g * 1788458060u);
            // The hash places x in 0..339, a per-point offset shifts it and the sum is wrapped
            // back into 0..319; y uses the hash's bits from 8 up.
            int x = ((int)(h % 340u) - (int)((84 * g + 7 * p) % 320u) + 320) % 320;
            g_scatter_a[g * 12 + p] = {(int16_t)x, (int16_t)((h >> 8) % 240u)};
        }
    for (uint32_t g = 0; g < 6; g++)
        for (uint32_t p = 0; p < 11; p++)
        {
            uint32_t h = scatter_hash(73u - p * 2048144777u - g * 1054756067u);
            g_scatter_b[g * 11 + p] = {(int16_t)(h % 320u), (int16_t)((h >> 9) % 240u)};
        }
    for (uint32_t g = 0; g < 4; g++)
        for (uint32_t p = 0; p < 14; p++)
        {
            uint32_t h = scatter_hash(97u - p * 1640531535u - g * 1492605010u);
            // Sets C and D keep margins: x 4..315 for C and 6..313 for D, with y in 0..209 and
            // 0..134.
            g_scatter_c[g * 14 + p] = {(int16_t)(h % 312u + 4), (int16_t)((h >> 8) % 210u)};
        }
    for (uint32_t g = 0; g < 2; g++)
        for (uint32_t p = 0; p < 12; p++)
        {
            uint32_t h = scatter_hash(53u - p * 1640531535u + g * 1788458060u);
            g_scatter_d[g * 12 + p] = {(int16_t)(h % 308u + 6), (int16_t)((h >> 8) % 135u)};
        }
}

void init_canvas_tables(void)
{
    // Later calls return at once, so callers may call this before each use.
    if (g_canvas_tables_ready)
        return;
    build_darker();
    for (int i = 0; i < 256; i++)
    {
        float a = (float)i * 0.00390625f * 6.2831855f;
        g_sin256[i] = sinf(a);
        g_cos256[i] = cosf(a);
    }
    build_rows();
    build_arcs();
    build_small_ellipses();
    build_scatter();
    g_canvas_tables_ready = 1;
}
