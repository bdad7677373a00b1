// probes.cpp -- the tracer's indirect light from irradiance probes.
#include "render3d/probes.h"

#include "render3d/ray_sample.h"

// The fallback every sample takes while no probe holds light: 0.35 of the
// environment's sky ambient above blended into its ground ambient below.
Vec3f* gi_sample_probes(Vec3f* out, Vec3f point, Vec3f normal)
{
    (void)point;
    const RayEnvironment& env = g_ray_environment;
    float r = (1.0f + normal.y) / 2.0f;
    *out = v3_scale(v3_add(v3_scale(env.sky_ambient, r), v3_scale(env.ground_ambient, 1.0f - r)),
                    0.35f);
    return out;
}
