// world_builder.h -- small static worlds for the collision, physics and
// vehicle tests: a triangle list under one node and one object, filled the
// way a loader would fill g_world_collision, then committed.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "simulation/collision.h"

struct TestTri
{
    FixVec3 a, b, c;
};

// Fills the record with one vertex triple per triangle, one node over a box
// around everything (escape 1) and one object holding all triangles.
// Returns what the commit returned.
inline int test_world_build(WorldCollision* w, const std::vector<TestTri>& tris)
{
    memset(w, 0, sizeof(*w));
    const uint32_t n = (uint32_t)tris.size();
    w->vertex_count = 3 * n;
    w->vertices = (FixVec4*)calloc(3 * n + 1, sizeof(FixVec4));
    w->triangle_count = n;
    w->triangles = (uint32_t*)calloc(3 * n + 1, sizeof(uint32_t));
    FixVec3 lo = tris[0].a, hi = tris[0].a;
    for (uint32_t t = 0; t < n; t++)
    {
        const FixVec3 v[3] = {tris[t].a, tris[t].b, tris[t].c};
        for (int k = 0; k < 3; k++)
        {
            w->vertices[3 * t + k] = {v[k].x, v[k].y, v[k].z, FX_ONE};
            w->triangles[3 * t + k] = 3 * t + k;
            lo = {v[k].x < lo.x ? v[k].x : lo.x, v[k].y < lo.y ? v[k].y : lo.y,
                  v[k].z < lo.z ? v[k].z : lo.z};
            hi = {v[k].x > hi.x ? v[k].x : hi.x, v[k].y > hi.y ? v[k].y : hi.y,
                  v[k].z > hi.z ? v[k].z : hi.z};
        }
    }
    w->node_count = 1;
    w->nodes = (CollisionNode*)calloc(1, sizeof(CollisionNode));
    w->nodes[0] = {lo, hi, 0, 1, 1, 0, 0};
    w->node_objects = (uint16_t*)calloc(1, sizeof(uint16_t));
    w->object_count = 1;
    w->object_first[0] = 0;
    w->object_count_tris[0] = n;
    w->object_min[0] = lo;
    w->object_max[0] = hi;
    return world_collision_commit(w, 1, 0);
}

inline FixVec3 fv(double x, double y, double z)
{
    return {(Fixed)(x * 65536.0), (Fixed)(y * 65536.0), (Fixed)(z * 65536.0)};
}

// Two triangles covering the square -h..h in x and z at height y, facing up.
inline std::vector<TestTri> test_ground(double h, double y = 0.0)
{
    return {{fv(-h, y, -h), fv(-h, y, h), fv(h, y, h)}, {fv(-h, y, -h), fv(h, y, h), fv(h, y, -h)}};
}
