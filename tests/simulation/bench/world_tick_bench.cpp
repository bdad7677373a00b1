// Cost of the world tick: the idle frame every game frame pays (empty
// tables), a full particle pool with bouncing particles, and 32 entities
// on keyframe paths with morphing models.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

#include "simulation/entity.h"
#include "simulation/particles.h"
#include "simulation/scene.h"
#include "simulation/tracks.h"

// Runs one frame with the same dt for all parts: tracks, then model animation, then entities (only
// while entity_gate is not negative), then particles.
static void world_tick(Fixed dt)
{
    tracks_update(dt, &g_world_scene);
    anim_models_update(dt, &g_world_scene);
    // In the idle benchmark the scene is zeroed, so entity_gate is 0 and entity_update still runs
    // over the empty table.
    if (g_world_scene.entity_gate >= 0)
        entity_update(dt);
    particle_update(dt);
}

static void BM_IdleWorldTick(benchmark::State& state)
{
    fx_init_tables();
    memset(&g_world_scene, 0, sizeof(g_world_scene));
    for (auto _ : state)
        world_tick(1092); // 1/60 s
}
BENCHMARK(BM_IdleWorldTick);

static void BM_FullParticlePool(benchmark::State& state)
{
    // Both tables are cleared, so only the sixteen emitters set up below are active.
    memset(g_particles, 0, sizeof(g_particles));
    memset(g_emitters, 0, sizeof(g_emitters));
    for (int i = 0; i < 16; i++)
    {
        // i * 31 spreads the emitters over slots 0, 31, …, 465. They stand one unit apart along x,
        // and odd i take type 3 while even i take type 5.
        ParticleEmitter* e = &g_emitters[i * 31];
        e->active = 1;
        e->position = {i * FX_ONE, 2 * FX_ONE, 0, FX_ONE};
        e->velocity = {0, 3 * FX_ONE, 0};
        e->velocity_spread = {FX_ONE, FX_ONE, FX_ONE};
        e->position_spread = FX_ONE / 4;
        e->gravity = 9 * FX_ONE;
        e->drag = FX_ONE / 8;
        e->rate = 2000 * FX_ONE;
        e->life = 2 * FX_ONE;
        e->type = i % 2 ? 3 : 5;
    }
    for (auto _ : state)
        particle_update(1092);
    // The live flags are summed after the timed loop and reported as the counter "live", which
    // shows how full the pool ran.
    int live = 0;
    for (int i = 0; i < PARTICLES; i++)
        live += g_particles[i].live;
    state.counters["live"] = live;
}
BENCHMARK(BM_FullParticlePool);

static void BM_EntitiesOnPathsWithMorphs(benchmark::State& state)
{
    fx_init_tables();
    static TrackKey keys[8];
    static KeyframeTrack track;
    for (int k = 0; k < 8; k++)
        keys[k] = {k * FX_ONE / 4, k * FX_ONE, 0, -k * FX_ONE, k * 1000, k * 2000, 0, FX_ONE};
    track_init(&track, keys, 8, 2 * FX_ONE);

    // A 64-vertex strip with 16 key frames in one looping clip.
    enum
    {
        VERTS = 64,
        KEYS = 16
    };
    static Fixed times[KEYS];
    static Fixed frames[KEYS * VERTS * 3];
    static uint16_t indices[(VERTS - 2) * 3];
    static AnimSet set;
    // Each slot gets its own output buffers, so the entities never write into shared vertex data.
    static FixVec4 current[ENTITY_SLOTS][VERTS], normals[ENTITY_SLOTS][VERTS];
    static ModelRecord models[ENTITY_SLOTS];
    for (int k = 0; k < KEYS; k++)
    {
        times[k] = k * FX_ONE / 8;
        for (int v = 0; v < VERTS; v++)
        {
            // Frames are stored key by key, with three coordinates per vertex at (k * VERTS + v) *
            // 3. x steps 0.25 per vertex, y cycles through five heights shifted by the key, and z
            // alternates 0 and 1. For k 1 and v 3, y is (4 % 5) * FX_ONE / 8 = 32768.
            frames[(k * VERTS + v) * 3] = v * FX_ONE / 4;
            frames[(k * VERTS + v) * 3 + 1] = ((v + k) % 5) * FX_ONE / 8;
            frames[(k * VERTS + v) * 3 + 2] = (v % 2) * FX_ONE;
        }
    }
    // Triangle t uses vertices t, t + 1 and t + 2, so 64 vertices give a strip of 62 triangles.
    for (int t = 0; t < VERTS - 2; t++)
        for (int c = 0; c < 3; c++)
            indices[t * 3 + c] = (uint16_t)(t + c);
    set.clips[0] = {0, KEYS, 2 * FX_ONE, {}};
    set.clip_count = 1;
    set.key_count = KEYS;
    set.vertex_count = VERTS;
    set.key_times = times;
    set.vertex_frames = frames;

    memset(g_entities, 0, sizeof(g_entities));
    for (int i = 0; i < ENTITY_SLOTS; i++)
    {
        ModelRecord* m = &models[i];
        memset(m, 0, sizeof(*m));
        m->vertex_count = VERTS;
        m->index_count = (VERTS - 2) * 3;
        m->indices = indices;
        m->current_vertices = current[i];
        m->current_normals = normals[i];
        m->current_set = &set;
        EntitySlot* e = &g_entities[i];
        e->flags = ENTITY_ACTIVE | ENTITY_PATH | ENTITY_MODEL | ENTITY_VERTEX_ANIM;
        e->model = m;
        // Each entity starts its path with FX_ONE + i * 100, so the 32 paths are slightly out of
        // step.
        track_player_start(&e->path, &track, PLAY_LOOP, FX_ONE + i * 100);
        anim_player_start(&e->anim, m, 0, PLAY_LOOP, FX_ONE);
    }
    for (auto _ : state)
        entity_update(1092);
    // models is static and survives between runs, so each previous_vertices block is freed and its
    // pointer cleared before the records are reused.
    for (int i = 0; i < ENTITY_SLOTS; i++)
    {
        free(models[i].previous_vertices);
        models[i].previous_vertices = nullptr;
    }
}
BENCHMARK(BM_EntitiesOnPathsWithMorphs);
