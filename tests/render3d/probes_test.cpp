// SH probe lighting: placement, the volume choice, and the trilinear sample
// with its validity weights, ambient blend and floor.
#include <gtest/gtest.h>
#include <string.h>

#include "render3d/jit.h"
#include "render3d/probes.h"
#include "render3d/ray_sample.h"
#include "tests/render3d/ray_world.h"

namespace
{

struct ProbesTest : ::testing::Test
{
    void SetUp() override
    {
        ray_test_reset();
        g_probes_ready = 0;
        gi_init_probes();
        g_ray_environment.sky_ambient = v3(0.4f, 0.4f, 0.4f);
        g_ray_environment.ground_ambient = v3(0.2f, 0.2f, 0.2f);
    }
    void TearDown() override
    {
        g_probes_ready = 0;
        jit_arena_release();
        ray_test_reset();
    }
    // Every probe valid with weight v, a constant colour c and a y term.
    void fill(float v, float c, float y_term)
    {
        for (ShProbe& p : g_probe_sh)
        {
            for (int k = 0; k < 3; k++)
            {
                p.l0[k] = c;
                p.l1y[k] = y_term;
                p.l1z[k] = p.l1x[k] = 0.0f;
            }
            p.l0[3] = v;
            p.l1y[3] = p.l1z[3] = p.l1x[3] = 1.0f;
        }
    }
};

TEST_F(ProbesTest, SampleWeightsBlendsAndAddsTheFloor)
{
    const Vec3f p = v3(1.3f, 2.2f, -4.7f), up = v3(0, 1, 0);
    Vec3f out;
    // Nothing valid: the ambient fallback, no floor: 0.35 x sky straight up.
    gi_sample_probes(&out, p, up);
    EXPECT_FLOAT_EQ(out.x, 0.35f * 0.4f);
    EXPECT_FLOAT_EQ(out.z, 0.35f * 0.4f);
    // Sideways: half sky, half ground.
    gi_sample_probes(&out, p, v3(1, 0, 0));
    EXPECT_FLOAT_EQ(out.x, 0.35f * 0.3f);

    const struct
    {
        float validity, want_r, want_b;
    } cases[] = {
        // Weights sum to 1: c0 + c1y, plus (0.015, 0.015, 0.018).
        {1.0f, 0.5f + 0.25f + 0.015f, 0.5f + 0.25f + 0.018f},
        // Sum 0.2: renormalised, then 0.8 of it with 0.2 of the ambient 0.14.
        {0.2f, 0.8f * 0.75f + 0.2f * 0.14f + 0.015f, 0.8f * 0.75f + 0.2f * 0.14f + 0.018f},
        // At or below 0.01 a probe does not count.
        {0.01f, 0.14f, 0.14f},
    };
    for (const auto& c : cases)
    {
        fill(c.validity, 0.5f, 0.25f);
        gi_sample_probes(&out, p, up);
        EXPECT_NEAR(out.x, c.want_r, 1e-5f) << c.validity;
        EXPECT_NEAR(out.z, c.want_b, 1e-5f) << c.validity;
    }
    // Below zero clamps to 0 before the floor.
    fill(1.0f, 0.1f, 0.25f);
    gi_sample_probes(&out, p, v3(0, -1, 0));
    EXPECT_NEAR(out.x, 0.015f, 1e-6f);
    // A point far outside samples the clamped border cells.
    gi_sample_probes(&out, v3(900, -900, 900), up);
    EXPECT_NEAR(out.x, 0.365f, 1e-5f);
}

TEST_F(ProbesTest, EmittedEvaluatorSamplesTheSame)
{
    fill(1.0f, 0.3f, 0.2f);
    for (int i = 0; i < SH_PROBES; i += 37)
        g_probe_sh[i].l1x[1] = 0.05f * (float)(i % 11);
    Vec3f plain[40];
    for (int i = 0; i < 40; i++)
        gi_sample_probes(&plain[i], v3(-30.0f + 1.5f * i, -7.0f + 0.7f * i, 20.0f - i),
                         v3_unit(v3(sinf((float)i), cosf((float)i), 0.3f)));
    if (!jit_arena_create())
        GTEST_SKIP() << "no executable memory";
    jit_init_shaders();
    ASSERT_NE(g_jit_sh_eval, nullptr);
    for (int i = 0; i < 40; i++)
    {
        Vec3f e;
        gi_sample_probes(&e, v3(-30.0f + 1.5f * i, -7.0f + 0.7f * i, 20.0f - i),
                         v3_unit(v3(sinf((float)i), cosf((float)i), 0.3f)));
        ASSERT_EQ(memcmp(&e, &plain[i], sizeof(Vec3f)), 0) << i;
    }
}

TEST_F(ProbesTest, UpdateUnderAnOpenSkyScalesTheMissColour)
{
    // No world: all 16 rays miss and each brings min(sky, 1.15) x 0.36 of a
    // sky that is the same every way (horizon = zenith, no sun, no stars).
    // L0 = 2.85 / 16 x 16 rays x that colour.
    const struct
    {
        float sky, want_l0;
    } cases[] = {
        {0.5f, 2.85f * 0.18f},  // 0.513
        {1.0f, 2.85f * 0.36f},  // 1.026
        {3.0f, 2.85f * 0.414f}, // clamped to 1.15: 1.1799
    };
    RayEnvironment& e = g_ray_environment;
    e.sky_enabled = 1;
    e.daylight = -1.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sky);
        e.horizon = e.zenith = v3(c.sky, c.sky, c.sky);
        gi_update_probe(40, g_ray_lights, 0, &e);
        const ShProbe& p = g_probe_sh[40];
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(p.l0[k], c.want_l0, 1e-5f) << k;
        EXPECT_EQ(p.l0[3], 1.0f);
        EXPECT_EQ(p.l1y[3], 1.0f);
    }
}

TEST_F(ProbesTest, InitOnceUpdateBoundsAndVolumes)
{
    g_probe_sh[5].l0[0] = 3.0f;
    gi_init_probes(); // the once-flag holds
    EXPECT_EQ(g_probe_sh[5].l0[0], 3.0f);
    gi_update_probe(SH_PROBES, g_ray_lights, 0, &g_ray_environment);
    gi_update_probe(-1, g_ray_lights, 0, &g_ray_environment);

    // Probe index x + 16 z + 256 y; the heading hash turns each one.
    EXPECT_NEAR(g_probe_sites[1 + 16 * 2 + 256 * 3].x, -31.55f + 63.1f / 15.0f, 1e-4f);
    EXPECT_NEAR(g_probe_sites[1 + 16 * 2 + 256 * 3].z, -31.55f + 2 * 63.1f / 15.0f, 1e-4f);
    EXPECT_NEAR(g_probe_sites[1 + 16 * 2 + 256 * 3].y, -7.55f + 3 * 31.1f / 7.0f, 1e-4f);
    // h = (1 x 93) ^ 0 ^ (2 x -73) ^ (3 x 159) = 93 ^ -146 ^ 477; angle (h & 1023) x 2 pi / 1024.
    const uint32_t h = 93u ^ (uint32_t)-146 ^ 477u;
    EXPECT_NEAR(g_probe_sites[1 + 16 * 2 + 256 * 3].heading_cos,
                cosf((float)(h & 1023u) * 0.0061359233f), 1e-6f);

    // A small box is widened to 3 units; a flat one is not inset.
    gi_set_volume_bounds(v3(0, 0, 0), v3(1, 10, 2));
    EXPECT_FLOAT_EQ(g_probe_volume[0].min[0], 0.0f);
    EXPECT_FLOAT_EQ(g_probe_volume[0].max[0], 3.0f);
    EXPECT_FLOAT_EQ(g_probe_volume[0].min[1], 0.45f);
    EXPECT_FLOAT_EQ(g_probe_volume[0].max[1], 9.55f);

    // Two volumes: the one holding the point wins, the finer of two holding it,
    // else the nearer.
    gi_set_volume_bounds(v3(-32, -8, -32), v3(32, 24, 32));
    g_probe_volume[1] = g_probe_volume[0];
    for (int k = 0; k < 3; k++)
    {
        g_probe_volume[1].min[k] = 40.0f;
        g_probe_volume[1].max[k] = 44.0f;
    }
    g_probe_volume[1].smallest = 0.2f;
    g_probe_volume_count = 2;
    int32_t idx = -1;
    gi_find_volume(v3(0, 0, 0), &idx);
    EXPECT_EQ(idx, 0);
    gi_find_volume(v3(42, 42, 42), &idx);
    EXPECT_EQ(idx, 1);
    gi_find_volume(v3(39, 39, 39), &idx);
    EXPECT_EQ(idx, 1);
    g_probe_volume[1].min[0] = -1.0f; // both hold (1, 1, 1) now
    g_probe_volume[1].min[1] = g_probe_volume[1].min[2] = -1.0f;
    gi_find_volume(v3(1, 1, 1), &idx);
    EXPECT_EQ(idx, 1); // the finer one
    g_probe_volume_count = 1;
}

} // namespace
