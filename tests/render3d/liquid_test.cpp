// Liquid volumes: the compiled table, absorption, tint and caustics along a
// ray, the emitted call stub, and the world light direction they read.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "platform/engine.h"
#include "platform/fixed.h"
#include "render3d/fog.h"
#include "render3d/jit.h"
#include "render3d/liquid.h"
#include "simulation/scene.h"

namespace
{

// The arena's creation is not checked here; tests that emit skip when `base` is null. The liquid
// table, cache, sun direction and engine time are cleared so no test sees another's compile.
struct LiquidTest : ::testing::Test
{
    WorldScene* scene = nullptr;
    void SetUp() override
    {
        fx_init_tables();
        jit_arena_release();
        g_ray_jit_enabled = 1;
        jit_arena_create();
        scene = new WorldScene();
        memset(g_liquid_volumes, 0, sizeof(g_liquid_volumes));
        g_liquid_volume_count = 0;
        liqvol_reset_cache();
        g_sun_dir = {0, 0, 0};
        g_engine_time = 0;
    }
    void TearDown() override
    {
        liqvol_reset_cache();
        g_liquid_volume_count = 0;
        jit_arena_release();
        delete scene;
    }
    // Fills the next scene slot. Float arguments become 16.16 fixed point (× 65536), with the same
    // half-extent on all three axes. The slot is enabled, and a reference is returned for further
    // tweaks.
    LiquidVolume& add(float cx, float cy, float cz, float h, float ext, uint8_t r, uint8_t g,
                      uint8_t b)
    {
        LiquidVolume& v = scene->liquids[scene->liquid_count++];
        memset(&v, 0, sizeof(v));
        v.cx = (Fixed)(cx * 65536);
        v.cy = (Fixed)(cy * 65536);
        v.cz = (Fixed)(cz * 65536);
        v.hx = v.hy = v.hz = (Fixed)(h * 65536);
        v.extinction = (Fixed)(ext * 65536);
        v.r = r;
        v.g = g;
        v.b = b;
        v.enabled = 1;
        return v;
    }
};

TEST_F(LiquidTest, CompileTakesEnabledLiquidsWithExtinction)
{
    add(0, 0, 0, 1, 0, 10, 10, 10);             // no extinction
    add(0, 0, 0, 1, 1, 10, 10, 10).enabled = 0; // off
    LiquidVolume& w = add(1, 2, 3, 0.5f, 2, 255, 255, 255);
    w.caustic_strength = 51;
    LiquidVolume& x = add(0, 0, 0, 1, 0.5f, 0, 51, 102);
    x.caustic_speed = 32;
    liqvol_compile(scene);
    // Zero extinction and disabled slots are dropped; the other two keep scene order.
    ASSERT_EQ(g_liquid_volume_count, 2);
    const LiquidBox& a = g_liquid_volumes[0];
    // min is centre − half extent: 1 − 0.5 = 0.5; max z is 3 + 0.5 = 3.5.
    EXPECT_FLOAT_EQ(a.min[0], 0.5f);
    EXPECT_FLOAT_EQ(a.max[2], 3.5f);
    for (int k = 0; k < 3; k++)
    {
        EXPECT_FLOAT_EQ(a.absorb[k], 5.0f); // 2.5 x extinction
        EXPECT_FLOAT_EQ(a.tint[k], 0.0f);   // towards black
    }
    EXPECT_FLOAT_EQ(a.caustic_strength, 0.2f);
    EXPECT_FLOAT_EQ(a.caustic_speed, 1.0f); // 0 reads as 64
    const LiquidBox& b = g_liquid_volumes[1];
    // absorb = 2.5 × extinction × byte/255: 0.5 × 2.5 × 0.2 = 0.25 for green, 0.5 for blue.
    EXPECT_FLOAT_EQ(b.absorb[0], 0.0f);
    EXPECT_FLOAT_EQ(b.absorb[1], 0.25f);
    EXPECT_FLOAT_EQ(b.absorb[2], 0.5f);
    // tint = (1 − byte/255) × (0.22, 0.28, 0.35), so the 51 green byte gives 0.8 × 0.28.
    EXPECT_FLOAT_EQ(b.tint[0], 0.22f);
    EXPECT_FLOAT_EQ(b.tint[1], 0.8f * 0.28f);
    EXPECT_FLOAT_EQ(b.tint[2], 0.6f * 0.35f);
    // Speed is caustic_speed/64, with 0 read as 64; 32 gives 0.5. Strength 51/255 gives 0.2 above.
    EXPECT_FLOAT_EQ(b.caustic_speed, 0.5f);
}

TEST_F(LiquidTest, SeventeenthLiquidIsIgnored)
{
    // The scene holds 16; a count of 17 reads no further.
    for (int i = 0; i < 16; i++)
        add((float)i * 3, 0, 0, 1, 1, 0, 0, 0);
    scene->liquid_count = 17;
    liqvol_compile(scene);
    EXPECT_EQ(g_liquid_volume_count, 16);
    // Slot 15's min x is 15 × 3 − 1 = 44.
    EXPECT_FLOAT_EQ(g_liquid_volumes[15].min[0], 44.0f);
}

TEST_F(LiquidTest, StubIsEmittedOnceAndOnlyForAChangedCount)
{
    if (!g_jit_arena.base)
        GTEST_SKIP() << "no executable memory";
    liqvol_compile(scene); // no liquids: a lone ret
    ASSERT_NE(g_liquid_routine, nullptr);
    const uint8_t* empty = (const uint8_t*)(void*)g_liquid_routine;
    EXPECT_EQ(empty[0], 0xC3);
    // The empty routine is one byte, then the 21-byte stub: 22 used.
    EXPECT_EQ(g_jit_arena.used, 1u);

    add(0, 0, 0, 1, 1, 0, 0, 0);
    liqvol_compile(scene);
    const uint8_t* stub = (const uint8_t*)(void*)g_liquid_routine;
    EXPECT_EQ(stub, empty + 1);
    EXPECT_EQ(stub[0], 0x48);
    EXPECT_EQ(stub[20], 0xC3);
    EXPECT_EQ(g_jit_arena.used, 22u);

    liqvol_compile(scene); // unchanged: nothing done
    EXPECT_EQ(g_jit_arena.used, 22u);
    scene->liquids[0].r = 255; // a changed byte rebuilds the table, same count keeps the stub
    liqvol_compile(scene);
    // Extinction 1 × 2.5 × 255/255.
    EXPECT_FLOAT_EQ(g_liquid_volumes[0].absorb[0], 2.5f);
    EXPECT_EQ((const uint8_t*)(void*)g_liquid_routine, stub);
    EXPECT_EQ(g_jit_arena.used, 22u);

    liqvol_reset_cache(); // a reset forgets the routine: the next compile emits again
    liqvol_compile(scene);
    // The new stub follows the old one at stub + 21.
    EXPECT_EQ((const uint8_t*)(void*)g_liquid_routine, stub + 21);
}

TEST_F(LiquidTest, AbsorptionAndTintAlongARay)
{
    add(0, 0, 0, 1, 1, 255, 0, 0); // absorbs red only, tints green and blue
    liqvol_compile(scene);
    Vec3f c = v3(1, 1, 1);
    // The ray crosses x from −1 to 1: 2 units at 2.5 gives e^−5 for red. Green and blue absorb
    // nothing, so their tint weight 1 − T is 0.
    liqvol_apply(v3(-5, 0, 0), v3(1, 0, 0), 20.0f, &c);
    EXPECT_FLOAT_EQ(c.x, expf(-5.0f)); // 2 units at 2.5
    EXPECT_FLOAT_EQ(c.y, 1.0f);
    EXPECT_FLOAT_EQ(c.z, 1.0f);

    const struct
    {
        const char* what;
        Vec3f o, d;
        float dist;
    } untouched[] = {
        {"passes beside", v3(-5, 3, 0), v3(1, 0, 0), 20},
        {"stops before", v3(-5, 0, 0), v3(1, 0, 0), 3.9f},
        {"flat axis outside the slab", v3(-5, 1.5f, 0), v3(1, 0, 0), 20},
        {"distance 1e-4", v3(0, 0, 0), v3(1, 0, 0), 1e-4f},
    };
    // Only x and y are checked. "stops before" ends at x = −1.1, and y = 1.5 lies outside the slab
    // [−1, 1].
    for (const auto& u : untouched)
    {
        Vec3f k = v3(0.5f, 0.5f, 0.5f);
        liqvol_apply(u.o, u.d, u.dist, &k);
        EXPECT_EQ(k.x, 0.5f) << u.what;
        EXPECT_EQ(k.y, 0.5f) << u.what;
    }
}

TEST_F(LiquidTest, CausticsNearTheRaysEnd)
{
    // Light straight down, time 0: at the end point (0, 0, 0) the pattern is
    // w = ((1 x 0 + 0 + 1) / 3 x 0.5 + 0.5)^5 = (2/3)^5.
    LiquidVolume& v = add(0, 0, 0, 1, 1, 0, 0, 0);
    v.caustic_strength = 255;
    liqvol_compile(scene);
    g_sun_dir = {0, 65536, 0};
    const float G = powf(2.0f / 3.0f, 5.0f) * 2.8f;
    Vec3f c = v3(0, 0, 0);
    // The ray ends at the origin after entering at z = −1, so 1 unit lies in the liquid.
    liqvol_apply(v3(0, 0, -5), v3(0, 0, 1), 5.0f, &c); // ends inside, 1 unit in the liquid
    // Black liquid: absorb 0, tint (0.22, 0.28, 0.35) weighted by 1 - T = 0.
    EXPECT_NEAR(c.x, 0.72f * G, 1e-5f);
    EXPECT_NEAR(c.y, 0.94f * G, 1e-5f);
    EXPECT_NEAR(c.z, 1.12f * G, 1e-5f);

    const struct
    {
        float end_past_box;
        int lit;
    } cases[] = {{0.04f, 1}, {0.2f, 0}, {3.0f, 0}};
    for (const auto& k : cases)
    {
        Vec3f a = v3(0, 0, 0);
        liqvol_apply(v3(0, 0, -5), v3(0, 0, 1), 6.0f + k.end_past_box, &a);
        EXPECT_EQ(a.x > 0.0f, k.lit != 0) << k.end_past_box;
    }
    // 3276/65536 is about 0.05 upward, which gives no caustics.
    g_sun_dir = {0, 3276, 0}; // 0.05: too low
    Vec3f low = v3(0, 0, 0);
    liqvol_apply(v3(0, 0, -5), v3(0, 0, 1), 5.0f, &low);
    EXPECT_EQ(low.x, 0.0f);
}

TEST_F(LiquidTest, EmittedStubGivesThePlainResult)
{
    if (!g_jit_arena.base)
        GTEST_SKIP() << "no executable memory";
    // Overlapping volumes, a tilted sun and nonzero time. The stub must match liqvol_apply bit for
    // bit on every ray.
    add(0, 0, 0, 2, 0.7f, 40, 120, 200).caustic_strength = 200;
    add(1, 1, 1, 1, 1.3f, 250, 10, 90);
    liqvol_compile(scene);
    ASSERT_NE(g_liquid_routine, nullptr);
    g_sun_dir = {-20000, 60000, 0};
    g_engine_time = 3 * 65536 + 1234;
    for (int i = 0; i < 64; i++)
    {
        const Vec3f o = v3(-6.0f + 0.1f * i, 0.3f * sinf((float)i), -4);
        const Vec3f d = v3_unit(v3(0.6f, 0.05f * cosf((float)i), 1));
        const float dist = 2.0f + 0.15f * i;
        Vec3f plain = v3(0.3f, 0.6f, 0.9f), emitted = plain;
        liqvol_apply(o, d, dist, &plain);
        g_liquid_routine(&o, &d, dist, &emitted);
        ASSERT_EQ(memcmp(&plain, &emitted, sizeof(Vec3f)), 0) << i;
    }
}

TEST(LightDirection, FollowsTheAngleAndGoesOutBelowTheHorizon)
{
    fx_init_tables();
    const struct
    {
        Fixed angle;
        FixVec3 want;
    } cases[] = {
        {0, {0, 65536, 0}},
        {FX_PI, {0, 0, 0}},
        {FX_TWO_PI, {0, 65536, 0}},
        {FX_TWO_PI * 3 + FX_PI, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        g_sun_angle = c.angle;
        // Seeded with junk so each case shows that the direction is overwritten. Angle 0 points
        // straight up, pi gives zero, and whole turns repeat.
        g_sun_dir = {1, 2, 3};
        fog_update_light_dir();
        EXPECT_EQ(g_sun_dir.x, c.want.x) << c.angle;
        EXPECT_EQ(g_sun_dir.y, c.want.y) << c.angle;
        EXPECT_EQ(g_sun_dir.z, c.want.z) << c.angle;
    }
    // A quarter turn back: x = -sin(-pi/4) > 0, y = cos > 0.
    g_sun_angle = -FX_HALF_PI / 2;
    fog_update_light_dir();
    // 46341 is 65536 × cos(pi/4), within 40 for the fixed-point tables.
    EXPECT_NEAR(g_sun_dir.x, 46341, 40);
    EXPECT_NEAR(g_sun_dir.y, 46341, 40);
    // Restores the global angle for later tests.
    g_sun_angle = 0;
}

} // namespace
