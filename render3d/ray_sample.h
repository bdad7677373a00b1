// ray_sample.h -- texture lookups, material values, the lights and the sky.
//
// The shaders read surfaces through these small routines: 8-bit palette
// textures, scalar maps and RGB normal maps (nearest or bilinear, wrapping),
// a material's base colour and surface values, the caustic pattern of
// liquids and the sky (a panorama, or a gradient with sun, moon and stars).
// Nothing in the game fills the light list or the environment; a scene
// loader (or a test) does.
#pragma once

#include <stdint.h>

#include "render3d/vec3.h"

struct Palette;

#define RAY_LIGHTS 128
#define RAY_STARS  48

struct RayLight
{
    Vec3f position;
    Vec3f direction; // directional: where the light travels; spot: cone axis
    Vec3f colour;
    float intensity;
    float range; // point and spot: no light at this distance or beyond
    int32_t directional;
    int32_t spot;
    int32_t no_shadow; // no shadow in probes and fog; ignored by secondary shading
    float cos_inner, cos_outer;
};

struct RayEnvironment
{
    Vec3f sun_dir;       // towards the sun
    Vec3f moon_dir;      // towards the moon
    Vec3f sun_light_dir; // where sunlight travels
    Vec3f sun_colour;
    float light_strength;
    Vec3f zenith;
    Vec3f horizon;
    Vec3f sky_ambient;
    Vec3f ground_ambient;
    float daylight; // about -1 night .. 1 day
    int32_t stars;
    int32_t sky_enabled;      // 0: black sky, sky materials show their base colour
    const uint16_t* panorama; // r, g, b per texel, rows top (up) to bottom; null none
    int32_t panorama_width, panorama_height;
    float panorama_yaw;       // radians added to the azimuth
    Vec3f panorama_scale;     // texel v gives v * scale / 1024
    int32_t panorama_overlay; // 1: sun, moon and stars over the panorama
    uint32_t unread;
};

extern RayLight g_ray_lights[RAY_LIGHTS];
extern int32_t g_ray_light_count;
extern RayEnvironment g_ray_environment;
extern Vec3f g_ray_stars[RAY_STARS]; // nothing fills them: no star is drawn

// ---- samplers -------------------------------------------------------------------
// uv wraps; bilinear blends four texels around the point.

Vec3f* tex_sample_colour(Vec3f* out, const uint8_t* texels, int32_t width, int32_t height,
                         const float uv[2], const Palette* palette, int32_t key, int bilinear);
// texel / 255; 0.5 without a map.
float tex_sample_scalar(const uint8_t* texels, int32_t width, int32_t height, const float uv[2],
                        int bilinear);
// Raw channel bytes 0..255 as floats; (128, 128, 255) without a map.
void tex_sample_normal(const uint8_t* texels, int32_t width, int32_t height, float u, float v,
                       int bilinear, float* out_x, float* out_y, float* out_z);
// 1 when the point shows the key colour (transparent).
int tex_sample_alpha(const uint8_t* texels, int32_t width, int32_t height, float u, float v,
                     uint8_t key, int bilinear);

// ---- materials ------------------------------------------------------------------

// The material slot an id names: ids above 9999 give 0, a world-scoped
// (negative) id its object's table entry, or itself when that does not
// resolve (so it stays negative).
int32_t mat_resolve_id(int16_t id);
Vec3f* mat_base_colour(Vec3f* out, int32_t id, const float uv[2]);
void mat_surface_params(int32_t id, const float uv[2], Vec3f* out_colour, float* out_roughness,
                        float* out_metalness, int* out_glossy);

// ---- light patterns and sky -----------------------------------------------------

Vec3f* caustics_pattern(Vec3f* out, Vec3f point, Vec3f normal, const RayEnvironment* env,
                        float phase, float frequency, float strength);
Vec3f* sky_sample_panorama(Vec3f* out, Vec3f dir, const RayEnvironment* env);
Vec3f* sky_colour(Vec3f* out, Vec3f dir, const RayEnvironment* env);

// The world texture of a scene object for id (bounded by min(texture
// count, 32)), with its side; 0 when there is none. Shared with the alpha test.
struct ModelRecord;
int model_texture_for_id(const ModelRecord* model, int32_t id, const uint8_t** out_pixels,
                         int32_t* out_side);
