// ray_sample.cpp -- texture lookups, material values, the lights and the sky.
#include "render3d/ray_sample.h"

#include <math.h>

#include "platform/clamp.h"
#include "platform/palette.h"
#include "render3d/materials.h"
#include "render3d/textures.h"
#include "simulation/scene.h"

RayLight g_ray_lights[RAY_LIGHTS];
int32_t g_ray_light_count;
RayEnvironment g_ray_environment;
Vec3f g_ray_stars[RAY_STARS];

static const float PI_F = 3.14159265358979f;

// ---- wrapping and filtering ---------------------------------------------------------

static int32_t wrap_index(int32_t i, int32_t side)
{
    // Power-of-two sides use a mask, which also wraps negatives in two's complement (side 64: -1 &
    // 63 = 63). Other sides use % and then add side to a negative remainder (side 48: -1 % 48 =
    // -1, giving 47). Callers make sure side > 0.
    if ((side & (side - 1)) == 0)
        return i & (side - 1);
    int32_t r = i % side;
    return r < 0 ? r + side : r;
}

// The texel grid position of a texture coordinate.
static float grid_pos(float c, int32_t side)
{
    // Keeps only the fractional part, so any coordinate tiles: c = 1.25, side 64 gives 16; c =
    // -0.25 gives 0.75 * 64 = 48. Every caller passes the result through wrap_index.
    return (c - floorf(c)) * (float)side;
}

// Four wrapped texel indices plus their bilinear weights. The weights sum to one.
struct Bilinear
{
    int32_t x0, x1, y0, y1;
    float w[4]; // (x0,y0), (x1,y0), (x0,y1), (x1,y1)
};

static Bilinear bilinear_at(float u, float v, int32_t width, int32_t height)
{
    Bilinear b;
    // The 0.5 shift puts the texel centres on whole numbers. Example: u = 0.5, width 4 gives x =
    // 1.5, so x0 = 1, x1 = 2 and the four weights are equal. At u = 0, x = -0.5, so fx0 = -1 wraps
    // to x0 = 3 and x1 = 0, blending across the seam.
    float x = grid_pos(u, width) - 0.5f, y = grid_pos(v, height) - 0.5f;
    float fx0 = floorf(x), fy0 = floorf(y);
    float fx = x - fx0, fy = y - fy0;
    b.x0 = wrap_index((int32_t)fx0, width);
    b.x1 = wrap_index((int32_t)fx0 + 1, width);
    b.y0 = wrap_index((int32_t)fy0, height);
    b.y1 = wrap_index((int32_t)fy0 + 1, height);
    b.w[0] = (1.0f - fx) * (1.0f - fy);
    b.w[1] = fx * (1.0f - fy);
    b.w[2] = (1.0f - fx) * fy;
    b.w[3] = fx * fy;
    return b;
}

// grid_pos is never negative, so the int cast acts as floor. The result is a row-major offset with
// one entry per texel.
static size_t nearest_at(float u, float v, int32_t width, int32_t height)
{
    int32_t x = wrap_index((int32_t)grid_pos(u, width), width);
    int32_t y = wrap_index((int32_t)grid_pos(v, height), height);
    return (size_t)y * (size_t)width + (size_t)x;
}

// Row-major offsets in texels. tex_sample_normal multiplies them by 3 for its RGB byte layout.
static void bilinear_offsets(const Bilinear& b, int32_t width, size_t out[4])
{
    out[0] = (size_t)b.y0 * width + b.x0;
    out[1] = (size_t)b.y0 * width + b.x1;
    out[2] = (size_t)b.y1 * width + b.x0;
    out[3] = (size_t)b.y1 * width + b.x1;
}

// Palette channels on a 0..63 scale are mapped to 0..1.
static Vec3f palette_colour(const Palette* pal, uint8_t index)
{
    return v3(pal->rgb[index][0] / 63.0f, pal->rgb[index][1] / 63.0f, pal->rgb[index][2] / 63.0f);
}

// ---- samplers ----------------------------------------------------------------------

Vec3f* tex_sample_colour(Vec3f* out, const uint8_t* texels, int32_t width, int32_t height,
                         const float uv[2], const Palette* palette, int32_t key, int bilinear)
{
    // A missing texture or a non-positive size gives flat 0.7 grey instead of reading texels.
    if (!texels || !palette || width <= 0 || height <= 0)
    {
        *out = v3(0.7f, 0.7f, 0.7f);
        return out;
    }
    if (!bilinear)
    {
        *out = palette_colour(palette, texels[nearest_at(uv[0], uv[1], width, height)]);
        return out;
    }
    Bilinear b = bilinear_at(uv[0], uv[1], width, height);
    size_t at[4];
    bilinear_offsets(b, width, at);
    uint8_t t[4] = {texels[at[0]], texels[at[1]], texels[at[2]], texels[at[3]]};
    // When all four texels share one index there is nothing to blend. This holds even when that
    // index is the colour key.
    if (t[0] == t[1] && t[0] == t[2] && t[0] == t[3])
    {
        *out = palette_colour(palette, t[0]);
        return out;
    }
    float w[4] = {b.w[0], b.w[1], b.w[2], b.w[3]};
    // Texels equal to the key get zero weight, and the rest are renormalised so the key colour
    // never bleeds in. Example: four weights of 0.25 with one keyed texel leave three weights of
    // 1/3 each.
    if (key >= 0)
    {
        float sum = 0.0f;
        for (int k = 0; k < 4; k++)
        {
            if (t[k] == (uint8_t)key)
                w[k] = 0.0f;
            sum += w[k];
        }
        // If the keyed texels held nearly all the weight, the result falls back to t[0] unblended,
        // whether or not it is keyed.
        if (sum <= 1e-5f)
        {
            *out = palette_colour(palette, t[0]);
            return out;
        }
        for (int k = 0; k < 4; k++)
            w[k] /= sum;
    }
    Vec3f c = v3(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 4; k++)
        c = v3_mad(c, palette_colour(palette, t[k]), w[k]);
    *out = c;
    return out;
}

// Texels are bytes mapped to 0..1. A missing texture reads as 0.5.
float tex_sample_scalar(const uint8_t* texels, int32_t width, int32_t height, const float uv[2],
                        int bilinear)
{
    if (!texels || width <= 0 || height <= 0)
        return 0.5f;
    if (!bilinear)
        return texels[nearest_at(uv[0], uv[1], width, height)] / 255.0f;
    Bilinear b = bilinear_at(uv[0], uv[1], width, height);
    size_t at[4];
    bilinear_offsets(b, width, at);
    if (texels[at[0]] == texels[at[1]] && texels[at[0]] == texels[at[2]] &&
        texels[at[0]] == texels[at[3]])
        return texels[at[0]] / 255.0f;
    float s = 0.0f;
    for (int k = 0; k < 4; k++)
        s += b.w[k] * (texels[at[k]] / 255.0f);
    return s;
}

// Each texel is three bytes. The outputs stay on the raw 0..255 scale, and a missing map gives the
// flat value (128, 128, 255). The bilinear path always blends and has no equal-texel shortcut.
void tex_sample_normal(const uint8_t* texels, int32_t width, int32_t height, float u, float v,
                       int bilinear, float* out_x, float* out_y, float* out_z)
{
    if (!texels || width <= 0 || height <= 0)
    {
        *out_x = 128.0f;
        *out_y = 128.0f;
        *out_z = 255.0f;
        return;
    }
    float c[3] = {0.0f, 0.0f, 0.0f};
    if (!bilinear)
    {
        const uint8_t* p = texels + nearest_at(u, v, width, height) * 3;
        for (int k = 0; k < 3; k++)
            c[k] = p[k];
    }
    else
    {
        Bilinear b = bilinear_at(u, v, width, height);
        size_t at[4];
        bilinear_offsets(b, width, at);
        for (int i = 0; i < 4; i++)
            for (int k = 0; k < 3; k++)
                c[k] += b.w[i] * texels[at[i] * 3 + k];
    }
    *out_x = c[0];
    *out_y = c[1];
    *out_z = c[2];
}

// Returns 1 where the sample equals the key. In bilinear mode, the keyed texels' summed weight
// must exceed one half. Example: fx = 0.5, fy = 0 gives weights {0.5, 0.5, 0, 0`}; one keyed texel
// gives exactly 0.5, so the result is 0.
int tex_sample_alpha(const uint8_t* texels, int32_t width, int32_t height, float u, float v,
                     uint8_t key, int bilinear)
{
    if (!texels || width <= 0 || height <= 0)
        return 0;
    if (!bilinear)
        return texels[nearest_at(u, v, width, height)] == key;
    Bilinear b = bilinear_at(u, v, width, height);
    size_t at[4];
    bilinear_offsets(b, width, at);
    if (texels[at[0]] == texels[at[1]] && texels[at[0]] == texels[at[2]] &&
        texels[at[0]] == texels[at[3]])
        return texels[at[0]] == key;
    float w = 0.0f;
    for (int k = 0; k < 4; k++)
        if (texels[at[k]] == key)
            w += b.w[k];
    return w > 0.5f;
}

// ---- materials ---------------------------------------------------------------------

int32_t mat_resolve_id(int16_t id)
{
    // IDs of 10000 and above fold to slot 0.
    if (id > 9999)
        return 0;
    if (id >= 0)
        return id;
    // A negative ID is looked up in g_world_scene. If no slot is found, the negative ID is
    // returned unchanged.
    int slot = scene_material_slot(&g_world_scene, id);
    return slot >= 0 ? slot : id;
}

// An albedo slot 0..767 with pixels, else null.
static const TextureSlot* albedo_slot(int32_t slot)
{
    if (slot < 0 || slot >= TEXTURE_SLOTS || !g_tex_albedo.slots[slot].pixels)
        return nullptr;
    return &g_tex_albedo.slots[slot];
}

static const TextureSlot* table_slot(const TextureTable* table, int32_t slot)
{
    if (slot < 0 || slot >= TEXTURE_SLOTS || !table->slots[slot].pixels)
        return nullptr;
    return &table->slots[slot];
}

// A zero width or height is read as 64.
static int32_t side_or_64(uint32_t side)
{
    return side ? (int32_t)side : 64;
}

int model_texture_for_id(const ModelRecord* model, int32_t id, const uint8_t** out_pixels,
                         int32_t* out_side)
{
    // The model's texture count is clamped to the fixed array size. Textures are square, with the
    // side taken from texture_table, where 0 means 64.
    int32_t count = model->texture_count < MODEL_TEXTURES ? model->texture_count : MODEL_TEXTURES;
    if (id < 0 || id >= count || !model->textures[id])
        return 0;
    *out_pixels = (const uint8_t*)model->textures[id];
    *out_side = model->texture_table[id] ? model->texture_table[id] : 64;
    return 1;
}

static const float DEFAULT_GREY = 0.7f;

Vec3f* mat_base_colour(Vec3f* out, int32_t m, const float uv[2])
{
    *out = v3(DEFAULT_GREY, DEFAULT_GREY, DEFAULT_GREY);
    // Order of precedence: out-of-range slots stay grey. Slots 0..767 try the albedo texture,
    // where a negative texture index falls back to a lookup by the material's name. After that
    // comes emissive colour, then the albedo RGB.
    if (m >= MATERIAL_SLOTS)
        return out;
    const MaterialTable& M = g_materials;
    if (m >= 0)
    {
        int32_t slot = M.texture[m];
        if (slot < 0 && g_material_names[m])
            slot = tex_find(&g_tex_albedo, g_material_names[m]);
        if (const TextureSlot* t = albedo_slot(slot))
            return tex_sample_colour(out, t->pixels, side_or_64(t->width), side_or_64(t->height),
                                     uv, &g_palette, M.color_key[m], (M.flags[m] & MAT_ANISO) != 0);
        const uint8_t* e = M.emissive_rgb[m];
        // Emissive colour counts only with a non-zero intensity and a non-black colour.
        if (M.emissive_intensity[m] && (e[0] || e[1] || e[2]))
        {
            *out = v3(e[0] / 255.0f, e[1] / 255.0f, e[2] / 255.0f);
            return out;
        }
        const uint8_t* a = M.albedo_rgb[m];
        // An all-black albedo is treated as unset and shows as 0.6 grey.
        if (!a[0] && !a[1] && !a[2])
            *out = v3(0.6f, 0.6f, 0.6f);
        else
            *out = v3(a[0] / 255.0f, a[1] / 255.0f, a[2] / 255.0f);
        return out;
    }

    // A negative m packs two indices in its complement: bits 8 and up give the scene object, the
    // low byte gives the model's material entry. Example: m = -1 gives object 0, entry 0; m = -257
    // gives ~m = 256, so object 1, entry 0.
    int32_t object = ~m >> 8;
    if (object >= g_world_scene.object_count || object >= SCENE_OBJECTS)
        return out;
    const ModelRecord* model = &g_world_scene.objects[object].model;
    // A model without a material array uses table material 0.
    int32_t id = model->materials ? model->materials[~m & 255].material : 0;
    int32_t key = -1;
    int aniso = 0;
    // Here the table texture is used only when the material has a name. There is no lookup by name
    // as in the non-negative path.
    if (id < MATERIAL_SLOTS)
    {
        key = M.color_key[id];
        aniso = (M.flags[id] & MAT_ANISO) != 0;
        const TextureSlot* t = albedo_slot(M.texture[id]);
        if (g_material_names[id] && t)
            return tex_sample_colour(out, t->pixels, side_or_64(t->width), side_or_64(t->height),
                                     uv, &g_palette, key, aniso);
    }
    const uint8_t* pixels;
    int32_t side;
    // Next comes the model's own texture array, sampled with the key and filter taken from the
    // table entry.
    if (model_texture_for_id(model, id, &pixels, &side))
        return tex_sample_colour(out, pixels, side, side, uv, &g_palette, key, aniso);
    // The last resort re-enters with the referenced table material.
    if (id < MATERIAL_SLOTS)
        return mat_base_colour(out, id, uv);
    return out;
}

void mat_surface_params(int32_t m, const float uv[2], Vec3f* out_colour, float* out_roughness,
                        float* out_metalness, int* out_glossy)
{
    mat_base_colour(out_colour, m, uv);
    // The class index is resolved the same way as mat_resolve_id: 10000 and above become 0, and
    // negatives are looked up in the scene.
    int32_t c = m >= 10000 ? 0 : (m < 0 ? mat_resolve_id((int16_t)m) : m);
    // An unresolved or out-of-range material keeps its base colour but gets fixed defaults:
    // roughness 0.5, metalness 0, not glossy.
    if (c < 0 || c >= MATERIAL_SLOTS)
    {
        *out_roughness = 0.5f;
        *out_metalness = 0.0f;
        *out_glossy = 0;
        return;
    }
    const MaterialTable& M = g_materials;
    float metal = M.metalness[c] / 255.0f;
    float rough = M.roughness[c] / 255.0f;
    // Glossiness is decided from the table values, before any map adjusts roughness.
    int glossy = metal > 0.35f || rough < 0.3f || (M.flags[c] & MAT_LIQUID);
    int bilinear = (M.flags[c] & MAT_ANISO) != 0;
    // A roughness map takes precedence over a spec map and is blended 35% map, 65% table. Example:
    // rough 0.8 with s = 0.2 gives 0.07 + 0.52 = 0.59.
    if (const TextureSlot* r = table_slot(&g_tex_rough, M.roughmap[c]))
    {
        float s =
            tex_sample_scalar(r->pixels, side_or_64(r->width), side_or_64(r->height), uv, bilinear);
        rough = 0.35f * s + 0.65f * rough;
    }
    else if (const TextureSlot* sp = table_slot(&g_tex_spec, M.specmap[c]))
    {
        float s = tex_sample_scalar(sp->pixels, side_or_64(sp->width), side_or_64(sp->height), uv,
                                    bilinear);
        // The spec map scales roughness by a factor between 1.12 (s = 0) and 0.88 (s = 1), capped
        // at 1. Example: rough 0.5 with s = 1 gives 0.44.
        rough = fminf(1.0f, (1.12f - 0.24f * s) * rough);
    }
    *out_roughness = fmaxf(0.04f, rough);
    *out_metalness = metal;
    *out_glossy = glossy;
}

// ---- caustics and sky --------------------------------------------------------------

Vec3f* caustics_pattern(Vec3f* out, Vec3f p, Vec3f n, const RayEnvironment* env, float phase,
                        float freq, float strength)
{
    *out = v3(0.0f, 0.0f, 0.0f);
    if (!env)
        return out;
    Vec3f sun = env->sun_dir;
    float g = v3_dot(n, sun);
    // Surfaces nearly edge-on to or facing away from the sun, or a negligible strength, get no
    // caustics.
    if (g <= 0.05f || strength <= 0.001f)
        return out;
    // Slides the point along the sun direction according to its height. The +0.25 keeps the
    // divisor at 0.25 or more, so a low sun cannot blow up the offset.
    float k = fabsf(sun.y) + 0.25f;
    float x = (p.x - sun.x / k * p.y) * 1.35f * freq;
    float z = (p.z - sun.z / k * p.y) * 1.35f * freq;
    // Each of the three wave terms lies in [-1, 1]. Dividing their sum by 3 and then applying *
    // 0.5 + 0.5 maps the result into [0, 1].
    float w = (cosf(2.7f * z - 1.9f * phase) * sinf(3.1f * x + 2.4f * phase) +
               sinf(4.3f * (0.7f * x - 0.7f * z) - 3.1f * phase) +
               cosf(5.2f * (0.6f * x + 0.8f * z) + 1.7f * phase)) /
                  3.0f * 0.5f +
              0.5f;
    // The fifth power leaves only the wave peaks bright, giving thin lines. The colour is then
    // tinted toward blue.
    float c = powf(w, 5.0f) * 2.8f * g * strength;
    *out = v3(0.72f * c, 0.94f * c, 1.12f * c);
    return out;
}

// Moon and stars, shared by both skies.
static Vec3f sky_night(Vec3f c, Vec3f d, const RayEnvironment* env, float star_factor)
{
    float D = env->daylight;
    // The moon disc shows only in darkness (D < 0.1) and within a tight cone around moon_dir.
    if (D < 0.1f && v3_dot(d, env->moon_dir) > 0.9995f)
    {
        // Brightness grows as daylight falls: D = -0.2 gives 0.25 * 2.5 = 0.625. For D between
        // 0.05 and 0.1, the disc passes the test but adds nothing.
        float m = fmaxf(0.05f - D, 0.0f) * 2.5f;
        c = v3_add(c, v3(0.6f * m, 0.75f * m, 0.95f * m));
    }
    // Stars appear only above the horizon, and only the first star found within the cone adds
    // light.
    if (env->stars && d.y > 0.02f)
    {
        for (int i = 0; i < RAY_STARS; i++)
        {
            float s = v3_dot(d, g_ray_stars[i]);
            if (s > 0.999f)
            {
                // Maps s from 0.999 up to about 1 onto about 0..1. The 12th power makes a sharp
                // point, and the -D factor means no stars while D >= 0.
                float a = powf((s - 0.999f) / 0.0009999871f, 12.0f) * fmaxf(-D, 0.0f) * star_factor;
                c = v3_add(c, v3(a, a, a));
                break;
            }
        }
    }
    return c;
}

Vec3f* sky_sample_panorama(Vec3f* out, Vec3f d, const RayEnvironment* env)
{
    const int32_t W = env->panorama_width, H = env->panorama_height;
    // Azimuth comes from atan2 and the polar angle from acos. The y value is clamped so acos never
    // sees a value outside [-1, 1].
    float a = atan2f(d.z, d.x);
    float theta = acosf(clamp_f32(d.y, -1.0f, 1.0f));
    float fr = (a + env->panorama_yaw) / (2.0f * PI_F) + 0.5f;
    float x = (fr - floorf(fr)) * (float)W - 0.5f;
    float fx0 = floorf(x);
    float fx = x - fx0;
    // x can be -0.5 at the seam. Then fx0 = -1, and the % result is shifted to W - 1.
    int32_t x0 = (int32_t)fx0 % W;
    if (x0 < 0)
        x0 += W;
    // Columns wrap around at the seam, while rows below are clamped, so the poles never blend with
    // the opposite edge.
    int32_t x1 = x0 + 1 < W ? x0 + 1 : 0;
    float y = clamp_f32((float)H * theta / PI_F - 0.5f, 0.0f, (float)(H - 1));
    int32_t y0 = (int32_t)y;
    float fy = y - (float)y0;
    int32_t y1 = y0 + 1 < H ? y0 + 1 : y0;

    const uint16_t* p = env->panorama;
    // Three 16-bit channels per texel. Each blended channel is multiplied by panorama_scale and
    // divided by 1024.
    const uint16_t* t00 = p + ((size_t)y0 * W + x0) * 3;
    const uint16_t* t10 = p + ((size_t)y0 * W + x1) * 3;
    const uint16_t* t01 = p + ((size_t)y1 * W + x0) * 3;
    const uint16_t* t11 = p + ((size_t)y1 * W + x1) * 3;
    float c[3];
    const float scale[3] = {env->panorama_scale.x, env->panorama_scale.y, env->panorama_scale.z};
    for (int k = 0; k < 3; k++)
    {
        float v = (1.0f - fx) * (1.0f - fy) * t00[k] + fx * (1.0f - fy) * t10[k] +
                  (1.0f - fx) * fy * t01[k] + fx * fy * t11[k];
        c[k] = v * scale[k] / 1024.0f;
    }
    Vec3f col = v3(c[0], c[1], c[2]);

    // Overlay mode 1 adds the procedural sun and night effects on top of the image, tinted by
    // sun_colour.
    if (env->panorama_overlay == 1)
    {
        float D = env->daylight;
        Vec3f sc = env->sun_colour;
        if (D > -0.1f)
        {
            float h = v3_dot(d, env->sun_dir);
            if (h > 0.0f)
            {
                // The glow K fades from strongest looking down to zero looking straight up, and
                // falls with the angle to the sun and with daylight.
                float K = (1.0f - fminf(fmaxf((d.y + 1.0f) / 2.0f, 0.0f), 1.0f)) * h * h * 0.35f *
                          fmaxf(D + 0.1f, 0.0f);
                col = v3_add(col, v3(K * sc.x, 0.72f * K * sc.y, 0.35f * K * sc.z));
            }
            // The disc and the halo are mutually exclusive. Example: D = 1 gives a disc of 36.75
            // times sun_colour.
            if (h > 0.9994f)
            {
                float L = fmaxf(D + 0.05f, 0.0f) * 35.0f;
                col = v3_add(col, v3_scale(sc, L));
            }
            else if (h > 0.85f)
            {
                float q = powf((h - 0.85f) / 0.15f, 4.0f) * 1.35f * fmaxf(D, 0.0f);
                col = v3_add(col, v3(q * sc.x, 0.82f * q * sc.y, 0.55f * q * sc.z));
            }
        }
        col = sky_night(col, d, env, 0.12f);
    }
    *out = col;
    return out;
}

Vec3f* sky_colour(Vec3f* out, Vec3f d, const RayEnvironment* env)
{
    // A null environment or a disabled sky gives black.
    if (!env || !env->sky_enabled)
    {
        *out = v3(0.0f, 0.0f, 0.0f);
        return out;
    }
    // A valid panorama replaces the horizon-to-zenith gradient entirely.
    if (env->panorama && env->panorama_width > 0 && env->panorama_height > 0)
        return sky_sample_panorama(out, d, env);

    // t runs from 0 looking straight down to 1 looking straight up, blending horizon into zenith.
    float t = clamp_f32((d.y + 1.0f) / 2.0f, 0.0f, 1.0f);
    Vec3f c = v3_add(v3_scale(env->horizon, 1.0f - t), v3_scale(env->zenith, t));
    float D = env->daylight;
    // Sun effects start slightly before daylight reaches zero. Each term is scaled by daylight.
    if (D > -0.1f)
    {
        float h = v3_dot(d, env->sun_dir);
        if (h > 0.0f)
        {
            float K = h * h * (1.0f - t) * 0.45f * fmaxf(D + 0.1f, 0.0f);
            c = v3_add(c, v3(K, 0.65f * K, 0.25f * K));
        }
        if (h > 0.9994f)
        {
            float L = fmaxf(D + 0.05f, 0.0f) * 35.0f;
            c = v3_add(c, v3(L, 0.95f * L, 0.85f * L));
        }
        else if (h > 0.85f)
        {
            // The halo rises steeply near the disc: h = 0.925 gives 0.5^4 * 1.5 * D = 0.09375 * D.
            float q = powf((h - 0.85f) / 0.15f, 4.0f) * 1.5f * fmaxf(D, 0.0f);
            c = v3_add(c, v3(q, 0.75f * q, 0.45f * q));
        }
    }
    *out = sky_night(c, d, env, 0.1f);
    return out;
}
