// pitch_projection.h -- the match view: pitch units to the 320 x 240 screen.
//
// The pitch lies lengthwise up the screen: pitch x runs across, pitch y runs
// down the screen from the goal line at y 92 toward the one at y 1072, and a
// height above the grass lifts a point straight up. Rows farther up are
// farther away and slightly narrower. Every drawer of the match scene maps
// through project_pitch_point, so the same pitch point always lands on the
// same pixel whoever draws it.
//
// The camera (cx, cy) is the pitch point that would sit at the screen's
// top-left corner without perspective; the view's centre is (cx + 160, cy + 120).
// All arithmetic is single-precision float, as below, operation by operation.
#pragma once

#include <stdint.h>

#define PITCH_DEPTH_GAIN  0.7224f       // screen rows per pitch unit of y
#define PITCH_HEIGHT_GAIN 0.6708f       // screen rows per unit of height
#define PITCH_BASE_SCALE  0.86f         // screen pixels per unit of x at the centre row
#define PITCH_PERSPECTIVE 0.0005016667f // growth of the x scale per unit of y toward the viewer

struct ScreenPoint
{
    int32_t sx;
    int32_t sy;
};

// Per screen row r, with d(r) = (r - 120) / 0.7224: the row's pitch y offset
// from the view's centre row, trunc(65536 d(r)), and its x scale,
// trunc(65536 x 0.86 x (1 + 0.0005016667 d(r)) + 0.5), both 16.16. Built by
// pitch_build_row_tables (init_lighting runs it); the light map walks them.
extern int32_t g_pitch_depth_fx[240];
extern int32_t g_pitch_scale_fx[240];
void pitch_build_row_tables(void);

// Float to int toward zero, with values far off the screen held at +-2^24
// (a NaN becomes 0), so a wild camera never overflows the conversion.
int32_t pitch_trunc(float v);

// A camera coordinate as the scene uses it: held to +-100000 pitch units, a
// NaN counting as 0, so a camera read from a damaged file draws a wrong
// picture but keeps every derived index and loop bounded.
float pitch_sane_camera(float v);

// The screen point of pitch point (px, py) at height h:
//   d  = py - (cy + 120)
//   k  = (1 + 0.0005016667 d) x 0.86
//   sx = trunc(160 + k (px - (cx + 160)) + 0.5)
//   sy = trunc(120 + 0.7224 d - 0.6708 h + 0.5)
// The result may lie off the screen; the drawing operations clip.
ScreenPoint project_pitch_point(float px, float py, float h, float cx, float cy);

// A clipped line between two projected pitch points, in a colour.
void draw_pitch_line(uint8_t* canvas, float x0, float y0, float h0, float x1, float y1, float h1,
                     float cx, float cy, uint8_t colour);
// The same line with every covered pixel p becoming table[p] (shadows).
void remap_pitch_line(uint8_t* canvas, float x0, float y0, float h0, float x1, float y1, float h1,
                      float cx, float cy, const uint8_t* table);
// Outline of the ground rectangle (x0, y0)-(x1, y1): top, right, bottom, left.
void draw_pitch_rect(uint8_t* canvas, float x0, float y0, float x1, float y1, float cx, float cy,
                     uint8_t colour);
// A ground circle of 32 segments in colour 255; the centre circle (394, 582,
// 64) takes the toolkit's cached points.
void draw_pitch_circle(uint8_t* canvas, float x, float y, float r, float cx, float cy);
