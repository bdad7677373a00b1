// Ray queries against a hand-built triangle world and mesh slots: the
// triangle test's rules, nearest hits and misses, the alpha test, the BVH's
// cells and variants, and the occluder cache answering a shadow ray again.
#include <gtest/gtest.h>

#include "tests/render3d/ray_world.h"

namespace
{

struct RayQueryTest : ::testing::Test
{
    TestWorld world;
    void SetUp() override
    {
        ray_test_reset();
    }
    void TearDown() override
    {
        ray_test_reset();
    }
};

const Vec3f Z = {0, 0, 1};

// A unit right triangle in the plane z = 5 facing -z (towards an origin at z = 0).
RayTriangle facing_triangle(uint8_t flags = 0)
{
    Vec3f a = v3(0, 0, 5), b = v3(0, 1, 5), c = v3(1, 0, 5);
    return RayTriangle{a, v3_sub(b, a), v3_sub(c, a), v3(0, 0, -1), 0, flags, 255};
}

TEST_F(RayQueryTest, TriangleTestFollowsItsRules)
{
    struct Case
    {
        const char* what;
        Vec3f origin, dir;
        float tmax;
        uint8_t flags;
        int cull;
        int hits;
    };
    const Case cases[] = {
        {"inside, front face", v3(0.25f, 0.25f, 0), Z, 100, 0, 1, 1},
        {"on the hypotenuse (a + b = det)", v3(0.5f, 0.5f, 0), Z, 100, 0, 1, 1},
        {"on a corner", v3(0, 0, 0), Z, 100, 0, 1, 1},
        {"just outside", v3(0.51f, 0.51f, 0), Z, 100, 0, 1, 0},
        {"behind the origin", v3(0.25f, 0.25f, 10), Z, 100, 0, 1, 0},
        {"beyond tmax", v3(0.25f, 0.25f, 0), Z, 5, 0, 1, 0},
        {"at distance 1e-4 or less", v3(0.25f, 0.25f, 4.99995f), Z, 100, 0, 1, 0},
        {"never-hit flag", v3(0.25f, 0.25f, 0), Z, 100, RAYTRI_NEVER_HIT, 1, 0},
        {"back face culled", v3(0.25f, 0.25f, 10), v3(0, 0, -1), 100, 0, 1, 0},
        {"back face without cull", v3(0.25f, 0.25f, 10), v3(0, 0, -1), 100, 0, 0, 1},
        {"back face of an alpha-tested triangle", v3(0.25f, 0.25f, 10), v3(0, 0, -1), 100,
         RAYTRI_ALPHA_TEST, 1, 1},
        {"edge-on", v3(0.25f, -1, 5), v3(0, 1, 0), 100, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        RayTriangle tri = facing_triangle(c.flags);
        float t = 0, u = 0, v = 0;
        EXPECT_EQ(ray_intersect_triangle(c.origin, c.dir, c.tmax, &tri, c.cull, &t, &u, &v), c.hits)
            << c.what;
    }
    // A hit reports distance and barycentrics.
    RayTriangle tri = facing_triangle();
    float t, u, v;
    ASSERT_EQ(ray_intersect_triangle(v3(0.25f, 0.5f, 1), Z, 100, &tri, 1, &t, &u, &v), 1);
    EXPECT_NEAR(t, 4.0f, 1e-5f);
    EXPECT_NEAR(u, 0.5f, 1e-6f);  // towards vertex 1 (0, 1)
    EXPECT_NEAR(v, 0.25f, 1e-6f); // towards vertex 2 (1, 0)
}

TEST_F(RayQueryTest, NoWorldNoHit)
{
    world.quad(v3(-1, -1, 5), v3(-1, 1, 5), v3(1, 1, 5), v3(1, -1, 5), 0);
    world.install();
    g_ray_world_mesh.ready = 0;
    RayHit hit = {};
    hit.hit = 7;
    EXPECT_EQ(ray_trace_closest(v3(0, 0, 0), Z, 100, &hit), 0);
    EXPECT_EQ(hit.hit, 0);
    EXPECT_EQ(ray_trace_shadow(v3(0, 0, 0), Z, 100), 0);
    EXPECT_EQ(ray_trace_cached(nullptr, &Z, 100, nullptr), 0);
}

TEST_F(RayQueryTest, ClosestHitIsTheNearestAndFillsTheRecord)
{
    // Far quad at z = 10 (material 3), near quad at z = 6 over x 0..2 only.
    world.quad(v3(-4, -4, 10), v3(-4, 4, 10), v3(4, 4, 10), v3(4, -4, 10), 3);
    world.quad(v3(0, -1, 6), v3(0, 1, 6), v3(2, 1, 6), v3(2, -1, 6), 4, 1.0f, 0, 77);
    world.install();

    RayHit hit = {};
    ASSERT_EQ(ray_trace_closest(v3(-2, 0, 0), Z, 100, &hit), 1);
    EXPECT_EQ(hit.hit, 1);
    EXPECT_FLOAT_EQ(hit.t, 10.0f);
    EXPECT_EQ(hit.material, 3);
    EXPECT_EQ(hit.alpha, 255);
    EXPECT_EQ(hit.colour_key, -1);

    hit = {};
    ASSERT_EQ(ray_trace_closest(v3(1, 0.5f, 0), Z, 100, &hit), 1);
    EXPECT_FLOAT_EQ(hit.t, 6.0f);
    EXPECT_EQ(hit.material, 4);
    EXPECT_EQ(hit.alpha, 77);
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-6f);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-6f);
    EXPECT_NEAR(hit.point.z, 6.0f, 1e-6f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);
    EXPECT_NEAR(hit.face_normal.z, -1.0f, 1e-6f);
    // The quad spans x 0..2 and y -1..1 with uv (0,0) at (0,-1) and (1,1) at (2,1).
    EXPECT_NEAR(hit.uv[0], 0.75f, 1e-5f); // along y
    EXPECT_NEAR(hit.uv[1], 0.5f, 1e-5f);  // along x
    EXPECT_FLOAT_EQ(hit.direction.z, 1.0f);
    EXPECT_FLOAT_EQ(hit.tangent.y, -1.0f);
    EXPECT_EQ(hit.has_tangent, 0);

    // A ray past both quads misses; tmax before the far quad misses it too.
    hit = {};
    EXPECT_EQ(ray_trace_closest(v3(-2, 0, 0), v3(0, 0, -1), 100, &hit), 0);
    EXPECT_EQ(hit.hit, 0);
    EXPECT_EQ(ray_trace_closest(v3(-2, 0, 0), Z, 9.5f, &hit), 0);
}

TEST_F(RayQueryTest, AnyHitQueriesSkipNonOccludersAndReportMinusOne)
{
    world.quad(v3(-1, -1, 5), v3(-1, 1, 5), v3(1, 1, 5), v3(1, -1, 5), 0, 1.0f, RAYTRI_NO_OCCLUDE1);
    world.install();
    RayHit hit = {};
    EXPECT_EQ(ray_trace_closest(v3(0, 0, 0), Z, 100, &hit), 1); // seen
    EXPECT_EQ(ray_trace_shadow(v3(0, 0, 0), Z, 100), 0);        // but casts no shadow

    g_ray_world_mesh.triangles[0].flags = 0;
    g_ray_world_mesh.triangles[1].flags = 0;
    RayQuery q;
    ray_query_begin(&q, v3(0.2f, -0.5f, 0), Z, 100, nullptr, 1, 0);
    EXPECT_EQ(ray_bvh_traverse(&q, g_ray_bvh), 1);
    EXPECT_EQ(q.t, -1.0f);
    // A zero direction component gives an inverse of 1e7.
    EXPECT_FLOAT_EQ(q.inv_dir.x, 1e7f);
    EXPECT_FLOAT_EQ(q.inv_dir.z, 1.0f);
}

TEST_F(RayQueryTest, AlphaTestDropsTransparentHits)
{
    // Material 1: alpha 0, no key: never hit. Material 2: keyed texture, its
    // left half (u < 0.5) the key colour 9. Id 10000: opaque.
    g_materials.alpha[1] = 0;
    g_materials.color_key[2] = 9;
    g_materials.texture[2] = 0;
    TextureSlot& s = g_tex_albedo.slots[0];
    s.width = s.height = 16;
    s.pixels = (uint8_t*)calloc(256, 1);
    s.name = strdup("KEYED.RAW");
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 8; x++)
            s.pixels[y * 16 + x] = 9;
    world.quad(v3(-1, -1, 5), v3(1, -1, 5), v3(1, 1, 5), v3(-1, 1, 5), 1, 1.0f, RAYTRI_ALPHA_TEST);
    world.quad(v3(-1, -1, 7), v3(1, -1, 7), v3(1, 1, 7), v3(-1, 1, 7), 2, 1.0f, RAYTRI_ALPHA_TEST);
    world.quad(v3(-1, -1, 9), v3(1, -1, 9), v3(1, 1, 9), v3(-1, 1, 9), 10000, 1.0f,
               RAYTRI_ALPHA_TEST, 12);
    world.install();

    // Quad 2's uv u runs along x: x = -0.5 is u = 0.25 (key), x = 0.5 is u = 0.75.
    RayHit hit = {};
    ASSERT_EQ(ray_trace_closest(v3(-0.5f, 0.1f, 0), Z, 100, &hit), 1);
    EXPECT_FLOAT_EQ(hit.t, 9.0f) << "material alpha 0 and the key colour let the ray through";
    EXPECT_EQ(hit.alpha, 255) << "id 10000 reports alpha 255";
    hit = {};
    ASSERT_EQ(ray_trace_closest(v3(0.5f, 0.1f, 0), Z, 100, &hit), 1);
    EXPECT_FLOAT_EQ(hit.t, 7.0f);
    EXPECT_EQ(hit.colour_key, 9);
    EXPECT_EQ(hit.alpha, 9) << "a keyed hit reports the key byte";
}

TEST_F(RayQueryTest, AlphaTestReadsAnObjectsTexturesOnlyInsideTheirArrays)
{
    // A world-scoped material whose table names a material without a name
    // falls back to the object's own texture of that id: buffer 3 is all key
    // colour. Id 40 is inside the texture count (900) but past the 32 buffers.
    static ModelMaterialEntry table[2] = {{0, 0, 3, 0}, {0, 0, 40, 0}};
    g_materials.color_key[3] = 9;
    g_materials.color_key[40] = 9;
    uint8_t keyed[16];
    memset(keyed, 9, sizeof(keyed));
    g_world_scene.object_count = 1;
    ModelRecord& m = g_world_scene.objects[0].model;
    memset(&m, 0, sizeof(m));
    m.materials = table;
    m.textures[3] = keyed;
    m.texture_table[3] = 4;
    m.texture_count = 900;
    world.quad(v3(-1, -1, 5), v3(1, -1, 5), v3(1, 1, 5), v3(-1, 1, 5), (int16_t)~0, 1.0f,
               RAYTRI_ALPHA_TEST);
    world.quad(v3(-1, -1, 5), v3(1, -1, 5), v3(1, 1, 5), v3(-1, 1, 5), (int16_t)~1, 1.0f,
               RAYTRI_ALPHA_TEST);
    world.install();
    uint8_t alpha = 0;
    int16_t key = 0;
    EXPECT_EQ(ray_alpha_test(0, 0.2f, 0.2f, &alpha, &key), 1) << "object texture 3 shows the key";
    EXPECT_EQ(alpha, 9);
    EXPECT_EQ(key, 9);
    EXPECT_EQ(ray_alpha_test(2, 0.2f, 0.2f, &alpha, &key), 0) << "no buffer 40: opaque";
    m.materials = nullptr;
    memset(&m, 0, sizeof(m));
    g_world_scene.object_count = 0;
}

// Two zones sharing cell 1: cells 0 and 1 hold one quad each, cell 1 also
// has a coarse variant that only the cached trace uses.
TEST_F(RayQueryTest, ZonesCellsBoxesAndVariants)
{
    world.quad(v3(-1, -1, 5), v3(-1, 1, 5), v3(1, 1, 5), v3(1, -1, 5), 1); // tris 0, 1: cell 0
    world.quad(v3(9, -1, 5), v3(9, 1, 5), v3(11, 1, 5), v3(11, -1, 5), 2); // tris 2, 3: cell 1
    world.quad(v3(9, -1, 3), v3(9, 1, 3), v3(11, 1, 3), v3(11, -1, 3),
               3); // tris 4, 5: cell 1 variant 2
    world.install();
    RayBvh* b = g_ray_bvh;
    world.zones.assign(2, RayZone{});
    world.zones[0].first_cell_ref = 0;
    world.zones[0].cell_ref_count = 2;
    world.zones[1].first_cell_ref = 2;
    world.zones[1].cell_ref_count = 1;
    world.refs = {0, 1, 1};
    b->zones = world.zones.data();
    b->zone_count = 2;
    b->cell_refs = world.refs.data();
    b->cell_ref_count = 3;
    b->cell_count = 2;
    b->cell_tri_start[0] = 0;
    b->cell_tri_count[0] = 2;
    b->cell_tri_start[1] = 2;
    b->cell_tri_count[1] = 2;
    b->variant_start[1 * 3 + 2] = 4;
    b->variant_count[1 * 3 + 2] = 2;
    g_ray_cell_boxes[0] = {v3(-1, -1, 5), v3(1, 1, 5)};
    g_ray_cell_boxes[1] = {v3(9, -1, 5), v3(11, 1, 5)};
    g_ray_cell_shadow[1] = 1;

    RayHit hit = {};
    ASSERT_EQ(ray_trace_closest(v3(0, 0, 0), Z, 100, &hit), 1);
    EXPECT_EQ(hit.material, 1);
    hit = {};
    ASSERT_EQ(ray_trace_closest(v3(10, 0, 0), Z, 100, &hit), 1);
    EXPECT_EQ(hit.material, 2) << "variant 0 uses the cell's own range";
    hit = {};
    Vec3f o = v3(10, 0, 0);
    ASSERT_EQ(ray_trace_cached(&o, &Z, 100, &hit), 1);
    EXPECT_EQ(hit.material, 3) << "the cached trace takes variant 2";
    EXPECT_FLOAT_EQ(hit.t, 3.0f);

    // Cell 0's box is tested (its zone lists two cells): a box moved away
    // hides the cell from a ray that would hit its triangles.
    g_ray_cell_boxes[0] = {v3(50, 50, 5), v3(51, 51, 5)};
    hit = {};
    EXPECT_EQ(ray_trace_closest(v3(0, 0, 0), Z, 100, &hit), 0);
    // Shadow flag 0 hides cell 0 from shadow rays only.
    g_ray_cell_boxes[0] = {v3(-1, -1, 5), v3(1, 1, 5)};
    g_ray_cell_shadow[0] = 0;
    EXPECT_EQ(ray_trace_closest(v3(0, 0, 0), Z, 100, &hit), 1);
    EXPECT_EQ(ray_trace_shadow(v3(0, 0, 0), Z, 100), 0);
    EXPECT_EQ(ray_trace_shadow(v3(10, 0, 0), Z, 100), 1);
}

TEST_F(RayQueryTest, OccluderCacheAnswersAgainUntilTheSceneChanges)
{
    world.quad(v3(-1, -1, 5), v3(-1, 1, 5), v3(1, 1, 5), v3(1, -1, 5), 0);
    world.install();
    const Vec3f o = v3(0.3f, 0.2f, 0);
    int32_t dir_slot = -5, hash_slot = -5;
    EXPECT_EQ(ray_occlusion_cached(o, Z, 20, &dir_slot, &hash_slot), 0); // empty cache
    EXPECT_GE(hash_slot, 1);
    EXPECT_LE(hash_slot, 15);
    EXPECT_GE(dir_slot, 0);
    EXPECT_LT(dir_slot, 64);

    ASSERT_EQ(ray_trace_shadow(o, Z, 20), 1);
    OccluderCache* c = ray_occluder_cache();
    int32_t blocker = c->slots[hash_slot][0];
    EXPECT_TRUE(blocker == 0 || blocker == 1);
    EXPECT_EQ(c->directions[dir_slot], blocker);

    // With the BVH emptied only the cache can answer: it still does.
    g_ray_bvh->zone_count = 0;
    EXPECT_EQ(ray_trace_shadow(o, Z, 20), 1);
    // A new scene generation empties the cache before the lookup.
    g_ray_scene_gen++;
    EXPECT_EQ(ray_trace_shadow(o, Z, 20), 0);
    EXPECT_EQ(c->slots[hash_slot][0], -1);
    EXPECT_EQ(c->directions[dir_slot], -1);

    // Long rays share slot 0.
    EXPECT_EQ(ray_occlusion_cached(o, Z, 5000, &dir_slot, &hash_slot), 0);
    EXPECT_EQ(hash_slot, 0);
    EXPECT_EQ(ray_occlusion_cached(v3(40, -7, 3), v3(0, 1, 0), 9000, &dir_slot, &hash_slot), 0);
    EXPECT_EQ(hash_slot, 0);
}

TEST_F(RayQueryTest, WorldOcclusionSeesTheWorldAndRemembersItsOccluder)
{
    world.quad(v3(-1, -1, 5), v3(-1, 1, 5), v3(1, 1, 5), v3(1, -1, 5), 0);
    world.install();
    const Vec3f o = v3(0.3f, 0.2f, 0);
    EXPECT_EQ(ray_world_occluded(o, Z, 4.9f), 0) << "the wall lies beyond tmax";
    EXPECT_EQ(ray_world_occluded(v3(3, 0, 0), Z, 20), 0) << "beside the wall";
    ASSERT_EQ(ray_world_occluded(o, Z, 20), 1);
    // With the BVH emptied only the cache can answer: it still does.
    g_ray_bvh->zone_count = 0;
    EXPECT_EQ(ray_world_occluded(o, Z, 20), 1);
}

TEST_F(RayQueryTest, CacheMovesASecondHitToTheFront)
{
    world.quad(v3(-1, -1, 5), v3(-1, 1, 5), v3(1, 1, 5), v3(1, -1, 5), 0);
    world.install();
    const Vec3f o = v3(0.5f, -0.5f, 0); // inside triangle 1 only
    int32_t ds, hs;
    ray_occlusion_cached(o, Z, 20, &ds, &hs);
    ray_cache_store(ds, hs, 1);
    ray_cache_store(ds, hs, 0); // 0 first, 1 second
    OccluderCache* c = ray_occluder_cache();
    c->directions[ds] = -1;
    ASSERT_EQ(c->slots[hs][0], 0);
    ASSERT_EQ(c->slots[hs][1], 1);
    EXPECT_EQ(ray_occlusion_cached(o, Z, 20, &ds, &hs), 1);
    EXPECT_EQ(c->slots[hs][0], 1);
    EXPECT_EQ(c->slots[hs][1], 0);
    EXPECT_EQ(ray_occlusion_try(o, Z, 20, -1), 0);
    EXPECT_EQ(ray_occlusion_try(o, Z, 20, 1 | 0x40000000), 0);
    EXPECT_EQ(ray_occlusion_try(o, Z, 20, 2), 0); // past the triangle count
}

TEST_F(RayQueryTest, MeshSlotsAnswerTracesBesideTheWorld)
{
    // World quad at z = 10, mesh-slot triangle at z = 4 (seen from both sides).
    world.quad(v3(-4, -4, 10), v3(-4, 4, 10), v3(4, 4, 10), v3(4, -4, 10), 5);
    world.install();
    TestPool pool;
    pool.tri(v3(-1, -1, 4), v3(1, -1, 4), v3(-1, 1, 4), v3(0.5f, 0.25f, 1.0f), 1.5f);
    for (int i = 0; i < 300; i++) // push the hit triangle's index past 255
        pool.tri(v3(100, 100, 100), v3(101, 100, 100), v3(100, 101, 100), v3(0, 0, 0), 0);
    pool.tri(v3(-1, -1, 2), v3(1, -1, 2), v3(-1, 1, 2), v3(1, 1, 1), -3.0f); // triangle 301
    pool.install();
    g_raymesh.statics[0].nodes[0].count = 301; // triangle 301 in node 1
    g_raymesh.statics[0].nodes[1] = g_raymesh.statics[0].nodes[0];
    g_raymesh.statics[0].nodes[1].first = 301;
    g_raymesh.statics[0].nodes[1].count = 1;
    g_raymesh.statics[0].node_count = 2;

    RayHit hit = {};
    ASSERT_EQ(ray_trace_closest(v3(-0.5f, -0.5f, 0), Z, 100, &hit), 1);
    EXPECT_FLOAT_EQ(hit.t, 2.0f);
    EXPECT_EQ(hit.mesh_surface, 1);
    EXPECT_EQ(hit.material, 0);
    EXPECT_EQ(hit.alpha, 255);
    EXPECT_EQ(hit.triangle, 301u);
    EXPECT_FLOAT_EQ(hit.uv[0], 45.0f / 256.0f); // 301 & 255 = 45
    EXPECT_FLOAT_EQ(hit.uv[1], 0.0f);           // scalar -3 clamps to 0
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);    // turned towards the ray
    EXPECT_EQ(hit.has_tangent, 1);

    // From behind: the node of triangle 301 emptied, triangle 0 at z = 4 is hit
    // from its other side with its normal turned to face the ray again.
    g_raymesh.statics[0].nodes[1].count = 0;
    hit = {};
    ASSERT_EQ(ray_trace_closest(v3(-0.5f, -0.5f, 8), v3(0, 0, -1), 100, &hit), 1);
    EXPECT_FLOAT_EQ(hit.t, 4.0f);
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-6f);
    EXPECT_NEAR(hit.mesh_colour.x, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(hit.mesh_scalar, 1.0f); // 1.5 clamps to 1

    // Past the mesh slots the world is hit; the slots still cast shadows.
    hit = {};
    ASSERT_EQ(ray_trace_closest(v3(3, 3, 0), Z, 100, &hit), 1);
    EXPECT_EQ(hit.mesh_surface, 0);
    EXPECT_EQ(hit.material, 5);
    g_ray_world_mesh.ready = 0;
    EXPECT_EQ(ray_trace_shadow(v3(-0.5f, -0.5f, 0), Z, 100), 1);
    EXPECT_EQ(ray_trace_shadow(v3(-0.5f, -0.5f, 0), Z, 3.9f), 0);
}

TEST_F(RayQueryTest, MeshSlotEdgeCases)
{
    EXPECT_EQ(raymesh_find_slot(-1), nullptr); // uninitialised
    raymesh_init();
    EXPECT_EQ(raymesh_find_slot(-1), nullptr) << "free slots carry id -1 but are not registered";
    EXPECT_EQ(g_raymesh.capacity, 2400);
    EXPECT_FLOAT_EQ(g_raymesh.shading_defaults[1], 0.0115f);
    raymesh_free_slot(-1);
    EXPECT_EQ(g_raymesh.generation, 1) << "freeing an id nobody holds frees nothing";

    RayMeshInstance& s = g_raymesh.instances[3];
    s.registered = 1;
    s.id = 42;
    s.nodes = (RayMeshNode*)calloc(2, sizeof(RayMeshNode));
    s.mesh[0] = malloc(16);
    EXPECT_EQ(raymesh_find_slot(42), &s);
    raymesh_free_slot(42);
    EXPECT_EQ(g_raymesh.generation, 2);
    EXPECT_EQ(s.id, -1);
    EXPECT_EQ(s.nodes, nullptr);
    EXPECT_EQ(raymesh_find_slot(42), nullptr);
    raymesh_free_slot(42);
    EXPECT_EQ(g_raymesh.generation, 2);

    // Pool box: tmax at or below its entry distance sees nothing.
    raymesh_free_all();
    TestPool pool;
    pool.tri(v3(-1, -1, 4), v3(1, -1, 4), v3(-1, 1, 4), v3(1, 1, 1), 0);
    pool.install();
    RayHit hit = {};
    EXPECT_EQ(raymesh_trace(v3(-0.5f, -0.5f, 0), Z, 4.0f, &hit), 0);
    EXPECT_EQ(raymesh_trace(v3(-0.5f, -0.5f, 0), Z, 4.01f, &hit), 1);
    EXPECT_EQ(raymesh_trace(v3(-0.5f, -0.5f, 0), v3(1, 0, 0), 100, nullptr), 0); // edge-on plane
    g_raymesh.counters[1] = 0;
    EXPECT_EQ(raymesh_trace(v3(-0.5f, -0.5f, 0), Z, 100, &hit), 0);
    EXPECT_EQ(raymesh_occluded(v3(-0.5f, -0.5f, 0), Z, 100), 0);
}

} // namespace
