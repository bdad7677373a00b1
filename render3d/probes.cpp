// probes.cpp -- the tracer's indirect light from irradiance probes.
#include "render3d/probes.h"

#include <math.h>
#include <string.h>

#include "platform/engine.h"
#include "platform/palette.h"
#include "render3d/fog.h"
#include "render3d/liquid.h"
#include "render3d/materials.h"
#include "render3d/ray_query.h"
#include "render3d/ray_sample.h"
#include "render3d/textures.h"
#include "simulation/scene.h"

// One coefficient block per probe, written by gi_update_probe; gi_sample_probes reads up to eight
// per lookup. l0[3] marks the state: 1 valid, -1 rejected, 0 never updated.
ShProbe g_probe_sh[SH_PROBES];
// Probe positions and headings, written by gi_place_probes from the volumes.
ProbeSite g_probe_sites[SH_PROBES];
// Shared sample directions, built once by gi_init_probes and rotated per probe in gi_update_probe.
Vec3f g_probe_dirs[PROBE_DIRECTIONS];
// Row-major 3x3 matrix applied to every sample direction; gi_init_probes sets it to identity.
float g_probe_orientation[9];
ProbeVolume g_probe_volume[PROBE_VOLUMES];
int32_t g_probe_volume_count;
int32_t g_probes_ready;

// Index of the volume last chosen by gi_find_volume on this thread. gi_sample_probes tries it
// before running a full search.
static thread_local int32_t t_volume_hint;

// ---- placement ------------------------------------------------------------------------

void gi_set_volume_bounds(Vec3f mn, Vec3f mx)
{
    // Only volume 0 is written. An axis whose extent is over 2 is inset on each side by 5% of that
    // extent (10% on y), capped at 0.45, then widened back to at least 3. With the defaults from
    // gi_init_probes, x -32..32 becomes -31.55..31.55 and y -8..24 becomes -7.55..23.55.
    ProbeVolume* v = &g_probe_volume[0];
    float lo[3] = {mn.x, mn.y, mn.z}, hi[3] = {mx.x, mx.y, mx.z};
    for (int k = 0; k < 3; k++)
    {
        const float ext = hi[k] - lo[k];
        float inset = 0.0f;
        if (ext > 2.0f)
            inset = fminf((k == 1 ? 0.1f : 0.05f) * ext, 0.45f);
        lo[k] += inset;
        hi[k] -= inset;
        if (hi[k] - lo[k] < 3.0f)
            hi[k] = lo[k] + 3.0f;
    }
    // 15, 7 and 15 cells, with probes at both ends, give the 16 x 8 x 16 grid set below. The
    // default x spacing is 63.1 / 15, about 4.21, and y is 31.1 / 7, about 4.44.
    static const float cells[3] = {15.0f, 7.0f, 15.0f};
    for (int k = 0; k < 3; k++)
    {
        v->min[k] = lo[k];
        v->max[k] = hi[k];
        v->spacing[k] = (hi[k] - lo[k]) / cells[k];
        v->inv_spacing[k] = 1.0f / v->spacing[k];
    }
    v->smallest = fminf(fminf(v->spacing[0], v->spacing[1]), v->spacing[2]);
    v->nx = 16;
    v->ny = 8;
    v->nz = 16;
    v->first = 0;
    // Flat layout. Every column still gets the same base, spacing and height, so the per-column
    // arrays hold usable numbers.
    v->layered = 0;
    const float height = hi[1] - lo[1];
    for (int c = 0; c < PROBE_COLUMNS; c++)
    {
        v->base[c] = lo[1];
        v->vspacing[c] = v->spacing[1];
        v->inv_vspacing[c] = v->inv_spacing[1];
        v->height[c] = height;
        // Guards the reciprocal against a zero height.
        v->inv_height[c] = height > 1e-4f ? 1.0f / height : 1.0f;
    }
}

// Each volume fills its own range of g_probe_sites from its first index, laid out x fastest, then
// z, then y layers. Indices outside the probe array are skipped.
void gi_place_probes(void)
{
    for (int32_t vi = 0; vi < g_probe_volume_count; vi++)
    {
        const ProbeVolume* v = &g_probe_volume[vi];
        for (int32_t y = 0; y < v->ny; y++)
            for (int32_t z = 0; z < v->nz; z++)
                for (int32_t x = 0; x < v->nx; x++)
                {
                    const int32_t idx = v->first + x + v->nx * z + v->nx * v->nz * y;
                    if (idx < 0 || idx >= SH_PROBES)
                        continue;
                    ProbeSite* s = &g_probe_sites[idx];
                    s->x = v->min[0] + (float)x * v->spacing[0];
                    s->z = v->min[2] + (float)z * v->spacing[2];
                    if (!v->layered)
                        s->y = v->min[1] + (float)y * v->spacing[1];
                    else
                    {
                        // Layered volumes space probes by column. The height fraction grows as
                        // t(0.5 + 0.5t): 0 at the bottom, 0.375 at the middle layer and 1 at the
                        // top, which packs layers toward the base.
                        const int32_t col = (z * v->nx + x) & (PROBE_COLUMNS - 1);
                        // ny - 1 is clamped to at least 1 so that a one-layer volume divides by 1.
                        const float t = (float)y / (float)(v->ny - 1 > 1 ? v->ny - 1 : 1);
                        s->y = v->base[col] + t * (0.5f + 0.5f * t) * v->height[col];
                    }
                    // A hash of grid position and volume picks one of 1024 angles over a full turn
                    // (0.0061359233 is 2π / 1024). This is the probe's heading about y, which
                    // gi_update_probe uses to rotate its sample directions.
                    const uint32_t h = ((uint32_t)x * 93u) ^ ((uint32_t)vi * (uint32_t)-3) ^
                                       ((uint32_t)z * (uint32_t)-73) ^ ((uint32_t)y * 159u);
                    const float angle = (float)(h & 1023u) * 0.0061359233f;
                    s->heading_cos = cosf(angle);
                    s->heading_sin = sinf(angle);
                    s->volume = (uint8_t)vi;
                }
    }
}

// Guarded by g_probes_ready. It builds the directions, an identity orientation and one default
// volume from (-32,-8,-32) to (32,24,32), then places the probes. Zeroed coefficients leave l0[3]
// at 0, so sampling skips every probe until it is updated.
void gi_init_probes(void)
{
    if (g_probes_ready)
        return;
    for (int i = 0; i < PROBE_DIRECTIONS; i++)
    {
        // Spherical Fibonacci points: y steps down from 1 - 1/16 in units of 2/16, r is the
        // horizontal radius at that height, and phi advances by a golden-ratio fraction of a turn.
        // For i = 0, y is 0.9375, r is about 0.348 and phi is 0.
        const float y = 1.0f - 2.0f * ((float)i + 0.5f) / 16.0f;
        const float r = sqrtf(fmaxf(0.0f, 1.0f - y * y));
        const float phi = ((float)i / 1.618034f) * 6.2831853f;
        g_probe_dirs[i] = v3(cosf(phi) * r, y, sinf(phi) * r);
    }
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    memcpy(g_probe_orientation, identity, sizeof(identity));
    memset(g_probe_volume, 0, sizeof(g_probe_volume));
    g_probe_volume_count = 1;
    gi_set_volume_bounds(v3(-32, -8, -32), v3(32, 24, 32));
    gi_place_probes();
    memset(g_probe_sh, 0, sizeof(g_probe_sh));
    g_probes_ready = 1;
}

// ---- sampling -----------------------------------------------------------------------

static float box_distance2(const ProbeVolume* v, Vec3f p, float grow)
{
    // Squared distance from p to the volume's box grown by grow on each side; it is 0 when p lies
    // inside.
    const float q[3] = {p.x, p.y, p.z};
    float d2 = 0.0f;
    for (int k = 0; k < 3; k++)
    {
        float d = 0.0f;
        if (q[k] < v->min[k] - grow)
            d = v->min[k] - grow - q[k];
        else if (q[k] > v->max[k] + grow)
            d = q[k] - v->max[k] - grow;
        d2 += d * d;
    }
    return d2;
}

// Prefers volumes that contain the point and, among those, the one with the smallest spacing. When
// none contains it, the nearest box wins. Volume 0 is the starting choice and ties keep the
// earlier volume. With no volumes the loop does nothing and volume 0 is returned.
const ProbeVolume* gi_find_volume(Vec3f point, int32_t* out_index)
{
    int32_t best = 0;
    int best_inside = 0;
    float best_d = INFINITY;
    for (int32_t i = 0; i < g_probe_volume_count; i++)
    {
        const float d = box_distance2(&g_probe_volume[i], point, 0.0f);
        const int inside = d == 0.0f;
        if (i == 0)
        {
            best_inside = inside;
            best_d = d;
            continue;
        }
        if (inside && !best_inside)
            best = i;
        else if (inside && best_inside)
        {
            if (g_probe_volume[i].smallest < g_probe_volume[best].smallest)
                best = i;
        }
        else if (!inside && !best_inside && d < best_d)
            best = i;
        else
            continue;
        best_inside = inside;
        best_d = d;
    }
    // Cached for this thread so that the next nearby gi_sample_probes can skip the search.
    t_volume_hint = best;
    if (out_index)
        *out_index = best;
    return &g_probe_volume[best];
}

// Keeps a grid coordinate in 0..count-1-1e-4, so its floor is at most count-2 and the upper
// neighbour stays inside. With 16 probes the limit is 14.9999.
static float clamp_cell(float g, int32_t count)
{
    const float hi = (float)(count - 1) - 1e-4f;
    return g < 0.0f ? 0.0f : (g > hi ? hi : g);
}

// Bilinear blend of a per-column array indexed by z * nx + x.
static float lerp2(const float* a, int32_t nx, int32_t x0, int32_t x1, int32_t z0, int32_t z1,
                   float fx, float fz)
{
    const float top = a[z0 * nx + x0] * (1 - fx) + a[z0 * nx + x1] * fx;
    const float bot = a[z1 * nx + x0] * (1 - fx) + a[z1 * nx + x1] * fx;
    return top * (1 - fz) + bot * fz;
}

Vec3f* gi_sample_probes(Vec3f* out, Vec3f p, Vec3f n)
{
    const RayEnvironment& env = g_ray_environment;
    // Hemisphere ambient: r is 1 for a normal facing up and 0 facing down. It is the fallback when
    // no probe is valid.
    const float r = (1.0f + n.y) / 2.0f;
    const Vec3f ambient = v3_scale(
        v3_add(v3_scale(env.sky_ambient, r), v3_scale(env.ground_ambient, 1.0f - r)), 0.35f);

    int32_t vi = 0;
    // With one volume the choice is always 0. Otherwise the thread's last volume is kept while p
    // lies within 0.6 of its box (volume 0, unlayered) or within 0.3 (any other), and only then
    // does the full search run.
    if (g_probe_volume_count >= 2)
    {
        const int32_t h = t_volume_hint;
        if (h == 0 && !g_probe_volume[0].layered &&
            box_distance2(&g_probe_volume[0], p, 0.6f) == 0.0f)
            vi = 0;
        else if (h >= 1 && h < g_probe_volume_count &&
                 box_distance2(&g_probe_volume[h], p, 0.3f) == 0.0f)
            vi = h;
        else
            gi_find_volume(p, &vi);
    }

    for (;;)
    {
        const ProbeVolume* V = &g_probe_volume[vi];
        // The lookup point is pushed along the normal by 0.45 cell in x and y and 0.35 in z. For
        // the default volume with p (0,0,0) and n (0,1,0): gx = 31.55 / 4.207 = 7.5, gy = (0.45 *
        // 4.443 + 7.55) / 4.443 ≈ 2.15, gz = 7.5.
        const float gx =
            clamp_cell((n.x * V->spacing[0] * 0.45f + p.x - V->min[0]) * V->inv_spacing[0], V->nx);
        const float gz =
            clamp_cell((n.z * V->spacing[2] * 0.35f + p.z - V->min[2]) * V->inv_spacing[2], V->nz);
        float gy;
        if (!V->layered)
            gy = (n.y * V->spacing[1] * 0.45f + p.y - V->min[1]) * V->inv_spacing[1];
        else
        {
            const int32_t x0 = (int32_t)gx, z0 = (int32_t)gz;
            const int32_t x1 = x0 + 1 < V->nx ? x0 + 1 : x0, z1 = z0 + 1 < V->nz ? z0 + 1 : z0;
            const float fx = gx - (float)x0, fz = gz - (float)z0;
            const float base = lerp2(V->base, V->nx, x0, x1, z0, z1, fx, fz);
            const float vs = lerp2(V->vspacing, V->nx, x0, x1, z0, z1, fx, fz);
            const float ih = lerp2(V->inv_height, V->nx, x0, x1, z0, z1, fx, fz);
            // D is the height fraction within the column. The branch below inverts the placement
            // curve D = 0.5t² + 0.5t, so D 0.375 gives t 0.5, then scales t to layers.
            const float D = (vs * n.y * 0.45f + p.y - base) * ih;
            if (D <= 0.0f)
                gy = 0.0f;
            else if (D >= 1.0f)
                gy = (float)(V->ny - 1) - 1e-4f;
            else
                gy = (sqrtf(2.0f * D + 0.25f) - 0.5f) * (float)(V->ny - 1);
        }
        gy = clamp_cell(gy, V->ny);

        const int32_t c[3] = {(int32_t)gx, (int32_t)gy, (int32_t)gz};
        const float f[3] = {gx - (float)c[0], gy - (float)c[1], gz - (float)c[2]};
        const int32_t cnt[3] = {V->nx, V->ny, V->nz};
        int32_t up[3];
        for (int k = 0; k < 3; k++)
            up[k] = c[k] + 1 < cnt[k] ? c[k] + 1 : c[k];

        float sum[16] = {0};
        float total = 0.0f;
        // Trilinear over the eight surrounding probes, with each weight also multiplied by the
        // probe's l0[3]. Probes never updated (0) or rejected (-1) drop out. Each kept probe adds
        // its 16 coefficients, starting at l0, scaled by its weight.
        for (int corner = 0; corner < 8; corner++)
        {
            const int32_t x = corner & 1 ? up[0] : c[0];
            const int32_t y = corner & 2 ? up[1] : c[1];
            const int32_t z = corner & 4 ? up[2] : c[2];
            const int32_t idx = V->first + x + V->nx * z + V->nx * V->nz * y;
            if (idx < 0 || idx >= SH_PROBES)
                continue;
            const ShProbe* P = &g_probe_sh[idx];
            if (P->l0[3] <= 0.01f)
                continue;
            const float w = (corner & 1 ? f[0] : 1 - f[0]) * (corner & 2 ? f[1] : 1 - f[1]) *
                            (corner & 4 ? f[2] : 1 - f[2]) * P->l0[3];
            if (w <= 1e-5f)
                continue;
            const float* q = P->l0;
            for (int k = 0; k < 16; k++)
                sum[k] += w * q[k];
            total += w;
        }
        // No usable probe. When vi is not 0 and volume 0 is layered, the lookup retries in volume
        // 0; otherwise the hemisphere ambient is returned. The retry runs with vi 0, so the loop
        // always ends.
        if (total <= 1e-5f)
        {
            if (vi == 0 || !g_probe_volume[0].layered)
            {
                *out = ambient;
                return out;
            }
            vi = 0;
            continue;
        }
        float res[3];
        const float nn[3] = {n.x, n.y, n.z};
        // The compiled evaluator is used when present; both paths take the same summed
        // coefficients and normal.
        if (g_ray_jit_enabled && g_jit_sh_eval)
            g_jit_sh_eval(sum, nn, res);
        else
            jit_sh_eval_c(sum, nn, res);
        Vec3f result = v3(res[0], res[1], res[2]);
        // Renormalises when corners were skipped, so the result is a weighted average of the valid
        // probes only.
        if (total < 0.999f)
            result = v3_scale(result, 1.0f / total);
        // Weak coverage fades toward ambient: a total of 0.1 gives 40% probe and 60% ambient.
        if (total < 0.25f)
        {
            const float w = 4.0f * total;
            result = v3_add(v3_scale(ambient, 1.0f - w), v3_scale(result, w));
        }
        *out = v3_add(result, v3(0.015f, 0.015f, 0.018f));
        return out;
    }
}

// ---- material colour and direct light ------------------------------------------------

static const WorldScene* probe_scene(void)
{
    // Prefers the scene bound to the ray tracer, otherwise the world scene.
    return g_ray_scene ? g_ray_scene : &g_world_scene;
}

static int palette_loaded(void)
{
    const uint8_t* b = &g_palette.rgb[0][0];
    // The palette counts as loaded when either of these two fixed bytes is nonzero.
    return b[45] != 0 || b[765] != 0;
}

static const TextureSlot* albedo_texture(int32_t slot)
{
    if (slot < 0 || slot >= TEXTURE_SLOTS || !g_tex_albedo.slots[slot].pixels)
        return NULL;
    return &g_tex_albedo.slots[slot];
}

static int32_t side_or_64(uint32_t v)
{
    // A width or height of 0 is sampled as 64.
    return v ? (int32_t)v : 64;
}

// Negative ids are world-scoped: ~id gives the object in the bits above 8 and the model's material
// entry in the low 8 bits, so -513 gives 512, which is object 2, entry 0. A named material at the
// resolved slot goes through the positive path; otherwise the model's texture is used with that
// slot's colour key and aniso flag. Positive ids sample their albedo texture, found by name when
// the slot has none, then fall back to albedo_rgb, then to grey 0.6.
Vec3f* gi_material_colour(Vec3f* out, int16_t id, float u, float v)
{
    *out = v3(0.6f, 0.6f, 0.6f);
    const float uv[2] = {u, v};
    if (id < 0)
    {
        const WorldScene* sc = probe_scene();
        const int32_t g = ~(int32_t)id;
        const int32_t object = g >> 8;
        if (object >= sc->object_count || object >= SCENE_OBJECTS)
            return out;
        const ModelRecord* model = &sc->objects[object].model;
        const int32_t m = model->materials ? model->materials[g & 255].material : 0;
        if (m < MATERIAL_SLOTS && g_material_names[m])
            return gi_material_colour(out, (int16_t)m, u, v);
        const uint8_t* pixels;
        int32_t side;
        if (!model_texture_for_id(model, m, &pixels, &side))
            return out;
        const int32_t key = m < MATERIAL_SLOTS ? g_materials.color_key[m] : -1;
        const int aniso = m < MATERIAL_SLOTS && (g_materials.flags[m] & MAT_ANISO);
        return tex_sample_colour(out, pixels, side, side, uv, &g_palette, key, aniso);
    }
    if (id >= MATERIAL_SLOTS)
        return out;
    int32_t slot = g_materials.texture[id];
    if (slot < 0 && g_material_names[id])
        slot = tex_find(&g_tex_albedo, g_material_names[id]);
    const TextureSlot* t = albedo_texture(slot);
    if (t && palette_loaded())
        return tex_sample_colour(out, t->pixels, side_or_64(t->width), side_or_64(t->height), uv,
                                 &g_palette, g_materials.color_key[id],
                                 (g_materials.flags[id] & MAT_ANISO) != 0);
    const uint8_t* a = g_materials.albedo_rgb[id];
    if (a[0] || a[1] || a[2])
        *out = v3(a[0] / 255.0f, a[1] / 255.0f, a[2] / 255.0f);
    return out;
}

static int probe_world_usable(void)
{
    // Required for the shadow rays in gi_light_probe and for every probe ray in gi_update_probe.
    return g_ray_world_mesh.ready && g_ray_bvh && g_ray_bvh->zone_count > 0;
}

static float luminance255(Vec3f c)
{
    // Rec. 601 luma on the 0..255 scale, compared against the byte emissive_threshold.
    return (0.299f * c.x + 0.587f * c.y + 0.114f * c.z) * 255.0f;
}

// Intensity 1..31 scales up to 1.0, and above 31 it grows to 1.6 at 255: 16 gives 0.516 and 143
// gives 1.3. MAT_EMISSIVE with intensity 0 gives 1.0. has is 0 only for intensity 0 without the
// flag.
static float emission_factor(int32_t m, int* has)
{
    const uint8_t I = g_materials.emissive_intensity[m];
    *has = 1;
    if ((g_materials.flags[m] & MAT_EMISSIVE) && I == 0)
        return 1.0f;
    if (I > 31)
        return 1.0f + 0.6f * (float)(I - 31) / 224.0f;
    if (I > 0)
        return (float)I / 31.0f;
    *has = 0;
    return 0.0f;
}

// Direct light at a hit: albedo / π times the summed light that passes the shadow test, plus
// emission. block, when given, supplies either precomputed values or a material choice.
JIT_MS void gi_light_probe(const RayHit* hit, const RayLight* lights, int32_t count, Vec3f* out,
                           const GiStub* block)
{
    if (!hit || !out)
        return;
    const float INV_PI = 0.31830987f;
    Vec3f N = hit->normal;
    if (v3_dot(N, hit->direction) > 0.0f)
        N = v3_scale(N, -1.0f);

    Vec3f albedo_pi, emission = v3(0, 0, 0);
    if (block)
    {
        // A flag of at most 0.5 takes albedo and emission straight from the block.
        if (block->flag <= 0.5f)
        {
            albedo_pi = v3(block->albedo_pi[0], block->albedo_pi[1], block->albedo_pi[2]);
            emission = v3(block->emission[0], block->emission[1], block->emission[2]);
        }
        else
        {
            // World-scoped hit ids win, then the block's material, then hit ids below 10000,
            // otherwise material 0.
            const int32_t bid = (int32_t)block->material;
            int16_t id;
            if (hit->material < 0)
                id = hit->material;
            else if (bid >= 0 && bid < MATERIAL_SLOTS)
                id = (int16_t)bid;
            else if (hit->material < 10000)
                id = hit->material;
            else
                id = 0;
            Vec3f c;
            gi_material_colour(&c, id, hit->uv[0], hit->uv[1]);
            albedo_pi = v3_scale(c, INV_PI);
            const Vec3f be = v3(block->emission[0], block->emission[1], block->emission[2]);
            // With a flag above 1.01 and no valid block material or no threshold, the surface
            // colour is scaled by flag - 1 (1.5 gives half). Otherwise the block's emission
            // applies only when the colour's luma reaches the threshold. A flag between 0.5 and
            // 1.01 uses the block's emission as is.
            if (block->flag > 1.01f)
            {
                if (bid > 767 || bid < 0 || g_materials.emissive_threshold[bid] == 0)
                    emission = v3_scale(c, block->flag - 1.0f);
                else if (luminance255(c) >= (float)g_materials.emissive_threshold[bid])
                    emission = be;
            }
            else
                emission = be;
        }
    }
    else
    {
        // World-scoped ids read their object's table; no emission when that fails.
        const int16_t id = hit->material > 9999 ? 0 : hit->material;
        const int32_t m = id < 0 ? scene_material_slot(probe_scene(), id) : id;
        const int resolved = m >= 0 && m < MATERIAL_SLOTS;
        Vec3f c;
        gi_material_colour(&c, id, hit->uv[0], hit->uv[1]);
        albedo_pi = v3_scale(c, INV_PI);
        if (resolved)
        {
            int has = 0;
            const float e = emission_factor(m, &has);
            const uint8_t thr = g_materials.emissive_threshold[m];
            // No emission when a threshold is set and the colour's luma is below it. emissive_rgb
            // is used for untextured or thresholded materials when it is nonzero; otherwise the
            // surface colour itself glows.
            if (has && !(thr && (float)thr > luminance255(c)))
            {
                const uint8_t* b = g_materials.emissive_rgb[m];
                const int any = b[0] || b[1] || b[2];
                const int textured = albedo_texture(g_materials.texture[m]) != NULL;
                if ((!textured || thr) && any)
                    emission = v3_scale(v3(b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f), e);
                else
                    emission = v3_scale(c, e);
            }
        }
    }

    Vec3f sum = v3(0, 0, 0);
    const int shadows = probe_world_usable();
    for (int32_t i = 0; i < count && lights; i++)
    {
        const RayLight* l = &lights[i];
        Vec3f L;
        float dist, att;
        if (l->directional)
        {
            // L points toward the light; dist 10000 sets the length of the shadow ray.
            L = v3_unit(v3_scale(l->direction, -1.0f));
            dist = 10000.0f;
            att = 1.0f;
            // Written as a negated test so that a NaN dot product also skips the light.
            if (!(v3_dot(N, L) > 0.0f))
                continue;
        }
        else
        {
            const Vec3f v = v3_sub(l->position, hit->point);
            const float q = v3_dot(v, v);
            if (q >= l->range * l->range || q <= 1e-8f || v3_dot(N, v) <= 0.0f)
                continue;
            dist = sqrtf(q);
            L = v3_scale(v, 1.0f / dist);
            // Quadratic falloff reaching zero at the range: dist 5 in range 10 gives 0.25.
            att = (1.0f - dist / l->range) * (1.0f - dist / l->range);
            if (l->spot)
            {
                const float c = -v3_dot(L, l->direction);
                float s;
                if (c <= l->cos_outer)
                    s = 0.0f;
                else if (c >= l->cos_inner || fabsf(l->cos_inner - l->cos_outer) <= 1e-5f)
                    s = 1.0f;
                else
                {
                    float P = (c - l->cos_outer) / (l->cos_inner - l->cos_outer);
                    P = P < 0.0f ? 0.0f : (P > 1.0f ? 1.0f : P);
                    // Smoothstep between the outer and inner cone cosines; equal cosines give a
                    // hard edge with full light inside.
                    s = (3.0f - 2.0f * P) * P * P;
                }
                att *= s;
            }
        }
        const float m = att * l->intensity * v3_dot(N, L);
        // Contributions below 0.012 are dropped before any shadow ray is cast.
        if (m < 0.012f)
            continue;
        // The shadow ray starts 0.02 off the surface along N and ends 0.04 short of the light, so
        // neither endpoint counts as a blocker.
        if (!l->no_shadow && shadows &&
            ray_world_occluded(v3_mad(hit->point, N, 0.02f), L, dist - 0.04f))
            continue;
        sum = v3_mad(sum, l->colour, m);
    }
    *out = v3_add(v3_mul(albedo_pi, sum), emission);
}

// ---- probe update ---------------------------------------------------------------------

static void probe_media(Vec3f o, Vec3f d, float t, const RayEnvironment* env, Vec3f* c)
{
    // Liquid attenuation comes from the installed routine if there is one, otherwise from the
    // liquid volumes. Fog is always applied afterwards.
    if (g_liquid_routine)
        g_liquid_routine(&o, &d, t, c);
    else if (g_liquid_volume_count > 0)
        liqvol_apply(o, d, t, c);
    fog_apply_probe(o, d, t, env, c);
}

// Rebuilds one probe from one ray per sample direction and marks it -1 when too many rays are
// rejected. An invalid index or a null env leaves the probe unchanged.
void gi_update_probe(int32_t index, const RayLight* lights, int32_t count,
                     const RayEnvironment* env)
{
    if (index < 0 || index >= SH_PROBES || !env)
        return;
    const ProbeSite* site = &g_probe_sites[index];
    const ProbeVolume* vol = &g_probe_volume[site->volume < PROBE_VOLUMES ? site->volume : 0];
    ShProbe* P = &g_probe_sh[index];
    const Vec3f origin = v3(site->x, site->y, site->z);
    const int world = probe_world_usable();
    const float* R = g_probe_orientation;
    int32_t n = 0, s = 0;
    float L0[3] = {0}, L1y[3] = {0}, L1z[3] = {0}, L1x[3] = {0};

    for (int i = 0; i < PROBE_DIRECTIONS; i++)
    {
        const Vec3f b = g_probe_dirs[i];
        // Each direction is turned about y by the probe's heading, then by the shared orientation
        // matrix.
        const Vec3f t = v3(b.x * site->heading_cos + b.z * site->heading_sin, b.y,
                           b.z * site->heading_cos - b.x * site->heading_sin);
        const Vec3f d =
            v3(R[0] * t.x + R[1] * t.y + R[2] * t.z, R[3] * t.x + R[4] * t.y + R[5] * t.z,
               R[6] * t.x + R[7] * t.y + R[8] * t.z);
        RayHit hit;
        memset(&hit, 0, sizeof(hit));
        Vec3f c;
        if (world && ray_trace_closest(origin, d, 128.0f, &hit))
        {
            const int16_t raw = hit.material;
            int32_t m = raw > 9999 ? 0 : raw;
            if (m < 0)
                m = scene_material_slot(probe_scene(), raw);
            const int known = m >= 0 && m < MATERIAL_SLOTS;
            const uint16_t flags = known ? g_materials.flags[m] : 0;
            // A hit counts if it is a transmissive liquid, a front face (face normal against the
            // ray, up to 0.05), a colour-keyed material, or, in a layered volume, a world-scoped
            // hit beyond 0.85.
            const int usable = (known && (flags & MAT_LIQUID) && g_materials.transmission[m]) ||
                               v3_dot(hit.face_normal, d) <= 0.05f ||
                               (known && g_materials.color_key[m] >= 0) ||
                               (vol->layered && raw < 0 && hit.t > 0.85f);
            if (!usable)
            {
                // A rejected hit scores 3 for ids of 10000 and above and 1 otherwise. Once 3 ×
                // score passes 16, at a score of 6 (six back faces or two high ids), the probe is
                // marked invalid at once and its other coefficients are left as they were.
                s += raw >= 10000 ? 3 : 1;
                if (3 * s > 16)
                {
                    P->l0[3] = -1.0f;
                    return;
                }
                continue;
            }
            if (known && (flags & MAT_SKY))
            {
                Vec3f mc, sky;
                gi_material_colour(&mc, (int16_t)m, hit.uv[0], hit.uv[1]);
                sky_colour(&sky, d, env);
                // Sky materials mix 30% material colour with 45% sky capped at 1.15, all scaled by
                // the same 0.36 as a ray that misses.
                c = v3((0.3f * mc.x + 0.45f * fminf(sky.x, 1.15f)) * 0.36f,
                       (0.3f * mc.y + 0.45f * fminf(sky.y, 1.15f)) * 0.36f,
                       (0.3f * mc.z + 0.45f * fminf(sky.z, 1.15f)) * 0.36f);
            }
            else if (known && (flags & MAT_LIQUID))
            {
                Vec3f surface;
                gi_light_probe(&hit, lights, count, &surface, NULL);
                c = surface;
                const float tr = g_materials.transmission[m] / 255.0f;
                // Refraction needs transmission above 0.12 (31 of 255) and a usable world for the
                // inner ray.
                if (tr > 0.12f && world)
                {
                    const Vec3f nf =
                        v3_dot(hit.normal, d) < 0.0f ? hit.normal : v3_scale(hit.normal, -1.0f);
                    const uint8_t ior = g_materials.ior[m];
                    // ior is stored x100, and values up to 100 are taken as 133, which gives eta
                    // of about 0.752.
                    const float eta = 100.0f / (float)(ior <= 100 ? 133 : ior);
                    const Vec3f td = v3_unit(v3_sub(v3_scale(d, eta), v3_scale(nf, 1.0f - eta)));
                    RayHit in;
                    memset(&in, 0, sizeof(in));
                    // Starts 0.05 below the surface, on the far side of the facing normal, and
                    // looks up to 32 units.
                    if (ray_trace_closest(v3_mad(hit.point, nf, -0.05f), td, 32.0f, &in))
                    {
                        const uint8_t* ab = g_materials.absorb[m];
                        // Beer–Lambert per channel, with k taken from the absorb distance byte. An
                        // absorb of 255 with distance 255 over t 2 gives exp(-0.7), about 0.50.
                        const float k = ab[3] / 255.0f * 0.35f;
                        Vec3f inner;
                        gi_light_probe(&in, lights, count, &inner, NULL);
                        if ((flags & MAT_CAUSTICS) && env->sky_enabled)
                        {
                            Vec3f ca;
                            const float phase =
                                g_materials.wave[m][1] / 64.0f * (g_engine_time / 65536.0f);
                            caustics_pattern(&ca, in.point, in.normal, env, phase, 1.0f,
                                             0.55f * env->light_strength);
                            inner = v3_add(inner, ca);
                        }
                        const Vec3f att = v3(expf(-(ab[0] / 255.0f) * k * in.t),
                                             expf(-(ab[1] / 255.0f) * k * in.t),
                                             expf(-(ab[2] / 255.0f) * k * in.t));
                        // Transmission moves weight from the lit surface (1 - 0.7 tr) to the
                        // attenuated inside (0.85 tr).
                        c = v3_add(v3_scale(surface, 1.0f - 0.7f * tr),
                                   v3_scale(v3_mul(inner, att), 0.85f * tr));
                    }
                }
            }
            else
            {
                JitEntryFn stub = NULL;
                if (g_ray_jit_enabled)
                {
                    // A compiled per-material routine replaces gi_light_probe when present.
                    // World-scoped ids resolve through the scene and fall back to slot 0 when that
                    // fails.
                    int32_t sm = raw > 9999 ? 0 : raw;
                    if (raw < 0)
                    {
                        sm = scene_material_slot(probe_scene(), raw);
                        if (sm < 0)
                            sm = 0;
                    }
                    if (sm >= 0 && sm < MATERIAL_SLOTS)
                        stub = g_jit_gi_stubs[sm];
                }
                if (stub)
                    stub(&hit, lights, count, &c);
                else
                    gi_light_probe(&hit, lights, count, &c, NULL);
            }
            // Liquid and fog along the probe ray, up to the hit.
            probe_media(origin, d, hit.t, env, &c);
            // Emissive surfaces seen by a probe are damped to 38%. World-scoped ids are not
            // resolved for this test.
            const int32_t own = raw > 9999 ? 0 : raw;
            if (own >= 0 && own < MATERIAL_SLOTS &&
                ((g_materials.flags[own] & MAT_EMISSIVE) || g_materials.emissive_intensity[own]))
                c = v3_scale(c, 0.38f);
        }
        else
        {
            Vec3f sky;
            sky_colour(&sky, d, env);
            // A miss sees the sky, each channel capped at 1.15 and scaled by 0.36, with media
            // applied over the full 128 units.
            c = v3(fminf(sky.x, 1.15f) * 0.36f, fminf(sky.y, 1.15f) * 0.36f,
                   fminf(sky.z, 1.15f) * 0.36f);
            probe_media(origin, d, 128.0f, env, &c);
        }
        n++;
        // Radiance is capped at 1.8 per channel. L0 sums it directly, while the directional terms
        // use c / (1 + 0.2c), so 1.8 becomes about 1.32.
        const float cc[3] = {fminf(c.x, 1.8f), fminf(c.y, 1.8f), fminf(c.z, 1.8f)};
        for (int k = 0; k < 3; k++)
        {
            const float sp = cc[k] / (1.0f + 0.2f * cc[k]);
            L0[k] += cc[k];
            L1y[k] += 2.0f * d.y * sp;
            L1z[k] += 2.0f * d.z * sp;
            L1x[k] += 2.0f * d.x * sp;
        }
    }
    // n counts only accepted rays. The sums are scaled by 2.85/n for L0 and 2.45/n for L1, and
    // each [3] entry is set to 1 to mark the probe valid.
    if (3 * s <= 16 && n > 0)
    {
        const float a = 2.85f / (float)n, b = 2.45f / (float)n;
        for (int k = 0; k < 3; k++)
        {
            P->l0[k] = a * L0[k];
            P->l1y[k] = b * L1y[k];
            P->l1z[k] = b * L1z[k];
            P->l1x[k] = b * L1x[k];
        }
        P->l0[3] = 1.0f;
        P->l1y[3] = P->l1z[3] = P->l1x[3] = 1.0f;
    }
    else
        P->l0[3] = -1.0f;
}
