// A 320 x 240 frame of the small test scene (with a fog box and a pool)
// through the worker pool: on 1 worker and on every processor (at most 16),
// with the emitted routines and with the plain C++ paths.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sys.h"
#include "platform/video.h"
#include "render3d/fog.h"
#include "render3d/jit.h"
#include "render3d/liquid.h"
#include "render3d/ray.h"
#include "tests/render3d/ray_scene.h"

// The worker count for the current run; bench_cpus reports it through g_ray_cpu_count, so ray_init
// builds that many workers instead of one per processor.
static int s_workers = 1;
static int bench_cpus(void)
{
    return s_workers;
}

static void BM_Frame320x240(benchmark::State& state)
{
    // A first argument of 0 means every processor.
    s_workers = state.range(0) ? (int)state.range(0) : sys_cpu_count();
    const int jit = (int)state.range(1);
    RayScene scene;
    scene.build();
    RayCamera cam = ray_test_camera(v3(0, 1.6f, -5.5f), 233.0f, 160.0f, 120.0f);
    // Tilts the view down: -0.12 in 16.16 fixed point is -7864.
    cam.forward[1] = -(Fixed)(0.12f * 65536.0f);
    g_ray_camera = &cam;
    // Both hooks are set before ray_init, which reads them.
    g_ray_cpu_count = bench_cpus;
    g_ray_jit_enabled = jit;
    ray_init();
    static WorldScene media;
    // Sizes are read as 16.16 fixed point, like the camera: a fog cube of half-side 1.0 centred at
    // y 1.0, z 3.0, with density 52429, about 0.8.
    media.fog_count = 1;
    media.fog[0].cy = 65536;
    media.fog[0].cz = 3 * 65536;
    media.fog[0].hx = media.fog[0].hy = media.fog[0].hz = 65536;
    media.fog[0].density = 52429;
    media.fog[0].enabled = 1;
    media.liquid_count = 1;
    // A pool of half-width 1.0 centred at x and z -1.0, a quarter unit deep, with extinction 1.0.
    media.liquids[0].cx = media.liquids[0].cz = -65536;
    media.liquids[0].hx = media.liquids[0].hz = 65536;
    media.liquids[0].hy = 16384;
    media.liquids[0].extinction = 65536;
    media.liquids[0].b = 200;
    media.liquids[0].enabled = 1;
    fog_compile_scene(&media);
    liqvol_compile(&media);
    std::vector<uint32_t> rgba(320 * 240);
    std::vector<int32_t> depth(320 * 240);
    g_rgba_buffer = rgba.data();
    g_depth_buffer = depth.data();
    for (auto _ : state)
    {
        ray_render_frame(320, 240, 0, 0, 320, 240);
        benchmark::DoNotOptimize(rgba.data());
    }
    g_rgba_buffer = nullptr;
    g_depth_buffer = nullptr;
    // Read while the pool is still up, before ray_shutdown.
    state.counters["workers"] = ray_workers_running();
    ray_test_reset();
    ray_shutdown();
    // Compiling with no scene drops the fog and pool, and the defaults restored below leave later
    // benchmarks on emitted code and the real processor count.
    fog_compile_scene(nullptr);
    liqvol_compile(nullptr);
    g_ray_jit_enabled = 1;
    g_ray_cpu_count = sys_cpu_count;
    state.SetItemsProcessed(state.iterations() * 320 * 240);
}
// {workers (0: every processor), emitted code}
BENCHMARK(BM_Frame320x240)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
