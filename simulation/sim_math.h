// sim_math.h -- 16.16 helpers of the world simulation.
//
// The world tick's arithmetic is written out exactly: products in 64 bits,
// shifts arithmetic, and wraps taken through unsigned 32-bit values so that
// a result "kept to 32 bits" is defined for every input.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"

// floor(sqrt(n)), bit by bit.
uint64_t sim_isqrt64(uint64_t n);

// The low 32 bits of a 64-bit value, as a signed word.
inline Fixed sim_wrap32(int64_t v)
{
    return (Fixed)(uint32_t)(uint64_t)v;
}

// a + b and a - b, wrapping like the machine word.
inline Fixed sim_add(Fixed a, Fixed b)
{
    return (Fixed)((uint32_t)a + (uint32_t)b);
}

inline Fixed sim_sub(Fixed a, Fixed b)
{
    return (Fixed)((uint32_t)a - (uint32_t)b);
}

// (a x b) >> 16 on a 64-bit product, kept to 32 bits.
inline Fixed sim_mul(Fixed a, Fixed b)
{
    return sim_wrap32(((int64_t)a * b) >> 16);
}

// a + ((w x (b - a)) >> 16), the difference and product in 64 bits.
inline Fixed sim_lerp(Fixed a, Fixed b, Fixed w)
{
    return sim_wrap32((int64_t)a + ((w * ((int64_t)b - a)) >> 16));
}
