// The tracer's start-up, its worker pool and the frame and probe dispatch:
// the small scene rendered tile by tile on 1 and 16 workers, with and
// without emitted code, with fog and a liquid composited, probes refreshed
// and sampled, and the start-up lines as the console keeps them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/le_bytes.h"
#include "platform/png_write.h"
#include "platform/sys.h"
#include "platform/video.h"
#include "render3d/fog.h"
#include "render3d/jit.h"
#include "render3d/liquid.h"
#include "render3d/probes.h"
#include "render3d/ray.h"
#include "tests/render3d/ray_scene.h"

namespace
{

int g_fake_cpus = 1;
int fake_cpus(void)
{
    return g_fake_cpus;
}

struct Picture
{
    std::vector<uint32_t> rgba;
    std::vector<int32_t> depth;
};

struct RayWorkersTest : ::testing::Test
{
    WorldScene* media = nullptr;
    void SetUp() override
    {
        g_ray_cpu_count = fake_cpus;
        g_ray_jit_enabled = 1;
        g_sun_dir = {0, 0, 0};
        media = new WorldScene();
    }
    void TearDown() override
    {
        ray_test_reset();
        ray_shutdown();
        g_ray_jit_enabled = 1;
        g_ray_cpu_count = sys_cpu_count;
        g_rgba_buffer = nullptr;
        g_depth_buffer = nullptr;
        fog_compile_scene(nullptr);
        liqvol_compile(nullptr);
        delete media;
    }

    // Starts the tracer with that many workers (0: not started, the caller
    // renders), builds the scene and renders it whole.
    Picture render(int cpus, int jit, int with_media, int x0 = 0, int y0 = 0, int x1 = RAY_SCENE_W,
                   int y1 = RAY_SCENE_H)
    {
        RayScene scene;
        scene.build();
        g_ray_jit_enabled = jit;
        if (cpus > 0)
        {
            g_fake_cpus = cpus;
            ray_init();
            EXPECT_EQ(ray_workers_running(), cpus > 16 ? 16 : cpus);
        }
        memset(media, 0, sizeof(*media));
        if (with_media)
            ray_scene_add_media(media);
        fog_compile_scene(media);
        liqvol_compile(media);
        Picture p;
        p.rgba.assign(RAY_SCENE_W * RAY_SCENE_H, 0xDEADBEEFu);
        p.depth.assign(RAY_SCENE_W * RAY_SCENE_H, 12345);
        g_rgba_buffer = p.rgba.data();
        g_depth_buffer = p.depth.data();
        EXPECT_EQ(ray_render_frame(RAY_SCENE_W, RAY_SCENE_H, x0, y0, x1, y1), 1);
        g_rgba_buffer = nullptr;
        g_depth_buffer = nullptr;
        ray_test_reset(); // the test's own arrays, before the shutdown frees the world
        ray_shutdown();
        return p;
    }
};

// For people to look at, beside the test's own checks: with KORVELL_SHOT_DIR
// set, the picture is written there as NAME.
void write_png(const Picture& p, const char* name)
{
    const char* shots = getenv("KORVELL_SHOT_DIR");
    if (!shots)
        return;
    const std::string path = std::string(shots) + "/" + name;
    std::vector<uint8_t> bytes(p.rgba.size() * 4);
    for (size_t i = 0; i < p.rgba.size(); i++)
        le_write_u32(&bytes[i * 4], p.rgba[i]);
    png_write_rgba(path.c_str(), bytes.data(), RAY_SCENE_W, RAY_SCENE_H);
}

int differing(const Picture& a, const Picture& b)
{
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i++)
        n += a.rgba[i] != b.rgba[i];
    return n;
}

TEST_F(RayWorkersTest, SamePictureOnOneAndSixteenWorkersWithAndWithoutEmittedCode)
{
    const Picture base = render(1, 1, 1);
    const struct
    {
        int cpus, jit;
    } runs[] = {{16, 1}, {1, 0}, {16, 0}, {0, 1}, {0, 0}, {3, 1}}; // 0: on the caller, no arena
    for (const auto& r : runs)
    {
        SCOPED_TRACE(testing::Message() << r.cpus << " workers, emitted code " << r.jit);
        const Picture p = render(r.cpus, r.jit, 1);
        EXPECT_EQ(differing(p, base), 0);
        EXPECT_EQ(p.depth, base.depth);
    }
    // Every pixel written, sky on top, floor below.
    for (uint32_t px : base.rgba)
        ASSERT_EQ(px >> 24, 255u);
    EXPECT_EQ(base.depth[0], -1);
    EXPECT_GT(base.depth[(RAY_SCENE_H - 1) * RAY_SCENE_W + RAY_SCENE_W / 2], 0);
}

TEST_F(RayWorkersTest, FogAndLiquidAreComposited)
{
    const Picture plain = render(4, 1, 0);
    EXPECT_EQ(g_fog_volume_count, 0);
    const Picture media_p = render(4, 1, 1);
    EXPECT_EQ(g_fog_volume_count, 1);
    EXPECT_EQ(g_liquid_volume_count, 1);
    EXPECT_GT(differing(plain, media_p), 200);
    write_png(plain, "ray_scene_plain.png");
    write_png(media_p, "ray_scene_media.png");
    // Depth is the surfaces', not the media's.
    EXPECT_EQ(plain.depth, media_p.depth);
    // The sky in the top corners is outside both boxes.
    EXPECT_EQ(plain.rgba[0], media_p.rgba[0]);
    EXPECT_EQ(plain.rgba[RAY_SCENE_W - 1], media_p.rgba[RAY_SCENE_W - 1]);
    // The floor under the pool (bottom left, near the camera) loses more blue
    // than red: the colour bytes say what the liquid absorbs.
    int absorbed = 0;
    for (int y = RAY_SCENE_H - 12; y < RAY_SCENE_H; y++)
        for (int x = 0; x < RAY_SCENE_W / 2; x++)
        {
            const size_t i = (size_t)y * RAY_SCENE_W + x;
            const int r0 = plain.rgba[i] & 255, r1 = media_p.rgba[i] & 255;
            const int b0 = plain.rgba[i] >> 16 & 255, b1 = media_p.rgba[i] >> 16 & 255;
            absorbed += (b1 < b0) && (b0 - b1 > r0 - r1);
        }
    EXPECT_GT(absorbed, 20);
}

TEST_F(RayWorkersTest, RenderRectangleLeavesTheRestAndNoCameraDoesNothing)
{
    const Picture whole = render(2, 1, 0);
    const Picture part = render(2, 1, 0, 8, 8, 48, 48);
    for (int y = 0; y < RAY_SCENE_H; y++)
        for (int x = 0; x < RAY_SCENE_W; x++)
        {
            const size_t i = (size_t)y * RAY_SCENE_W + x;
            if (x >= 8 && x < 48 && y >= 8 && y < 48)
            {
                ASSERT_EQ(part.rgba[i], whole.rgba[i]) << x << "," << y;
                ASSERT_EQ(part.depth[i], whole.depth[i]) << x << "," << y;
            }
            else
            {
                ASSERT_EQ(part.rgba[i], 0xDEADBEEFu) << x << "," << y;
                ASSERT_EQ(part.depth[i], 12345) << x << "," << y;
            }
        }

    // A rectangle wider than the target stops at its width.
    const Picture wide = render(2, 1, 0, 0, 0, 4000, RAY_SCENE_H);
    EXPECT_EQ(wide.rgba, whole.rgba);

    g_fake_cpus = 2;
    ray_init();
    g_ray_camera = nullptr;
    std::vector<uint32_t> rgba(RAY_SCENE_W * RAY_SCENE_H, 7);
    g_rgba_buffer = rgba.data();
    EXPECT_EQ(ray_render_frame(RAY_SCENE_W, RAY_SCENE_H, 0, 0, RAY_SCENE_W, RAY_SCENE_H), 0);
    for (uint32_t px : rgba)
        ASSERT_EQ(px, 7u);
}

std::vector<std::string> console_lines()
{
    char lines[CONSOLE_LINES][CONSOLE_LINE_CHARS];
    const int n = console_copy_lines(lines);
    std::vector<std::string> out;
    for (int i = 0; i < n; i++)
        out.push_back(lines[i]);
    return out;
}

TEST_F(RayWorkersTest, StartUpLinesWorkerCountsAndShutdown)
{
    const struct
    {
        int cpus, workers, jit;
        const char* line;
    } cases[] = {
        {12, 12, 1, "RAYTRC: Initialized with 12 worker threads (Active Backend: CPU"},
        {3, 3, 1, "RAYTRC: Initialized with 3 worker threads (Active Backend: CPU "},
        {40, 16, 1, "RAYTRC: Initialized with 16 worker threads (Active Backend: CPU"},
        {0, 1, 1, "RAYTRC: Initialized with 1 worker threads (Active Backend: CPU "},
        {-4, 1, 0, "RAYTRC: Initialized with 1 worker threads (Active Backend: CPU "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cpus);
        console_reset("test");
        g_fake_cpus = c.cpus;
        g_ray_jit_enabled = c.jit;
        EXPECT_EQ(ray_init(), 1);
        EXPECT_EQ(g_ray_worker_count, c.workers);
        EXPECT_EQ(ray_workers_running(), c.workers);
        EXPECT_EQ(g_ray_backend, c.jit ? RAY_BACKEND_CPU_JIT : RAY_BACKEND_CPU_C);
        const std::vector<std::string> lines = console_lines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 2], "RAY_X64: Initialized 1MB JIT cache (768 shaders)");
        EXPECT_EQ(lines.back(), c.line);
        EXPECT_NE(g_jit_material_entries[767], nullptr);
        EXPECT_EQ(g_probes_ready, 1);
        // Running: a second start only repeats the terrain step.
        EXPECT_EQ(ray_init(), 1);
        EXPECT_EQ(console_lines().size(), lines.size());
        ray_shutdown();
        EXPECT_EQ(g_ray_worker_count, 0);
        EXPECT_EQ(ray_workers_running(), 0);
        EXPECT_EQ(g_jit_arena.base, nullptr);
        EXPECT_EQ(g_jit_material_entries[767], nullptr);
        EXPECT_EQ(g_probes_ready, 0);
        ray_shutdown(); // twice: nothing happens
    }
    // The backend named in the line follows the emitted code.
    console_reset("test");
    g_fake_cpus = 20;
    g_ray_jit_enabled = 0;
    ray_init();
    ray_shutdown();
    g_fake_cpus = 1;
    ray_init();
    // 1 worker and "CPU C" fit in the line whole.
    EXPECT_EQ(console_lines().back(),
              "RAYTRC: Initialized with 1 worker threads (Active Backend: CPU ");
}

TEST_F(RayWorkersTest, ProbesRefreshedOnTheWorkersAndSampled)
{
    RayScene scene;
    scene.build();
    // A two-sided floor: traces do not cull it, so a probe under it sees its back.
    g_ray_world_mesh.triangles[0].flags |= RAYTRI_NO_CULL;
    g_ray_world_mesh.triangles[1].flags |= RAYTRI_NO_CULL;
    g_fake_cpus = 4;
    ray_init();
    // The default grid: (-31.55, -7.55, -31.55) .. (31.55, 23.55, 31.55).
    EXPECT_FLOAT_EQ(g_probe_sites[0].x, -31.55f);
    EXPECT_FLOAT_EQ(g_probe_sites[0].y, -7.55f);
    EXPECT_NEAR(g_probe_sites[SH_PROBES - 1].x, 31.55f, 1e-4f);
    EXPECT_NEAR(g_probe_sites[SH_PROBES - 1].y, 23.55f, 1e-4f);
    EXPECT_NEAR(g_probe_sites[SH_PROBES - 1].z, 31.55f, 1e-4f);
    // A grid around the scene: (-3.6, -0.6, -3.6) .. (3.6, 2.6, 3.6), spacing
    // 0.48 across and 3.2 / 7 up. Cell (x, y, z) is probe x + 16 z + 256 y;
    // cell 7 across is -0.24, layer 1 just under the floor, layer 2 over it.
    gi_set_volume_bounds(v3(-4, -1, -4), v3(4, 3, 4));
    gi_place_probes();
    const int below = 7 + 16 * 7 + 256 * 1, above = 7 + 16 * 7 + 256 * 2;
    EXPECT_NEAR(g_probe_sites[above].x, -0.24f, 1e-4f);
    EXPECT_NEAR(g_probe_sites[above].y, 0.31429f, 1e-4f);
    EXPECT_NEAR(g_probe_sites[below].y, -0.14286f, 1e-4f);

    const Vec3f p = v3(-0.24f, 0.3f, -0.24f), up = v3(0, 1, 0);
    Vec3f before;
    gi_sample_probes(&before, p, up);
    // Nothing updated: the ambient fallback, 0.35 x the sky ambient straight up.
    EXPECT_FLOAT_EQ(before.x, 0.35f * 0.5f);
    EXPECT_FLOAT_EQ(before.z, 0.35f * 0.7f);

    ray_update_probes(nullptr, SH_PROBES);
    EXPECT_EQ(g_probe_sh[below].l0[3], -1.0f); // sees the floor from behind
    EXPECT_EQ(g_probe_sh[above].l0[3], 1.0f);
    EXPECT_GT(g_probe_sh[above].l0[0], 0.0f);
    EXPECT_EQ(g_probe_sh[above].l1y[3], 1.0f);
    EXPECT_EQ(g_probe_sh[SH_PROBES - 1].l0[3], 1.0f); // the top corner, over everything

    Vec3f after;
    gi_sample_probes(&after, p, up);
    EXPECT_GT(fabsf(after.x - before.x) + fabsf(after.y - before.y) + fabsf(after.z - before.z),
              0.01f);

    // The same refresh on one worker, and through a list, gives the same probes.
    std::vector<ShProbe> many(g_probe_sh, g_probe_sh + SH_PROBES);
    ray_test_reset();
    ray_shutdown();
    RayScene again;
    again.build();
    g_ray_world_mesh.triangles[0].flags |= RAYTRI_NO_CULL;
    g_ray_world_mesh.triangles[1].flags |= RAYTRI_NO_CULL;
    g_fake_cpus = 1;
    ray_init();
    gi_set_volume_bounds(v3(-4, -1, -4), v3(4, 3, 4));
    gi_place_probes();
    std::vector<uint16_t> list = {(uint16_t)above, (uint16_t)below, 0};
    ray_update_probes(list.data(), 3);
    EXPECT_EQ(g_probe_sh[7].l0[3], 0.0f); // not in the list
    for (int i : {above, below, 0})
        EXPECT_EQ(memcmp(&g_probe_sh[i], &many[(size_t)i], sizeof(ShProbe)), 0) << i;
}

} // namespace
