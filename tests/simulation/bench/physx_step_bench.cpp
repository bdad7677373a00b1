// Cost of the Bullet layer's frame: 32 box and sphere props tumbling on a
// two-triangle ground, each frame handed over from the entity slots
// (records out, results and contacts back), and one car's wheel pass.
#include <benchmark/benchmark.h>
#include <string.h>

#include "simulation/collision.h"
#include "simulation/entity.h"
#include "simulation/physics.h"
#include "simulation/physx.h"
#include "simulation/physx_bridge.h"
#include "tests/simulation/world_builder.h"

// Converts a value in units to 16.16 by scaling by 65536 and truncating towards zero; 0.6 gives
// 39321.
static Fixed fx_from(double v)
{
    return (Fixed)(v * 65536.0);
}

// Rewrites every slot as a grid of props. i / 8 picks a layer 0.7 units higher each time, and i %
// 8 places four along x and two along z, 0.6 apart. Slot 13 is layer 1, k 5, so it sits at (0.6,
// 1.0, 0.6). The memset leaves velocity and all unset fields at zero.
static void heap(void)
{
    memset(g_entities, 0, sizeof(g_entities));
    for (int i = 0; i < ENTITY_SLOTS; i++)
    {
        EntitySlot* e = &g_entities[i];
        e->flags = ENTITY_ACTIVE | ENTITY_BODY | ENTITY_GRAVITY | ENTITY_MODEL;
        int layer = i / 8, k = i % 8;
        e->position = {fx_from(0.6 * (k % 4)), fx_from(0.3 + 0.7 * layer), fx_from(0.6 * (k / 4)),
                       FX_ONE};
        e->radius = fx_from(0.25);
        // Odd slots take -FX_ONE and even slots 0, so the two kinds alternate through the grid.
        e->height = (i & 1) ? -FX_ONE : 0; // boxes and spheres
        e->collision_bits = ENTITY_COLLIDE_WORLD | ENTITY_COLLIDE_BODIES;
        e->sound_channel = -1;
        e->emitter = -1;
    }
}

static void BM_PhysxEntityStep32Props(benchmark::State& state)
{
    // The ground, the Bullet layer and mode 1 are set up once, outside the timed loop.
    // g_physics_mode is put back to 0 at the end, so benchmarks that run later see the plain mode
    // again.
    test_world_build(&g_world_collision, test_ground(20));
    physx_init(1);
    g_physics_mode = 1;
    heap();
    int frame = 0;
    for (auto _ : state)
    {
        // Every 240th iteration (four seconds of 60 Hz frames), the props are reset off the clock:
        // physx_remove_entity is called with -1 and heap() puts the slots back on their starting
        // grid.
        if (++frame % 240 == 0) // start the heap again before it sleeps
        {
            state.PauseTiming();
            physx_remove_entity(-1);
            heap();
            state.ResumeTiming();
        }
        // FX_ONE / 60 is 1092 in integer division, the same step the other benchmarks pass as
        // 1092.
        physx_entity_step(FX_ONE / 60);
    }
    physx_shutdown();
    world_collision_free();
    g_physics_mode = 0;
}
BENCHMARK(BM_PhysxEntityStep32Props);

static void BM_PhysxVehicleFrame(benchmark::State& state)
{
    test_world_build(&g_world_collision, test_ground(50));
    physx_init(1);
    g_physics_mode = 1;
    // Only slot 0 is used: a vehicle 1 unit above the ground, with every other slot cleared.
    memset(g_entities, 0, sizeof(g_entities));
    EntitySlot* e = &g_entities[0];
    e->flags = ENTITY_ACTIVE | ENTITY_VEHICLE;
    e->position = {0, fx_from(1.0), 0, FX_ONE};
    e->vehicle.mass = fx_from(1000);
    e->vehicle.throttle = fx_from(0.3);
    for (int i = 0; i < 4; i++)
    {
        VehicleWheel* w = &e->vehicle.wheels[i];
        // i & 1 picks the side (x = +0.8 or -0.8) and i < 2 picks the front (z = 1.4 for wheels 0
        // and 1, -1.4 for wheels 2 and 3). Only wheels 2 and 3 are driven.
        w->mount = {fx_from(i & 1 ? 0.8 : -0.8), 0, fx_from(i < 2 ? 1.4 : -1.4)};
        w->rest_length = fx_from(0.5);
        w->travel = fx_from(0.3);
        w->stiffness = fx_from(40000);
        w->damper = fx_from(4000);
        w->radius = fx_from(0.35);
        w->grip = fx_from(15.5);
        w->driven = i >= 2;
    }
    for (auto _ : state)
    {
        // The car is never reset, so every frame pays for the wheel pass and the step while it
        // keeps driving at throttle 0.3.
        vehicle_physx_bridge(e, FX_ONE / 60);
        physx_entity_step(FX_ONE / 60);
    }
    physx_shutdown();
    world_collision_free();
    g_physics_mode = 0;
}
BENCHMARK(BM_PhysxVehicleFrame);
