// offside_line.cpp -- the virtual offside line of TV replays and the VAR monitor.
#include "presentation/offside_line.h"

#include <math.h>
#include <stdio.h>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/pitch_projection.h"
#include "presentation/scene_pixel.h"

// Both lines span the pitch a little wider than the touchlines (x 87..701).
#define LINE_LEFT_X   86.0f
#define LINE_RIGHT_X  702.0f
#define HATCH_LEFT_X  88.0f
#define HATCH_RIGHT_X 700.0f

void draw_offside_line(uint8_t* canvas, const MatchRecord* scene, float line_y, float attacker_y,
                       float time, int32_t caption, int32_t onside)
{
    if (!canvas || !scene)
        return;
    // Reel files feed these: held finite so every row and column is defined.
    const float cx = pitch_sane_camera(scene->camera_x);
    const float cy = pitch_sane_camera(scene->camera_y);
    const float a = pitch_sane_camera(line_y);
    const float t = pitch_sane_camera(attacker_y);
    const float c = fabsf(t - a);
    const int pulse = pitch_trunc(time * 10.0f) & 1;
    const uint8_t colour_a = onside ? 50 : 143;

    // 1. The hatched band over the gap, a chequer of two colours.
    if (c >= 2.0f && c <= 160.0f)
    {
        int n = pitch_trunc(0.65f * c);
        n = n < 3 ? 3 : (n > 24 ? 24 : n);
        const float lo = a < t ? a : t;
        const float hi = a < t ? t : a;
        for (int i = 0; i <= n; i++)
        {
            const float y = lo + ((float)i / (float)n) * (hi - lo);
            const int e = project_pitch_point(HATCH_LEFT_X, y, 0.0f, cx, cy).sy;
            if (e < 18 || e > 216)
                continue;
            int xs = project_pitch_point(HATCH_LEFT_X, y, 0.0f, cx, cy).sx;
            int xe = project_pitch_point(HATCH_RIGHT_X, y, 0.0f, cx, cy).sx;
            if (xs < 0)
                xs = 0;
            if (i & 1)
                xs += 2;
            if (xe > 319)
                xe = 319;
            for (int x = xs; x <= xe; x += 4)
            {
                const int odd = ((i + x) & 4) != 0;
                const uint8_t colour = onside ? (odd ? 50 : 93) : (odd ? 143 : 148);
                scene_pixel(canvas, x, e, colour);
            }
        }
    }

    // 2. The defending line, three rows.
    const ScreenPoint dl = project_pitch_point(LINE_LEFT_X, a, 0.0f, cx, cy);
    const ScreenPoint dr = project_pitch_point(LINE_RIGHT_X, a, 0.0f, cx, cy);
    const int e = dl.sy;
    draw_line(canvas, dl.sx, e - 1, dr.sx, e - 1, 81);
    draw_line(canvas, dl.sx, e, dr.sx, e, 93);
    draw_line(canvas, dl.sx, e + 1, dr.sx, e + 1, 88);

    // 3. The attacker's line, its middle row pulsing.
    const ScreenPoint al = project_pitch_point(LINE_LEFT_X, t, 0.0f, cx, cy);
    const ScreenPoint ar = project_pitch_point(LINE_RIGHT_X, t, 0.0f, cx, cy);
    const int m = al.sy;
    draw_line(canvas, al.sx, m - 1, ar.sx, m - 1, onside ? 36 : 134);
    const uint8_t middle = onside ? (pulse ? 50 : 93) : (pulse ? 121 : 148);
    draw_line(canvas, al.sx, m, ar.sx, m, middle);
    draw_line(canvas, al.sx, m + 1, ar.sx, m + 1, colour_a);

    // 4. DEF tag at the defending line's left end.
    if (e >= 22 && e <= 206)
    {
        int x = dl.sx < 5 ? 4 : dl.sx;
        x = x > 292 ? 292 : x;
        fill_rect(canvas, x, e - 5, x + 22, e + 3, 71);
        draw_rect(canvas, x, e - 5, x + 22, e + 3, 93);
        draw_text(canvas, x + 3, e - 3, "DEF", 1, 93);
    }

    // 5. ATT tag at the attacker line's right end.
    if (m >= 22 && m <= 206)
    {
        int x = ar.sx > 292 ? 292 : ar.sx;
        x = x < 30 ? 30 : x;
        fill_rect(canvas, x, m - 5, x + 22, m + 3, onside ? 36 : 134);
        draw_rect(canvas, x, m - 5, x + 22, m + 3, pulse ? (onside ? 255 : 121) : colour_a);
        draw_text(canvas, x + 3, m - 3, "ATT", 1, onside ? 255 : 121);
    }

    // 6. The caption with the gap in metres (0.11 m a pitch unit).
    if (caption)
    {
        float metres = 0.11f * c;
        metres = metres < 0.1f ? 0.1f : metres;
        char text[48];
        snprintf(text, sizeof(text),
                 onside ? "PASS RELEASE: ONSIDE -%.1fM" : "PASS RELEASE: OFFSIDE +%.1fM",
                 (double)metres);
        fill_rect(canvas, 50, 22, 270, 35, 0);
        const uint8_t outline = onside ? (pulse ? 50 : 93) : (pulse ? 93 : 143);
        draw_rect(canvas, 50, 22, 270, 35, outline);
        fill_rect(canvas, 51, 23, 56, 34, 88);
        fill_rect(canvas, 264, 23, 269, 34, colour_a);
        draw_text(canvas, 64, 26, text, 1, onside ? 50 : (pulse ? 121 : 255));
    }
}
