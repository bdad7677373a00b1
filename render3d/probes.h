// probes.h -- the tracer's indirect light from irradiance probes.
#pragma once

#include "render3d/vec3.h"

// Irradiance at a surface point for a unit normal. No probe is ever updated
// yet, so every sample is the environment's ambient fallback (black without
// ambient colours); the probe grid and its updates are still to come.
Vec3f* gi_sample_probes(Vec3f* out, Vec3f point, Vec3f normal);
