// shade.h -- the surface shader: a ray hit turned into a colour.
//
// The normal is perturbed by normal maps and liquid waves, the surface is
// classed (sky, emissive, liquid, hair, ordinary) and lit by every light with
// its shadow ray, probe light is added, one level of reflection and
// refraction is followed, and a soft tone curve compresses the result.
#pragma once

#include <stdint.h>

#include "render3d/ray_query.h"
#include "render3d/ray_sample.h"

typedef int (*RayShadowQuery)(Vec3f origin, Vec3f dir, float tmax);
typedef int (*RayTraceQuery)(Vec3f origin, Vec3f dir, float tmax, RayHit* hit);

// dir null: the hit's own direction. A negative depth lights with the
// environment's hemisphere instead of the probes and follows no secondary
// ray. The sky and emissive shortcuts return before the tone curve, so the
// caller clamps.
Vec3f* shade_surface(Vec3f* out, const RayHit* hit, const Vec3f* dir, const RayLight* lights,
                     int32_t light_count, const RayEnvironment* env, int32_t depth,
                     int32_t max_depth, RayShadowQuery shadow, RayTraceQuery trace);

// The shading normal of material m at uv; normal is overwritten too.
Vec3f* shade_normal(Vec3f* out, Vec3f* normal, const float uv[2], int32_t m);

Vec3f* shade_strand_light(Vec3f* out, Vec3f n, Vec3f view, Vec3f light, Vec3f half, Vec3f tangent,
                          int has_tangent, const float uv[2], Vec3f base, float roughness,
                          Vec3f light_colour);
