// liquid.h -- liquid volumes the tracer's rays pass through.
#pragma once

#include <stdint.h>

#include "render3d/vec3.h"

// Entries of the compiled liquid table; 0 until liquids are compiled.
extern int32_t g_liquid_volume_count;

// Absorption, tint and caustics of every liquid the ray crosses on its way
// to distance; empty until the liquid volumes land.
void liqvol_apply(Vec3f origin, Vec3f dir, float distance, Vec3f* colour);
