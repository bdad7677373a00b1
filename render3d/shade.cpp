// shade.cpp -- the surface shader: a ray hit turned into a colour.
#include "render3d/shade.h"

#include <math.h>
#include <string.h>

#include "platform/clamp.h"
#include "platform/engine.h"
#include "render3d/fog.h"
#include "render3d/liquid.h"
#include "render3d/materials.h"
#include "render3d/probes.h"
#include "render3d/textures.h"

// Seconds from the 16.16 engine clock, which drive liquid wave animation.
static const float PI_F = 3.14159265358979f;

static float engine_seconds(void)
{
    return (float)g_engine_time / 65536.0f;
}

// A smooth 0..1 ramp with zero slope at both ends: 0.25 gives 0.15625 and 0.5 gives 0.5.
static float smooth01(float x)
{
    return (3.0f - 2.0f * x) * x * x;
}

// ---- normals ----------------------------------------------------------------------

Vec3f* shade_normal(Vec3f* out, Vec3f* normal, const float uv[2], int32_t m)
{
    // Ids outside the table return the normal unchanged and leave *normal as it was.
    Vec3f N = *normal;
    if (m < 0 || m >= MATERIAL_SLOTS)
    {
        *out = N;
        return out;
    }
    const MaterialTable& M = g_materials;
    const int liquid = (M.flags[m] & MAT_LIQUID) != 0;
    const uint8_t* wave = M.wave[m]; // amplitude, speed, frequency
    float f = 1.0f, p = 0.0f;
    if (liquid)
    {
        // Wave bytes are scaled by 1/64: frequency 64 gives f = 1, and speed 32 gives p = 5 after
        // 10 seconds.
        f = wave[2] / 64.0f;
        p = wave[1] / 64.0f * engine_seconds();
    }
    // The helper axis switches to x when N is almost vertical, so the cross product that builds
    // the tangent does not vanish.
    Vec3f a = fabsf(N.y) < 0.98f ? v3(0.0f, 1.0f, 0.0f) : v3(1.0f, 0.0f, 0.0f);
    int32_t slot = M.normalmap[m];
    if (slot >= 0 && slot < TEXTURE_SLOTS && g_normal_maps[slot].pixels)
    {
        const NormalMapSlot& nm = g_normal_maps[slot];
        // MAT_ANISO selects bilinear filtering of the normal map.
        const int bilinear = (M.flags[m] & MAT_ANISO) != 0;
        float u1 = uv[0] * f, v1 = uv[1] * f;
        float cx, cy, cz;
        // Liquids scroll their first sample by 0.18p and 0.13p in u and v.
        if (liquid)
            tex_sample_normal(nm.pixels, nm.width, nm.height, u1 + 0.18f * p, v1 + 0.13f * p,
                              bilinear, &cx, &cy, &cz);
        else
            tex_sample_normal(nm.pixels, nm.width, nm.height, u1, v1, bilinear, &cx, &cy, &cz);
        // Each byte maps to about -1..1: 128 gives 0, 255 gives 1, and 0 gives -1.008.
        float nx = (cx - 128.0f) / 127.0f, ny = (cy - 128.0f) / 127.0f, nz = (cz - 128.0f) / 127.0f;
        if (liquid)
        {
            // A second sample at 1.37 times the scale, scrolled the other way with offsets, is
            // averaged with the first. A 0.14 cosine and sine ripple is added to x and y, so two
            // layers of waves cross.
            tex_sample_normal(nm.pixels, nm.width, nm.height, 1.37f * u1 - 0.14f * p + 0.31f,
                              1.37f * v1 + 0.19f * p + 0.57f, bilinear, &cx, &cy, &cz);
            float nx2 = (cx - 128.0f) / 127.0f, ny2 = (cy - 128.0f) / 127.0f,
                  nz2 = (cz - 128.0f) / 127.0f;
            nx = 0.14f * cosf(2.0f * PI_F * uv[0] * f + 1.8f * p) + (nx + nx2) / 2.0f;
            ny = 0.14f * sinf(2.0f * PI_F * uv[1] * f - 1.5f * p) + (ny + ny2) / 2.0f;
            nz = (nz + nz2) / 2.0f;
        }
        // T and B span the surface plane, and the map's x and y tilt the normal along them.
        Vec3f T = v3_unit(v3_cross(a, N));
        Vec3f B = v3_cross(N, T);
        int amp = M.heightmap_amp[m];
        // Tilt strength is 0.55 with no height amplitude, otherwise 0.35 + 0.025 * amp (amp 10
        // gives 0.6). Liquids scale it by amplitude/48, and it is capped at 0.9.
        float k = amp <= 0 ? 0.55f : 0.35f + 0.025f * (float)amp;
        if (liquid)
            k *= wave[0] / 48.0f;
        k = fminf(k, 0.9f);
        // nz is floored at 0.15, so the perturbed normal always keeps part of the geometric normal
        // and cannot flip behind the surface.
        N = v3_unit(v3_add(v3_add(v3_scale(N, fmaxf(nz, 0.15f)), v3_scale(T, k * nx)),
                           v3_scale(B, k * ny)));
    }
    else if (liquid)
    {
        // Liquids without a normal map get an analytic ripple whose slope is amplitude/64 * 0.25,
        // for example 0.25 at amplitude 64.
        Vec3f T = v3_unit(v3_cross(a, N));
        float s = wave[0] / 64.0f * 0.25f;
        float h = s * cosf(2.0f * PI_F * uv[0] * f + 2.1f * p);
        float i = s * sinf(2.0f * PI_F * uv[1] * f - 1.7f * p);
        N = v3_unit(v3_add(v3_add(N, v3_scale(T, h)), v3_scale(v3_cross(N, T), i)));
    }
    *normal = N;
    *out = N;
    return out;
}

// ---- strands ----------------------------------------------------------------------

// min(1, x), where an undefined x counts as 1.
static float min1(float x)
{
    // A NaN fails x < 1 and so yields 1.
    return x < 1.0f ? x : 1.0f;
}

Vec3f* shade_strand_light(Vec3f* out, Vec3f N, Vec3f V, Vec3f L, Vec3f H, Vec3f tangent,
                          int has_tangent, const float uv[2], Vec3f base, float rough, Vec3f Lc)
{
    // With no tangent, the strand direction defaults to -y. It is projected into the surface
    // plane, and when that leaves almost nothing, as on near-vertical normals, an x axis is used
    // instead.
    Vec3f t0 = has_tangent ? tangent : v3(0.0f, -1.0f, 0.0f);
    Vec3f T = v3_sub(t0, v3_scale(N, v3_dot(N, t0)));
    if (v3_dot(T, T) <= 1e-6f)
    {
        Vec3f a = fabsf(N.y) >= 0.9f ? v3(1.0f, 0.0f, 0.0f) : v3(0.0f, -1.0f, 0.0f);
        T = v3_sub(a, v3_scale(N, v3_dot(N, a)));
    }
    T = v3_unit(T);

    // w is the fractional position along the strand in v, and it brightens the strand toward its
    // end (the 0.24w and 0.7w terms).
    float w = clamp_f32(uv[1] - floorf(uv[1]), 0.0f, 1.0f);
    float A = uv[0] + 0.012f * sinf(12.0f * uv[0] + 22.0f * w);
    // Fast sines of the wobbled u give each strand its own brightness and highlight shift; C and
    // Bn stay within -1..1.
    float Bn = sinf(1507.964f * A);
    float C = sinf(1.4f * sinf(14.0f * w) + 402.124f * A);

    float tl = clamp_f32(v3_dot(T, L), -1.0f, 1.0f);
    // sinTL is the sine of the angle between the strand and the light, so light across the strand
    // lights it most.
    float sinTL = sqrtf(fmaxf(0.0f, 1.0f - tl * tl));
    float nl = v3_dot(N, L);
    // The diffuse term wraps around: nl = 1 gives 1.0 and nl = -1 gives 0.36 before the sinTL
    // share, so back-lit strands are not black.
    float F = ((nl < 0.0f ? 0.12f - 0.24f * nl : 0.85f * nl + 0.15f) * 0.42f + 0.58f * sinTL) *
              (0.24f * w + 0.76f) * (0.14f * C + 0.86f + 0.08f * Bn) / PI_F;

    float s = 0.055f * C + 0.065f * Bn;
    // The two highlights come from tangents tilted toward N by different amounts, so the sharp
    // lobe P and the broader tinted lobe S sit apart along the strand.
    Vec3f T1 = v3_unit(v3_add(T, v3_scale(N, s - 0.08f)));
    float th1 = v3_dot(T1, H);
    float e1 = sqrtf(fmaxf(0.0f, 1.0f - th1 * th1));
    float r = clamp_f32(rough, 0.1f, 0.92f);
    // The exponent runs from 85 at roughness 0.1 to 27.6 at 0.92; roughness is clamped to that
    // range.
    float p = (1.0f - r) * 92.0f + r * 22.0f;
    float P = powf(e1, p) * ((1.0f - r) * 0.34f + 0.26f) * fmaxf(sinTL, 0.18f);
    Vec3f T2 = v3_unit(v3_add(T, v3_scale(N, 1.25f * s + 0.12f)));
    float th2 = v3_dot(T2, H);
    float e2 = sqrtf(fmaxf(0.0f, 1.0f - th2 * th2));
    float S = powf(e2, 0.45f * p) * 0.46f * fmaxf(sinTL, 0.18f) * (0.3f * C + 0.85f);

    // Scatter appears only when the light is behind the strand as seen from the viewer (L·V < 0),
    // and it falls off with the cube.
    float back = fmaxf(0.0f, -v3_dot(L, V));
    float sc = back * back * back * (0.7f * w + 0.3f) * 0.52f;

    // base.x, y, z are the base red, green and blue (not the clamped roughness).
    out->x =
        (min1(1.6f * base.x + 0.12f) * S + 0.96f * P + (1.45f * base.x + 0.08f) * sc + F * base.x) *
        Lc.x;
    // Each channel weights the terms differently, with red strongest and blue weakest, which warms
    // the highlights and the scatter.
    out->y = (min1(1.18f * base.y + 0.06f) * S + 0.94f * P + (1.05f * base.y + 0.04f) * sc +
              F * base.y) *
             Lc.y;
    out->z =
        (min1(0.78f * base.z + 0.02f) * S + 0.9f * P + (0.62f * base.z + 0.01f) * sc + F * base.z) *
        Lc.z;
    return out;
}

// ---- the surface --------------------------------------------------------------------

static Vec3f knee(Vec3f c)
{
    // The soft knee leaves channels up to 0.65 alone and bends larger values toward 1 without
    // reaching it: 1.0 becomes 0.825.
    float* ch[3] = {&c.x, &c.y, &c.z};
    for (float* v : ch)
        if (*v > 0.65f)
            *v = 0.65f + (*v - 0.65f) * 0.35f / ((*v - 0.65f) + 0.35f);
    return c;
}

// The liquid pass of a secondary ray.
static void liquid_pass(Vec3f o, Vec3f d, float t, Vec3f* colour)
{
    // Reflected rays get the same liquid pass as primary rays, with the installed routine taking
    // precedence.
    if (g_liquid_routine)
        g_liquid_routine(&o, &d, t, colour);
    else if (g_liquid_volume_count > 0)
        liqvol_apply(o, d, t, colour);
}

Vec3f* shade_surface(Vec3f* out, const RayHit* hit, const Vec3f* dir, const RayLight* lights,
                     int32_t light_count, const RayEnvironment* env, int32_t depth,
                     int32_t max_depth, RayShadowQuery shadow, RayTraceQuery trace)
{
    // Without an explicit direction, the hit's own ray direction is used.
    const Vec3f d = dir ? *dir : hit->direction;
    const Vec3f V = v3_scale(d, -1.0f);
    // A negative depth asks for hemisphere ambient instead of probes and turns off all bounces by
    // setting max_depth to 0.
    const int hemisphere = depth < 0;
    if (hemisphere)
    {
        depth = 0;
        max_depth = 0;
    }

    // 1-2. Shading normal; the sky on a miss.
    Vec3f N = hit->normal;
    const int16_t id = hit->material;
    if (!hit->hit)
        return sky_colour(out, d, env);
    // Only primary hits on non-custom surfaces get normal mapping. The call works on a copy, so
    // hit->normal stays the geometric normal.
    if (depth < 1 && !hit->custom_surface)
    {
        Vec3f n = hit->normal;
        shade_normal(&N, &n, hit->uv, mat_resolve_id(id));
    }

    // 3. Surface values.
    const MaterialTable& M = g_materials;
    Vec3f base;
    float rough = 0.5f, metal = 0.0f, transmission = 0.0f, eta = 1.33f;
    int glossy = 0, liquid = 0, strand = 0;
    int32_t mat = -1; // a valid material slot, or -1
    Vec3f acc = v3(0.0f, 0.0f, 0.0f);
    if (hit->custom_surface)
    {
        // The blend g scales the custom colour from 0.45 (g = 0) to 1.0 (g = 1) and lowers
        // roughness from 0.58 to 0.44.
        float g = hit->custom_blend;
        base = v3_scale(hit->custom_colour, 1.0f - 0.55f + 0.55f * g);
        rough = 0.58f - 0.14f * g;
    }
    else if (hit->mesh_surface)
    {
        // Mesh surfaces always take strand shading: at scalar 1 they use the full mesh colour and
        // roughness 0.48, and at 0 they use 52% of the colour and 0.36.
        float s = hit->mesh_scalar;
        base = v3_scale(hit->mesh_colour, 0.48f * s + 0.52f);
        rough = 0.12f * s + 0.36f;
        strand = 1;
    }
    else
    {
        // Ids of 10000 and above read the surface values of material 0.
        mat_surface_params(id >= 10000 ? 0 : id, hit->uv, &base, &rough, &metal, &glossy);
        int32_t c = mat_resolve_id(id);
        if (c >= 0 && c < MATERIAL_SLOTS)
        {
            mat = c;
            const uint16_t flags = M.flags[c];
            // Sky materials are never lit. With no environment or the sky off they show their base
            // colour; otherwise the sky itself is returned.
            if (flags & MAT_SKY)
            {
                if (!env || !env->sky_enabled)
                {
                    *out = base;
                    return out;
                }
                Vec3f s;
                sky_colour(&s, d, env);
                // The knee is applied to panorama skies only on primary hits, where
                // ray_render_tile would otherwise skip it. Gradient skies mix 0.75 of the sky with
                // 0.35 of the base colour.
                if (env->panorama)
                    *out = depth < 1 ? knee(s) : s;
                else
                    *out = v3_add(v3_scale(s, 0.75f), v3_scale(base, 0.35f));
                return out;
            }
            transmission = M.transmission[c] / 255.0f;
            // IOR is stored in hundredths, and values up to 100 fall back to 1.33: a stored 150
            // gives 1.5.
            eta = M.ior[c] <= 100 ? 1.33f : M.ior[c] / 100.0f;
            liquid = (flags & MAT_LIQUID) != 0;
            const uint8_t I = M.emissive_intensity[c];
            // e is intensity/255, or 1 when only the emissive flag is set.
            if (((flags & MAT_EMISSIVE) || I) && !liquid)
            {
                float e = I ? I / 255.0f : 1.0f;
                const uint8_t* em = M.emissive_rgb[c];
                Vec3f E = base;
                // A non-zero emissive colour replaces 65% of the glow with that colour and keeps
                // 35% of the base.
                if (em[0] || em[1] || em[2])
                    E = v3_add(
                        v3_scale(base, 0.35f),
                        v3(0.65f * em[0] / 255.0f, 0.65f * em[1] / 255.0f, 0.65f * em[2] / 255.0f));
                const uint8_t T = M.emissive_threshold[c];
                // A zero threshold makes the whole surface glow, and it returns unlit.
                if (!T)
                {
                    *out = v3_scale(E, 1.15f * e);
                    return out;
                }
                // Only texels whose luminance clears the threshold glow, with a ±0.06 ramp. For T
                // = 128 the ramp runs from 0.442 to 0.562, so luminance 0.5 gives w = 0.483 and s
                // ≈ 0.47.
                float lo = T / 255.0f - 0.06f, hi = T / 255.0f + 0.06f;
                float l = 0.299f * base.x + 0.587f * base.y + 0.114f * base.z;
                float w = l <= lo ? 0.0f : (l >= hi ? 1.0f : (l - lo) / (hi - lo));
                float s = smooth01(w);
                // Fully glowing texels return at once. Partly glowing ones lose metalness in
                // proportion and carry the glow into the lit sum.
                if (s >= 0.99f)
                {
                    *out = v3_scale(E, 1.25f * e);
                    return out;
                }
                if (s > 0.0f)
                {
                    metal *= 1.0f - s;
                    acc = v3_scale(E, 1.25f * e * s);
                }
            }
        }
    }

    // 4. Reflectance at normal incidence.
    float f0 = liquid && eta > 1.0f ? ((eta - 1.0f) / (eta + 1.0f)) * ((eta - 1.0f) / (eta + 1.0f))
                                    : 0.04f;
    // Liquids take f0 from their IOR ((0.33/2.33)² ≈ 0.02 for 1.33), and other surfaces take 0.04.
    // Metalness blends f0 toward the base colour.
    const Vec3f F0 = v3((1.0f - metal) * f0 + metal * base.x, (1.0f - metal) * f0 + metal * base.y,
                        (1.0f - metal) * f0 + metal * base.z);

    // 5. Facing.
    const int front = v3_dot(d, hit->face_normal) < 0.0f;
    // N is flipped to face the viewer, while "front" keeps the facing of the geometric normal, so
    // backs of two-sided surfaces shade from the side that is seen.
    float NdotV = v3_dot(N, V);
    if (NdotV < 0.0f)
    {
        N = v3_scale(N, -1.0f);
        NdotV = -NdotV;
    }
    // The floor keeps the specular and geometry denominators away from zero at grazing angles.
    NdotV = fmaxf(NdotV, 1e-4f);

    // 6. Glowing liquids, hair.
    if (mat >= 0)
    {
        // Glowing liquids skipped the early emissive return; they add 0.85 * intensity/255 of the
        // base and are still lit and refracted.
        if (liquid && M.emissive_intensity[mat])
            acc = v3_mad(acc, base, 0.85f * M.emissive_intensity[mat] / 255.0f);
        // Hair switches to strand shading and drops mirror reflection.
        if (M.flags[mat] & MAT_HAIR)
        {
            strand = 1;
            glossy = 0;
        }
    }

    // 7. Lights.
    const int wrap = hit->custom_surface || strand || hit->colour_key >= 0 ||
                     (mat >= 0 && (M.flags[mat] & MAT_TWOSIDED));
    // Wrap-lit surfaces push shadow rays further off the surface.
    const float bias = wrap ? 0.025f : 0.01f;
    const Vec3f P = hit->point;
    for (int32_t li = 0; li < light_count; li++)
    {
        const RayLight& lt = lights[li];
        // Bounce rays ignore lights flagged no_shadow entirely.
        if (depth >= 1 && lt.no_shadow)
            continue;
        Vec3f L;
        float dist, att, n;
        if (lt.directional)
        {
            // Directional lights shine against their travel direction. The distance of 10000 sets
            // the shadow ray length.
            L = v3_unit(v3_scale(lt.direction, -1.0f));
            dist = 10000.0f;
            att = 1.0f;
            n = v3_dot(N, L);
            // Wrap lighting keeps light on the far side: n = 1 gives 1.0 and n = -1 gives 0.6,
            // while other surfaces skip back-lit lights.
            if (wrap)
                n = n < 0.0f ? 0.15f - 0.45f * n : 0.8f * n + 0.2f;
            else if (n <= 0.0f)
                continue;
        }
        else
        {
            Vec3f v = v3_sub(lt.position, P);
            float d2 = v3_dot(v, v);
            // Points at or beyond the range, or sitting on the light, get nothing from it.
            if (d2 >= lt.range * lt.range || d2 <= 1e-8f)
                continue;
            if (!wrap && v3_dot(N, v) <= 0.0f)
                continue;
            dist = sqrtf(d2);
            L = v3_scale(v, 1.0f / dist);
            n = v3_dot(N, L);
            if (wrap)
                n = n < 0.0f ? 0.12f - 0.45f * n : 0.82f * n + 0.18f;
            float factor = 1.0f;
            if (lt.spot)
            {
                // c is the cosine between the spot axis and the light-to-point direction. The edge
                // ramps smoothly from the outer to the inner cone, and equal cones give a hard
                // edge.
                float c = -v3_dot(L, lt.direction);
                if (c <= lt.cos_outer)
                    factor = 0.0f;
                else if (c >= lt.cos_inner || fabsf(lt.cos_inner - lt.cos_outer) <= 1e-5f)
                    factor = 1.0f;
                else
                    factor = smooth01(
                        clamp_f32((c - lt.cos_outer) / (lt.cos_inner - lt.cos_outer), 0.0f, 1.0f));
                if (factor == 0.0f)
                    continue;
            }
            // Falloff is quadratic in the remaining range: at half the range, att is 0.25 times
            // the spot factor.
            float k = 1.0f - dist / lt.range;
            att = k * k * factor;
        }
        // Contributions below 0.002 are dropped before any shadow ray is spent on them.
        if (att * lt.intensity * n < 0.002f)
            continue;

        if (shadow)
        {
            Vec3f Ns = N;
            // On wrap surfaces the shadow ray starts on the side of the face that looks at the
            // light, so thin surfaces lit from behind do not shadow themselves.
            if (wrap)
                Ns = v3_dot(hit->face_normal, L) < 0.0f ? v3_scale(hit->face_normal, -1.0f)
                                                        : hit->face_normal;
            Vec3f o = v3_mad(P, Ns, bias);
            float len = dist - 0.02f;
            // Primary hits use the supplied shadow query, while bounces use the cached trace.
            if (depth < 1)
            {
                if (shadow(o, L, len))
                    continue;
            }
            else if (ray_trace_cached(&o, &L, len, nullptr))
                continue;
        }

        Vec3f H = v3_unit(v3_add(L, V));
        Vec3f Lc = v3_scale(lt.colour, lt.intensity * att);
        if (strand)
        {
            Vec3f s;
            shade_strand_light(&s, N, V, L, H, hit->tangent, hit->has_tangent, hit->uv, base, rough,
                               Lc);
            acc = v3_add(acc, s);
        }
        else
        {
            // The specular term uses roughness² as the microfacet width, a Schlick-style geometry
            // term with k = (r + 1)²/8, and Schlick Fresnel. Each channel gets its own Fresnel
            // value from F0.
            float alpha = rough * rough, a2 = alpha * alpha;
            float k = (rough + 1.0f) * (rough + 1.0f) / 8.0f;
            float NdotH = fmaxf(0.0f, v3_dot(N, H));
            float den = NdotH * NdotH * (a2 - 1.0f) + 1.0f;
            float D = a2 / (PI_F * den * den + 1e-6f);
            float G = n / (n * (1.0f - k) + k + 1e-6f) * NdotV / (NdotV * (1.0f - k) + k + 1e-6f);
            float f5 = powf(clamp_f32(1.0f - fmaxf(0.0f, v3_dot(V, H)), 0.0f, 1.0f), 5.0f);
            // The diffuse share removes whatever is transmitted or metallic.
            float kd = (1.0f - transmission) * (1.0f - metal);
            const float f0c[3] = {F0.x, F0.y, F0.z}, bc[3] = {base.x, base.y, base.z},
                        lc[3] = {Lc.x, Lc.y, Lc.z};
            float add[3];
            for (int c = 0; c < 3; c++)
            {
                float Fc = f0c[c] + (1.0f - f0c[c]) * f5;
                add[c] =
                    ((1.0f - Fc) * kd * bc[c] / PI_F + D * G * Fc / (4.0f * n * NdotV + 1e-5f)) *
                    lc[c] * n;
            }
            acc = v3_add(acc, v3(add[0], add[1], add[2]));
        }
        if (hit->custom_surface)
        {
            // Custom surfaces add a warm glow when the light lies ahead along the view ray (b =
            // L·d > 0), i.e. shines through toward the viewer.
            float b = v3_dot(L, d);
            if (b > 0.0f)
            {
                float q = b * b * b * (0.75f * hit->custom_blend + 0.25f) * 0.42f;
                acc = v3_add(acc, v3(1.15f * q * base.x * Lc.x, 1.25f * q * base.y * Lc.y,
                                     0.55f * q * base.z * Lc.z));
            }
        }
    }

    // 8. Strand ambient.
    if (strand)
    {
        // Strands get an ambient rim that grows toward grazing view: 0.22 at NdotV = 0, and none
        // when facing.
        float o = (1.0f - NdotV) * (1.0f - NdotV) * 0.22f;
        Vec3f A = env ? env->sky_ambient : v3(0.24f, 0.24f, 0.28f);
        acc = v3_add(acc, v3((1.4f * base.x + 0.14f) * A.x * o, (1.1f * base.y + 0.09f) * A.y * o,
                             (0.8f * base.z + 0.05f) * A.z * o));
    }

    // 9-10. Ambient.
    Vec3f ambient;
    if (!hemisphere)
    {
        Vec3f I;
        // Probe light is scaled down by up to 85% for transmissive and metallic surfaces.
        gi_sample_probes(&I, P, N);
        ambient = v3_scale(v3_mul(base, I),
                           (1.0f - 0.85f * transmission) * (1.0f - 0.85f * metal) * 0.9f);
    }
    else
    {
        // The hemisphere blend runs from all ground at N.y = -1 to all sky at N.y = 1.
        float w = (N.y + 1.0f) / 2.0f;
        Vec3f sky = env ? env->sky_ambient : v3(0.24f, 0.24f, 0.28f);
        Vec3f ground = env ? env->ground_ambient : v3(0.14f, 0.12f, 0.1f);
        ambient = v3_scale(v3_mul(v3_add(v3_scale(ground, 1.0f - w), v3_scale(sky, w)), base),
                           1.0f - 0.85f * transmission);
    }
    Vec3f result = v3_add(ambient, acc);

    // 11-12. Refraction and reflection.
    if (depth < max_depth && trace && (glossy || transmission > 0.01f))
    {
        // R is Schlick Fresnel at the view angle, shared by refraction and reflection.
        float fr = powf(clamp_f32(1.0f - NdotV, 0.0f, 1.0f), 5.0f);
        const float R[3] = {F0.x + (1.0f - F0.x) * fr, F0.y + (1.0f - F0.y) * fr,
                            F0.z + (1.0f - F0.z) * fr};
        int tir = 0;
        if (mat >= 0 && liquid && transmission > 0.01f)
        {
            // k is sin² of the refracted angle. Leaving water with eta 1.33 at NdotV = 0.5 gives k
            // = 0.75 * 1.769 = 1.33, which is total internal reflection.
            float q = front ? 1.0f / eta : eta;
            float k = (1.0f - NdotV * NdotV) * q * q;
            if (k >= 1.0f)
                tir = 1;
            else
            {
                // The refraction ray starts 0.025 inside the surface, against N.
                Vec3f T = v3_unit(v3_add(v3_scale(d, q), v3_scale(N, q * NdotV - sqrtf(1.0f - k))));
                RayHit inner;
                memset(&inner, 0, sizeof(inner));
                Vec3f c;
                float len;
                int got = trace(v3_mad(P, N, -0.025f), T, 1000.0f, &inner);
                if (got)
                {
                    shade_surface(&c, &inner, &T, lights, light_count, env, depth + 1, max_depth,
                                  shadow, trace);
                    len = inner.t;
                }
                else
                {
                    sky_colour(&c, T, env);
                    // A refraction miss assumes a path of 24 units for absorption.
                    len = 24.0f;
                }
                if (front)
                {
                    // Caustics are added only when entering the liquid, where the inner hit faces
                    // the sun. They are weakened by exp(-0.12 * len): about 0.30 at len = 10.
                    if (got && (M.flags[mat] & MAT_CAUSTICS) && env && env->sky_enabled)
                    {
                        float a = expf(-0.12f * len);
                        float nn = v3_dot(inner.normal, env->sun_dir);
                        if (nn > 0.05f && a * env->light_strength > 0.001f)
                        {
                            Vec3f ca;
                            caustics_pattern(&ca, inner.point, inner.normal, env,
                                             M.wave[mat][1] / 64.0f * engine_seconds(),
                                             M.wave[mat][2] / 64.0f, a * env->light_strength);
                            c = v3_add(c, ca);
                        }
                    }
                    const uint8_t* ab = M.absorb[mat];
                    // Each channel fades toward the tinted base colour with exp(-absorb/255 * b *
                    // len), where b scales with the fourth absorb byte.
                    float b = ab[3] / 255.0f * 0.45f;
                    static const float TINT[3] = {0.22f, 0.26f, 0.3f};
                    float* cc[3] = {&c.x, &c.y, &c.z};
                    const float bc[3] = {base.x, base.y, base.z};
                    for (int i = 0; i < 3; i++)
                    {
                        float t = expf(-(ab[i] / 255.0f) * b * len);
                        *cc[i] = (1.0f - t) * bc[i] * TINT[i] + t * *cc[i];
                    }
                }
                // Transmitted light is weighted by (1 - R) per channel and by the transmission.
                result = v3_add(result, v3((1.0f - R[0]) * transmission * c.x,
                                           (1.0f - R[1]) * transmission * c.y,
                                           (1.0f - R[2]) * transmission * c.z));
            }
        }
        // Total internal reflection reflects with full weight even on non-glossy liquids.
        if (glossy || tir)
        {
            Vec3f Rd = v3_unit(v3_sub(d, v3_scale(N, 2.0f * v3_dot(N, d))));
            float w[3];
            for (int i = 0; i < 3; i++)
                w[i] = tir ? 1.0f : (1.0f - rough) * R[i];
            // A reflection ray is traced only when some channel's weight exceeds 0.045.
            if (w[0] > 0.045f || w[1] > 0.045f || w[2] > 0.045f)
            {
                // A reflection miss uses the sky at distance 1000. Its colour then gets liquid and
                // fog like a primary ray.
                Vec3f o = v3_mad(P, N, 0.02f);
                RayHit rh;
                memset(&rh, 0, sizeof(rh));
                Vec3f c;
                float t;
                if (trace(o, Rd, 1000.0f, &rh))
                {
                    shade_surface(&c, &rh, &Rd, lights, light_count, env, depth + 1, max_depth,
                                  shadow, trace);
                    t = rh.t;
                }
                else
                {
                    sky_colour(&c, Rd, env);
                    t = 1000.0f;
                }
                liquid_pass(o, Rd, t, &c);
                if (g_fog_routine)
                    g_fog_routine(&o, &Rd, t, &c);
                else
                    fog_apply(o, Rd, t, &c, 0xFFFFFFFFu);
                result = v3_add(result, v3(w[0] * c.x, w[1] * c.y, w[2] * c.z));
            }
        }
    }

    // 13. Tone curve.
    *out = v3(result.x / (0.35f * result.x + 1.0f), result.y / (0.35f * result.y + 1.0f),
              result.z / (0.35f * result.z + 1.0f));
    // The tone curve above maps each channel by x / (0.35x + 1): 1 becomes about 0.741, and no
    // finite positive input reaches 1/0.35 ≈ 2.86.
    return out;
}
