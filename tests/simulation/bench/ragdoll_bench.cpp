// Cost of one ragdoll on the Bullet layer: an 18-link body under its
// controller (probes, cache, drives) through a 60 Hz frame of two substeps.
#include <benchmark/benchmark.h>
#include <string.h>

#include "simulation/physx.h"
#include "simulation/ragdoll_bullet.h"
#include "tests/simulation/ragdoll_bodies.h"

static void BM_RagdollFrame(benchmark::State& state)
{
    physx_init(1);
    const float v[12] = {-20, 0, -20, -20, 0, 20, 20, 0, 20, 20, 0, -20};
    const uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
    physx_cook_world_mesh(v, 4, tri, 2);
    static RagdollRecord t;
    t = humanoid();
    const float at[3] = {0, 0, 0};
    ragdoll_build(0, &t, at, 0.0f);
    int frame = 0;
    for (auto _ : state)
    {
        physx_step(1.0f / 60.0f, nullptr, 0, nullptr, nullptr, 0, nullptr);
        if (++frame % 240 == 0)
        {
            state.PauseTiming();
            ragdoll_set_root(0, at, 0.0f, 0.0f); // stand it up again
            state.ResumeTiming();
        }
    }
    physx_shutdown();
}
BENCHMARK(BM_RagdollFrame);

