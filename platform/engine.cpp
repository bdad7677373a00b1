// engine.cpp -- engine start-up, the per-frame engine step and shutdown.
#include "platform/engine.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/console.h"
#include "platform/gamepad.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/palette.h"
#include "platform/sound_stream.h"
#include "platform/sys.h"
#include "platform/video.h"
#include "render3d/asset_files.h"
#include "render3d/render3d.h"
#include "simulation/collision.h"
#include "simulation/entity.h"
#include "simulation/particles.h"
#include "simulation/physics.h"
#include "simulation/physx_bridge.h"
#include "simulation/scene.h"
#include "simulation/tracks.h"

// Set only after sb_open succeeds; gates the mixer calls in the frame step and sb_close in the
// failed start.
int32_t g_sound_ready = 0;
Fixed g_engine_time = 0;
// Set by engine_init from the config, 3 when the config gives 0.
int32_t g_reserved_count = 0;
// Microseconds summed per phase while g_tick_profiling is on, in the order of profiled_update:
// frame timer, time sum, light direction, tracks and animation, entities, physics, particles,
// input. Nothing here clears them.
int64_t g_engine_profile_us[8];

#define ENGINE_VERSION "1.8.0"

// ---- start-up ------------------------------------------------------------------------

// A failed start releases what it started, so the program can end in an
// orderly way with no thread left running and no device left open.
static void release_started(void)
{
    // sb_close only for a card that opened; the rest is stopped in every case, physics threads
    // before the physics bridge, whose mode is then cleared.
    if (g_sound_ready)
        sb_close();
    g_sound_ready = 0;
    phys_workers_stop();
    physx_shutdown();
    g_physics_mode = 0;
    pad_shutdown();
    ray_shutdown();
}

static int start_sound(const SoundConfig* sound)
{
    // Rate 0 when no setting is given; the log then shows 22050 Hz and port 0x220, IRQ 5, DMA 1.
    uint16_t rate = sound ? sound->rate : 0;
    if (!sb_open(rate))
        return 0;
    g_sound_ready = 1;
    if (sound)
        console_print("Sound Blaster found at 0x%X IRQ %d DMA %d", sound->port, sound->irq,
                      sound->dma);
    else // no setting given: the card's usual one
        console_print("Sound Blaster found at 0x%X IRQ %d DMA %d", 0x220, 5, 1);
    mix_start(rate);
    console_print("Spatial mixer started at %d Hz", sound ? (int)sound->rate : 22050);
    return 1;
}

int engine_init(const EngineConfig* config)
{
    // A null title becomes empty: the console still resets but the window title base is left as it
    // is.
    const char* title = config->title ? config->title : "";
    console_reset("%s", title);
    if (title[0])
        platfrm_set_title_base(title);

    fx_init_tables();
    console_print("Fixed-point tables initialized");
    // Ctrl+C or TERM during the start-up is answered after the step it came
    // in; engine_shutdown then takes down what has started.
    if (sys_quit_signalled())
        return ENGINE_INIT_QUIT;

    console_print("Initializing texture manager...\n");
    tex_load_all_folders();
    console_print("Texture manager initialized.\n");
    if (sys_quit_signalled())
        return ENGINE_INIT_QUIT;

    console_print("Initializing material manager...\n");
    mat_load_particle_textures();
    mat_seed_from_textures();
    mat_load_cml_overrides();
    console_print("Material manager initialized.\n");
    if (sys_quit_signalled())
        return ENGINE_INIT_QUIT;

    console_print("Initializing I\\O manager...\n");
    io_reset_keys();
    io_set_mouse_mode(config->mouse_mode);
    pad_init();
    console_print("I\\O manager initialized.\n");
    if (sys_quit_signalled())
        return ENGINE_INIT_QUIT;

    console_print("Initializing game systems...\n");
    if (config->flags & ENGINE_RESET_ENTITIES)
        memset(g_entities, 0, sizeof(g_entities));
    // Workers and the physics bridge start only when no worker runs yet, so a second init keeps
    // the running ones; mode 1 means the bridge came up on those workers.
    if (g_phys_worker_count == 0)
    {
        int workers = phys_workers_start(sys_cpu_count());
        g_physics_mode = physx_init(workers) ? 1 : 0;
    }
    memset(g_particles, 0, sizeof(g_particles));
    memset(g_emitters, 0, sizeof(g_emitters));
    console_print("Game systems initialized.\n");
    if (sys_quit_signalled())
        return ENGINE_INIT_QUIT;

    memset(&g_world_scene, 0, sizeof(g_world_scene));

    console_print("Initializing Sound Blaster...\n");
    // A failed sound start ends the init only without ENGINE_SOUND_OPTIONAL; with it the engine
    // goes on silent with g_sound_ready 0 and still logs the initialized line.
    if (!start_sound(config->sound))
    {
        g_sound_ready = 0;
        console_print("Error initializing Sound Blaster.\n");
        if (!(config->flags & ENGINE_SOUND_OPTIONAL))
        {
            release_started();
            return ENGINE_INIT_FAILED;
        }
        console_print("No Sound Blaster detected");
    }
    console_print("Sound Blaster initialized...\n");
    if (sys_quit_signalled())
        return ENGINE_INIT_QUIT;

    g_reserved_count = config->reserved_count ? config->reserved_count : 3;

    if (!vga_start())
    {
        // The video failures end the program; nothing started may outlive it.
        vga_release_window();
        release_started();
        fflush(stdout);
        exit(1);
    }
    // Mouse mode and pad are set again now that the window exists.
    io_set_mouse_mode(config->mouse_mode);
    pad_init();
    if (sys_quit_signalled())
        return ENGINE_INIT_QUIT;

    // A null palette path is passed as empty. On failure the video comes down first, then the rest
    // of what started.
    if (!palette_load_text(config->palette_path ? config->palette_path : ""))
    {
        vga_shutdown();
        console_print("Error loading palette.\n");
        release_started();
        return ENGINE_INIT_FAILED;
    }

    // The canvas starts as all palette index 0.
    memset(g_canvas, 0, (size_t)g_canvas_width * g_canvas_height);

    frame_timer_init(config->frame_rate_cap);

    if (config->flags & ENGINE_RESET_ANIMATION)
    {
        memset(g_track_players, 0, sizeof(g_track_players));
        memset(g_anim_players, 0, sizeof(g_anim_players));
    }

    // Each sky layer's pixels are freed and its transform reset to 0, 0, FX_ONE, 0, 0.
    for (int i = 0; i < SKY_LAYERS; i++)
    {
        free(g_sky_layers[i].pixels);
        g_sky_layers[i].pixels = nullptr;
        g_sky_layers[i].ready = 0;
        g_sky_layers[i].transform[0] = 0;
        g_sky_layers[i].transform[1] = 0;
        g_sky_layers[i].transform[2] = FX_ONE;
        g_sky_layers[i].transform[3] = 0;
        g_sky_layers[i].transform[4] = 0;
    }

    scene_reset();
    if (sys_quit_signalled())
        return ENGINE_INIT_QUIT;

    // The ray subsystem starts only when enabled, last, after the scene reset.
    if (g_ray_enabled)
        ray_init();
    return ENGINE_INIT_UP;
}

// ---- the engine step ---------------------------------------------------------------------

static void input_step(void)
{
    io_update();
    // A press latched since the last frame counts even if already released, since frame = latch |
    // held; latch and wheel are then cleared for the next frame.
    g_mouse.frame = g_mouse.latch | g_mouse.held;
    g_mouse.latch = 0;
    g_mouse.wheel = 0;
    pad_poll();
}

// Nine hours of frames overflow the 16.16 sum; it wraps.
static void advance_engine_time(Fixed dt)
{
    // Added as unsigned so the wrap is defined: 16.16 holds 2^31 / 65536 = 32768 seconds, about
    // 9.1 hours, before the sign flips.
    g_engine_time = (Fixed)((uint32_t)g_engine_time + (uint32_t)dt);
}

static void profiled_update(void)
{
    int64_t t0 = platfrm_time_us();
    frame_timer_step(&g_frame_timer);
    int64_t t1 = platfrm_time_us();
    Fixed dt = g_frame_timer.dt;
    advance_engine_time(dt);
    int64_t t2 = platfrm_time_us();
    fog_update_light_dir();
    int64_t t3 = platfrm_time_us();
    tracks_update(dt, &g_world_scene);
    anim_models_update(dt, &g_world_scene);
    int64_t t4 = platfrm_time_us();
    if (g_world_scene.entity_gate >= 0)
        entity_update(dt);
    int64_t t5 = platfrm_time_us();
    phys_step(dt, &g_world_scene);
    int64_t t6 = platfrm_time_us();
    particle_update(dt);
    int64_t t7 = platfrm_time_us();
    // Input is polled last on this path, and the mixer listener and sound pump are not run.
    input_step();
    int64_t t8 = platfrm_time_us();
    // Eight differences of nine stamps, each added to its phase slot; the two animation calls
    // share one slot.
    int64_t stamps[9] = {t0, t1, t2, t3, t4, t5, t6, t7, t8};
    for (int i = 0; i < 8; i++)
        g_engine_profile_us[i] += stamps[i + 1] - stamps[i];
}

void engine_update(const Camera* listener)
{
    // With profiling on, the timed path replaces this one for the whole frame.
    if (g_tick_profiling)
    {
        profiled_update();
        return;
    }
    // Input first, then time, then the world in order: light, tracks and models, entities when
    // entity_gate is not negative, physics, particles, and last the mixer listener and pump.
    input_step();
    frame_timer_step(&g_frame_timer);
    Fixed dt = g_frame_timer.dt;
    advance_engine_time(dt);
    fog_update_light_dir();
    tracks_update(dt, &g_world_scene);
    anim_models_update(dt, &g_world_scene);
    if (g_world_scene.entity_gate >= 0)
        entity_update(dt);
    phys_step(dt, &g_world_scene);
    particle_update(dt);
    if (g_sound_ready)
    {
        mix_set_listener(listener);
        sb_pump();
    }
}

// ---- shutdown ---------------------------------------------------------------------------------

void engine_unload_world(void)
{
    if (g_px_ready)
        physx_release_world_mesh();
    g_px_uploaded_world = nullptr;
    g_px_uploaded_tris = 0;

    world_collision_free();
    memset(g_props, 0, sizeof(g_props));
    memset(g_scene_lights, 0, sizeof(g_scene_lights));
    memset(g_scene_triggers, 0, sizeof(g_scene_triggers));
    memset(&g_prop_grid, 0, sizeof(g_prop_grid));

    // Counts above the fixed array sizes are capped before the objects or sounds are walked.
    int objects = g_world_scene.object_count;
    if (objects > SCENE_OBJECTS)
        objects = SCENE_OBJECTS;
    for (int i = 0; i < objects; i++)
        if (g_world_scene.objects[i].has_model)
            model_free(&g_world_scene.objects[i].model);

    int kept = 0, released = 0;
    // Compacts the list in place to the sets that are not world-scoped, e.g. [A, B world, C]
    // becomes [A, C]. A world-scoped slot is released only while its slot name still matches the
    // set's name, so a slot since given to another material stays.
    for (int i = 0; i < g_world_material_set_count; i++)
    {
        WorldMaterialSet* set = &g_world_material_sets[i];
        if (!set->world_scoped)
        {
            g_world_material_sets[kept++] = *set;
            continue;
        }
        int slot = set->slot;
        if (slot >= 0 && slot < MATERIAL_SLOTS && g_material_names[slot] &&
            asset_name_equal(g_material_names[slot], set->name))
        {
            mat_release_slot(slot);
            released++;
        }
    }
    g_world_material_set_count = kept;
    if (released)
        console_print("VMT: Released %d world-scoped material slot(s)", released);

    int sounds = g_world_scene.sound_count;
    if (sounds > SCENE_SOUNDS)
        sounds = SCENE_SOUNDS;
    // Mixing is stopped before any owned sample buffer is freed; data with owned 0 is left alone.
    if (g_sound_ready && sounds > 0)
        mix_stop_all();
    for (int i = 0; i < sounds; i++)
    {
        SceneSound* s = &g_world_scene.sounds[i];
        if (s->owned)
        {
            free(s->data);
            s->data = nullptr;
            s->owned = 0;
        }
    }
}

void engine_print_banner(void)
{
    // Each line ends in CR LF; stdout is flushed so the banner is out before the program ends.
    static const char RULE[] = "================================================================"
                               "===============";
    printf("%s\r\n", RULE);
    printf("                    Engine have been shut down successfully                    \r\n");
    printf("                          VORNEX is going bye bye!                           \r\n");
    printf("                      Thank you for using VORNEX v%s                      \r\n",
           ENGINE_VERSION);
    printf("%s\r\n", RULE);
    printf("                  KORVELL - the final whistle has gone. See you!               \r\n");
    fflush(stdout);
}

void engine_shutdown(void)
{
    // For each active entity its sound channel is stopped, its emitter cleared and a ragdoll
    // removed from the physics bridge and freed, all before physx_shutdown below.
    for (int i = 0; i < ENTITY_SLOTS; i++)
    {
        EntitySlot* e = &g_entities[i];
        if (!(e->flags & ENTITY_ACTIVE))
            continue;
        if (e->sound_channel >= 0 && (e->flags & ENTITY_SOUND))
            mix_stop(e->sound_channel);
        if ((e->flags & ENTITY_EMITTER) && e->emitter >= 0 && e->emitter < EMITTERS)
            memset(&g_emitters[e->emitter], 0, sizeof(g_emitters[e->emitter]));
        if (e->flags & ENTITY_RAGDOLL)
        {
            physx_remove_entity(i);
            skinned_instance_free(e);
        }
    }
    memset(g_entities, 0, sizeof(g_entities));
    physx_shutdown();
    g_physics_mode = 0;

    phys_workers_stop();

    if (g_sound_ready)
        sb_close();

    pad_shutdown();
    ray_shutdown();

    vfsr_destroy_context();
    vfsr_release_resources();
    dynamic_mesh_slots_free();

    vga_release_window();

    // Names are freed and nulled before engine_unload_world, whose name check then fails on every
    // slot, so at shutdown no world-scoped slot is released there; its sets are only compacted.
    for (int i = 0; i < MATERIAL_SLOTS; i++)
    {
        free(g_material_names[i]);
        g_material_names[i] = nullptr;
    }
    tex_free_all();
    engine_unload_world();
    models_free_all();

    engine_print_banner();
}
