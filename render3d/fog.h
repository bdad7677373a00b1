// fog.h -- fog volumes, cone shafts and the world light direction.
//
// The scene's fog boxes and the beams of its spot lights compile into float
// tables and a list of up to 32 test boxes for the emitted fog routine. Per
// ray, fog_apply composites the volumes and shafts the ray crosses over its
// colour; probe rays take the cheaper fog_apply_probe.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"
#include "render3d/jit.h"
#include "render3d/vec3.h"

struct WorldScene;
struct RayEnvironment;

#define FOG_BOXES  32
#define FOG_SHAFTS 64

struct FogBox
{
    float min[3], max[3];
    float density;
    float colour[3];
    int32_t type;
};

struct ConeShaft
{
    Vec3f origin;
    Vec3f axis; // unit
    Vec3f colour;
    float intensity;
    float range; // the light's whole-unit range
    float cos_inner, cos_outer;
};

extern FogBox g_fog_volumes[FOG_BOXES];
extern int32_t g_fog_volume_count;
extern ConeShaft g_fog_shafts[FOG_SHAFTS];
extern int32_t g_fog_shaft_count;
extern float g_fog_shaft_length[FOG_SHAFTS];
extern FogTestBox g_fog_shaft_box[FOG_SHAFTS];
extern int32_t g_fog_test_box_count;
extern FogTestBox g_fog_union_box;
extern JitVolumeFn g_fog_routine; // the emitted per-ray routine, null none

extern Fixed g_sun_angle; // radians, 0 unless set
extern FixVec3 g_sun_dir; // 16.16 light direction, recomputed every tick

// Recomputes the world light direction from the world light angle.
void fog_update_light_dir(void);

// Rebuilds the tables when the scene's fog volumes or lights changed.
void fog_compile_scene(const WorldScene* scene);
// Forgets the cached scene, hash and routine so the next compile rebuilds.
void fog_reset_cache(void);

// Composites the fog of the volumes (and shafts) in mask along the ray.
void fog_apply(Vec3f origin, Vec3f dir, float distance, Vec3f* colour, uint32_t mask);
// The cheaper pass of probe rays.
void fog_apply_probe(Vec3f origin, Vec3f dir, float distance, const RayEnvironment* env,
                     Vec3f* colour);
void fog_march_shaft(Vec3f origin, Vec3f dir, float distance, const ConeShaft* shaft, float length,
                     int shadows, int ambient, float jitter, int32_t steps, Vec3f* colour);
// 1 with the interval [*t0, *t1] and four products of the ray against the
// shaft: offset . dir, |offset|^2, offset . axis, dir . axis.
int fog_shaft_interval(Vec3f origin, Vec3f dir, float distance, const ConeShaft* shaft,
                       float length, float* t0, float* t1, float products[4]);
// 1 when geometry shortened the shaft; its length in *out_length.
int fog_shaft_basis(const ConeShaft* shaft, float* out_length);
