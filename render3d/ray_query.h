// ray_query.h -- the ray tracer's triangle world, its BVH and every ray query.
//
// The world is a float triangle mesh with one precomputed test record per
// triangle, grouped by a two-level BVH of zones and cells. A trace asks the
// world first, then the mesh slots. Shadow rays first try the thread's small
// cache of recent occluders, which answers most of them without a traversal.
// Nothing in the game loads a world: the mesh stays not ready and only the
// mesh slots can be hit. A loader (or a test) fills the records below
// consistently and then sets the ready flag.
#pragma once

#include <stdint.h>

#include "render3d/vec3.h"

struct WorldScene;

#define RAY_CELLS         1024
#define RAY_CELL_VARIANTS 3
#define RAY_TMAX_PRIMARY  10000.0f

// RayTriangle flags.
#define RAYTRI_ALPHA_TEST  0x02 // alpha test on every hit; also hit from behind
#define RAYTRI_NEVER_HIT   0x04
#define RAYTRI_NO_OCCLUDE1 0x08 // 0x08, 0x10, 0x20: skipped by any-hit traces
#define RAYTRI_NO_OCCLUDE2 0x10
#define RAYTRI_NO_CULL     0x20 // also no occluder
#define RAYTRI_NOT_CACHED                                                                          \
    (RAYTRI_NEVER_HIT | RAYTRI_NO_OCCLUDE1 | RAYTRI_NO_OCCLUDE2 | RAYTRI_NO_CULL)

struct RayTriangle
{
    Vec3f v0;
    Vec3f e1; // vertex 1 - vertex 0
    Vec3f e2; // vertex 2 - vertex 0
    Vec3f normal;
    // 0..767 material slot; negative: world-scoped id; 10000 and above:
    // default shading.
    int16_t material;
    uint8_t flags;
    uint8_t alpha; // reported for hits that are not alpha-tested
};

struct RayWorldMesh
{
    float* positions;   // x, y, z per vertex
    float* normals;     // x, y, z per vertex
    float* uvs;         // u, v per vertex
    float* uvs2;        // u, v per vertex, may be null
    uint32_t* indices;  // three per triangle
    int16_t* materials; // per triangle, read by the alpha test
    RayTriangle* triangles;
    uint32_t triangle_count; // bounds every triangle index the BVH gives
    int32_t ready;           // 0: every world traversal is skipped
};

struct RayZone
{
    uint32_t unread[4];
    uint16_t first_cell_ref;
    uint16_t cell_ref_count;
    uint32_t first_tri; // first entry of the BVH's triangle list
    uint32_t tri_count;
};

struct RayBvh
{
    uint32_t header; // not read here
    RayZone* zones;
    uint32_t zone_count;
    uint16_t* cell_refs;
    uint32_t cell_ref_count; // above the cell count: zones share cells
    uint32_t* tri_list;
    void* further; // not read here
    uint16_t cell_count;
    int32_t cell_tri_start[RAY_CELLS];
    int32_t cell_tri_count[RAY_CELLS];
    int32_t variant_start[RAY_CELLS * RAY_CELL_VARIANTS]; // index 3 * cell + variant
    int32_t variant_count[RAY_CELLS * RAY_CELL_VARIANTS]; // 0: the cell's own range
};

struct RayCellBox
{
    Vec3f min, max;
};

// The record every shader reads; callers zero it before a trace.
struct RayHit
{
    float t;
    float u, v; // weights of vertex 1 and vertex 2
    uint32_t triangle;
    int16_t material; // 0 for a mesh-slot hit
    Vec3f point;
    Vec3f normal; // interpolated, unit
    Vec3f face_normal;
    float uv[2];
    float uv2[2];
    Vec3f direction;
    int32_t hit; // 0 after a miss
    uint8_t alpha;
    int16_t colour_key; // -1 none
    uint8_t custom_surface;
    float custom_blend;
    Vec3f custom_colour;
    uint8_t mesh_surface; // 1 for mesh-slot hits
    float mesh_scalar;
    Vec3f mesh_colour;
    Vec3f tangent;
    uint8_t has_tangent;
};

struct RayQuery
{
    int32_t found;
    float t; // far limit; the closest distance; -1 after an any-hit success
    Vec3f origin;
    Vec3f inv_dir;
    Vec3f dir;
    RayHit* hit; // null: any-hit query
    uint32_t triangle;
    float u, v;
    int16_t colour_key;
    uint8_t alpha;
    int32_t variant; // 0 normal, 2 coarse
    int32_t cull;
    uint64_t visited[RAY_CELLS / 64];
};

#define OCCLUDER_SLOTS      16
#define OCCLUDER_DIRECTIONS 64

struct OccluderCache
{
    int32_t stamp; // scene generation the entries belong to
    int32_t slots[OCCLUDER_SLOTS][2];
    int32_t directions[OCCLUDER_DIRECTIONS];
};

extern RayWorldMesh g_ray_world_mesh;
extern RayBvh* g_ray_bvh;
extern RayCellBox g_ray_cell_boxes[RAY_CELLS];
extern uint8_t g_ray_cell_shadow[RAY_CELLS]; // 0: skipped by any-hit traces
extern WorldScene* g_ray_scene;              // null: the global scene
extern int32_t g_ray_scene_gen;              // bumped by every scene reset

// The calling thread's cache (tests read it).
OccluderCache* ray_occluder_cache(void);

Vec3f* vec3_normalize(Vec3f* out, const Vec3f* in);

int ray_intersect_triangle(Vec3f origin, Vec3f dir, float tmax, const RayTriangle* tri, int cull,
                           float* out_t, float* out_u, float* out_v);
// Non-zero when the hit point is transparent and the hit must be ignored.
int ray_alpha_test(uint32_t triangle, float u, float v, uint8_t* out_alpha, int16_t* out_key);
void ray_fill_hit(RayQuery* q);
void ray_bvh_leaf(RayQuery* q, uint32_t id);
int ray_bvh_traverse(RayQuery* q, const RayBvh* bvh);

int ray_trace_closest(Vec3f origin, Vec3f dir, float tmax, RayHit* hit);
int ray_trace_shadow(Vec3f origin, Vec3f dir, float tmax);
int ray_trace_cached(const Vec3f* origin, const Vec3f* dir, float tmax, RayHit* hit);
// Occlusion by the world's triangles alone (no mesh slots), on the cells'
// own ranges, through the occluder cache: the probes' and the fog's shadow
// rays.
int ray_world_occluded(Vec3f origin, Vec3f dir, float tmax);
int ray_occlusion_cached(Vec3f origin, Vec3f dir, float tmax, int32_t* out_dir_slot,
                         int32_t* out_hash_slot);
int ray_occlusion_try(Vec3f origin, Vec3f dir, float tmax, int32_t triangle);
void ray_cache_store(int32_t dir_slot, int32_t hash_slot, int32_t triangle);

// Sets up a query: found 0, t = tmax, key -1, alpha 255, the inverse
// direction with zero components taken as 1e-7.
void ray_query_begin(RayQuery* q, Vec3f origin, Vec3f dir, float tmax, RayHit* hit, int cull,
                     int variant);
