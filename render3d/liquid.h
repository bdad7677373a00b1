// liquid.h -- liquid volumes the tracer's rays pass through.
//
// The scene's liquid boxes compile into a float table; along every ray that
// crosses one the colour is absorbed per channel and tinted towards the
// liquid, and a ray that stops inside it (or just past it) picks up a moving
// caustic pattern lit by the engine's light direction.
#pragma once

#include <stdint.h>

#include "render3d/jit.h"
#include "render3d/vec3.h"

struct WorldScene;

#define LIQUID_VOLUMES 16

struct LiquidBox
{
    float min[3], max[3];
    float absorb[3]; // colour byte / 255 x extinction x 2.5
    float tint[3];
    float caustic_strength; // byte / 255
    float caustic_speed;    // (byte, or 64 when 0) / 64
};

extern LiquidBox g_liquid_volumes[LIQUID_VOLUMES];
// Entries of the compiled liquid table; 0 until liquids are compiled.
extern int32_t g_liquid_volume_count;
// The emitted call routine; null until emitted.
extern JitVolumeFn g_liquid_routine;

// Rebuilds the table when the scene's liquids changed, and (re)emits the
// call routine.
void liqvol_compile(const WorldScene* scene);
// Forgets the cached hash and the routine; the compiled count stays.
void liqvol_reset_cache(void);

// Absorption, tint and caustics of every liquid the ray crosses on its way
// to distance.
void liqvol_apply(Vec3f origin, Vec3f dir, float distance, Vec3f* colour);
