// mesh_slots.cpp -- the ray tracer's mesh slots and dynamic meshes.
#include "render3d/mesh_slots.h"

#include <stdlib.h>
#include <string.h>

#include "render3d/ray_query.h"

DynamicMeshSlot g_dynamic_mesh_slots[DYNAMIC_MESH_SLOTS];
RayMeshTable g_raymesh;

// Frees the vertex and triangle arrays of all 256 slots, then zeroes the table so every pointer is
// null and every count 0. A second call therefore frees only null pointers, which does nothing.
void dynamic_mesh_slots_free(void)
{
    for (int i = 0; i < DYNAMIC_MESH_SLOTS; i++)
    {
        free(g_dynamic_mesh_slots[i].vertices);
        free(g_dynamic_mesh_slots[i].triangles);
    }
    memset(g_dynamic_mesh_slots, 0, sizeof(g_dynamic_mesh_slots));
}

// ---- the table -------------------------------------------------------------------

void raymesh_init(void)
{
    // Guarded by the once-flag, so a second call keeps any loaded slots. Only raymesh_free_all
    // clears the flag and lets this run again.
    if (g_raymesh.initialised)
        return;
    static const float DEFAULTS[8] = {0.28f, 0.0115f, 20.0f, 1.0f, 0.55f, 0.42f, 0.12f, 0.48f};
    memset(&g_raymesh, 0, sizeof(g_raymesh));
    for (int i = 0; i < RAYMESH_INSTANCES; i++)
        g_raymesh.instances[i].id = -1;
    g_raymesh.enabled = 1;
    g_raymesh.capacity = 2400;
    memcpy(g_raymesh.shading_defaults, DEFAULTS, sizeof(DEFAULTS));
    // Starts at 1, so a generation of 0 appears only in a table that was never initialised or was
    // cleared by raymesh_free_all.
    g_raymesh.generation = 1;
    g_raymesh.initialised = 1;
}

// Frees an instance's six owned mesh arrays and its node array without nulling the pointers;
// callers zero the slot afterwards.
static void raymesh_free_instance_arrays(RayMeshInstance* s)
{
    for (int k = 0; k < RAYMESH_MESH_ARRAYS; k++)
        free(s->mesh[k]);
    free(s->nodes);
}

void raymesh_free_all(void)
{
    // Nothing to free before raymesh_init.
    if (!g_raymesh.initialised)
        return;
    // Only a static slot's owned array is freed; refs are left for the scene reset.
    for (int i = 0; i < RAYMESH_STATIC; i++)
        free(g_raymesh.statics[i].owned);
    for (int i = 0; i < RAYMESH_INSTANCES; i++)
        raymesh_free_instance_arrays(&g_raymesh.instances[i]);
    free(g_raymesh.positions);
    free(g_raymesh.pool);
    free(g_raymesh.normals);
    free(g_raymesh.tangents);
    free(g_raymesh.colours);
    free(g_raymesh.scalars);
    free(g_raymesh.indices);
    memset(&g_raymesh, 0, sizeof(g_raymesh)); // also clears the once-flag
}

// Linear scan of the 8 instance slots where the first registered match wins. An unregistered slot
// never matches, even for id -1.
RayMeshInstance* raymesh_find_slot(int32_t id)
{
    for (int i = 0; i < RAYMESH_INSTANCES; i++)
    {
        RayMeshInstance* s = &g_raymesh.instances[i];
        if (s->registered && s->id == id)
            return s;
    }
    return nullptr;
}

// Only a registered slot is freed: a free slot also carries id -1, and
// freeing -1 on a fresh table must not touch slot 0 or the generation.
void raymesh_free_slot(int32_t instance_id)
{
    if (!g_raymesh.initialised)
        return;
    RayMeshInstance* s = raymesh_find_slot(instance_id);
    if (!s)
        return;
    raymesh_free_instance_arrays(s);
    memset(s, 0, sizeof(*s));
    s->id = -1;
    // Counts each freed instance slot; raymesh_free_all zeroes it.
    g_raymesh.generation++;
}

// ---- queries -----------------------------------------------------------------------

static float inv_or_big(float d)
{
    // A direction component near zero gives 1e9 instead of a division by zero, which makes that
    // slab's entry and exit distances huge. With the origin inside the slab they span almost
    // everything; outside it they share a sign and the box is rejected.
    return fabsf(d) <= 1e-9f ? 1e9f : 1.0f / d;
}

static Vec3f raymesh_inverse(Vec3f d)
{
    return v3(inv_or_big(d.x), inv_or_big(d.y), inv_or_big(d.z));
}

// The ray is inside the box between the largest per-axis entry and the smallest per-axis exit.
// Example: origin (0,0,0), direction (1,0,0), so inv is (1,1e9,1e9), and box (2,-1,-1)..(4,1,1). x
// gives 2..4, while y and z give about -1e9..1e9, so the entry is 2, the exit is 4, and the result
// is 1 when tmax > 2.
int ray_aabb_test(Vec3f origin, Vec3f inv, Vec3f bmin, Vec3f bmax, float tmax)
{
    float tx1 = (bmin.x - origin.x) * inv.x, tx2 = (bmax.x - origin.x) * inv.x;
    float xin = fminf(tx1, tx2), xout = fmaxf(tx1, tx2);
    float ty1 = (bmin.y - origin.y) * inv.y, ty2 = (bmax.y - origin.y) * inv.y;
    float yin = fminf(ty1, ty2), yout = fmaxf(ty1, ty2);
    // Leaves early once x and y already disagree, before z is computed.
    if (xin > yout || yin > xout)
        return 0;
    float near = fmaxf(xin, yin);
    float tz1 = (bmin.z - origin.z) * inv.z, tz2 = (bmax.z - origin.z) * inv.z;
    float zin = fminf(tz1, tz2), zout = fmaxf(tz1, tz2);
    float exit_xy = fminf(xout, yout);
    if (near > zout || zin > exit_xy)
        return 0;
    float far = fminf(exit_xy, zout);
    // The exit must lie in front of the origin (beyond 1e-4) and the entry before tmax. A ray
    // starting inside the box passes with a negative entry.
    return far > 1e-4f && tmax > fmaxf(zin, near);
}

static Vec3f pool_vec(const float* a, uint32_t i)
{
    return v3(a[i * 3], a[i * 3 + 1], a[i * 3 + 2]);
}

// Two-sided test of pool triangle tri; 1 with t, u, v on a crossing.
static int pool_triangle(Vec3f o, Vec3f d, uint32_t tri, float* t, float* u, float* v)
{
    // Möller–Trumbore over the shared pool: e1 and e2 are the edges from vertex 0, and u, v are
    // the barycentric weights of vertices 1 and 2.
    const uint32_t* ix = g_raymesh.indices + (size_t)tri * 3;
    Vec3f p0 = pool_vec(g_raymesh.positions, ix[0]);
    Vec3f e1 = v3_sub(pool_vec(g_raymesh.positions, ix[1]), p0);
    Vec3f e2 = v3_sub(pool_vec(g_raymesh.positions, ix[2]), p0);
    Vec3f p = v3_cross(d, e2);
    float det = v3_dot(e1, p);
    // The sign of det is never tested, so triangles are hit from both sides; only near-parallel
    // rays are rejected.
    if (fabsf(det) < 1e-9f)
        return 0;
    Vec3f s = v3_sub(o, p0);
    float uu = v3_dot(s, p) / det;
    if (uu < 0.0f || uu > 1.0f)
        return 0;
    Vec3f q = v3_cross(s, e1);
    float vv = v3_dot(d, q) / det;
    if (vv < 0.0f || uu + vv > 1.0f)
        return 0;
    *t = v3_dot(e2, q) / det;
    *u = uu;
    *v = vv;
    // t may be zero or negative here; callers keep only t > 1e-4.
    return 1;
}

// best_t is both the limit and the result. Each accepted hit lowers it, so later triangles, and
// the node boxes raymesh_trace tests against best, are held to the nearest hit so far. out_tri,
// out_u and out_v are written only on a nearer hit.
void ray_tri_closest(Vec3f origin, Vec3f dir, uint32_t first, uint32_t count, float* best_t,
                     int32_t* out_tri, float* out_u, float* out_v)
{
    for (uint32_t i = first; i < first + count; i++)
    {
        float t, u, v;
        if (pool_triangle(origin, dir, i, &t, &u, &v) && t > 1e-4f && t < *best_t)
        {
            *best_t = t;
            *out_tri = (int32_t)i;
            *out_u = u;
            *out_v = v;
        }
    }
}

// Stops at the first crossing rather than the nearest one.
int ray_tri_any(Vec3f origin, Vec3f dir, uint32_t first, uint32_t count, float tmax)
{
    for (uint32_t i = first; i < first + count; i++)
    {
        float t, u, v;
        if (pool_triangle(origin, dir, i, &t, &u, &v) && t > 1e-4f && t < tmax)
            return 1;
    }
    return 0;
}

static int raymesh_usable(void)
{
    // Traces also need the loader's ready flag and a pool that holds triangles (counters[1]
    // nonzero).
    return g_raymesh.initialised && g_raymesh.ready && g_raymesh.counters[1] != 0;
}

int raymesh_trace(Vec3f o, Vec3f d, float tmax, RayHit* hit)
{
    if (!raymesh_usable())
        return 0;
    Vec3f inv = raymesh_inverse(d);
    // The table-wide box rejects a ray before any slot is visited.
    if (!ray_aabb_test(o, inv, g_raymesh.box.min, g_raymesh.box.max, tmax))
        return 0;

    float best = tmax, u = 0.0f, v = 0.0f;
    int32_t tri = -1;
    for (int i = 0; i < RAYMESH_INSTANCES; i++)
    {
        const RayMeshInstance* s = &g_raymesh.instances[i];
        // An instance needs the traceable flag and a node array. Its box is tested against the
        // current best, so slots beyond an earlier hit are skipped.
        if (!s->traceable || !s->nodes || !ray_aabb_test(o, inv, s->box.min, s->box.max, best))
            continue;
        for (uint32_t n = 0; n < s->node_count; n++)
        {
            const RayMeshNode* nd = &s->nodes[n];
            if (nd->count && ray_aabb_test(o, inv, nd->box.min, nd->box.max, best))
                ray_tri_closest(o, d, nd->first, nd->count, &best, &tri, &u, &v);
        }
    }
    for (int i = 0; i < RAYMESH_STATIC; i++)
    {
        const RayMeshStatic* s = &g_raymesh.statics[i];
        if (!s->in_use || !ray_aabb_test(o, inv, s->box.min, s->box.max, best))
            continue;
        // node_count is clamped to the 48 entries of the fixed nodes array.
        int nodes = s->node_count < RAYMESH_NODES ? s->node_count : RAYMESH_NODES;
        for (int n = 0; n < nodes; n++)
        {
            const RayMeshStaticNode* nd = &s->nodes[n];
            if (nd->count && ray_aabb_test(o, inv, nd->box.min, nd->box.max, best))
                ray_tri_closest(o, d, nd->first, nd->count, &best, &tri, &u, &v);
        }
    }
    if (tri < 0)
        return 0;
    if (!hit)
        return 1;

    // The winning triangle's three vertex indices feed every interpolated attribute below, with
    // weights w, u, v for vertices 0, 1 and 2.
    const uint32_t* ix = g_raymesh.indices + (size_t)tri * 3;
    float w = 1.0f - u - v;
    hit->material = 0;
    hit->colour_key = -1;
    hit->alpha = 255;
    hit->t = best;
    hit->u = u;
    hit->v = v;
    hit->triangle = (uint32_t)tri;
    hit->point = v3_mad(o, d, best);
    Vec3f n =
        v3_unit(v3_blend3(pool_vec(g_raymesh.normals, ix[0]), pool_vec(g_raymesh.normals, ix[1]),
                          pool_vec(g_raymesh.normals, ix[2]), w, u, v));
    // Flipped to face the incoming ray because triangles are hit from both sides; face_normal gets
    // the same vector.
    if (v3_dot(n, d) > 0.0f)
        n = v3_scale(n, -1.0f);
    hit->normal = n;
    hit->face_normal = n;
    const float* sc = g_raymesh.scalars;
    float s = w * sc[ix[0]] + u * sc[ix[1]] + v * sc[ix[2]];
    // The interpolated per-vertex scalar is clamped to 0..1, then reported both as uv[1] and as
    // mesh_scalar.
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    // The low 8 bits of the triangle number give uv[0]: triangle 300 gives 44/256, about 0.172.
    hit->uv[0] = (float)(tri & 255) / 256.0f;
    hit->uv[1] = s;
    hit->uv2[0] = hit->uv2[1] = 0.0f;
    hit->direction = d;
    hit->custom_surface = 0;
    hit->mesh_surface = 1;
    hit->mesh_scalar = s;
    hit->mesh_colour =
        v3_blend3(pool_vec(g_raymesh.colours, ix[0]), pool_vec(g_raymesh.colours, ix[1]),
                  pool_vec(g_raymesh.colours, ix[2]), w, u, v);
    hit->tangent =
        v3_unit(v3_blend3(pool_vec(g_raymesh.tangents, ix[0]), pool_vec(g_raymesh.tangents, ix[1]),
                          pool_vec(g_raymesh.tangents, ix[2]), w, u, v));
    hit->has_tangent = 1;
    hit->hit = 1;
    return 1;
}

// Same walk as raymesh_trace but with the fixed tmax and ray_tri_any, returning 1 at the first
// blocker.
int raymesh_occluded(Vec3f o, Vec3f d, float tmax)
{
    if (!raymesh_usable())
        return 0;
    Vec3f inv = raymesh_inverse(d);
    if (!ray_aabb_test(o, inv, g_raymesh.box.min, g_raymesh.box.max, tmax))
        return 0;
    for (int i = 0; i < RAYMESH_INSTANCES; i++)
    {
        const RayMeshInstance* s = &g_raymesh.instances[i];
        if (!s->traceable || !s->nodes || !ray_aabb_test(o, inv, s->box.min, s->box.max, tmax))
            continue;
        for (uint32_t n = 0; n < s->node_count; n++)
        {
            const RayMeshNode* nd = &s->nodes[n];
            if (nd->count && ray_aabb_test(o, inv, nd->box.min, nd->box.max, tmax) &&
                ray_tri_any(o, d, nd->first, nd->count, tmax))
                return 1;
        }
    }
    for (int i = 0; i < RAYMESH_STATIC; i++)
    {
        const RayMeshStatic* s = &g_raymesh.statics[i];
        if (!s->in_use || !ray_aabb_test(o, inv, s->box.min, s->box.max, tmax))
            continue;
        int nodes = s->node_count < RAYMESH_NODES ? s->node_count : RAYMESH_NODES;
        for (int n = 0; n < nodes; n++)
        {
            const RayMeshStaticNode* nd = &s->nodes[n];
            if (nd->count && ray_aabb_test(o, inv, nd->box.min, nd->box.max, tmax) &&
                ray_tri_any(o, d, nd->first, nd->count, tmax))
                return 1;
        }
    }
    return 0;
}
