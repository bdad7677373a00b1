// jit_targets.cpp -- the C++ routines the emitted code jumps and calls into.
#include "render3d/jit.h"

// Empty until the surface shader and the fog and liquid passes land.
JIT_MS void jit_shade_entry(const RayHit* hit, const RayLight* lights, int32_t count, Vec3f* out)
{
    (void)hit;
    (void)lights;
    (void)count;
    (void)out;
}

JIT_MS void jit_fog_target(const Vec3f* origin, const Vec3f* dir, float t, Vec3f* colour,
                           uint32_t mask)
{
    (void)origin;
    (void)dir;
    (void)t;
    (void)colour;
    (void)mask;
}

JIT_MS void gi_light_probe(const RayHit* hit, const RayLight* lights, int32_t count, Vec3f* out,
                           const GiStub* block)
{
    (void)hit;
    (void)lights;
    (void)count;
    (void)out;
    (void)block;
}
