// fog_volumes.cpp -- fog volumes and cone shafts.
#include "render3d/fog.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "platform/console.h"
#include "platform/hash.h"
#include "render3d/probes.h"
#include "render3d/ray_query.h"
#include "render3d/ray_sample.h"
#include "simulation/scene.h"

FogBox g_fog_volumes[FOG_BOXES];
int32_t g_fog_volume_count;
ConeShaft g_fog_shafts[FOG_SHAFTS];
int32_t g_fog_shaft_count;
float g_fog_shaft_length[FOG_SHAFTS];
FogTestBox g_fog_shaft_box[FOG_SHAFTS];
int32_t g_fog_test_box_count;
FogTestBox g_fog_union_box;
JitVolumeFn g_fog_routine;
// s_scene, s_fog_count and s_hash key the compile cache; fog_compile_scene skips a rebuild only
// when all three match and a routine exists.
static const WorldScene* s_scene;
static int32_t s_fog_count;
static uint32_t s_hash = 0xFFFFFFFFu;
// Set when fog_shaft_basis shortened any shaft on the last compile.
static int s_shortened;
// The test-box count last logged; -1 so the first compile logs.
static int32_t s_logged_boxes = -1;

static const float FOUR_PI = 12.566371f;

// Clearing the scene pointer and routine is enough to fail the cache test; the compiled tables
// stay as they are until the next compile.
void fog_reset_cache(void)
{
    s_scene = NULL;
    s_hash = 0xFFFFFFFFu;
    s_fog_count = 0;
    g_fog_routine = NULL;
}

// ---- shared ray helpers -----------------------------------------------------------

static int fog_world_usable(void)
{
    // Without a ready world mesh and a BVH with zones, occlusion tests report nothing in the way
    // and fog_shaft_basis keeps the full length.
    return g_ray_world_mesh.ready && g_ray_bvh && g_ray_bvh->zone_count > 0;
}

// The thread's occluder cache first, then an any-hit walk of the world; a
// blocker the walk finds goes into the cache.
static int fog_occluded(Vec3f o, Vec3f d, float tmax)
{
    return fog_world_usable() && ray_world_occluded(o, d, tmax);
}

// Slab test with reciprocals kept off zero (+-1e-7); entry and exit distances.
static void fog_slab(const float* mn, const float* mx, Vec3f o, Vec3f d, float* entry, float* exit)
{
    // t_in is the latest entry over the three slabs and t_out the earliest exit; a miss shows as
    // exit < entry, which callers test. Clamping a near-zero component keeps the reciprocal
    // finite: a ray parallel to a slab and outside it gets two large bounds of one sign and
    // misses, while inside it the bounds straddle and do not constrain.
    const float oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
    float t_in = -INFINITY, t_out = INFINITY;
    for (int k = 0; k < 3; k++)
    {
        float c = dd[k];
        if (fabsf(c) <= 1e-7f)
            c = c < 0.0f ? -1e-7f : 1e-7f;
        const float inv = 1.0f / c;
        float a = (mn[k] - oo[k]) * inv, b = (mx[k] - oo[k]) * inv;
        if (a > b)
            std::swap(a, b);
        t_in = fmaxf(t_in, a);
        t_out = fminf(t_out, b);
    }
    *entry = t_in;
    *exit = t_out;
}

// Clamped smoothstep, 3x^2 - 2x^3.
static float smooth01(float x)
{
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return (3.0f - 2.0f * x) * x * x;
}

// ---- compile ------------------------------------------------------------------------

static const float FOG_TYPE_COLOUR[5][3] = {
    {200 / 252.0f, 192 / 252.0f, 216 / 252.0f},
    {0.95f, 0.22f, 0.15f},
    {0.2f, 0.9f, 0.25f},
    {0.2f, 0.5f, 0.95f},
    {0.95f, 0.88f, 0.22f},
};
static const float SHAFT_TYPE_COLOUR[5][3] = {
    {1.0f, 0.92f, 0.78f}, {1.0f, 0.25f, 0.2f}, {0.22f, 1.0f, 0.28f},
    {0.25f, 0.52f, 1.0f}, {1.0f, 0.9f, 0.25f},
};

int fog_shaft_basis(const ConeShaft* shaft, float* out_length)
{
    // The length starts as the light's range capped at 40; ranges of 0.5 or less, or no usable
    // world, keep it and return 0.
    float L = shaft->range < 40.0f ? shaft->range : 40.0f;
    *out_length = L;
    if (L <= 0.5f || !fog_world_usable())
        return 0;
    const Vec3f a = shaft->axis;
    // Seventeen rays start 0.15 along the axis: the axis itself, eight at half the outer angle (ch
    // is the half-angle cosine from (1 + c) / 2) and eight on the outer edge, 45 degrees apart
    // around the axis.
    const Vec3f start = v3_mad(shaft->origin, a, 0.15f);
    const float c = shaft->cos_outer;
    // The helper vector switches to x when the axis is near vertical, so the cross product does
    // not vanish.
    const Vec3f h = fabsf(a.y) < 0.9f ? v3(0, 1, 0) : v3(1, 0, 0);
    const Vec3f u = v3_unit(v3_cross(h, a));
    const Vec3f v = v3_cross(a, u);
    const float ch = sqrtf(fmaxf(0.0f, (c + 1.0f) * 0.5f));
    const float sh = sqrtf(fmaxf(0.0f, 1.0f - ch * ch));
    const float se = sqrtf(fmaxf(0.0f, 1.0f - c * c));
    Vec3f dirs[17];
    dirs[0] = a;
    for (int i = 0; i < 8; i++)
    {
        const float th = (float)i * 0.78539816f;
        const Vec3f r = v3_add(v3_scale(u, cosf(th)), v3_scale(v, sinf(th)));
        dirs[1 + 2 * i] = v3_add(v3_scale(a, ch), v3_scale(r, sh));
        dirs[2 + 2 * i] = v3_add(v3_scale(a, c), v3_scale(r, se));
    }
    float farthest = 0.0f;
    for (const Vec3f& d : dirs)
    {
        RayHit hit;
        memset(&hit, 0, sizeof(hit));
        // A single ray that reaches L without a hit leaves the full length and returns 0.
        if (!ray_trace_closest(start, d, L, &hit))
            return 0;
        farthest = fmaxf(farthest, hit.t);
    }
    // When every ray hits, the length is the farthest hit plus 0.8, at least 3.8 and at most L:
    // farthest 10 with L 40 gives 10.8, farthest 2 gives 3.8.
    const float cut = fmaxf(3.8f, farthest + 0.15f + 0.65f);
    *out_length = L < cut ? L : cut;
    return 1;
}

static void fog_build_shaft(const SceneLight* in, ConeShaft* s)
{
    SceneLight l = *in;
    // A zero direction means the cone is set by pitch and yaw, so light_setup_cone derives
    // direction and cosines from the angles.
    if (l.direction.x == 0 && l.direction.y == 0 && l.direction.z == 0)
    {
        ConeLight cone = {l.inner_angle, l.cone_angle, l.pitch,    l.yaw,
                          l.direction,   l.cos_inner,  l.cos_outer};
        light_setup_cone(&cone);
        l.direction = cone.direction;
        l.cos_inner = cone.cos_inner;
        l.cos_outer = cone.cos_outer;
    }
    s->origin = v3(l.x / 65536.0f, l.y / 65536.0f, l.z / 65536.0f);
    s->axis =
        v3_unit(v3(l.direction.x / 65536.0f, l.direction.y / 65536.0f, l.direction.z / 65536.0f));
    // Explicit colour bytes win; otherwise types 1..4 pick from the table and any other type uses
    // entry 0.
    if (l.r || l.g || l.b)
        s->colour = v3(l.r / 255.0f, l.g / 255.0f, l.b / 255.0f);
    else
    {
        const float* c = SHAFT_TYPE_COLOUR[(l.type >= 1 && l.type <= 4) ? l.type : 0];
        s->colour = v3(c[0], c[1], c[2]);
    }
    // shaft 0 gives the full 1.45; other values scale by (shaft - 1) / 254, so 255 is full and 128
    // gives 0.725; value 1, which would give 0, is skipped by fog_compile_scene.
    s->intensity = 1.45f * (l.shaft == 0 ? 1.0f : (float)(l.shaft - 1) / 254.0f);
    s->range = (float)l.range;
    s->cos_inner = l.cos_inner / 65536.0f;
    s->cos_outer = l.cos_outer / 65536.0f;
}

static void fog_shaft_bounds(const ConeShaft* s, float L, FogTestBox* out)
{
    const float a[3] = {s->axis.x, s->axis.y, s->axis.z};
    const float o[3] = {s->origin.x, s->origin.y, s->origin.z};
    const float c = s->cos_outer;
    // The cap disc is centred at o + a c L with radius sin of the outer angle times L; along axis
    // i the disc reaches sqrt(1 - a_i^2) times that radius.
    const float radius = sqrtf(fmaxf(0.0f, 1.0f - c * c)) * L;
    for (int i = 0; i < 3; i++)
    {
        const float cap = o[i] + a[i] * c * L;
        const float spread = sqrtf(fmaxf(0.0f, 1.0f - a[i] * a[i])) * radius;
        float lo = fminf(o[i], cap - spread), hi = fmaxf(o[i], cap + spread);
        // When the cone contains the +i or -i direction, the spherical cap bulges past the disc to
        // o_i + L or o_i - L.
        if (a[i] >= c)
            hi = fmaxf(hi, o[i] + L);
        if (a[i] <= -c)
            lo = fminf(lo, o[i] - L);
        out->v[i] = lo - 0.05f;
        out->v[4 + i] = hi + 0.05f;
    }
    // The fourth slots hold 0 and 40 where fog boxes get 0 and 1000000; 40 is also the cap
    // fog_apply puts on shaft distance.
    out->v[3] = 0.0f;
    out->v[7] = 40.0f;
}

void fog_compile_scene(const WorldScene* scene)
{
    int32_t nf = 0, nl = 0;
    if (scene)
    {
        // Counts are clamped to 0..FOG_BOXES and 0..SCENE_LIGHTS, and the hash covers only the
        // records inside them.
        nf = scene->fog_count < 0 ? 0
                                  : (scene->fog_count < FOG_BOXES ? scene->fog_count : FOG_BOXES);
        nl = scene->light_count < 0
                 ? 0
                 : (scene->light_count < SCENE_LIGHTS ? scene->light_count : SCENE_LIGHTS);
    }
    uint32_t h = HASH_FNV1A_BASIS;
    if (scene)
    {
        h = hash_fnv1a_more(h, scene->fog, (size_t)nf * sizeof(FogVolume));
        h = hash_fnv1a_more(h, scene->lights, (size_t)nl * sizeof(SceneLight));
    }
    // A cache hit needs the same scene pointer, the same raw fog_count, the same hash and a
    // compiled routine.
    if (scene && scene == s_scene && scene->fog_count == s_fog_count && h == s_hash &&
        g_fog_routine)
    {
        float len;
        // Even on a hit, when shafts exist and none was shortened last time, shaft 0 is retested,
        // and the tables rebuild once geometry now shortens it.
        if (g_fog_shaft_count == 0 || s_shortened || !fog_shaft_basis(&g_fog_shafts[0], &len))
            return;
    }
    // A null scene never hits the cache, so each such call compiles empty tables.
    s_hash = h;
    s_scene = scene;
    g_fog_volume_count = 0;
    g_fog_shaft_count = 0;
    s_fog_count = scene ? scene->fog_count : 0;

    for (int32_t k = 0; k < nf; k++)
    {
        const FogVolume* v = &scene->fog[k];
        const float hx = v->hx / 65536.0f, hy = v->hy / 65536.0f, hz = v->hz / 65536.0f;
        // Disabled volumes, non-positive density and half extents of 0.001 or less are dropped, so
        // compiled index i need not be scene index i; fog_apply's mask bits follow the compiled
        // order.
        if (!v->enabled || v->density <= 0 || hx <= 0.001f || hy <= 0.001f || hz <= 0.001f)
            continue;
        FogBox* b = &g_fog_volumes[g_fog_volume_count++];
        const float c[3] = {v->cx / 65536.0f, v->cy / 65536.0f, v->cz / 65536.0f};
        const float he[3] = {hx, hy, hz};
        for (int i = 0; i < 3; i++)
        {
            b->min[i] = c[i] - he[i];
            b->max[i] = c[i] + he[i];
        }
        b->density = v->density / 65536.0f;
        b->type = v->type;
        const float* col = FOG_TYPE_COLOUR[(v->type >= 1 && v->type <= 4) ? v->type : 0];
        memcpy(b->colour, col, sizeof(b->colour));
    }

    int shortened = 0;
    for (int32_t i = 0; i < nl && g_fog_shaft_count < FOG_SHAFTS; i++)
    {
        const SceneLight* l = &scene->lights[i];
        // Lights without range or cone angle, and shaft value 1, make no shaft; at most 64 shafts
        // are built.
        if (l->range <= 0 || l->cone_angle == 0 || l->shaft == 1)
            continue;
        const int32_t k = g_fog_shaft_count++;
        fog_build_shaft(l, &g_fog_shafts[k]);
        if (fog_shaft_basis(&g_fog_shafts[k], &g_fog_shaft_length[k]))
            shortened = 1;
        fog_shaft_bounds(&g_fog_shafts[k], g_fog_shaft_length[k], &g_fog_shaft_box[k]);
    }
    s_shortened = shortened;

    // Test boxes list the volumes first, with 1000000 as fourth bound, then shaft boxes while n
    // stays under JIT_FOG_BOXES.
    int32_t n = 0;
    for (int32_t k = 0; k < g_fog_volume_count; k++)
    {
        const FogBox* b = &g_fog_volumes[k];
        g_fog_test_boxes[n++] = FogTestBox{
            {b->min[0], b->min[1], b->min[2], 0.0f, b->max[0], b->max[1], b->max[2], 1000000.0f}};
    }
    for (int32_t k = 0; k < g_fog_shaft_count && n < JIT_FOG_BOXES; k++)
        g_fog_test_boxes[n++] = g_fog_shaft_box[k];
    g_fog_test_box_count = n;
    // The union box starts from the first test box and widens over the rest; with no boxes it
    // stays zero. fog_apply_probe rejects rays with it.
    memset(&g_fog_union_box, 0, sizeof(g_fog_union_box));
    for (int32_t k = 0; k < n; k++)
    {
        const float* v = g_fog_test_boxes[k].v;
        for (int i = 0; i < 3; i++)
        {
            g_fog_union_box.v[i] = k ? fminf(g_fog_union_box.v[i], v[i]) : v[i];
            g_fog_union_box.v[4 + i] = k ? fmaxf(g_fog_union_box.v[4 + i], v[4 + i]) : v[4 + i];
        }
        g_fog_union_box.v[7] = k ? fmaxf(g_fog_union_box.v[7], v[7]) : v[7];
    }
    g_fog_routine = jit_compile_fog_volumes(n);

    // The log line repeats only when the test-box count changes.
    if (n != s_logged_boxes)
    {
        s_logged_boxes = n;
        console_print("[FOGVOL] JIT Raytracer shader compiled: %d fog volumes, %d cone shafts "
                      "(JIT: %s)\n",
                      g_fog_volume_count, g_fog_shaft_count,
                      g_fog_routine ? "ENABLED" : "DISABLED");
    }
}

// ---- shafts -------------------------------------------------------------------------

int fog_shaft_interval(Vec3f origin, Vec3f dir, float distance, const ConeShaft* shaft,
                       float length, float* t0, float* t1, float products[4])
{
    // w is the ray origin relative to the apex; with dir of unit length, the squared distance to
    // the apex at t is t^2 + 2 f t + g.
    const Vec3f w = v3_sub(origin, shaft->origin);
    const float f = v3_dot(w, dir), g = v3_dot(w, w), e = v3_dot(w, shaft->axis),
                k = v3_dot(dir, shaft->axis);
    products[0] = f;
    products[1] = g;
    products[2] = e;
    products[3] = k;
    const float R = length, c = shaft->cos_outer;
    // Inside the sphere of radius length, t lies between -f - sq and sq - f; no real roots, an
    // exit behind the origin or an entry beyond distance rejects the ray.
    const float h = f * f - (g - R * R);
    if (h <= 0.0f)
        return 0;
    const float sq = sqrtf(h);
    if (sq - f <= 0.001f || -f - sq >= distance)
        return 0;
    float start = fmaxf(0.0f, -f - sq), end = fminf(distance, sq - f);
    // This keeps the half-space in front of the apex, e + t k >= 0; a ray square to the axis (k
    // near 0) either stays in it or, with e < 0, never enters.
    if (k > 1e-6f)
        start = fmaxf(start, -e / k);
    else if (k < -1e-6f)
        end = fminf(end, -e / k);
    else if (e < 0.0f)
        return 0;
    if (end - start <= 0.01f)
        return 0;
    if (c > 0.0f)
    {
        // Inside the cone means (e + t k)^2 >= c^2 (t^2 + 2 f t + g), that is B t^2 + 2 C t + A >=
        // 0, with roots (-C +- sqrt(D)) / B; this runs only for outer cosines above 0.
        const float B = k * k - c * c, C = k * e - c * c * f, A = e * e - c * c * g;
        const float D = C * C - A * B;
        // With B < 0 the inside lies between the two roots, (sd - C) / B being the smaller.
        if (B < -1e-6f)
        {
            if (D <= 0.0f)
                return 0;
            const float sd = sqrtf(D);
            start = fmaxf(start, (sd - C) / B);
            end = fminf(end, (-C - sd) / B);
        }
        else if (B > 1e-6f)
        {
            // With B > 0 the inside lies outside the roots: a ray heading along the axis takes the
            // larger root as its start, one heading back the smaller as its end; D <= 0 leaves the
            // interval as it is.
            if (D > 0.0f)
            {
                const float sd = sqrtf(D);
                if (k >= 0.0f)
                    start = fmaxf(start, (sd - C) / B);
                else
                    end = fminf(end, (-C - sd) / B);
            }
        }
        else
        {
            // With B near 0 the test is linear, 2 C t + A >= 0, bounded at t = -A / (2 C).
            const float t = -A / (2.0f * C);
            if (C > 1e-6f)
                start = fmaxf(start, t);
            else if (C < -1e-6f)
                end = fminf(end, t);
            else if (A < 0.0f)
                return 0;
        }
        if (end - start <= 0.01f)
            return 0;
    }
    *t0 = start;
    *t1 = end;
    return 1;
}

#define MARCH_MAX 64

void fog_march_shaft(Vec3f origin, Vec3f dir, float distance, const ConeShaft* shaft, float length,
                     int shadows, int ambient, float jitter, int32_t steps, Vec3f* colour)
{
    if (!shaft || !colour || steps <= 0)
        return;
    if (steps > MARCH_MAX)
        steps = MARCH_MAX;
    float t0, t1, p[4];
    if (!fog_shaft_interval(origin, dir, distance, shaft, length, &t0, &t1, p))
        return;
    const float f = p[0], g = p[1], e = p[2], k = p[3];
    // Samples sit at t0 + (i + jitter) s across the interval.
    const float s = (t1 - t0) / (float)steps;
    const float range2 = shaft->range * shaft->range;
    float ts[MARCH_MAX], rs[MARCH_MAX], spot[MARCH_MAX];
    int active[MARCH_MAX], vis[MARCH_MAX];
    int first = -1, last = -1;
    float optical = 0.0f;
    for (int i = 0; i < steps; i++)
    {
        active[i] = 0;
        vis[i] = 1;
        const float t = t0 + ((float)i + jitter) * s;
        const float q = t * t + 2.0f * f * t + g;
        ts[i] = t;
        // Samples at the apex, beyond the light's range or at or outside the outer cosine are
        // inactive; between inner and outer cosine the spot factor eases in with smooth01.
        if (q <= 1e-4f || q >= range2)
            continue;
        const float r = sqrtf(q);
        const float cs = (t * k + e) / r;
        if (cs <= shaft->cos_outer)
            continue;
        float sp = 1.0f;
        if (!(cs >= shaft->cos_inner || shaft->cos_inner - shaft->cos_outer <= 1e-4f))
            sp = smooth01((cs - shaft->cos_outer) / (shaft->cos_inner - shaft->cos_outer));
        if (sp <= 0.001f)
            continue;
        active[i] = 1;
        rs[i] = r;
        spot[i] = sp;
        // optical sums spot times step length; it drives both the extinction and the ambient
        // weight below.
        optical += sp * s;
        if (first < 0)
            first = i;
        last = i;
    }
    if (first < 0)
        return;

    if (shadows)
    {
        // Visibility of sample i: towards the apex, up to its distance less 0.04.
        auto visible = [&](int i, int cached) -> int
        {
            if (rs[i] < 0.05f)
                return 1;
            const Vec3f pt = v3_mad(origin, dir, ts[i]);
            const Vec3f to = v3_scale(v3_sub(shaft->origin, pt), 1.0f / rs[i]);
            if (cached)
                return !ray_trace_cached(&pt, &to, rs[i] - 0.04f, NULL);
            return !fog_occluded(pt, to, rs[i] - 0.04f);
        };
        // Intervals under 1.35, or a single active sample, take one uncached test, at the middle
        // sample or at the first when the middle is inactive, and share it.
        if (t1 - t0 < 1.35f || first == last)
        {
            const int mid = (first + last) / 2;
            const int v = visible(active[mid] ? mid : first, 0);
            for (int i = first; i <= last; i++)
                vis[i] = v;
        }
        else if (last - first > 1)
        {
            // Longer runs test both ends through the cached trace; when they agree the inside
            // copies them, otherwise each active inside sample gets its own test.
            const int a = visible(first, 1), b = visible(last, 1);
            vis[first] = a;
            vis[last] = b;
            for (int i = first + 1; i < last; i++)
                vis[i] = a == b ? a : (active[i] ? visible(i, 0) : 1);
        }
        else
        {
            // Two adjacent active samples are tested each on their own.
            vis[first] = visible(first, 0);
            vis[last] = visible(last, 0);
        }
    }

    Vec3f S = v3(0, 0, 0);
    // Runs under 4 steps, as probe rays use, scale down to 0.008.
    const float scale = steps < 4 ? 0.008f : 0.02f;
    for (int i = first; i <= last; i++)
    {
        if (!active[i] || !vis[i])
            continue;
        const float r = rs[i], t = ts[i];
        // (t + f) / r is the cosine between the ray and the apex-to-sample offset; z is 1.25 less
        // it, so the phase term is largest when they point the same way.
        const float z = fmaxf(1e-4f, 1.25f - (t + f) / r);
        const float phase = 0.75f / (FOUR_PI * powf(z, 1.5f)) * 1.2f + 0.42f;
        // Falloff is (1 - r / range)^2 over 1 + 0.18 r, and min(1, 0.25 t) fades samples within 4
        // units of the ray origin.
        const float fall =
            (1.0f - r / shaft->range) * (1.0f - r / shaft->range) / (0.18f * r + 1.0f);
        const float m =
            phase * fall * spot[i] * shaft->intensity * fminf(1.0f, 0.25f * t) * s * scale;
        S = v3_mad(S, shaft->colour, m);
    }
    // Ambient adds probe irradiance at the interval's midpoint, facing back up the axis, tinted by
    // the shaft colour and weighted 0.035 per unit of optical depth up to 0.18.
    if (ambient && optical > 0.01f)
    {
        Vec3f irr;
        const Vec3f mid = v3_mad(origin, dir, (t0 + t1) * 0.5f);
        gi_sample_probes(&irr, mid, v3_scale(shaft->axis, -1.0f));
        S = v3_add(S, v3_scale(v3_mul(irr, shaft->colour), fminf(0.18f, 0.035f * optical)));
    }
    // The old colour dims by exp(-0.004 optical), and the added light is soft-capped by S / (0.45
    // S + 1), which stays below about 2.22.
    const float ext = expf(-0.004f * optical);
    colour->x = colour->x * ext + S.x / (0.45f * S.x + 1.0f);
    colour->y = colour->y * ext + S.y / (0.45f * S.y + 1.0f);
    colour->z = colour->z * ext + S.z / (0.45f * S.z + 1.0f);
}

// ---- per ray ------------------------------------------------------------------------

struct FogSegment
{
    float entry, length;
    int32_t volume;
};

static int fog_point_light(const RayLight* l)
{
    return !l->directional && !l->spot;
}

// Bit i of mask selects compiled volume i; the bits from g_fog_volume_count up select shafts.
void fog_apply(Vec3f origin, Vec3f dir, float distance, Vec3f* colour, uint32_t mask)
{
    if (!colour || !(distance > 0.001f) || mask == 0)
        return;
    const int32_t n = g_fog_volume_count;
    // The jitter is the fraction of a hash of the direction, so a given direction always offsets
    // its samples the same way.
    const float jitter = [&]
    {
        float x = fabsf(12.9898f * dir.x + 78.233f * dir.y + 37.719f * dir.z) * 43758.547f;
        return x - floorf(x);
    }();

    FogSegment seg[FOG_BOXES];
    int32_t segs = 0;
    for (int32_t i = 0; i < n; i++)
    {
        if (!(mask >> i & 1u))
            continue;
        float entry, exit;
        fog_slab(g_fog_volumes[i].min, g_fog_volumes[i].max, origin, dir, &entry, &exit);
        if (!(exit >= entry && exit >= 0.0f && entry < distance))
            continue;
        entry = fmaxf(entry, 0.0f);
        const float len = fminf(exit, distance) - entry;
        if (len <= 0.001f)
            continue;
        seg[segs++] = FogSegment{entry, len, i};
    }
    // Segments sort by entry, farthest first, so each composites over the result of those behind
    // it.
    std::sort(seg, seg + segs,
              [](const FogSegment& a, const FogSegment& b) { return a.entry > b.entry; });

    const RayEnvironment* env = &g_ray_environment;
    // Lighting runs only when a sun, a point light (neither directional nor spot) or a shaft
    // exists; otherwise each volume shows its bare colour.
    const int sun = env->sky_enabled && env->light_strength > 0.001f;
    int points = 0;
    for (int32_t li = 0; li < g_ray_light_count; li++)
        points |= fog_point_light(&g_ray_lights[li]);
    const int any_light = sun || points || g_fog_shaft_count > 0;

    for (int32_t si = 0; si < segs; si++)
    {
        const FogBox* b = &g_fog_volumes[seg[si].volume];
        const Vec3f fc = v3(b->colour[0], b->colour[1], b->colour[2]);
        const float entry = seg[si].entry, len = seg[si].length;
        // T is the segment's transmittance and A its opacity: density 0.1 over 10 units gives T
        // about 0.37 and A 0.63.
        float T = expf(-b->density * len);
        T = T < 0.0f ? 0.0f : (T > 1.0f ? 1.0f : T);
        const float A = 1.0f - T;
        Vec3f R = fc;
        if (any_light)
        {
            // Five samples spread over up to 32 units of the segment, a fifth of that apart, each
            // shifted by jitter.
            const float step = fminf(len, 32.0f) * 0.2f;
            const Vec3f pm = v3_mad(origin, dir, entry + len * 0.5f);
            Vec3f irr;
            gi_sample_probes(&irr, pm, v3(0, 1, 0));
            // Base light is the midpoint's probe irradiance times the fog colour and 0.65, plus a
            // fixed 0.55 of the colour for typed fog or 0.32 for plain.
            const Vec3f base = v3_add(v3_scale(v3_mul(fc, irr), 0.65f),
                                      v3_scale(fc, b->type != 0 ? 0.55f : 0.32f));
            Vec3f sum = v3(0, 0, 0);
            for (int32_t li = 0; li < g_ray_light_count; li++)
            {
                const RayLight* l = &g_ray_lights[li];
                // Point lights flagged no_shadow are evaluated once, at the midpoint, with weight
                // 0.7.
                if (!fog_point_light(l) || !l->no_shadow)
                    continue;
                const Vec3f v = v3_sub(l->position, pm);
                const float q = v3_dot(v, v);
                if (q <= 1e-4f || q >= l->range * l->range)
                    continue;
                const float r = sqrtf(q);
                const float hh = fmaxf(1e-4f, 1.2304f + 0.96f * v3_dot(v3_scale(v, 1.0f / r), dir));
                const float ph = 0.7696f / (FOUR_PI * powf(hh, 1.5f)) * 1.1f + 0.4f;
                const float fall = (1.0f - r / l->range) * (1.0f - r / l->range);
                sum = v3_mad(sum, l->colour, ph * fall * l->intensity * 0.7f);
            }
            if (sun)
            {
                const float hh = fmaxf(1e-4f, 1.3025f - 1.1f * v3_dot(dir, env->sun_light_dir));
                const float term = (0.6975f / (FOUR_PI * powf(hh, 1.5f)) * 1.35f + 0.45f) *
                                   env->light_strength * 0.2f * 0.85f;
                int seen[5];
                const Vec3f to_sun = v3_scale(env->sun_light_dir, -1.0f);
                auto test = [&](int j)
                {
                    const Vec3f p = v3_mad(origin, dir, entry + (jitter + (float)j) * step);
                    return fog_occluded(p, to_sun, 16.0f) ? 0 : 1;
                };
                // Samples 0, 2 and 4 are always tested against the sun over 16 units; 1 and 3 are
                // tested only when their neighbours disagree. The count of lit samples, 0..5,
                // scales the sun term.
                seen[0] = test(0);
                seen[2] = test(2);
                seen[4] = test(4);
                seen[1] = seen[0] == seen[2] ? seen[0] : test(1);
                seen[3] = seen[2] == seen[4] ? seen[2] : test(3);
                const int count = seen[0] + seen[1] + seen[2] + seen[3] + seen[4];
                sum = v3_mad(sum, env->sun_colour, term * (float)count);
            }
            for (int j = 0; j < 5; j++)
            {
                const Vec3f p = v3_mad(origin, dir, entry + ((float)j + jitter) * step);
                for (int32_t li = 0; li < g_ray_light_count; li++)
                {
                    const RayLight* l = &g_ray_lights[li];
                    // Shadowing point lights are evaluated at each of the five samples with weight
                    // 0.14, so five unblocked samples add up to a no_shadow light's 0.7.
                    if (!fog_point_light(l) || l->no_shadow)
                        continue;
                    const Vec3f v = v3_sub(l->position, p);
                    const float q = v3_dot(v, v);
                    if (q <= 1e-4f || q >= l->range * l->range)
                        continue;
                    const float r = sqrtf(q);
                    const Vec3f to = v3_scale(v, 1.0f / r);
                    // Occlusion is tested only when the segment's opacity exceeds 0.015 and the
                    // light is more than 0.05 away.
                    if (A > 0.015f && r > 0.05f && fog_occluded(p, to, r - 0.04f))
                        continue;
                    const float hh = fmaxf(1e-4f, 1.2304f + 0.96f * v3_dot(to, dir));
                    const float ph = 0.7696f / (FOUR_PI * powf(hh, 1.5f)) * 1.1f + 0.4f;
                    const float fall = (1.0f - r / l->range) * (1.0f - r / l->range);
                    sum = v3_mad(sum, l->colour, ph * fall * l->intensity * 0.2f * 0.7f);
                }
            }
            const Vec3f X = v3_add(v3_mul(sum, fc), base);
            // The summed light is tinted by the fog colour, added to the base and soft-capped by X
            // / (0.35 X + 1).
            R = v3(X.x / (0.35f * X.x + 1.0f), X.y / (0.35f * X.y + 1.0f),
                   X.z / (0.35f * X.z + 1.0f));
        }
        *colour = v3_add(v3_scale(*colour, T), v3_scale(R, A));
    }

    // With 32 or more volumes no mask bits remain for shafts.
    if (n >= 32 || g_fog_shaft_count == 0)
        return;
    const uint32_t shaft_bits = mask >> n;
    if (!shaft_bits)
        return;
    const float d2 = fminf(distance, 40.0f);
    if (!(d2 > 0.01f))
        return;
    // Shaft k reads bit k % 32 of the shifted mask and marches 4 steps with shadows and ambient
    // over at most 40 units.
    for (int32_t k = 0; k < g_fog_shaft_count; k++)
        if (shaft_bits >> (k % 32) & 1u)
            fog_march_shaft(origin, dir, d2, &g_fog_shafts[k], g_fog_shaft_length[k], 1, 1, jitter,
                            4, colour);
}

void fog_apply_probe(Vec3f origin, Vec3f dir, float distance, const RayEnvironment* env,
                     Vec3f* colour)
{
    // Rays that miss the union of all test boxes return before any volume is tested.
    if (!colour || !(distance > 0.01f) || (g_fog_volume_count == 0 && g_fog_shaft_count == 0))
        return;
    float entry, exit;
    fog_slab(g_fog_union_box.v, g_fog_union_box.v + 4, origin, dir, &entry, &exit);
    if (!(exit >= entry && exit >= 0.0f) || entry >= distance)
        return;
    // Volumes composite in compiled order, unsorted, each lit by 0.35 of its colour plus, when the
    // midpoint sees the sun within 24 units, the sun colour times 0.45 of the light strength.
    for (int32_t i = 0; i < g_fog_volume_count; i++)
    {
        const FogBox* b = &g_fog_volumes[i];
        fog_slab(b->min, b->max, origin, dir, &entry, &exit);
        if (!(exit >= entry && exit >= 0.0f && entry < distance))
            continue;
        entry = fmaxf(entry, 0.0f);
        const float len = fminf(exit, distance) - entry;
        if (len <= 0.01f)
            continue;
        const float T = expf(-b->density * len);
        const Vec3f fc = v3(b->colour[0], b->colour[1], b->colour[2]);
        Vec3f in = v3_scale(fc, 0.35f);
        if (env && env->sky_enabled && env->light_strength > 0.001f)
        {
            const Vec3f mid = v3_mad(origin, dir, entry + len * 0.5f);
            if (!fog_occluded(mid, v3_scale(env->sun_light_dir, -1.0f), 24.0f))
                in = v3_add(in, v3_scale(v3_mul(fc, env->sun_colour), env->light_strength * 0.45f));
        }
        *colour = v3_add(v3_scale(*colour, T), v3_scale(in, 1.0f - T));
    }
    const float d2 = fminf(distance, 40.0f);
    for (int32_t k = 0; k < g_fog_shaft_count; k++)
    {
        const FogTestBox* sb = &g_fog_shaft_box[k];
        fog_slab(sb->v, sb->v + 4, origin, dir, &entry, &exit);
        if (!(exit >= entry && exit >= 0.0f) || entry >= d2)
            continue;
        // Shafts whose box the ray meets within 40 units march one step at jitter 0.5, with no
        // shadow or ambient term.
        fog_march_shaft(origin, dir, d2, &g_fog_shafts[k], g_fog_shaft_length[k], 0, 0, 0.5f, 1,
                        colour);
    }
}
