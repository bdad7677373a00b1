// draw2d.h -- the 2D drawing toolkit of the 320 x 240 staging canvas.
//
// Every routine assumes a canvas of exactly 320 x 240 (row stride 320),
// clips against it and takes corners in any order; rectangles and lines
// include both end points. Nothing is drawn for a null canvas or table.
#pragma once

#include <stdint.h>

#define DRAW_W 320
#define DRAW_H 240

struct ScatterPoint
{
    int16_t x;
    int16_t y;
};

// ---- shared tables, built once by init_canvas_tables -----------------------------
extern int32_t g_canvas_tables_ready;
extern uint8_t g_darker_colour[256];
extern float g_sin256[256]; // i / 256 of a turn
extern float g_cos256[256];
// The pitch view's row tables, one entry per screen row.
extern float g_row_depth[DRAW_H];
extern float g_row_scale[DRAW_H];
extern int32_t g_row_scale_fx[DRAW_H];
extern int32_t g_row_inv_scale_fx[DRAW_H];
// Pitch arcs in pitch units (x, y): the centre circle and the two penalty arcs.
extern float g_arc_centre[33][2];
extern float g_arc_upper[19][2];
extern float g_arc_lower[19][2];
// Half-widths of small ellipses: [rx 1..8][ry 1..6][row offset 0..ry].
extern uint8_t g_small_ellipse[9][7][7];
// Fixed scatter points for weather (A, B) and the match overlays (C, D).
extern ScatterPoint g_scatter_a[72];
extern ScatterPoint g_scatter_b[66];
extern ScatterPoint g_scatter_c[56];
extern ScatterPoint g_scatter_d[24];

void init_canvas_tables(void);

// The 32-bit integer hash the scatter points come from.
uint32_t scatter_hash(uint32_t s);

// ---- primitives --------------------------------------------------------------------
void fill_rect(uint8_t* canvas, int x0, int y0, int x1, int y1, uint8_t colour);
void draw_rect(uint8_t* canvas, int x0, int y0, int x1, int y1, uint8_t colour);

// 1 left of x 0, 2 right of x 319, 4 above y 0, 8 below y 239, or-ed.
int clip_outcode(int x, int y);

void draw_line(uint8_t* canvas, int x0, int y0, int x1, int y1, uint8_t colour);
void fill_ellipse(uint8_t* canvas, int cx, int cy, int rx, int ry, uint8_t colour);

// The same shapes, each covered pixel p becoming table[p].
void remap_rect(uint8_t* canvas, int x0, int y0, int x1, int y1, const uint8_t* table);
void remap_ellipse(uint8_t* canvas, int cx, int cy, int rx, int ry, const uint8_t* table);
void remap_line(uint8_t* canvas, int x0, int y0, int x1, int y1, const uint8_t* table);

// A Bresenham line on a canvas of any size, each pixel clipped on its own;
// with a table each covered pixel p becomes table[p], else colour. The one
// line stepper of the engine: the 320 x 240 lines above clip first, then
// come here.
void draw_line_sized(uint8_t* pixels, int w, int h, int x0, int y0, int x1, int y1,
                     uint8_t colour, const uint8_t* table);

// ---- club badge --------------------------------------------------------------------
#define BADGE_SIZE 13

struct BadgeCacheEntry
{
    int32_t valid;
    int32_t club_key;
    uint8_t colours[3]; // as the caller gave them
    uint8_t pixels[BADGE_SIZE * BADGE_SIZE];
};

struct BadgeCache
{
    BadgeCacheEntry entries[4];
    int32_t next; // entry replaced on the next miss
};

extern BadgeCache g_badge_cache;

// A 13 x 13 shield with its top-left corner at (x, y); the pattern is the
// club key % 6 (0 for negative keys).
void draw_club_badge(uint8_t* canvas, int x, int y, int club_key, uint8_t colour1, uint8_t colour2,
                     uint8_t colour3);

// Whether row i, column j lies on the shield.
int badge_covers(int i, int j);
