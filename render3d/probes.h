// probes.h -- the tracer's indirect light from irradiance probes.
//
// A grid of probes per volume, each holding first-order spherical harmonics
// (a constant and three linear terms) of RGB irradiance. Probe jobs on the
// tracer's workers refresh them from 16 traced directions; the shaders and
// the fog read them through one trilinear sample.
#pragma once

#include <stdint.h>

#include "render3d/jit.h"
#include "render3d/vec3.h"

struct RayEnvironment;

#define SH_PROBES        2048
#define PROBE_DIRECTIONS 16
#define PROBE_VOLUMES    8
#define PROBE_COLUMNS    256

struct ShProbe
{
    float l0[4];  // red, green, blue, validity (0 never updated, 1 updated, -1 rejected)
    float l1y[4]; // per channel, of the normal's y; then 1
    float l1z[4];
    float l1x[4];
};

struct ProbeSite
{
    float x, y, z;
    float heading_cos, heading_sin; // a turn about the vertical
    uint8_t volume;
};

struct ProbeVolume
{
    float min[3], max[3];
    float spacing[3], inv_spacing[3];
    float smallest; // the smallest spacing: ranks volumes holding a point
    int32_t nx, ny, nz;
    int32_t first; // first probe index
    int32_t layered;
    float base[PROBE_COLUMNS];
    float vspacing[PROBE_COLUMNS];
    float inv_vspacing[PROBE_COLUMNS];
    float height[PROBE_COLUMNS];
    float inv_height[PROBE_COLUMNS];
};

extern ShProbe g_probe_sh[SH_PROBES];
extern ProbeSite g_probe_sites[SH_PROBES];
extern Vec3f g_probe_dirs[PROBE_DIRECTIONS];
extern float g_probe_orientation[9];
extern ProbeVolume g_probe_volume[PROBE_VOLUMES];
extern int32_t g_probe_volume_count;
extern int32_t g_probes_ready; // the once-flag of gi_init_probes

void gi_init_probes(void);
void gi_set_volume_bounds(Vec3f min, Vec3f max);
void gi_place_probes(void);
const ProbeVolume* gi_find_volume(Vec3f point, int32_t* out_index);

// Irradiance at a surface point for a unit normal.
Vec3f* gi_sample_probes(Vec3f* out, Vec3f point, Vec3f normal);
// Refreshes one probe from 16 traced directions; 2048 and above ignored.
void gi_update_probe(int32_t index, const RayLight* lights, int32_t count,
                     const RayEnvironment* env);
Vec3f* gi_material_colour(Vec3f* out, int16_t id, float u, float v);
