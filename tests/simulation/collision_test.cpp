// World collision: the 16.16 primitives, the three queries over a small
// committed world, the refusal of bad indexes and the release of the record.
#include <gtest/gtest.h>
#include <math.h>

#include "sim_fixture.h"
#include "world_builder.h"

namespace
{

// One up-facing triangle: (-4,0,-4), (-4,0,4), (4,0,-4); inside x + z <= 0.
const FixVec3 T0 = fv(-4, 0, -4), T1 = fv(-4, 0, 4), T2 = fv(4, 0, -4);

struct SphereCase
{
    const char* name;
    FixVec3 centre;
    Fixed radius;
    int hit;
    double nx, ny, nz, depth; // expected, in units
};

TEST(CollisionPrimitives, SphereAgainstTriangle)
{
    fx_init_tables();
    // Beside the x = -4 edge: the nearest edge point is (-4, 0, -1).
    const double ex = -0.5, ey = 19660 / 65536.0, el = sqrt(ex * ex + ey * ey);
    const SphereCase cases[] = {
        {"above the face", fv(-1, 0.5, -1), FX_ONE, 1, 0, 1, 0, 0.5},
        {"below the face", fv(-1, -0.5, -1), FX_ONE, 1, 0, -1, 0, 0.5},
        {"touching the face", fv(-1, 1, -1), FX_ONE, 1, 0, 1, 0, 0},
        {"beyond the radius", fv(-1, 1.5, -1), FX_ONE, 0, 0, 0, 0, 0},
        {"beside an edge", {fx(-4.5), 19660, fx(-1)}, FX_ONE, 1, ex / el, ey / el, 0, 1 - el},
        // 196 units from the nearest edge, in the plane: as 32-bit words the
        // squared distance would wrap and report a deep contact.
        {"200 units away in the plane", fv(-200, 0, 0), FX_ONE, 0, 0, 0, 0, 0},
        {"at a corner, off the face", fv(-4.25, 0, -4.25), fx(0.5), 1, -sqrt(0.5), 0, -sqrt(0.5),
         0.5 - sqrt(2 * 0.25 * 0.25)},
    };
    for (const SphereCase& c : cases)
    {
        CollisionContact out = {};
        int hit = coll_sphere_triangle(&c.centre, c.radius, &T0, &T1, &T2, &out);
        // A miss leaves the contact untouched: all zero.
        ASSERT_EQ(hit, c.hit) << c.name;
        EXPECT_NEAR(out.nx, c.nx * 65536, 3) << c.name;
        EXPECT_NEAR(out.ny, c.ny * 65536, 3) << c.name;
        EXPECT_NEAR(out.nz, c.nz * 65536, 3) << c.name;
        EXPECT_NEAR(out.depth, c.depth * 65536, 2) << c.name;
    }
    // The face cases are exact.
    CollisionContact out;
    FixVec3 above = fv(-1, 0.5, -1);
    ASSERT_TRUE(coll_sphere_triangle(&above, FX_ONE, &T0, &T1, &T2, &out));
    EXPECT_EQ(out.ny, FX_ONE);
    EXPECT_EQ(out.depth, 32768);
    // A triangle of no area has no face to touch.
    FixVec3 line[3] = {fv(0, 0, 0), fv(1, 0, 0), fv(2, 0, 0)};
    FixVec3 on = fv(1, 0, 0);
    EXPECT_FALSE(coll_sphere_triangle(&on, FX_ONE, &line[0], &line[1], &line[2], &out));
}

struct SegmentCase
{
    const char* name;
    FixVec3 p1, q1, p2, q2;
    FixVec3 c1, c2;
};

TEST(CollisionPrimitives, ClosestPointsOfSegments)
{
    const SegmentCase cases[] = {
        {"crossing", fv(-1, 0, 0), fv(1, 0, 0), fv(0, 1, -1), fv(0, 1, 1), fv(0, 0, 0),
         fv(0, 1, 0)},
        {"parallel", fv(0, 0, 0), fv(0, 2, 0), fv(0.75, 0, 0), fv(0.75, 2, 0), fv(0, 0, 0),
         fv(0.75, 0, 0)},
        {"ends clamped", fv(0, 0, 0), fv(1, 0, 0), fv(2, 1, 0), fv(3, 1, 0), fv(1, 0, 0),
         fv(2, 1, 0)},
        {"point and segment", fv(0.5, 3, 0), fv(0.5, 3, 0), fv(0, 0, 0), fv(0, 4, 0), fv(0.5, 3, 0),
         fv(0, 3, 0)},
    };
    for (const SegmentCase& c : cases)
    {
        FixVec3 a, b;
        coll_segment_closest(&c.p1, &c.q1, &c.p2, &c.q2, &a, &b);
        EXPECT_EQ(a.x, c.c1.x) << c.name;
        EXPECT_EQ(a.y, c.c1.y) << c.name;
        EXPECT_EQ(a.z, c.c1.z) << c.name;
        EXPECT_EQ(b.x, c.c2.x) << c.name;
        EXPECT_EQ(b.y, c.c2.y) << c.name;
        EXPECT_EQ(b.z, c.c2.z) << c.name;
    }
}

TEST(CollisionPrimitives, CapsuleThroughAFace)
{
    fx_init_tables();
    // From 0.5 above to 0.375 below, radius 0.25: neither end sphere nor an
    // edge reaches as deep as the crossing, 0.25 + 0.375.
    FixVec3 p0 = fv(-1, 0.5, -1), p1 = fv(-1, -0.375, -1);
    CollisionContact out = {};
    ASSERT_TRUE(coll_swept_sphere_triangle(&p0, &p1, fx(0.25), &T0, &T1, &T2, &out));
    EXPECT_EQ(out.nx, 0);
    EXPECT_EQ(out.ny, FX_ONE);
    EXPECT_EQ(out.nz, 0);
    EXPECT_EQ(out.depth, fx(0.625));

    // A capsule lying across an edge, off the face: the edge gives the contact.
    FixVec3 e0 = fv(-4.25, -1, 0), e1 = fv(-4.25, 1, 0);
    ASSERT_TRUE(coll_swept_sphere_triangle(&e0, &e1, fx(0.5), &T0, &T1, &T2, &out));
    EXPECT_EQ(out.nx, -FX_ONE);
    EXPECT_EQ(out.depth, fx(0.25));
    // Well clear of the triangle: nothing.
    FixVec3 f0 = fv(-1, 2, -1), f1 = fv(-1, 3, -1);
    EXPECT_FALSE(coll_swept_sphere_triangle(&f0, &f1, fx(0.5), &T0, &T1, &T2, &out));
}

struct BoxRayCase
{
    const char* name;
    FixVec3 origin, dir;
    double limit;
    int hit;
    double entry;
};

TEST(CollisionPrimitives, RayAgainstBox)
{
    const FixVec3 lo = fv(-1, -1, -1), hi = fv(1, 1, 1);
    const BoxRayCase cases[] = {
        {"starts inside", fv(0, 0, 0), fv(1, 0, 0), 10, 1, 0},
        {"from outside", fv(-5, 0, 0), fv(1, 0, 0), 10, 1, 4},
        {"parallel, outside the slab", fv(-5, 2, 0), fv(1, 0, 0), 10, 0, 0},
        {"parallel, inside the slab", fv(-5, 0.5, 0), fv(1, 0, 0), 10, 1, 4},
        {"box behind", fv(5, 0, 0), fv(1, 0, 0), 10, 0, 0},
        {"box beyond the limit", fv(-5, 0, 0), fv(1, 0, 0), 3, 0, 0},
        {"diagonal", fv(-3, -3, 0), fv(1, 1, 0), 10, 1, 2},
    };
    for (const BoxRayCase& c : cases)
    {
        Fixed entry = -1;
        int hit = coll_ray_aabb(&c.origin, &c.dir, &lo, &hi, fx(c.limit), &entry);
        ASSERT_EQ(hit, c.hit) << c.name;
        EXPECT_EQ(entry, c.hit ? fx(c.entry) : -1) << c.name; // a miss writes nothing
    }
}

struct SimWorld : SimTest
{
    void TearDown() override
    {
        world_collision_free();
        SimTest::TearDown();
    }
};

// A triangle in y = 0 around the origin, in either winding.
const TestTri FLAT = {fv(-1, 0, -1), fv(-1, 0, 2), fv(2, 0, -1)};
const TestTri FLAT_REVERSED = {fv(-1, 0, -1), fv(2, 0, -1), fv(-1, 0, 2)};
// A face in the plane x = 0 through the origin.
const TestTri WALL = {fv(0, -1, -1), fv(0, 2, -1), fv(0, -1, 2)};

TEST_F(SimWorld, RayFindsTheNearestFaceFacingItsOrigin)
{
    const FixVec3 origin = fv(0, 5, 0), down = fv(0, -1, 0);
    for (const TestTri& t : {FLAT, FLAT_REVERSED})
    {
        ASSERT_TRUE(test_world_build(&g_world_collision, {t}));
        Fixed d = 0;
        FixVec3 n = {};
        ASSERT_TRUE(world_query_ray(&g_world_collision, &origin, &down, fx(10), &d, &n));
        EXPECT_EQ(d, fx(5));
        EXPECT_EQ(n.x, 0);
        EXPECT_EQ(n.y, FX_ONE);
        EXPECT_EQ(n.z, 0);
        // A hit exactly at the limit is not reported; one unit past it is.
        EXPECT_FALSE(world_query_ray(&g_world_collision, &origin, &down, fx(5), &d, &n));
        EXPECT_TRUE(world_query_ray(&g_world_collision, &origin, &down, fx(5) + 1, &d, &n));
        EXPECT_FALSE(world_query_ray(&g_world_collision, &origin, &down, 0, &d, &n));
        // Along the plane of the triangle nothing is hit.
        const FixVec3 side = fv(-5, 0, 0), along = fv(1, 0, 0);
        EXPECT_FALSE(world_query_ray(&g_world_collision, &side, &along, fx(10), &d, &n));
        world_collision_free();
    }

    // Two faces met at the same point and distance: the first found wins.
    const FixVec3 from = fv(-5, 5, 0), slant = fv(1, -1, 0);
    Fixed d;
    FixVec3 n;
    ASSERT_TRUE(test_world_build(&g_world_collision, {FLAT, WALL}));
    ASSERT_TRUE(world_query_ray(&g_world_collision, &from, &slant, fx(10), &d, &n));
    EXPECT_EQ(d, fx(5));
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, FX_ONE);
    world_collision_free();
    ASSERT_TRUE(test_world_build(&g_world_collision, {WALL, FLAT}));
    ASSERT_TRUE(world_query_ray(&g_world_collision, &from, &slant, fx(10), &d, &n));
    EXPECT_EQ(d, fx(5));
    EXPECT_EQ(n.x, -FX_ONE); // the wall, turned towards the origin
    EXPECT_EQ(n.y, 0);
}

TEST_F(SimWorld, UnloadedWorldFindsNothing)
{
    CollisionContact c[4];
    FixVec3 p = fv(0, 0, 0), q = fv(0, 1, 0), down = fv(0, -1, 0);
    Fixed d;
    FixVec3 n;
    EXPECT_EQ(world_query_sphere(&g_world_collision, &p, FX_ONE, c, 4), 0);
    EXPECT_EQ(world_query_capsule(&g_world_collision, &p, &q, FX_ONE, c, 4), 0);
    EXPECT_EQ(world_query_ray(&g_world_collision, &q, &down, fx(10), &d, &n), 0);
    // Filled but never committed: still no world.
    ASSERT_TRUE(test_world_build(&g_world_collision, {FLAT}));
    g_world_collision.loaded = 0;
    EXPECT_EQ(world_query_sphere(&g_world_collision, &p, FX_ONE, c, 4), 0);
}

TEST_F(SimWorld, TraversalTestsEachObjectOnceAndStopsAtFour)
{
    const FixVec3 centre = fv(0, 0.5, 0);
    CollisionContact c[4];
    ASSERT_TRUE(test_world_build(&g_world_collision, {FLAT}));
    EXPECT_EQ(world_query_sphere(&g_world_collision, &centre, FX_ONE, c, 4), 1);

    // A second node naming the same object: still one contact.
    WorldCollision& w = g_world_collision;
    CollisionNode* nodes = (CollisionNode*)calloc(2, sizeof(CollisionNode));
    nodes[0] = w.nodes[0];
    nodes[1] = w.nodes[0];
    nodes[1].escape = 2;
    free(w.nodes);
    w.nodes = nodes;
    w.node_count = 2;
    ASSERT_TRUE(world_collision_commit(&w, 1, 0));
    EXPECT_EQ(world_query_sphere(&w, &centre, FX_ONE, c, 4), 1);

    // A missed first node is left by its escape index: to the end of the
    // tree, or to the next node.
    nodes[0].box_min = fv(50, 50, 50);
    nodes[0].box_max = fv(60, 60, 60);
    nodes[0].escape = 2;
    ASSERT_TRUE(world_collision_commit(&w, 1, 0));
    EXPECT_EQ(world_query_sphere(&w, &centre, FX_ONE, c, 4), 0);
    nodes[0].escape = 1;
    ASSERT_TRUE(world_collision_commit(&w, 1, 0));
    EXPECT_EQ(world_query_sphere(&w, &centre, FX_ONE, c, 4), 1);
    world_collision_free();

    // Six faces under the sphere: four contacts at most.
    ASSERT_TRUE(test_world_build(&g_world_collision, {FLAT, FLAT, FLAT, FLAT, FLAT, FLAT}));
    EXPECT_EQ(world_query_sphere(&g_world_collision, &centre, FX_ONE, c, 4), 4);
    const FixVec3 top = fv(0, 0.5, 0), bottom = fv(0, 0.25, 0);
    EXPECT_EQ(world_query_capsule(&g_world_collision, &bottom, &top, FX_ONE, c, 4), 4);
}

TEST_F(SimWorld, ObjectNodesAndExtraTrianglesAreReached)
{
    const FixVec3 centre = fv(0, 0.5, 0);
    CollisionContact c[4];
    ASSERT_TRUE(test_world_build(&g_world_collision, {FLAT}));
    WorldCollision& w = g_world_collision;

    // The object through a second-level box: a box that misses hides it.
    w.object_nodes = (ObjectNode*)calloc(1, sizeof(ObjectNode));
    w.object_nodes[0] = {fv(-1, 0, -1), fv(2, 0, 2), 0, 1};
    w.object_node_count[0] = 1;
    ASSERT_TRUE(world_collision_commit(&w, 1, 1));
    EXPECT_EQ(world_query_sphere(&w, &centre, FX_ONE, c, 4), 1);
    w.object_nodes[0].box_min = fv(10, 0, 10);
    w.object_nodes[0].box_max = fv(11, 0, 11);
    EXPECT_EQ(world_query_sphere(&w, &centre, FX_ONE, c, 4), 0);

    // The same triangle named only by the node's extra list.
    w.nodes[0].object_count = 0;
    w.extra_triangles = (uint32_t*)calloc(1, sizeof(uint32_t));
    w.extra_count = 1;
    w.nodes[0].extra_count = 1;
    ASSERT_TRUE(world_collision_commit(&w, 1, 1));
    EXPECT_EQ(world_query_sphere(&w, &centre, FX_ONE, c, 4), 1);
    EXPECT_EQ(c[0].ny, FX_ONE);
}

struct BadIndex
{
    const char* name;
    void (*spoil)(WorldCollision* w);
};

TEST_F(SimWorld, BadIndexesAreRefusedWhenCommitted)
{
    const BadIndex cases[] = {
        {"vertex index past the vertices", [](WorldCollision* w) { w->triangles[2] = 3; }},
        {"escape to itself", [](WorldCollision* w) { w->nodes[0].escape = 0; }},
        {"escape backwards", [](WorldCollision* w) { w->nodes[0].escape = -5; }},
        {"node object past the object count", [](WorldCollision* w) { w->node_objects[0] = 1; }},
        {"node object entries past the list",
         [](WorldCollision* w) { w->nodes[0].object_count = 2; }},
        {"extra entries past the list", [](WorldCollision* w) { w->nodes[0].extra_count = 1; }},
        {"object range past the triangles", [](WorldCollision* w) { w->object_count_tris[0] = 2; }},
        {"more than 1024 objects", [](WorldCollision* w) { w->object_count = 1025; }},
        {"object nodes past their list",
         [](WorldCollision* w)
         {
             w->object_nodes = (ObjectNode*)calloc(1, sizeof(ObjectNode));
             w->object_node_count[0] = 2;
         }},
        {"object node triangles past the triangles",
         [](WorldCollision* w)
         {
             w->object_nodes = (ObjectNode*)calloc(1, sizeof(ObjectNode));
             w->object_nodes[0] = {fv(-1, 0, -1), fv(2, 0, 2), 1, 1};
             w->object_node_count[0] = 1;
         }},
    };
    const FixVec3 centre = fv(0, 0.5, 0);
    CollisionContact c[4];
    for (const BadIndex& b : cases)
    {
        ASSERT_TRUE(test_world_build(&g_world_collision, {FLAT})) << b.name;
        b.spoil(&g_world_collision);
        uint32_t object_nodes = g_world_collision.object_nodes ? 1 : 0;
        EXPECT_FALSE(world_collision_commit(&g_world_collision, 1, object_nodes)) << b.name;
        EXPECT_EQ(g_world_collision.loaded, 0) << b.name;
        EXPECT_EQ(world_query_sphere(&g_world_collision, &centre, FX_ONE, c, 4), 0) << b.name;
        world_collision_free();
    }
    // The extra list, with an entry past the triangles.
    ASSERT_TRUE(test_world_build(&g_world_collision, {FLAT}));
    g_world_collision.extra_triangles = (uint32_t*)calloc(1, sizeof(uint32_t));
    g_world_collision.extra_triangles[0] = 1;
    g_world_collision.extra_count = 1;
    EXPECT_FALSE(world_collision_commit(&g_world_collision, 1, 0));
}

TEST_F(SimWorld, FreeReleasesEverythingAndClears)
{
    ASSERT_TRUE(test_world_build(&g_world_collision, {FLAT}));
    WorldCollision& w = g_world_collision;
    w.aux_a[3] = malloc(64);
    w.aux_b[13] = malloc(64);
    w.storage = malloc(4096);
    w.object_nodes = (ObjectNode*)calloc(1, sizeof(ObjectNode));
    world_collision_free(); // the address sanitizer run reports anything left behind
    const WorldCollision zero = {};
    EXPECT_EQ(memcmp(&w, &zero, sizeof(zero)), 0);
    const FixVec3 centre = fv(0, 0.5, 0);
    CollisionContact c[4];
    EXPECT_EQ(world_query_sphere(&w, &centre, FX_ONE, c, 4), 0);
}

} // namespace
