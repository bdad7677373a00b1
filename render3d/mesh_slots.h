// mesh_slots.h -- the ray tracer's mesh slots and dynamic meshes.
//
// Besides the world mesh the tracer sees up to 8 static meshes and 8
// instance meshes (skinned characters found by their owner id), all over one
// shared triangle pool. Each slot has a box and nodes naming pool triangle
// ranges. Every closest and shadow trace ends by asking this table. Nothing
// in the game registers a slot: a loader fills the pool, the nodes and the
// boxes, then sets the ready and in-use (or traceable) flags. A slot's owned
// arrays are freed here, so they come from the ordinary heap.
#pragma once

#include <stdint.h>

#include "render3d/vec3.h"

struct RayHit;

#define DYNAMIC_MESH_SLOTS  256
#define RAYMESH_STATIC      8
#define RAYMESH_INSTANCES   8
#define RAYMESH_NODES       48
#define RAYMESH_BONES       8
#define RAYMESH_MESH_ARRAYS 6

struct DynamicMeshSlot
{
    void* vertices; // heap arrays, null when unused
    void* triangles;
    int32_t vertex_count;
    int32_t triangle_count;
};

extern DynamicMeshSlot g_dynamic_mesh_slots[DYNAMIC_MESH_SLOTS];

// Frees both arrays of every slot and zeroes the table.
void dynamic_mesh_slots_free(void);

struct RayBox
{
    Vec3f min, max;
};

struct RayMeshStaticNode
{
    uint32_t unread;
    RayBox box;
    uint32_t first; // first pool triangle
    uint32_t count; // 0: empty node
};

struct RayMeshNode
{
    RayBox box;
    uint32_t first;
    uint32_t count;
};

struct RayMeshStatic
{
    int32_t in_use;
    void* refs[2]; // cleared by the scene reset
    void* owned;   // freed by raymesh_free_all
    RayMeshStaticNode nodes[RAYMESH_NODES];
    int32_t node_count; // at most 48
    RayBox box;
};

struct RayBoneSphere
{
    float x, y, z, radius;
    uint32_t flags;
};

struct RayMeshInstance
{
    int32_t registered; // the slot belongs to id
    int32_t traceable;
    int32_t id; // -1 free
    uint32_t node_count;
    void* mesh[RAYMESH_MESH_ARRAYS]; // owned
    int32_t root_valid;
    float root[16];
    float root_translation[3];
    RayBoneSphere bones[RAYMESH_BONES];
    int32_t bone_count;
    RayBox box;
    RayMeshNode* nodes; // owned
};

struct RayMeshTable
{
    int32_t enabled;
    int32_t capacity;          // stored, read by nothing
    float shading_defaults[8]; // stored, read by nothing
    RayMeshStatic statics[RAYMESH_STATIC];
    RayMeshInstance instances[RAYMESH_INSTANCES];
    float* positions;    // x, y, z per pool vertex
    void* pool;          // owned, not read here
    float* normals;      // x, y, z per vertex
    float* tangents;     // x, y, z per vertex
    float* colours;      // r, g, b per vertex
    float* scalars;      // one per vertex
    uint32_t* indices;   // three per triangle
    int32_t counters[3]; // [1]: the pool's triangle count
    int32_t generation;
    int32_t ready;
    RayBox box; // bounds of everything in the table
    int32_t initialised;
};

extern RayMeshTable g_raymesh;

// Once only: zeroed table, ids -1, the defaults, generation 1.
void raymesh_init(void);
// Frees every owned array and the pool arrays, zeroes the table.
void raymesh_free_all(void);
// The first registered instance slot of that id, or null.
RayMeshInstance* raymesh_find_slot(int32_t id);
// Frees the tracer's instance slot of that id; no slot, nothing.
void raymesh_free_slot(int32_t instance_id);

// Slab test: 1 when the ray crosses the box in front of it and before tmax.
int ray_aabb_test(Vec3f origin, Vec3f inv_dir, Vec3f box_min, Vec3f box_max, float tmax);
// Closest pool triangle of a range: best_t shrinks on every nearer hit.
void ray_tri_closest(Vec3f origin, Vec3f dir, uint32_t first, uint32_t count, float* best_t,
                     int32_t* out_tri, float* out_u, float* out_v);
// 1 at the first pool triangle of the range hit before tmax.
int ray_tri_any(Vec3f origin, Vec3f dir, uint32_t first, uint32_t count, float tmax);

int raymesh_trace(Vec3f origin, Vec3f dir, float tmax, RayHit* hit);
int raymesh_occluded(Vec3f origin, Vec3f dir, float tmax);
