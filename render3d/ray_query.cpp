// ray_query.cpp -- the triangle test, the alpha test, the BVH walk, the
// traces and the per-thread occluder cache.
#include "render3d/ray_query.h"

#include <string.h>

#include "platform/palette.h"
#include "render3d/materials.h"
#include "render3d/mesh_slots.h"
#include "render3d/ray_sample.h"
#include "render3d/textures.h"
#include "simulation/scene.h"

// Answers ray queries against the world mesh and keeps an occluder cache for each thread.
// ray_query_begin sets up a RayQuery, and the query walks the cell BVH zone by zone. Each triangle
// goes through a two-sided edge test and, when flagged, a texture alpha test. A query with a hit
// record keeps narrowing t to the closest hit; one without stops at the first occluder and sets t
// to -1. The shadow traces first try triangles this thread remembered and store each new occluder
// back, and a cache clears itself whenever g_ray_scene_gen moves past its stamp.
RayWorldMesh g_ray_world_mesh;
RayBvh* g_ray_bvh;
RayCellBox g_ray_cell_boxes[RAY_CELLS];
uint8_t g_ray_cell_shadow[RAY_CELLS];
WorldScene* g_ray_scene;
// Starts at 1, so a zero-initialised cache stamp never matches it, and each thread's first lookup
// fills its slots with -1.
int32_t g_ray_scene_gen = 1;

// One cache per thread, so workers read and write their own slots without locking.
static thread_local OccluderCache t_occluders;

OccluderCache* ray_occluder_cache(void)
{
    return &t_occluders;
}

Vec3f* vec3_normalize(Vec3f* out, const Vec3f* in)
{
    *out = v3_unit(*in);
    return out;
}

// Vertex i's three packed floats: index 2 reads entries 6, 7 and 8.
static Vec3f world_vec(const float* a, uint32_t i)
{
    return v3(a[i * 3], a[i * 3 + 1], a[i * 3 + 2]);
}

// ---- one triangle -----------------------------------------------------------------

int ray_intersect_triangle(Vec3f o, Vec3f d, float tmax, const RayTriangle* tri, int cull,
                           float* out_t, float* out_u, float* out_v)
{
    if (tri->flags & RAYTRI_NEVER_HIT)
        return 0;
    // Barycentrics a and b and the distance c are compared against det without dividing, so only a
    // hit pays for the three divisions. Front faces need det >= 1e-7, and back faces need det <=
    // -1e-7 with every inequality flipped; a det near 0, which is a ray parallel to the plane,
    // misses.
    Vec3f p = v3_cross(d, tri->e2);
    float det = v3_dot(tri->e1, p);
    Vec3f s = v3_sub(o, tri->v0);
    float a, b, c;
    if (det >= 1e-7f)
    {
        a = v3_dot(s, p);
        if (a < 0.0f || a > det)
            return 0;
        Vec3f q = v3_cross(s, tri->e1);
        b = v3_dot(d, q);
        if (b < 0.0f || a + b > det)
            return 0;
        c = v3_dot(tri->e2, q);
        // The hit distance must lie strictly between 1e-4 and tmax: with det 2, c must be above
        // 0.0002 and below 2 * tmax.
        if (c <= 1e-4f * det || c >= tmax * det)
            return 0;
    }
    else if (det <= -1e-7f)
    {
        // Back faces are culled only when the caller asks for it and the triangle is not alpha
        // tested.
        if (cull && !(tri->flags & RAYTRI_ALPHA_TEST))
            return 0;
        a = v3_dot(s, p);
        if (a > 0.0f || a < det)
            return 0;
        Vec3f q = v3_cross(s, tri->e1);
        b = v3_dot(d, q);
        if (b > 0.0f || a + b < det)
            return 0;
        c = v3_dot(tri->e2, q);
        if (c >= 1e-4f * det || c <= tmax * det)
            return 0;
    }
    else
        return 0;
    *out_t = c / det;
    *out_u = a / det;
    *out_v = b / det;
    return 1;
}

// ---- the alpha test -----------------------------------------------------------------

static int32_t side_or_64(uint32_t side)
{
    // A side of 0 is read as 64.
    return side ? (int32_t)side : 64;
}

// Returns 1 when the hit should be discarded as see-through, and also reports the alpha byte and
// colour key that were used.
int ray_alpha_test(uint32_t triangle, float u, float v, uint8_t* out_alpha, int16_t* out_key)
{
    const RayWorldMesh& W = g_ray_world_mesh;
    if (!W.materials)
        return 0;
    const MaterialTable& M = g_materials;
    int32_t m = W.materials[triangle];
    // Material ids of 10000 and above report opaque with no key and are never discarded.
    if (m >= 10000)
    {
        *out_alpha = 255;
        *out_key = -1;
        return 0;
    }
    const uint8_t* tex = nullptr;
    int32_t width = 64, height = 64, key = -1, aniso = 0;
    uint8_t alpha = 255;
    if (m >= 0 && m < MATERIAL_SLOTS)
    {
        key = M.color_key[m];
        alpha = M.alpha[m];
        aniso = (M.flags[m] & MAT_ANISO) != 0;
        int32_t slot = M.texture[m];
        if (slot >= 0 && slot < TEXTURE_SLOTS && g_tex_albedo.slots[slot].pixels)
        {
            tex = g_tex_albedo.slots[slot].pixels;
            width = side_or_64(g_tex_albedo.slots[slot].width);
            height = side_or_64(g_tex_albedo.slots[slot].height);
        }
    }
    else if (m < 0)
    {
        // Negative ids pack an object and a model material slot into ~m. For example, m = -258
        // gives ~m = 257, which is object 1 and slot 1. The scene falls back to g_world_scene when
        // no ray scene is set.
        const WorldScene* scene = g_ray_scene ? g_ray_scene : &g_world_scene;
        int32_t object = ~m >> 8;
        if (object < scene->object_count && object < SCENE_OBJECTS)
        {
            const ModelRecord* model = &scene->objects[object].model;
            int32_t id = model->materials ? model->materials[~m & 255].material : 0;
            int32_t slot = -1;
            if (id < MATERIAL_SLOTS)
            {
                key = M.color_key[id];
                alpha = M.alpha[id];
                aniso = (M.flags[id] & MAT_ANISO) != 0;
                slot = M.texture[id];
            }
            // The material's own texture is used only when the material has a name; otherwise the
            // model supplies a texture and its side.
            if (id < MATERIAL_SLOTS && g_material_names[id] && slot >= 0 && slot < TEXTURE_SLOTS &&
                g_tex_albedo.slots[slot].pixels)
            {
                tex = g_tex_albedo.slots[slot].pixels;
                width = side_or_64(g_tex_albedo.slots[slot].width);
                height = side_or_64(g_tex_albedo.slots[slot].height);
            }
            else
            {
                int32_t side;
                if (model_texture_for_id(model, id, &tex, &side))
                    width = height = side;
            }
        }
    }

    // Without a key, the material alpha decides by itself: the hit is discarded only when that
    // alpha is 0, and no texture is read. With a key, the key's low byte is reported, and the
    // texture decides.
    uint8_t byte = key >= 0 ? (uint8_t)(key & 255) : alpha;
    *out_alpha = byte;
    *out_key = (int16_t)key;
    if (key < 0)
        return byte == 0;
    if (!tex || width <= 0 || height <= 0 || !W.uvs)
        return 0;
    const uint32_t* ix = W.indices + (size_t)triangle * 3;
    // Weights follow ray_intersect_triangle: w for vertex 0, u for vertex 1 and v for vertex 2. A
    // nonzero result from tex_sample_alpha discards the hit.
    float w = 1.0f - u - v;
    float uv0 = w * W.uvs[ix[0] * 2] + u * W.uvs[ix[1] * 2] + v * W.uvs[ix[2] * 2];
    float uv1 = w * W.uvs[ix[0] * 2 + 1] + u * W.uvs[ix[1] * 2 + 1] + v * W.uvs[ix[2] * 2 + 1];
    return tex_sample_alpha(tex, width, height, uv0, uv1, (uint8_t)(key & 255), aniso) != 0;
}

// ---- filling the hit ------------------------------------------------------------------

void ray_fill_hit(RayQuery* q)
{
    const RayWorldMesh& W = g_ray_world_mesh;
    RayHit* h = q->hit;
    // Requires a found triangle and reads W.uvs without a check; only the second UV set is
    // optional.
    const RayTriangle* tri = &W.triangles[q->triangle];
    const uint32_t* ix = W.indices + (size_t)q->triangle * 3;
    float u = q->u, v = q->v, w = 1.0f - u - v;
    h->t = q->t;
    h->u = u;
    h->v = v;
    h->triangle = q->triangle;
    h->material = tri->material;
    h->alpha = q->alpha;
    h->colour_key = q->colour_key;
    h->point = v3_mad(q->origin, q->dir, q->t);
    // Vertex normals are blended with the barycentric weights and then renormalised, while
    // face_normal keeps the triangle's flat normal.
    h->normal = v3_unit(v3_blend3(world_vec(W.normals, ix[0]), world_vec(W.normals, ix[1]),
                                  world_vec(W.normals, ix[2]), w, u, v));
    h->face_normal = tri->normal;
    const float* uv = W.uvs;
    h->uv[0] = w * uv[ix[0] * 2] + u * uv[ix[1] * 2] + v * uv[ix[2] * 2];
    h->uv[1] = w * uv[ix[0] * 2 + 1] + u * uv[ix[1] * 2 + 1] + v * uv[ix[2] * 2 + 1];
    if (W.uvs2)
    {
        const float* u2 = W.uvs2;
        h->uv2[0] = w * u2[ix[0] * 2] + u * u2[ix[1] * 2] + v * u2[ix[2] * 2];
        h->uv2[1] = w * u2[ix[0] * 2 + 1] + u * u2[ix[1] * 2 + 1] + v * u2[ix[2] * 2 + 1];
    }
    else
        h->uv2[0] = h->uv2[1] = 0.0f;

    // The default tangent is -y, with has_tangent 0; only hair materials try to derive one from
    // the UVs.
    h->tangent = v3(0.0f, -1.0f, 0.0f);
    h->has_tangent = 0;
    int16_t m = tri->material;
    if (m >= 0 && m < MATERIAL_SLOTS && (g_materials.flags[m] & MAT_HAIR))
    {
        float du1 = uv[ix[1] * 2] - uv[ix[0] * 2], du2 = uv[ix[2] * 2] - uv[ix[0] * 2];
        float dv1 = uv[ix[1] * 2 + 1] - uv[ix[0] * 2 + 1],
              dv2 = uv[ix[2] * 2 + 1] - uv[ix[0] * 2 + 1];
        // This solves the two edges for the direction in which the second UV coordinate grows, T =
        // (e2*du1 - e1*du2) / det. A near-zero det (degenerate UVs) or a near-zero T keeps the
        // default.
        float det = dv2 * du1 - dv1 * du2;
        if (fabsf(det) > 1e-7f)
        {
            Vec3f p0 = world_vec(W.positions, ix[0]);
            Vec3f a = v3_sub(world_vec(W.positions, ix[2]), p0);
            Vec3f b = v3_sub(world_vec(W.positions, ix[1]), p0);
            Vec3f T = v3_scale(v3_sub(v3_scale(a, du1), v3_scale(b, du2)), 1.0f / det);
            if (v3_dot(T, T) > 1e-8f)
            {
                h->tangent = v3_unit(T);
                h->has_tangent = 1;
            }
        }
    }
    h->direction = q->dir;
    h->hit = 1;
}

// ---- the BVH walk ---------------------------------------------------------------------

// Tests triangle i for the query; 1 when an any-hit query is done.
static int ray_query_triangle(RayQuery* q, uint32_t i)
{
    const RayTriangle* tri = &g_ray_world_mesh.triangles[i];
    // Queries without a hit record (shadow and occlusion) skip triangles flagged no-occlude or
    // no-cull, so those triangles never block light.
    if (!q->hit && (tri->flags & (RAYTRI_NO_OCCLUDE1 | RAYTRI_NO_OCCLUDE2 | RAYTRI_NO_CULL)))
        return 0;
    // A no-cull triangle is tested from both sides even when the query asks for culling.
    int cull = (tri->flags & RAYTRI_NO_CULL) ? 0 : q->cull;
    float t, u, v;
    if (!ray_intersect_triangle(q->origin, q->dir, q->t, tri, cull, &t, &u, &v))
        return 0;
    uint8_t alpha = tri->alpha;
    int16_t key = -1;
    // An alpha-discarded hit is skipped, and the walk goes on to the next triangle.
    if ((tri->flags & RAYTRI_ALPHA_TEST) && ray_alpha_test(i, u, v, &alpha, &key))
        return 0;
    q->found = 1;
    q->triangle = i;
    if (!q->hit)
    {
        // A query without a hit record stops at its first occluder; t = -1 marks it, and the 1
        // ends the walk.
        q->t = -1.0f;
        return 1;
    }
    // A closest-hit query shrinks its far limit, so later tests accept only nearer hits; returning
    // 0 keeps the walk going.
    q->t = t;
    q->u = u;
    q->v = v;
    q->alpha = alpha;
    q->colour_key = key;
    return 0;
}

// Runs a cell's range (or its variant's); 1 when an any-hit query is done.
static int ray_query_cell(RayQuery* q, const RayBvh* bvh, uint32_t g)
{
    int32_t start = bvh->cell_tri_start[g], count = bvh->cell_tri_count[g];
    // A variant replaces the cell's base range only when it is in range and its count is nonzero;
    // variant 0 always uses the base range.
    if (q->variant > 0 && q->variant < RAY_CELL_VARIANTS &&
        bvh->variant_count[g * RAY_CELL_VARIANTS + q->variant] != 0)
    {
        start = bvh->variant_start[g * RAY_CELL_VARIANTS + q->variant];
        count = bvh->variant_count[g * RAY_CELL_VARIANTS + q->variant];
    }
    // The range is clamped to the mesh: start -2 with count 5 gives end 3, so triangles 0 to 2 are
    // tested.
    int64_t end = (int64_t)start + count;
    if (end > (int64_t)g_ray_world_mesh.triangle_count)
        end = g_ray_world_mesh.triangle_count;
    for (int64_t i = start < 0 ? 0 : start; i < end; i++)
        if (ray_query_triangle(q, (uint32_t)i))
            return 1;
    return 0;
}

void ray_bvh_leaf(RayQuery* q, uint32_t id)
{
    const RayBvh* bvh = g_ray_bvh;
    if (!bvh)
        return;
    // The high bit selects a zone's own triangle list; without it the id is a cell index.
    // Out-of-range ids and triangles are skipped.
    if (id & 0x80000000u)
    {
        uint32_t z = id & 0x7FFFFFFFu;
        if (z >= bvh->zone_count || !bvh->tri_list)
            return;
        const RayZone* zone = &bvh->zones[z];
        for (uint32_t k = 0; k < zone->tri_count; k++)
        {
            uint32_t i = bvh->tri_list[zone->first_tri + k];
            if (i >= g_ray_world_mesh.triangle_count)
                continue;
            if (ray_query_triangle(q, i))
                return;
        }
        return;
    }
    if (id >= bvh->cell_count || id >= RAY_CELLS)
        return;
    // Queries without a hit record skip cells whose shadow flag is 0; q->found carries the result,
    // not a return value.
    if (!q->hit && !g_ray_cell_shadow[id])
        return;
    ray_query_cell(q, bvh, id);
}

// Slab test of a cell box against the query's far limit.
static int ray_cell_box_crossed(const RayQuery* q, uint32_t g)
{
    // Slab test: near is the latest entry over the three axes and far the earliest exit. The box
    // counts as crossed when they overlap, the exit is not behind the origin and the entry is not
    // past the current t. Zero direction components were replaced by 1e-7 in ray_query_begin.
    const RayCellBox& b = g_ray_cell_boxes[g];
    float t1 = (b.min.x - q->origin.x) * q->inv_dir.x, t2 = (b.max.x - q->origin.x) * q->inv_dir.x;
    float near = fminf(t1, t2), far = fmaxf(t1, t2);
    t1 = (b.min.y - q->origin.y) * q->inv_dir.y;
    t2 = (b.max.y - q->origin.y) * q->inv_dir.y;
    near = fmaxf(near, fminf(t1, t2));
    far = fminf(far, fmaxf(t1, t2));
    t1 = (b.min.z - q->origin.z) * q->inv_dir.z;
    t2 = (b.max.z - q->origin.z) * q->inv_dir.z;
    near = fmaxf(near, fminf(t1, t2));
    far = fminf(far, fmaxf(t1, t2));
    return far >= near && far >= 0.0f && q->t >= near;
}

int ray_bvh_traverse(RayQuery* q, const RayBvh* bvh)
{
    // Deduplication runs only when zones share cells, meaning there are more references than
    // cells. The bitmask holds 64 cells per word: 100 cells clear two words, and at most 16 words
    // are cleared.
    const int dedup = bvh->cell_ref_count > bvh->cell_count && bvh->cell_count != 0;
    if (dedup)
    {
        uint32_t words = ((uint32_t)bvh->cell_count + 63) / 64;
        memset(q->visited, 0, (words < 16 ? words : 16) * sizeof(uint64_t));
    }
    for (uint32_t z = 0; z < bvh->zone_count; z++)
    {
        const RayZone* zone = &bvh->zones[z];
        if (zone->cell_ref_count && bvh->cell_refs)
        {
            for (uint32_t r = 0; r < zone->cell_ref_count; r++)
            {
                uint32_t g = bvh->cell_refs[zone->first_cell_ref + r];
                if (g >= RAY_CELLS)
                    continue;
                if (dedup)
                {
                    uint64_t bit = 1ull << (g & 63);
                    if (q->visited[g >> 6] & bit)
                        continue;
                    q->visited[g >> 6] |= bit;
                }
                // The box test is skipped for a zone that references a single cell.
                if (zone->cell_ref_count > 1 && !ray_cell_box_crossed(q, g))
                    continue;
                // A query without a hit record passes over non-shadowing cells, but it returns at
                // once if it has already found an occluder.
                if (!q->hit && !g_ray_cell_shadow[g])
                {
                    if (q->found)
                        return 1;
                    continue;
                }
                if (ray_query_cell(q, bvh, g))
                    return 1;
            }
        }
        // A zone's own triangle list is walked after its cells; a query without a hit record
        // returns as soon as something blocks.
        if (zone->tri_count && bvh->tri_list)
        {
            ray_bvh_leaf(q, z | 0x80000000u);
            if (!q->hit && q->found)
                return 1;
        }
    }
    // For a closest-hit query this is whether anything was hit, and q->t then holds the nearest
    // distance.
    return q->found;
}

// ---- the traces -----------------------------------------------------------------------

void ray_query_begin(RayQuery* q, Vec3f origin, Vec3f dir, float tmax, RayHit* hit, int cull,
                     int variant)
{
    q->found = 0;
    // t starts as the far limit tmax and is what the walk narrows.
    q->t = tmax;
    q->origin = origin;
    q->dir = dir;
    // A zero direction component is replaced by 1e-7 before inverting, so the slab test never
    // divides by zero.
    q->inv_dir = v3(1.0f / (dir.x == 0.0f ? 1e-7f : dir.x), 1.0f / (dir.y == 0.0f ? 1e-7f : dir.y),
                    1.0f / (dir.z == 0.0f ? 1e-7f : dir.z));
    q->hit = hit;
    q->triangle = 0;
    q->u = q->v = 0.0f;
    // No key and full alpha until a hit says otherwise.
    q->colour_key = -1;
    q->alpha = 255;
    q->variant = variant;
    q->cull = cull;
}

static int ray_world_usable(void)
{
    // A walk needs a ready mesh, a BVH and its zone array.
    return g_ray_world_mesh.ready && g_ray_bvh && g_ray_bvh->zones;
}

int ray_trace_closest(Vec3f origin, Vec3f dir, float tmax, RayHit* hit)
{
    RayQuery q;
    // Back faces are culled, and cells use their base ranges.
    ray_query_begin(&q, origin, dir, tmax, hit, 1, 0);
    // Cleared first so that a miss leaves the record reporting no hit.
    if (hit)
        hit->hit = 0;
    int world = 0;
    if (ray_world_usable())
        world = ray_bvh_traverse(&q, g_ray_bvh);
    // The mesh slots up to the world's closest hit (an any-hit world answer
    // leaves t at -1, so it stands on its own).
    float limit = world && !hit ? tmax : q.t;
    // With a hit record, the mesh slots are searched only up to the world's nearest hit. When
    // raymesh_trace reports a hit, ray_fill_hit is skipped, so the world hit is written only when
    // no mesh slot answered. Without a record, the mesh slots are asked only when the world found
    // nothing.
    int mesh = hit ? raymesh_trace(origin, dir, limit, hit)
                   : (world ? 0 : raymesh_occluded(origin, dir, limit));
    if (world && !mesh && hit)
        ray_fill_hit(&q);
    return world || mesh;
}

int ray_trace_shadow(Vec3f origin, Vec3f dir, float tmax)
{
    int32_t dir_slot, hash_slot;
    // A remembered occluder answers first; the slots computed here are where a new world occluder
    // is stored.
    if (ray_occlusion_cached(origin, dir, tmax, &dir_slot, &hash_slot))
        return 1;
    if (ray_world_usable())
    {
        RayQuery q;
        ray_query_begin(&q, origin, dir, tmax, nullptr, 1, 0);
        if (ray_bvh_traverse(&q, g_ray_bvh))
        {
            ray_cache_store(dir_slot, hash_slot, (int32_t)q.triangle);
            return 1;
        }
    }
    // Reached when the world is unusable or did not block; mesh-slot occluders are not cached.
    return raymesh_occluded(origin, dir, tmax);
}

int ray_trace_cached(const Vec3f* origin, const Vec3f* dir, float tmax, RayHit* hit)
{
    if (hit)
        hit->hit = 0;
    // A null origin or direction, or an unusable world, returns 0 with the hit record cleared.
    if (!origin || !dir || !ray_world_usable())
        return 0;
    int32_t dir_slot = 0, hash_slot = 0;
    // The cache is used only for occlusion; closest-hit queries always walk.
    if (!hit && ray_occlusion_cached(*origin, *dir, tmax, &dir_slot, &hash_slot))
        return 1;
    RayQuery q;
    // With a hit record both faces are tested; without one, back faces are culled. Both use
    // variant 2 of each cell that has one.
    ray_query_begin(&q, *origin, *dir, tmax, hit, hit ? 0 : 1, 2);
    if (!ray_bvh_traverse(&q, g_ray_bvh))
        return 0;
    if (hit)
        ray_fill_hit(&q);
    else
        ray_cache_store(dir_slot, hash_slot, (int32_t)q.triangle);
    return 1;
}

int ray_world_occluded(Vec3f origin, Vec3f dir, float tmax)
{
    int32_t dir_slot = 0, hash_slot = 0;
    if (ray_occlusion_cached(origin, dir, tmax, &dir_slot, &hash_slot))
        return 1;
    RayQuery q;
    // Only the world mesh is consulted; the mesh slots are not asked here.
    ray_query_begin(&q, origin, dir, tmax, NULL, 1, 0);
    if (!ray_bvh_traverse(&q, g_ray_bvh))
        return 0;
    ray_cache_store(dir_slot, hash_slot, (int32_t)q.triangle);
    return 1;
}

// ---- the occluder cache -----------------------------------------------------------------

int ray_occlusion_try(Vec3f origin, Vec3f dir, float tmax, int32_t triangle)
{
    // Rejects an empty slot (-1), any index with bit 30 set, an unready mesh and an index past the
    // triangle count.
    if (triangle < 0 || (triangle & 0x40000000) || !g_ray_world_mesh.ready ||
        (uint32_t)triangle >= g_ray_world_mesh.triangle_count)
        return 0;
    const RayTriangle* tri = &g_ray_world_mesh.triangles[triangle];
    if (tri->flags & RAYTRI_NOT_CACHED)
        return 0;
    float t, u, v;
    // The remembered triangle must still block this exact ray with culling on and pass the alpha
    // test; otherwise the caller walks the BVH.
    if (!ray_intersect_triangle(origin, dir, tmax, tri, 1, &t, &u, &v))
        return 0;
    if (tri->flags & RAYTRI_ALPHA_TEST)
    {
        uint8_t alpha;
        int16_t key;
        if (ray_alpha_test((uint32_t)triangle, u, v, &alpha, &key))
            return 0;
    }
    return 1;
}

static void ray_cache_refresh(void)
{
    OccluderCache* c = &t_occluders;
    // Slots are kept while the stamp matches and wiped to -1 once the scene generation changes.
    if (c->stamp == g_ray_scene_gen)
        return;
    for (int i = 0; i < OCCLUDER_SLOTS; i++)
        c->slots[i][0] = c->slots[i][1] = -1;
    for (int i = 0; i < OCCLUDER_DIRECTIONS; i++)
        c->directions[i] = -1;
    c->stamp = g_ray_scene_gen;
}

int ray_occlusion_cached(Vec3f o, Vec3f d, float tmax, int32_t* out_dir_slot,
                         int32_t* out_hash_slot)
{
    ray_cache_refresh();
    // Every product wraps in 32 bits.
    uint32_t ox = (uint32_t)(int32_t)(1.5f * o.x);
    uint32_t oy = (uint32_t)(int32_t)(1.5f * o.y);
    uint32_t oz = (uint32_t)(int32_t)(1.5f * o.z);
    uint32_t e, dh;
    // Rays of 5000 and longer all share hash slot 0, and their direction slot comes from the
    // origin alone. Shorter rays hash their end point in quarter-unit steps into slots 1 to 15,
    // and their direction slot mixes the direction in 1/16 steps, the origin and that end-point
    // hash. For example, h = 37 gives slot 8.
    if (tmax >= 5000.0f)
    {
        e = 0;
        dh = oy * 31u ^ ox * 29u ^ oz * (uint32_t)-9;
    }
    else
    {
        Vec3f p = v3_mad(o, d, tmax);
        uint32_t h = (uint32_t)(int32_t)(4.0f * p.y) * 19349663u ^
                     (uint32_t)(int32_t)(4.0f * p.z) * 83492791u ^
                     (uint32_t)(int32_t)(4.0f * p.x) * 73856093u;
        e = h % 15u + 1u;
        dh = (uint32_t)(int32_t)(16.0f * d.x) * (uint32_t)-9 ^
             (uint32_t)(int32_t)(16.0f * d.y) * 29u ^ (uint32_t)(int32_t)(16.0f * d.z) * 31u ^
             ox * (uint32_t)-15 ^ oz * (uint32_t)-9 ^ h;
    }
    // The low six bits of the mix give the direction slot, 0 to 63.
    int32_t ds = (int32_t)(dh & 63u);
    *out_dir_slot = ds;
    *out_hash_slot = (int32_t)e;

    int32_t* pair = t_occluders.slots[e];
    int32_t first = pair[0], second = pair[1], by_dir = t_occluders.directions[ds];
    // Tried in this order: the slot's newest triangle, then its older one (swapped to the front on
    // a hit), then the direction slot's triangle, which moves to the front and pushes the old
    // first to second. Duplicates are not tried twice.
    if (ray_occlusion_try(o, d, tmax, first))
        return 1;
    if (second != first && ray_occlusion_try(o, d, tmax, second))
    {
        pair[0] = second;
        pair[1] = first;
        return 1;
    }
    if (by_dir != first && by_dir != second && ray_occlusion_try(o, d, tmax, by_dir))
    {
        pair[0] = by_dir;
        pair[1] = first;
        return 1;
    }
    return 0;
}

void ray_cache_store(int32_t dir_slot, int32_t hash_slot, int32_t triangle)
{
    OccluderCache* c = &t_occluders;
    // Slots outside the tables are ignored, so a store with rejected slot values does nothing.
    if (dir_slot < 0 || dir_slot >= OCCLUDER_DIRECTIONS || hash_slot < 0 ||
        hash_slot >= OCCLUDER_SLOTS)
        return;
    c->directions[dir_slot] = triangle;
    // Move-to-front: a new triangle becomes first and the old first becomes second, and storing
    // the current first again leaves the pair as it is.
    if (c->slots[hash_slot][0] != triangle)
    {
        c->slots[hash_slot][1] = c->slots[hash_slot][0];
        c->slots[hash_slot][0] = triangle;
    }
}
