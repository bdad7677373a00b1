// clamp.h -- a value held inside a range, for floats and for integers.
#pragma once

#include <stdint.h>

// lo when v is below it, hi when above, v otherwise. A NaN comes back as is.
static inline float clamp_f32(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

static inline int32_t clamp_i32(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
