// ray_tile.cpp -- the tracer's camera, its job block and one 16 x 16 tile.
#include "render3d/ray_tile.h"

#include <string.h>

#include "platform/video.h"
#include "render3d/fog.h"
#include "render3d/jit.h"
#include "render3d/materials.h"
#include "simulation/scene.h"
#include "render3d/liquid.h"
#include "render3d/ray_query.h"
#include "render3d/ray_sample.h"
#include "render3d/shade.h"

// Set by the caller before any tile is rendered; ray_render_tile reads the camera through this
// pointer without checking it.
RayCamera* g_ray_camera;
RayJobBlock g_ray_jobs;

// Converts 16.16 fixed point to float, so 0x18000 (98304) becomes 1.5.
static float fx_to_f(Fixed v)
{
    return (float)v / 65536.0f;
}

static Vec3f fx_vec(const Fixed v[3])
{
    return v3(fx_to_f(v[0]), fx_to_f(v[1]), fx_to_f(v[2]));
}

// 0..255 from a channel; the clamp runs in float so a NaN or a huge value
// never reaches the integer conversion.
static uint32_t channel_byte(float c)
{
    // A NaN fails the test v > 0 and so maps to 0; for example, 0.5 gives 127.5, which truncates
    // to 127.
    float v = 255.0f * c;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return (uint32_t)v;
}

// The emitted routine that shades material m, or null for the generic
// shader: ids of 10000 and above, world-scoped ids that do not resolve to a
// named material below 768, and materials without a routine.
static JitEntryFn ray_material_entry(int16_t m)
{
    // Ids of 10000 and above, and every id while the JIT is off, fall through to shade_surface in
    // the caller.
    if (!g_ray_jit_enabled || m >= 10000)
        return nullptr;
    int32_t id = m;
    if (m < 0)
    {
        const WorldScene* scene = g_ray_scene ? g_ray_scene : &g_world_scene;
        // A negative id packs an object index and a material-table entry, recovered as ~m: m =
        // -258 gives g = 257, which is object 1, entry 1.
        const int32_t g = ~(int32_t)m, object = g >> 8;
        if (object >= scene->object_count || object >= SCENE_OBJECTS)
            return nullptr;
        const ModelRecord* model = &scene->objects[object].model;
        // An object without a materials table maps to slot 0, which still has to carry a name to
        // get a routine.
        id = model->materials ? model->materials[g & 255].material : 0;
        if (id < 0 || id >= MATERIAL_SLOTS || !g_material_names[id])
            return nullptr;
    }
    // Non-negative ids are used directly, so ids from MATERIAL_SLOTS up to 9999 also get no
    // routine.
    return id < MATERIAL_SLOTS ? g_jit_material_entries[id] : nullptr;
}

void ray_render_tile(int32_t t)
{
    const RayJobBlock& J = g_ray_jobs;
    if (J.tiles_per_row <= 0 || t < 0)
        return;
    // Tiles are numbered row-major: with 40 tiles per row, t = 85 starts at x0 = 5 * 16 = 80 and
    // y0 = 2 * 16 = 32.
    const int32_t x0 = (t % J.tiles_per_row) * RAY_TILE, y0 = (t / J.tiles_per_row) * RAY_TILE;
    if (x0 + RAY_TILE <= J.rect_x0 || x0 >= J.rect_x1 || y0 + RAY_TILE <= J.rect_y0 ||
        y0 >= J.rect_y1)
        return;
    // The pixel range is the tile cut to the render rectangle and then to the target size, so the
    // index "at" never runs past a row of the output buffers.
    int32_t i0 = x0 > J.rect_x0 ? x0 : J.rect_x0;
    int32_t i1 = x0 + RAY_TILE;
    if (i1 > J.rect_x1)
        i1 = J.rect_x1;
    if (i1 > J.target_width)
        i1 = J.target_width;
    int32_t j0 = y0 > J.rect_y0 ? y0 : J.rect_y0;
    int32_t j1 = y0 + RAY_TILE;
    if (j1 > J.rect_y1)
        j1 = J.rect_y1;
    if (j1 > J.target_height)
        j1 = J.target_height;

    const RayCamera* cam = g_ray_camera;
    const Vec3f origin = v3(fx_to_f(cam->x), fx_to_f(cam->y), fx_to_f(cam->z));
    const Vec3f up = fx_vec(cam->up), right = fx_vec(cam->right), forward = fx_vec(cam->forward);
    const float focal = fx_to_f(cam->focal), cx = fx_to_f(cam->centre_x),
                cy = fx_to_f(cam->centre_y);
    const RayEnvironment* env = &g_ray_environment;

    for (int32_t j = j0; j < j1; j++)
    {
        // The 0.5 aims the ray at the pixel centre, and the minus sign makes rows further down
        // point against "up". With focal 200 and cy 100, row 0 gives v = 0.4975.
        const float v = -((float)j + 0.5f - cy) / focal;
        const Vec3f row = v3_mad(forward, up, v);
        for (int32_t i = i0; i < i1; i++)
        {
            const float u = ((float)i + 0.5f - cx) / focal;
            // The direction is forward + up * v + right * u, normalised, so pixels at the
            // principal point look straight along forward.
            const Vec3f dir = v3_unit(v3_mad(row, right, u));
            RayHit hit;
            // Cleared for each pixel so that no field of one pixel's hit carries into the next.
            memset(&hit, 0, sizeof(hit));
            Vec3f colour;
            float t;
            uint32_t alpha;
            const size_t at = (size_t)j * (size_t)J.target_width + (size_t)i;
            if (ray_trace_closest(origin, dir, RAY_TMAX_PRIMARY, &hit))
            {
                // Hits use the material's emitted routine when one exists. Otherwise they use the
                // generic shader at depth 0 with max_depth 1, which allows one reflection or
                // refraction bounce.
                const JitEntryFn entry = ray_material_entry(hit.material);
                if (entry)
                    entry(&hit, g_ray_lights, g_ray_light_count, &colour);
                else
                    shade_surface(&colour, &hit, &dir, g_ray_lights, g_ray_light_count, env, 0, 1,
                                  ray_trace_shadow, ray_trace_closest);
                t = hit.t;
                alpha = hit.alpha;
                if (g_depth_buffer)
                {
                    // The depth is the distance along the view axis, not along the ray: for
                    // dir·forward = 0.9 and t = 10 it stores 9 * 65536 = 589824. It is floored at
                    // 0.001 so it never becomes zero or negative.
                    float depth = v3_dot(forward, dir) * t;
                    g_depth_buffer[at] = (int32_t)(fmaxf(0.001f, depth) * 65536.0f);
                }
            }
            else
            {
                hit.hit = 0;
                hit.colour_key = -1;
                hit.alpha = 255;
                sky_colour(&colour, dir, env);
                // Panorama skies get the same soft knee that shade_surface applies to sky
                // materials: channels above 0.65 are compressed toward 1, so 1.0 becomes 0.65 +
                // 0.35 * 0.35 / 0.7 = 0.825.
                if (env->panorama)
                {
                    float* ch[3] = {&colour.x, &colour.y, &colour.z};
                    for (float* c : ch)
                        if (*c > 0.65f)
                            *c = 0.65f + (*c - 0.65f) * 0.35f / ((*c - 0.65f) + 0.35f);
                }
                // Sky pixels pass RAY_TMAX_PRIMARY as their distance to the liquid and fog passes,
                // and mark their depth as -1.
                t = RAY_TMAX_PRIMARY;
                alpha = 255;
                if (g_depth_buffer)
                    g_depth_buffer[at] = -1;
            }
            // A liquid pass runs before fog; an installed routine takes the place of the built-in
            // pass in each case.
            if (g_liquid_routine)
                g_liquid_routine(&origin, &dir, t, &colour);
            else if (g_liquid_volume_count > 0)
                liqvol_apply(origin, dir, t, &colour);
            if (g_fog_routine)
                g_fog_routine(&origin, &dir, t, &colour);
            else
                fog_apply(origin, dir, t, &colour, 0xFFFFFFFFu);
            // Packed with red in the low byte and alpha in the top byte.
            if (g_rgba_buffer)
                g_rgba_buffer[at] = channel_byte(colour.x) | channel_byte(colour.y) << 8 |
                                    channel_byte(colour.z) << 16 | alpha << 24;
        }
    }
}
