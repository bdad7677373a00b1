// The world tick inside the real engine, with its window: start-up clears
// and resets every world table, idle frames leave them empty, and the
// frame's tick runs the entity update (behind the scene's gate) and the
// particles.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "tests/simulation/sim_fixture.h" // gtest before the X11 headers and their macros

#include "tests/platform/engine_start.h"
#include "tests/platform/video_globals.h"

namespace
{

int live_particles()
{
    int n = 0;
    for (int i = 0; i < PARTICLES; i++)
        n += g_particles[i].live;
    return n;
}

TEST(EngineTest, WorldTickStartsEmptyAndRunsItsSteps)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    // The window state of a new process and no sound device, both put back.
    FreshVideo video;
    WaveOutput sound(missing_sound_folder("world_tick_engine_test"));
    // Leftovers that start-up must clear or reset.
    g_world_scene.object_count = 5;
    g_world_scene.entity_gate = -1;
    g_entities[3].flags = ENTITY_ACTIVE;
    g_track_players[0].playing = 1;
    g_anim_players[0].playing = 1;
    g_models.general[0].id = 7;
    g_props[0].x = 5;
    g_prop_grid.enabled = 1;
    g_particles[0].live = 1;
    g_emitters[0].active = 1;

    std::string out;
    ASSERT_NO_FATAL_FAILURE(start_engine(&out));

    EXPECT_EQ(g_world_scene.object_count, 0);
    EXPECT_EQ(g_world_scene.entity_gate, 0);
    EXPECT_EQ(g_entities[3].flags, 0);
    EXPECT_EQ(g_track_players[0].playing, 0);
    EXPECT_EQ(g_anim_players[0].playing, 0);
    EXPECT_EQ(g_models.general[0].id, -1);
    EXPECT_EQ(g_models.general[54].id, -1);
    EXPECT_EQ(g_props[0].x, 0);
    EXPECT_EQ(g_prop_grid.enabled, 0);
    EXPECT_EQ(live_particles(), 0);
    EXPECT_EQ(g_emitters[0].active, 0);

    // Start-up leaves the generator where earlier particles left it.
    const uint32_t rng = g_particle_rng;
    Camera cam = {};
    for (int i = 0; i < 5; i++)
        engine_update(&cam);
    EXPECT_EQ(g_particle_rng, rng); // nothing spawned, nothing bounced
    EXPECT_EQ(live_particles(), 0);
    for (int i = 0; i < ENTITY_SLOTS; i++)
        EXPECT_EQ(g_entities[i].flags, 0) << i;

    // One entity and one emitter: the frame's tick moves and spawns.
    EntitySlot* e = &g_entities[0];
    e->flags = ENTITY_ACTIVE | ENTITY_EMITTER;
    e->velocity = {fx(100), 0, 0};
    e->emitter = 2;
    e->position = {0, fx(3), 0, FX_ONE};
    g_emitters[2].active = 1;
    g_emitters[2].rate = fx(10000);
    g_emitters[2].life = fx(60);
    // A frame's time is the clock's, as short as a busy machine makes it:
    // one step of the smallest time then spawns all the same.
    g_emitters[2].accumulator = 0xffff;
    engine_update(&cam);
    EXPECT_GT(e->position.x, 0);
    EXPECT_EQ(g_emitters[2].position.x, e->position.x);
    EXPECT_GT(live_particles(), 0);

    // A negative gate stops the entities, not the particles.
    g_world_scene.entity_gate = -1;
    Fixed x = e->position.x;
    int live = live_particles();
    g_emitters[2].accumulator = 0xffff;
    engine_update(&cam);
    EXPECT_EQ(e->position.x, x);
    EXPECT_GT(live_particles(), live);

    // Shutdown releases the entity's emitter and clears the table.
    testing::internal::CaptureStdout();
    engine_shutdown();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_entities[0].flags, 0);
    EXPECT_EQ(g_emitters[2].active, 0);
}

} // namespace
