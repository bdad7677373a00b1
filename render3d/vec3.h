// vec3.h -- the small float vector the ray tracer works in.
#pragma once

#include <math.h>

struct Vec3f
{
    float x, y, z;
};

static inline Vec3f v3(float x, float y, float z)
{
    return Vec3f{x, y, z};
}
static inline Vec3f v3_add(Vec3f a, Vec3f b)
{
    return Vec3f{a.x + b.x, a.y + b.y, a.z + b.z};
}
static inline Vec3f v3_sub(Vec3f a, Vec3f b)
{
    return Vec3f{a.x - b.x, a.y - b.y, a.z - b.z};
}
static inline Vec3f v3_scale(Vec3f a, float s)
{
    return Vec3f{a.x * s, a.y * s, a.z * s};
}
static inline Vec3f v3_mul(Vec3f a, Vec3f b)
{
    return Vec3f{a.x * b.x, a.y * b.y, a.z * b.z};
}
// a + s * b
static inline Vec3f v3_mad(Vec3f a, Vec3f b, float s)
{
    return Vec3f{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
}
static inline float v3_dot(Vec3f a, Vec3f b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
static inline Vec3f v3_cross(Vec3f a, Vec3f b)
{
    return Vec3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
static inline float v3_length(Vec3f a)
{
    return sqrtf(v3_dot(a, a));
}
// w0 * a + w1 * b + w2 * c
static inline Vec3f v3_blend3(Vec3f a, Vec3f b, Vec3f c, float w0, float w1, float w2)
{
    return Vec3f{w0 * a.x + w1 * b.x + w2 * c.x, w0 * a.y + w1 * b.y + w2 * c.y,
                 w0 * a.z + w1 * b.z + w2 * c.z};
}

// Unit vector; (0, 1, 0) when the length is 1e-7 or less.
static inline Vec3f v3_unit(Vec3f a)
{
    float len = v3_length(a);
    if (!(len > 1e-7f))
        return Vec3f{0.0f, 1.0f, 0.0f};
    return v3_scale(a, 1.0f / len);
}
