// scene_pixel.h -- single pixels and safe record values for the match drawers.
#pragma once

#include <stdint.h>

#include "platform/clamp.h"
#include "platform/draw2d.h"

// One pixel of the 320 x 240 canvas; dropped outside it.
static inline void scene_pixel(uint8_t* canvas, int x, int y, uint8_t colour)
{
    if ((unsigned)x < DRAW_W && (unsigned)y < DRAW_H)
        canvas[y * DRAW_W + x] = colour;
}

// A float of a record that may come from a damaged reel: a NaN reads as 0,
// anything else is held to lo..hi, so comparisons and conversions stay defined.
static inline float scene_sane(float v, float lo, float hi)
{
    if (!(v == v))
        return 0.0f;
    return clamp_f32(v, lo, hi);
}
