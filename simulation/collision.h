// collision.h -- the static world collision and the round props.
//
// The world is a 16.16 triangle soup grouped into up to 1024 objects under a
// flat tree walked by escape indexes; the props are up to 256 round solids
// found through a 32 x 32 grid. No world is loaded by the game, so every
// query finds nothing and the grid stays disabled.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"

#define COLLISION_OBJECTS  1024
#define COLLISION_MAX_HITS 4
#define PROP_RECORDS       256
#define PROP_GRID          32

struct CollisionNode
{
    FixVec3 box_min;
    FixVec3 box_max;
    uint16_t first_object; // into the node object list
    uint16_t object_count;
    int32_t escape;       // the node to go to when the box is missed
    uint32_t first_extra; // into the extra triangle list
    uint32_t extra_count;
};

struct ObjectNode
{
    FixVec3 box_min;
    FixVec3 box_max;
    uint32_t first_triangle;
    uint16_t triangle_count;
};

// A range word of the cooking tables; only the first word is read.
struct CollisionRange
{
    uint32_t value;
    uint32_t unread[2];
};

struct WorldCollision
{
    uint32_t vertex_count;
    FixVec4* vertices;
    void* aux_a[9]; // owned, freed with the record, not read
    uint32_t triangle_count;
    uint32_t* triangles;  // three vertex indexes per triangle
    void* aux_b[14];      // owned, freed with the record, not read
    CollisionNode* nodes; // depth-first order
    int32_t node_count;   // 0: no world
    uint16_t* node_objects;
    uint32_t* extra_triangles;
    uint32_t extra_count;
    uint16_t object_count; // at most 1024
    uint32_t object_first[COLLISION_OBJECTS];
    uint32_t object_count_tris[COLLISION_OBJECTS];
    CollisionRange cook_first[COLLISION_OBJECTS]; // a second range, used only for cooking
    CollisionRange cook_count[COLLISION_OBJECTS]; // 0: cook the object's own range
    FixVec3 object_min[COLLISION_OBJECTS];
    FixVec3 object_max[COLLISION_OBJECTS];
    ObjectNode* object_nodes; // null for none
    uint32_t object_first_node[COLLISION_OBJECTS];
    uint16_t object_node_count[COLLISION_OBJECTS]; // 0: test the object's own range
    void* storage;                                 // one block from the page allocator
    int32_t loaded;                                // non-zero when a world is present
};

// The normal points from the triangle towards the shape.
struct CollisionContact
{
    Fixed nx, ny, nz;
    Fixed depth;
};
static_assert(sizeof(CollisionContact) == 16, "CollisionContact layout");

#define PROP_SOLID_BITS 0x05 // a prop is solid with both bits set

struct PropRecord
{
    Fixed x, y, z;
    uint8_t flags;
    int16_t radius; // 1/256 units: times 256 gives Fixed
};

struct PropCell
{
    uint16_t first; // first prop index
    uint16_t count;
    uint8_t used;
};

struct PropGrid
{
    Fixed origin_x, origin_z;
    Fixed scale_x, scale_z; // cells per unit
    int32_t enabled;
    PropCell cells[PROP_GRID][PROP_GRID]; // [z cell][x cell]
};

extern WorldCollision g_world_collision;
extern PropRecord g_props[PROP_RECORDS];
extern PropGrid g_prop_grid;

// Queries: every one stops at 4 contacts (limit is not read).
int world_query_sphere(const WorldCollision* world, const FixVec3* centre, Fixed radius,
                       CollisionContact* contacts, int limit);
int world_query_capsule(const WorldCollision* world, const FixVec3* a, const FixVec3* b,
                        Fixed radius, CollisionContact* contacts, int limit);
int world_query_ray(const WorldCollision* world, const FixVec3* origin, const FixVec3* direction,
                    Fixed max_distance, Fixed* distance, FixVec3* normal);

// Checks every index of a filled record before it may be used: vertex
// indexes of the triangles, escape indexes (each must lead forward), node
// object entries (node_objects holds node_object_entries of them, each below
// the object count), extra triangle entries, object ranges and object nodes
// (object_nodes holds object_node_entries of them). Sets loaded and returns 1
// when all hold; otherwise clears loaded and returns 0.
int world_collision_commit(WorldCollision* world, uint32_t node_object_entries,
                           uint32_t object_node_entries);

// Frees the world collision arrays and clears the record. Everything the
// record owns, the storage block included, comes from malloc.
void world_collision_free(void);

// 16.16 primitives of the queries. Each returns 1 on a contact or hit.
int coll_sphere_triangle(const FixVec3* centre, Fixed radius, const FixVec3* t0, const FixVec3* t1,
                         const FixVec3* t2, CollisionContact* out);
// The closest points of segments p1..q1 and p2..q2.
void coll_segment_closest(const FixVec3* p1, const FixVec3* q1, const FixVec3* p2,
                          const FixVec3* q2, FixVec3* c1, FixVec3* c2);
// Capsule a0..a1 of radius ra against capsule b0..b1 of radius rb; the
// normal points from b towards a.
int coll_capsule_segment(const FixVec3* a0, const FixVec3* a1, Fixed ra, const FixVec3* b0,
                         const FixVec3* b1, Fixed rb, CollisionContact* out);
// Capsule p0..p1 of radius r against a triangle.
int coll_swept_sphere_triangle(const FixVec3* p0, const FixVec3* p1, Fixed radius,
                               const FixVec3* t0, const FixVec3* t1, const FixVec3* t2,
                               CollisionContact* out);
// Entry distance (not below 0) of a ray into a box, within limit.
int coll_ray_aabb(const FixVec3* origin, const FixVec3* direction, const FixVec3* box_min,
                  const FixVec3* box_max, Fixed limit, Fixed* entry);
// Distance and normal (facing the origin) of a ray hit within limit.
int coll_ray_triangle(const FixVec3* origin, const FixVec3* direction, Fixed limit,
                      const FixVec3* t0, const FixVec3* t1, const FixVec3* t2, Fixed* distance,
                      FixVec3* normal);
