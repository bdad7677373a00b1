// sim_fixture.h -- every test of the world tick starts from a cleared
// subsystem: all tables, players, caches, generators and counters back to
// their start-up values, the mixer's channels silent and the log empty.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/console.h"
#include "platform/mixer.h"
#include "simulation/collision.h"
#include "simulation/entity.h"
#include "simulation/particles.h"
#include "simulation/physics.h"
#include "simulation/physx_bridge.h"
#include "simulation/ragdoll.h"
#include "simulation/scene.h"
#include "simulation/tracks.h"

// Each cached sound's sample buffer is freed first; the memset that follows would otherwise lose
// those heap pointers and leak them between tests.
inline void sim_reset_all()
{
    for (int i = 0; i < g_sound_cache_count; i++)
        free(g_sound_cache[i].sample.data);
    memset(g_sound_cache, 0, sizeof(g_sound_cache));
    g_sound_cache_count = 0;
    memset(g_sound_refused, 0, sizeof(g_sound_refused));
    g_sound_refused_count = 0;

    memset(g_entities, 0, sizeof(g_entities));
    // The entity and animation event channels go back to 4, not the 0 the memset left.
    g_entity_event_channel = 4;
    memset(g_track_players, 0, sizeof(g_track_players));
    memset(g_anim_players, 0, sizeof(g_anim_players));
    g_anim_event_channel = 4;
    memset(&g_models, 0, sizeof(g_models));

    memset(g_particles, 0, sizeof(g_particles));
    memset(g_emitters, 0, sizeof(g_emitters));
    // Reseeding the particle generator makes each test see the same random sequence.
    g_particle_rng = PARTICLE_RNG_SEED;

    memset(&g_world_scene, 0, sizeof(g_world_scene));
    memset(g_scene_lights, 0, sizeof(g_scene_lights));
    memset(g_scene_triggers, 0, sizeof(g_scene_triggers));
    memset(g_props, 0, sizeof(g_props));
    memset(&g_prop_grid, 0, sizeof(g_prop_grid));
    memset(&g_world_collision, 0, sizeof(g_world_collision));

    g_physics_mode = 0;
    g_px_ready = 0;
    memset(g_px_contacts, 0, sizeof(g_px_contacts));
    g_px_contact_count = 0;
    memset(g_px_grounded, 0, sizeof(g_px_grounded));
    memset(g_px_actors, 0, sizeof(g_px_actors));
    memset(g_px_vehicles, 0, sizeof(g_px_vehicles));
    g_px_vehicle_count = 0;
    memset(g_ragdolls, 0, sizeof(g_ragdolls));
    g_ragdoll_count = 0;
    memset(g_vehicle_reset_requests, 0, sizeof(g_vehicle_reset_requests));
    // The pointer and triangle count recorded for the uploaded world are cleared, so the next test
    // does not see a world from this one.
    g_px_uploaded_world = nullptr;
    g_px_uploaded_tris = 0;

    // Channels are stopped first, then their array is wiped between mix_lock and mix_unlock so the
    // write does not overlap other holders of that lock.
    mix_stop_all();
    mix_lock();
    memset(g_mix_channels, 0, sizeof(g_mix_channels));
    mix_unlock();
    // Whatever console_reset writes to stdout is captured and thrown away, leaving the console log
    // empty and test output quiet.
    testing::internal::CaptureStdout();
    console_reset("%s", "world tick test");
    testing::internal::GetCapturedStdout();
}

struct SimTest : ::testing::Test
{
    // Tables are built before the reset, and TearDown resets again so heap buffers and globals
    // from one test never reach the next.
    void SetUp() override
    {
        fx_init_tables(); // the engine builds them before the world tick runs
        sim_reset_all();
    }
    void TearDown() override
    {
        sim_reset_all();
    }
};

// The log lines held now, oldest first, joined with newlines.
inline std::string sim_log()
{
    // The buffer holds the console's full capacity; console_copy_lines returns how many lines it
    // filled.
    char lines[CONSOLE_LINES][CONSOLE_LINE_CHARS];
    int n = console_copy_lines(lines);
    std::string out;
    for (int i = 0; i < n; i++)
        out += std::string(lines[i]) + "\n";
    return out;
}

inline int sim_count(const std::string& text, const std::string& piece)
{
    int n = 0;
    // The search resumes one character past each hit, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        n++;
    return n;
}

inline Fixed fx(double v)
{
    // This converts to 16.16 fixed point, e.g. fx(2.5) = 163840. The cast truncates toward zero.
    return (Fixed)(v * 65536.0);
}
