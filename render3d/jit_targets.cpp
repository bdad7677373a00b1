// jit_targets.cpp -- the C++ routines the emitted code jumps and calls into.
#include "render3d/fog.h"
#include "render3d/jit.h"
#include "render3d/ray_query.h"
#include "render3d/ray_sample.h"
#include "render3d/shade.h"

// Every thunk lands here: the generic shader with the hit's own direction.
JIT_MS void jit_shade_entry(const RayHit* hit, const RayLight* lights, int32_t count, Vec3f* out)
{
    if (!hit || !out)
        return;
    Vec3f c;
    shade_surface(&c, hit, nullptr, lights, count, &g_ray_environment, 0, 1, ray_trace_shadow,
                  ray_trace_closest);
    *out = c;
}

// The fog routine calls this with the mask of the boxes the ray crosses.
JIT_MS void jit_fog_target(const Vec3f* origin, const Vec3f* dir, float t, Vec3f* colour,
                           uint32_t mask)
{
    fog_apply(*origin, *dir, t, colour, mask);
}
