// Fog volumes and cone shafts: what the compile keeps, its change check and
// log line, and the per-ray fog over a colour.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "platform/console.h"
#include "render3d/fog.h"
#include "render3d/jit.h"
#include "render3d/ray_sample.h"
#include "simulation/scene.h"
#include "tests/render3d/ray_world.h"

namespace
{

// Fixture for the fog tests. Each test starts from cleared ray-test state, fresh fx tables and a
// new JIT arena, and is skipped when no executable memory is available. The scene is
// heap-allocated here and deleted in TearDown.
struct FogTest : ::testing::Test
{
    WorldScene* scene = new WorldScene();
    void SetUp() override
    {
        ray_test_reset();
        fx_init_tables();
        jit_arena_release();
        g_ray_jit_enabled = 1;
        if (!jit_arena_create())
            GTEST_SKIP() << "no executable memory";
        // The cache is reset before the empty compile so that the first compile in a test is not
        // compared against a scene left over from an earlier test.
        fog_reset_cache();
        fog_compile_scene(nullptr);
        console_reset("fog");
    }
    void TearDown() override
    {
        fog_reset_cache();
        fog_compile_scene(nullptr);
        jit_arena_release();
        ray_test_reset();
        delete scene;
    }
    // Converts world units to 16.16 fixed point by multiplying by 65536, so a half-size of 1
    // becomes 65536 and 0.25 becomes 16384. The same half-size is used on all three axes. The
    // record is zeroed first because the change check hashes every byte, unread fields included.
    FogVolume& fog(float cx, float cy, float cz, float h, float density, int16_t type)
    {
        FogVolume& f = scene->fog[scene->fog_count++];
        memset(&f, 0, sizeof(f));
        f.cx = (Fixed)(cx * 65536);
        f.cy = (Fixed)(cy * 65536);
        f.cz = (Fixed)(cz * 65536);
        f.hx = f.hy = f.hz = (Fixed)(h * 65536);
        f.density = (Fixed)(density * 65536);
        f.type = type;
        f.enabled = 1;
        return f;
    }
    // Places a spot light at y 5 pointing straight down, with the inner angle set to half the
    // cone. The cosines are given directly in 16.16.
    SceneLight& spot(int32_t range, uint8_t cone, uint8_t shaft)
    {
        SceneLight& l = scene->lights[scene->light_count++];
        memset(&l, 0, sizeof(l));
        l.y = 5 * 65536;
        l.range = range;
        l.cone_angle = cone;
        l.inner_angle = cone / 2;
        l.shaft = shaft;
        l.direction = {0, -65536, 0};
        l.cos_inner = 62000;
        l.cos_outer = 56756; // 30 degrees
        return l;
    }
    // Returns the newest console line, or an empty string when the console holds none.
    std::string last_line()
    {
        char lines[CONSOLE_LINES][CONSOLE_LINE_CHARS];
        int n = console_copy_lines(lines);
        return n ? lines[n - 1] : "";
    }
};

// Of the five volumes, the disabled one, the one with zero density and the one only 0.001 tall are
// dropped. That leaves types 1 and 7. The type-7 volume is centred at y 4 with half-size 2, so its
// max y is 6, which is also the top of the union box.
TEST_F(FogTest, CompileKeepsUsableVolumesWithTheirTypeColours)
{
    fog(0, 0, 0, 1, 0.5f, 1);
    fog(5, 0, 0, 1, 0.5f, 0).enabled = 0;
    fog(5, 0, 0, 1, 0, 2);
    FogVolume& thin = fog(5, 0, 0, 1, 1, 2);
    thin.hy = 65; // 0.001
    fog(0, 4, 0, 2, 0.25f, 7);
    fog_compile_scene(scene);
    ASSERT_EQ(g_fog_volume_count, 2);
    EXPECT_FLOAT_EQ(g_fog_volumes[0].colour[0], 0.95f);
    EXPECT_FLOAT_EQ(g_fog_volumes[0].colour[1], 0.22f);
    EXPECT_FLOAT_EQ(g_fog_volumes[0].min[0], -1.0f);
    EXPECT_FLOAT_EQ(g_fog_volumes[1].colour[0], 200 / 252.0f);
    EXPECT_FLOAT_EQ(g_fog_volumes[1].max[1], 6.0f);
    EXPECT_FLOAT_EQ(g_fog_volumes[1].density, 0.25f);
    EXPECT_EQ(g_fog_test_box_count, 2);
    EXPECT_FLOAT_EQ(g_fog_test_boxes[1].v[7], 1000000.0f);
    EXPECT_FLOAT_EQ(g_fog_union_box.v[4 + 1], 6.0f);
    EXPECT_EQ(last_line(), "[FOGVOL] JIT Raytracer shader compiled: 2 fog volumes, 0 cone s");
    EXPECT_EQ(g_jit_fog_count, 2);
}

// A rebuild would overwrite the planted density of 9 with the scene's 0.5. Seeing 9 survive
// therefore shows the second compile was skipped, and seeing 0.5 return shows a rebuild happened.
TEST_F(FogTest, UnchangedSceneIsNotRebuiltAndOneByteIs)
{
    fog(0, 0, 0, 1, 0.5f, 1);
    fog_compile_scene(scene);
    g_fog_volumes[0].density = 9.0f; // a mark a rebuild would overwrite
    fog_compile_scene(scene);
    EXPECT_EQ(g_fog_volumes[0].density, 9.0f);
    scene->fog[0].unread1 = 1; // any byte of the record counts
    fog_compile_scene(scene);
    EXPECT_EQ(g_fog_volumes[0].density, 0.5f);
    g_fog_volumes[0].density = 9.0f;
    spot(10, 40, 0).z = 1; // a light changes the hash too
    fog_compile_scene(scene);
    EXPECT_EQ(g_fog_volumes[0].density, 0.5f);
    EXPECT_EQ(g_fog_shaft_count, 1);
}

// Only spots with a range, a non-zero cone and a shaft byte other than 1 yield a shaft, so two of
// the five lights count. A shaft byte of 128 scales the intensity by 127/254, which is half.
TEST_F(FogTest, ShaftsFromSpotLights)
{
    spot(10, 40, 0); // full strength, white by its type
    spot(10, 40, 1); // no shaft
    spot(0, 40, 0);  // no range
    spot(10, 0, 0);  // omni
    SceneLight& half = spot(80, 40, 128);
    half.r = 255;
    half.type = 3;
    fog_compile_scene(scene);
    ASSERT_EQ(g_fog_shaft_count, 2);
    EXPECT_FLOAT_EQ(g_fog_shafts[0].intensity, 1.45f);
    EXPECT_FLOAT_EQ(g_fog_shafts[0].colour.y, 0.92f);
    EXPECT_FLOAT_EQ(g_fog_shafts[0].axis.y, -1.0f);
    EXPECT_FLOAT_EQ(g_fog_shaft_length[0], 10.0f); // no world to shorten it
    EXPECT_FLOAT_EQ(g_fog_shafts[1].intensity, 1.45f * 127.0f / 254.0f);
    EXPECT_FLOAT_EQ(g_fog_shafts[1].colour.x, 1.0f);
    EXPECT_FLOAT_EQ(g_fog_shafts[1].colour.y, 0.0f); // bytes win over the type
    EXPECT_FLOAT_EQ(g_fog_shaft_length[1], 40.0f);
    // Box of shaft 0: apex (0, 5, 0), pointing down 10 with a 30-degree cone.
    EXPECT_NEAR(g_fog_shaft_box[0].v[1], 5.0f - 10.0f - 0.05f, 1e-4f);
    // The box top is the apex y of 5 plus a 0.05 margin, and its bottom is 10 below the apex, less
    // the same margin.
    EXPECT_NEAR(g_fog_shaft_box[0].v[4 + 1], 5.0f + 0.05f, 1e-4f);
    // The x extent is the cap radius, sin 30 × 10 = 5, plus the 0.05 margin.
    EXPECT_NEAR(g_fog_shaft_box[0].v[4 + 0], 5.0f + 0.05f, 1e-3f); // cap radius sin 30 x 10
    EXPECT_FLOAT_EQ(g_fog_shaft_box[0].v[7], 40.0f);
    EXPECT_EQ(last_line(), "[FOGVOL] JIT Raytracer shader compiled: 0 fog volumes, 2 cone s");

    // 65 capable lights: 64 shafts. 32 fog volumes: no shaft box in the list.
    scene->light_count = 0;
    for (int i = 0; i < 65; i++)
        spot(10, 40, 0);
    for (int i = 0; i < 32; i++)
        fog((float)i, 0, 0, 0.4f, 1, 0);
    fog_compile_scene(scene);
    EXPECT_EQ(g_fog_shaft_count, 64);
    EXPECT_EQ(g_fog_volume_count, 32);
    EXPECT_EQ(g_fog_test_box_count, 32);
    EXPECT_FLOAT_EQ(g_fog_test_boxes[31].v[7], 1000000.0f);
}

// With a density of 500 the type-3 volume saturates a ray to its own colour. The box spans z 4 to
// 6, so a ray stopping at 3.9 never enters it while one stopping at 4.5 does. A mask of 0, or one
// with only bit 1 set, leaves the colour untouched.
TEST_F(FogTest, DenseFogTakesTheInScatterColour)
{
    fog(0, 0, 5, 1, 500, 3);
    fog_compile_scene(scene);
    const struct
    {
        const char* what;
        Vec3f o, d;
        float dist;
        uint32_t mask;
        int fogged;
    } cases[] = {
        {"through the box", v3(0, 0, 0), v3(0, 0, 1), 100, 0xFFFFFFFFu, 1},
        {"stops inside", v3(0, 0, 0), v3(0, 0, 1), 4.5f, 0xFFFFFFFFu, 1},
        {"stops before", v3(0, 0, 0), v3(0, 0, 1), 3.9f, 0xFFFFFFFFu, 0},
        {"beside", v3(3, 0, 0), v3(0, 0, 1), 100, 0xFFFFFFFFu, 0},
        {"mask 0", v3(0, 0, 0), v3(0, 0, 1), 100, 0, 0},
        {"other bit only", v3(0, 0, 0), v3(0, 0, 1), 100, 2, 0},
    };
    for (const auto& c : cases)
    {
        Vec3f col = v3(1, 1, 1);
        fog_apply(c.o, c.d, c.dist, &col, c.mask);
        if (c.fogged)
        {
            // No lights, no sun, no shafts: the fog's own colour, type 3.
            EXPECT_NEAR(col.x, 0.2f, 1e-5f) << c.what;
            EXPECT_NEAR(col.y, 0.5f, 1e-5f) << c.what;
            EXPECT_NEAR(col.z, 0.95f, 1e-5f) << c.what;
        }
        else
        {
            EXPECT_EQ(col.x, 1.0f) << c.what;
            EXPECT_EQ(col.z, 1.0f) << c.what;
        }
    }
    // The emitted routine gives the same as the C pass for these rays.
    ASSERT_NE(g_fog_routine, nullptr);
    // The routine takes no mask, so only the full-mask cases are compared. memcmp demands bitwise
    // equality rather than closeness.
    for (const auto& c : cases)
    {
        if (c.mask != 0xFFFFFFFFu)
            continue;
        Vec3f a = v3(1, 1, 1), b = a;
        fog_apply(c.o, c.d, c.dist, &a, 0xFFFFFFFFu);
        g_fog_routine(&c.o, &c.d, c.dist, &b);
        EXPECT_EQ(memcmp(&a, &b, sizeof(a)), 0) << c.what;
    }
}

// Worked case: the ray at y 3 runs 2 below the apex at y 5, and the cone radius there is 2 tan 30
// ≈ 1.1547. Starting from x -5, the ray enters at t 5 − 1.1547 and leaves at t 5 + 1.1547. A ray
// at y 7, above the apex, gets no interval and is left unchanged.
TEST_F(FogTest, ShaftBrightensRaysThroughItsCone)
{
    spot(10, 40, 0);
    fog_compile_scene(scene);
    ASSERT_EQ(g_fog_shaft_count, 1);
    float t0, t1, p[4];
    // Across the beam 2 below the apex: inside the cone for |x| < 2 tan 30.
    ASSERT_EQ(fog_shaft_interval(v3(-5, 3, 0), v3(1, 0, 0), 100, &g_fog_shafts[0], 10, &t0, &t1, p),
              1);
    EXPECT_NEAR(t0, 5.0f - 1.1547f, 1e-3f);
    EXPECT_NEAR(t1, 5.0f + 1.1547f, 1e-3f);
    EXPECT_EQ(fog_shaft_interval(v3(-5, 7, 0), v3(1, 0, 0), 100, &g_fog_shafts[0], 10, &t0, &t1, p),
              0);
    Vec3f in = v3(0.1f, 0.1f, 0.1f), beside = in;
    fog_apply(v3(-5, 3, 0), v3(1, 0, 0), 100, &in, 0xFFFFFFFFu);
    fog_apply(v3(-5, 7, 0), v3(1, 0, 0), 100, &beside, 0xFFFFFFFFu);
    EXPECT_GT(in.x, 0.1f);
    EXPECT_EQ(beside.x, 0.1f);
}

} // namespace
