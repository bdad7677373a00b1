// Cost of one 16.16 physics step with 32 capsule bodies on a ground of two
// triangles, on the calling thread (one worker) and on pools of 2 and 8.
// Every step starts from the same heap: falling, touching the ground and
// overlapping their neighbours, so every body is queried and every pair
// tested.
#include <benchmark/benchmark.h>
#include <string.h>

#include "simulation/collision.h"
#include "simulation/entity.h"
#include "simulation/physics.h"
#include "simulation/scene.h"
#include "tests/simulation/world_builder.h"

static EntitySlot s_heap[ENTITY_SLOTS];

static Fixed fx_from(double v)
{
    return (Fixed)(v * 65536.0);
}

static void build_heap(void)
{
    memset(g_entities, 0, sizeof(g_entities));
    test_world_build(&g_world_collision, test_ground(20));
    for (int i = 0; i < ENTITY_SLOTS; i++)
    {
        EntitySlot* e = &g_entities[i];
        e->flags = ENTITY_ACTIVE | ENTITY_BODY | ENTITY_GRAVITY;
        int layer = i / 8, k = i % 8;
        e->position = {fx_from(0.5 * (k % 4)), fx_from(0.25 + 0.7 * layer), fx_from(0.5 * (k / 4)),
                       FX_ONE};
        e->velocity = {0, -FX_ONE, 0};
        e->radius = fx_from(0.3);
        e->height = fx_from(0.6);
        e->collision_bits = ENTITY_COLLIDE_WORLD | ENTITY_COLLIDE_BODIES;
        e->sound_channel = -1;
        e->emitter = -1;
    }
    memcpy(s_heap, g_entities, sizeof(s_heap));
}

static void BM_PhysicsStep32Bodies(benchmark::State& state)
{
    fx_init_tables();
    build_heap();
    phys_workers_start((int)state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        memcpy(g_entities, s_heap, sizeof(s_heap));
        state.ResumeTiming();
        phys_step(1092, &g_world_scene); // 1/60 s
    }
    phys_workers_stop();
    world_collision_free();
}
BENCHMARK(BM_PhysicsStep32Bodies)->ArgName("workers")->Arg(1)->Arg(2)->Arg(8)->UseRealTime();
