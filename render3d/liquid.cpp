// liquid.cpp -- liquid volumes the tracer's rays pass through.
#include "render3d/liquid.h"

#include <math.h>
#include <string.h>

#include "platform/engine.h"
#include "platform/hash.h"
#include "render3d/fog.h"
#include "simulation/scene.h"

// Only the first g_liquid_volume_count entries are meaningful. Enabled liquids are packed in scene
// order, so a skipped liquid leaves no gap and a box's index need not match its scene index.
LiquidBox g_liquid_volumes[LIQUID_VOLUMES];
int32_t g_liquid_volume_count;
JitVolumeFn g_liquid_routine;

// The cache key is the scene pointer, its raw liquid_count and a hash of the liquids actually
// read. A compile may skip work only while all three match and a routine exists.
static const WorldScene* s_cached_scene;
static int32_t s_cached_count;
static uint32_t s_cached_hash = 0xFFFFFFFFu;

void liqvol_reset_cache(void)
{
    s_cached_scene = NULL;
    s_cached_hash = 0xFFFFFFFFu;
    s_cached_count = 0;
    // Clearing the routine alone is enough to defeat the early return in liqvol_compile, so the
    // next compile rebuilds the table and emits a new stub.
    g_liquid_routine = NULL;
}

void liqvol_compile(const WorldScene* scene)
{
    int32_t n = 0;
    // At most LIQUID_VOLUMES liquids are read. A scene with 20 liquids fills from the first 16,
    // while s_cached_count still records 20.
    if (scene && scene->liquid_count > 0)
        n = scene->liquid_count < LIQUID_VOLUMES ? scene->liquid_count : LIQUID_VOLUMES;
    // Only the first n liquids are hashed, so later entries never change the key. With n of zero
    // no scene memory is touched and the FNV-1a basis stands in.
    const uint32_t hash =
        n ? hash_fnv1a(scene->liquids, (size_t)n * sizeof(LiquidVolume)) : HASH_FNV1A_BASIS;
    // A null scene never returns here. It always clears the table to zero entries.
    if (scene && scene == s_cached_scene && scene->liquid_count == s_cached_count &&
        hash == s_cached_hash && g_liquid_routine)
        return;
    s_cached_scene = scene;
    s_cached_hash = hash;
    s_cached_count = scene ? scene->liquid_count : 0;

    // The stub depends only on the count (a lone ret when zero). It is emitted again only when the
    // count changed or no routine exists, and each emission takes fresh bytes at the arena cursor.
    const int32_t previous = g_liquid_volume_count;
    int32_t count = 0;
    for (int32_t i = 0; i < n; i++)
    {
        const LiquidVolume* v = &scene->liquids[i];
        if (!v->enabled || v->extinction <= 0)
            continue;
        LiquidBox* b = &g_liquid_volumes[count++];
        // Scene values are 16.16 fixed point: a cx of 131072 becomes 2.0.
        const float c[3] = {v->cx / 65536.0f, v->cy / 65536.0f, v->cz / 65536.0f};
        const float h[3] = {v->hx / 65536.0f, v->hy / 65536.0f, v->hz / 65536.0f};
        const float e = v->extinction / 65536.0f;
        const uint8_t rgb[3] = {v->r, v->g, v->b};
        static const float tint_scale[3] = {0.22f, 0.28f, 0.35f};
        for (int k = 0; k < 3; k++)
        {
            b->min[k] = c[k] - h[k];
            b->max[k] = c[k] + h[k];
            // A channel absorbs more the higher its colour byte, and is tinted more the lower it
            // is. With extinction 65536 (1.0), red byte 255 gives absorb 2.5 and tint 0. Red byte
            // 0 gives absorb 0 and tint 0.22.
            b->absorb[k] = rgb[k] / 255.0f * e * 2.5f;
            b->tint[k] = (1.0f - rgb[k] / 255.0f) * tint_scale[k];
        }
        b->caustic_strength = v->caustic_strength / 255.0f;
        // A speed byte of 0 acts as 64, i.e. 1.0; 128 gives 2.0.
        b->caustic_speed = (v->caustic_speed ? v->caustic_speed : 64) / 64.0f;
    }
    g_liquid_volume_count = count;

    if (g_liquid_routine && count == previous)
        return;
    g_liquid_routine = jit_emit_liquid_stub(count);
}

// The moving caustic light at the end point p of a ray.
static float liqvol_caustic(Vec3f p, float s, float strength, float speed)
{
    const Vec3f light = v3(g_sun_dir.x / 65536.0f, g_sun_dir.y / 65536.0f, g_sun_dir.z / 65536.0f);
    // s is the light's height component. Adding 0.25 keeps the divisor at 0.25 or more, even for a
    // grazing light.
    const float k = fabsf(s) + 0.25f;
    // Each coordinate is shifted by the point's height times the light's horizontal slope, so the
    // pattern slants with the light, then scaled by 1.35.
    const float u = (p.x - (light.x / k) * p.y) * 1.35f;
    const float v = (p.z - (light.z / k) * p.y) * 1.35f;
    const float tau = (g_engine_time / 65536.0f) * speed;
    // Each of the three terms lies in [-1, 1], so their mean halved and offset by 0.5 keeps w in
    // [0, 1].
    float w = (cosf(2.7f * v - 1.9f * tau) * sinf(3.1f * u + 2.4f * tau) +
               sinf(4.3f * (0.7f * u - 0.7f * v) - 3.1f * tau) +
               cosf(5.2f * (0.6f * u + 0.8f * v) + 1.7f * tau)) *
                  (1.0f / 3.0f) * 0.5f +
              0.5f;
    // The fifth power leaves only bright ridges: 0.8 becomes 0.328 and 0.5 becomes 0.031.
    w = w * w * w * w * w;
    return w * 2.8f * s * strength;
}

// The emitted stub's call target.
JIT_MS void jit_liquid_target(const Vec3f* origin, const Vec3f* dir, float t, Vec3f* colour)
{
    liqvol_apply(*origin, *dir, t, colour);
}

void liqvol_apply(Vec3f origin, Vec3f dir, float distance, Vec3f* colour)
{
    // Written as !(distance > 1e-4f) so that a NaN distance is rejected too.
    if (g_liquid_volume_count <= 0 || !(distance > 1e-4f) || !colour)
        return;
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
    for (int32_t i = 0; i < g_liquid_volume_count; i++)
    {
        const LiquidBox* b = &g_liquid_volumes[i];
        // near starts at 0 so nothing behind the origin counts, and far starts at distance so
        // nothing past the ray's end counts.
        float near = 0.0f, far = distance;
        int inside = 1;
        for (int k = 0; k < 3 && inside; k++)
        {
            // A ray parallel to this axis never leaves the slab. It misses if the origin lies
            // outside the slab; otherwise this axis sets no limit.
            if (fabsf(d[k]) < 1e-6f)
            {
                if (o[k] < b->min[k] || o[k] > b->max[k])
                    inside = 0;
                continue;
            }
            float t0 = (b->min[k] - o[k]) / d[k], t1 = (b->max[k] - o[k]) / d[k];
            if (t0 > t1)
            {
                float s = t0;
                t0 = t1;
                t1 = s;
            }
            if (t0 > near)
                near = t0;
            if (t1 < far)
                far = t1;
        }
        // !(near < far) also rejects an empty or NaN interval.
        if (!inside || !(near < far))
            continue;
        const float len = far - near;
        float c[3] = {colour->x, colour->y, colour->z};
        float T[3];
        for (int k = 0; k < 3; k++)
            T[k] = expf(-b->absorb[k] * len);
        // Since far never exceeds distance, this test means the box reaches to within 0.05 of the
        // ray's end. Caustics appear only where the ray stops inside the liquid, and only nearer
        // than 120.
        if (b->caustic_strength > 0.01f && distance <= far + 0.05f && distance < 120.0f)
        {
            // The light must point upward by more than 0.05 in y.
            const float s = g_sun_dir.y / 65536.0f;
            if (s > 0.05f && b->caustic_strength > 0.001f)
            {
                const float G = liqvol_caustic(v3_mad(origin, dir, distance), s,
                                               b->caustic_strength, b->caustic_speed);
                c[0] += 0.72f * G;
                c[1] += 0.94f * G;
                c[2] += 1.12f * G;
            }
        }
        // The share T of the incoming colour (caustics included) survives and the rest turns into
        // the tint. Boxes are applied in table order, each on the previous box's result.
        colour->x = (1.0f - T[0]) * b->tint[0] + T[0] * c[0];
        colour->y = (1.0f - T[1]) * b->tint[1] + T[1] * c[1];
        colour->z = (1.0f - T[2]) * b->tint[2] + T[2] * c[2];
    }
}
