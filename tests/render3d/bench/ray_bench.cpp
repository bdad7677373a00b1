// Primary rays per second on one thread: the picture test's small scene
// (floor, wall, glowing panel, mirror, a box in a mesh slot, two lights and
// a gradient sky) rendered tile after tile, every hit shaded with its
// shadow rays and one level of reflection.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/video.h"
#include "tests/render3d/ray_scene.h"

static void BM_PrimaryRaysSmallScene(benchmark::State& state)
{
    RayScene scene;
    scene.build();
    std::vector<uint32_t> rgba(RAY_SCENE_W * RAY_SCENE_H);
    std::vector<int32_t> depth(RAY_SCENE_W * RAY_SCENE_H);
    g_rgba_buffer = rgba.data();
    g_depth_buffer = depth.data();
    for (auto _ : state)
    {
        ray_test_render(RAY_SCENE_W, RAY_SCENE_H);
        benchmark::DoNotOptimize(rgba.data());
    }
    g_rgba_buffer = nullptr;
    g_depth_buffer = nullptr;
    ray_test_reset();
    state.SetItemsProcessed(state.iterations() * RAY_SCENE_W * RAY_SCENE_H);
}
BENCHMARK(BM_PrimaryRaysSmallScene);

// The traversal alone: closest hits of the same rays, nothing shaded.
static void BM_ClosestTraceSmallScene(benchmark::State& state)
{
    RayScene scene;
    scene.build();
    std::vector<Vec3f> dirs;
    for (int j = 0; j < RAY_SCENE_H; j++)
        for (int i = 0; i < RAY_SCENE_W; i++)
            dirs.push_back(v3_unit(v3((i + 0.5f - RAY_SCENE_W / 2.0f) / 70.0f,
                                      -(j + 0.5f - RAY_SCENE_H / 2.0f) / 70.0f - 0.12f, 1.0f)));
    const Vec3f eye = v3(0, 1.6f, -5.5f);
    for (auto _ : state)
    {
        int hits = 0;
        for (const Vec3f& d : dirs)
        {
            RayHit hit = {};
            hits += ray_trace_closest(eye, d, RAY_TMAX_PRIMARY, &hit);
        }
        benchmark::DoNotOptimize(hits);
    }
    ray_test_reset();
    state.SetItemsProcessed(state.iterations() * (int64_t)dirs.size());
}
BENCHMARK(BM_ClosestTraceSmallScene);
