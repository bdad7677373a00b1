// clamp.h -- a value held inside a range, for floats and for integers.
#pragma once

#include <stdint.h>

// lo when v is below it, hi when above, v otherwise. A NaN comes back as is.
static inline float clamp_f32(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// v held to 0..1; unlike clamp_f32 a NaN comes back as 0, so a bar or a
// blend fed a bad ratio shows empty rather than garbage.
static inline float clamp01_f32(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

static inline int32_t clamp_i32(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The smaller and the larger of two floats. With a NaN on either side the
// second argument comes back.
static inline float min_f32(float a, float b)
{
    return a < b ? a : b;
}

static inline float max_f32(float a, float b)
{
    return a > b ? a : b;
}
