// pitch_projection.cpp -- the match view's mapping and its pitch-space lines.
#include "presentation/pitch_projection.h"

#include "platform/draw2d.h"

int32_t g_pitch_depth_fx[240];
int32_t g_pitch_scale_fx[240];

// Reads the toolkit's row arrays, so init_canvas_tables runs first, before the 240-row loop copies
// from them.
void pitch_build_row_tables(void)
{
    init_canvas_tables();
    for (int r = 0; r < 240; r++)
    {
        // One definition of d(r) and the scale: the toolkit's rows.
        g_pitch_depth_fx[r] = (int32_t)(65536.0f * g_row_depth[r]);
        g_pitch_scale_fx[r] = g_row_scale_fx[r];
    }
}

// The first test is false both for NaN and for anything at or below -2^24, so NaN is split off
// there. For example, -3e9 gives -16777216, 3e9 gives 16777216, 12.9 gives 12 and -12.9 gives -12.
int32_t pitch_trunc(float v)
{
    if (!(v > -16777216.0f))
        return v != v ? 0 : -16777216;
    if (v > 16777216.0f)
        return 16777216;
    return (int32_t)v;
}

float pitch_sane_camera(float v)
{
    // NaN has to be caught before the clamp, because every comparison with NaN is false and the
    // ternary would pass it through unchanged.
    if (v != v)
        return 0.0f;
    return v < -100000.0f ? -100000.0f : (v > 100000.0f ? 100000.0f : v);
}

ScreenPoint project_pitch_point(float px, float py, float h, float cx, float cy)
{
    float d = py - (cy + 120.0f);
    float k = (1.0f + PITCH_PERSPECTIVE * d) * PITCH_BASE_SCALE;
    // Worked case with camera (0, 0): the point (160, 220, 0) has d 100 and k 0.86 x 1.0501667,
    // about 0.9031, so sx = trunc(160.5) = 160 and sy = trunc(120 + 72.24 + 0.5) = 192.
    float fx = 160.0f + k * (px - (cx + 160.0f)) + 0.5f;
    float fy = 120.0f + PITCH_DEPTH_GAIN * d - PITCH_HEIGHT_GAIN * h + 0.5f;
    return {pitch_trunc(fx), pitch_trunc(fy)};
}

void draw_pitch_line(uint8_t* canvas, float x0, float y0, float h0, float x1, float y1, float h1,
                     float cx, float cy, uint8_t colour)
{
    ScreenPoint a = project_pitch_point(x0, y0, h0, cx, cy);
    ScreenPoint b = project_pitch_point(x1, y1, h1, cx, cy);
    draw_line(canvas, a.sx, a.sy, b.sx, b.sy, colour);
}

void remap_pitch_line(uint8_t* canvas, float x0, float y0, float h0, float x1, float y1, float h1,
                      float cx, float cy, const uint8_t* table)
{
    ScreenPoint a = project_pitch_point(x0, y0, h0, cx, cy);
    ScreenPoint b = project_pitch_point(x1, y1, h1, cx, cy);
    remap_line(canvas, a.sx, a.sy, b.sx, b.sy, table);
}

void draw_pitch_rect(uint8_t* canvas, float x0, float y0, float x1, float y1, float cx, float cy,
                     uint8_t colour)
{
    // The four sides share their corners, so each corner projects to the same pixel from both of
    // its lines.
    draw_pitch_line(canvas, x0, y0, 0.0f, x1, y0, 0.0f, cx, cy, colour);
    draw_pitch_line(canvas, x1, y0, 0.0f, x1, y1, 0.0f, cx, cy, colour);
    draw_pitch_line(canvas, x1, y1, 0.0f, x0, y1, 0.0f, cx, cy, colour);
    draw_pitch_line(canvas, x0, y1, 0.0f, x0, y0, 0.0f, cx, cy, colour);
}

void draw_pitch_circle(uint8_t* canvas, float x, float y, float r, float cx, float cy)
{
    init_canvas_tables();
    // The test is an exact float match, so any other centre or radius, even one slightly off,
    // takes the computed path.
    const int centre = x == 394.0f && y == 582.0f && r == 64.0f;
    ScreenPoint prev = {0, 0};
    for (int j = 0; j <= 32; j++)
    {
        float px, py;
        if (centre)
        {
            px = g_arc_centre[j][0];
            py = g_arc_centre[j][1];
        }
        else
        {
            // Stepping by 8 through the 256-entry tables gives 32 even segments; j 32 makes 256,
            // which the mask wraps to 0.
            int i = (8 * j) & 255; // j = 32 closes the circle on angle 0
            px = x + r * g_cos256[i];
            py = y + r * g_sin256[i];
        }
        ScreenPoint p = project_pitch_point(px, py, 0.0f, cx, cy);
        // The first of the 33 points only seeds prev; each later point adds one segment.
        if (j > 0)
            draw_line(canvas, prev.sx, prev.sy, p.sx, p.sy, 255);
        prev = p;
    }
}
