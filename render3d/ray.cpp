// ray.cpp -- the ray tracer's start and stop.
#include "render3d/ray.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "platform/console.h"
#include "platform/sys.h"
#include "render3d/asset_files.h"
#include "render3d/fog.h"
#include "render3d/gpu_path.h"
#include "render3d/jit.h"
#include "render3d/liquid.h"
#include "render3d/mesh_slots.h"
#include "render3d/probes.h"
#include "render3d/ray_query.h"
#include "render3d/ray_sample.h"
#include "render3d/ray_tile.h"
#include "render3d/terrain.h"

// Starts, drives and stops the tracer's worker pool. ray_init picks a backend, sizes the pool from
// g_ray_cpu_count clamped to 1..RAY_WORKERS_MAX, and gives each worker a thread plus a start and a
// done event. ray_render_frame and ray_update_probes fill g_ray_jobs and pass it to ray_dispatch,
// which wakes each running worker and waits for its done event, or runs the job on the caller when
// no worker runs. Workers claim tiles or probes through the job block's atomic counters.
// ray_shutdown clears g_ray_run before waking the workers so they leave their loop, then joins
// them and frees the scratch and scene state.
int32_t g_ray_enabled = 1;
int32_t g_ray_backend;
std::atomic<int32_t> g_ray_run;
int32_t g_ray_worker_count;
RayScratch g_ray_scratch[RAY_SCRATCH];
int (*g_ray_cpu_count)(void) = sys_cpu_count;

// Per worker: its thread and its two auto-reset events. A worker runs only
// when all three were made; one without its start event would spin, and
// one without its done event could not be waited for.
static SysThread s_threads[RAY_WORKERS_MAX];
static SysEvent s_start[RAY_WORKERS_MAX];
static SysEvent s_done[RAY_WORKERS_MAX];
// 1 only for a worker whose thread and both events were made; dispatch and shutdown signal, wait
// on and join only these workers, and ray_workers_running sums these flags.
static int s_running[RAY_WORKERS_MAX];

// Indexed by g_ray_backend; the enum values 0, 1 and 2 are in the same order.
static const char* const BACKEND_NAMES[3] = {"CPU C", "CPU x64-JIT", "OptiX RTX"};

// The world terrain: the first height map of a group starting with WORLD,
// else the first named HEIGHT0000_64x64.RAW, else none.
static int16_t ray_world_terrain_slot(void)
{
    // The group prefix match is case-insensitive and looks only at slots that have pixels, so the
    // lowest such slot wins before the name search is tried.
    for (int i = 0; i < TEXTURE_SLOTS; i++)
    {
        const TextureSlot* s = &g_terrain_height.slots[i];
        if (s->pixels && s->group && strncasecmp(s->group, "WORLD", 5) == 0)
            return (int16_t)i;
    }
    for (int i = 0; i < TEXTURE_SLOTS; i++)
    {
        const TextureSlot* s = &g_terrain_height.slots[i];
        if (s->pixels && s->name && asset_name_equal(s->name, "HEIGHT0000_64x64.RAW"))
            return (int16_t)i;
    }
    return -1;
}

int ray_init(void)
{
    // This runs on every call, including calls that return early below because the pool already
    // exists; -1 is passed when neither search finds a slot.
    terrain_bootstrap_blend_mask(ray_world_terrain_slot());
    // A running pool means ray_init already succeeded; returning here keeps a second call from
    // making threads and events again.
    if (g_ray_worker_count > 0)
        return 1;

    // The arena is created once. A failed allocation is only logged, and the backend choice below
    // then falls back to the plain C backend.
    if (!g_jit_arena.base)
    {
        if (jit_arena_create())
        {
            jit_init_shaders();
            console_print("RAY_X64: Initialized 1MB JIT cache (%d shaders)", MATERIAL_SLOTS);
        }
        else
            console_print("RAY_X64: Failed to allocate executable memory (%zu bytes)",
                          (size_t)JIT_ARENA_BYTES);
    }
    gi_init_probes();
    raymesh_init();
    const int gpu = optix_init();
    // Emitted code is named only when the arena exists.
    if (gpu && g_optix.ready)
        g_ray_backend = RAY_BACKEND_GPU;
    else
        g_ray_backend =
            g_ray_jit_enabled && g_jit_arena.base ? RAY_BACKEND_CPU_JIT : RAY_BACKEND_CPU_C;

    int n = g_ray_cpu_count();
    // Clamped to at least 1 and at most RAY_WORKERS_MAX: a count of 0 gives one worker, and a
    // count above the maximum gives the maximum.
    n = n < 1 ? 1 : (n > RAY_WORKERS_MAX ? RAY_WORKERS_MAX : n);
    // Set before any thread starts, so each new worker's loop test sees 1 and parks on its start
    // event.
    g_ray_run = 1;
    g_ray_worker_count = n;
    for (int i = 0; i < n; i++)
    {
        s_running[i] = 0;
        // Each worker's events and thread are made on their own. A failure leaves only that worker
        // out of s_running, and the remaining workers still run.
        const int start_ok = sys_event_create(&s_start[i], 0, 0);
        const int done_ok = sys_event_create(&s_done[i], 0, 0);
        if (start_ok && done_ok &&
            sys_thread_start(&s_threads[i], ray_worker_thread, (void*)(intptr_t)i))
            s_running[i] = 1;
    }
    if (g_ray_backend == RAY_BACKEND_GPU)
        console_print("RAYTRC: Initialized (%d CPU threads, GPU: %s, Active Backend: %s, GI: %s)",
                      n, g_optix.gpu_name[0] ? g_optix.gpu_name : "Unavailable",
                      BACKEND_NAMES[g_ray_backend], "SH Probes");
    else
        console_print("RAYTRC: Initialized with %d worker threads (Active Backend: %s)", n,
                      BACKEND_NAMES[g_ray_backend]);
    return 1;
}

unsigned ray_worker_thread(void* arg)
{
    const int i = (int)(intptr_t)arg;
    while (g_ray_run.load())
    {
        // Parks until dispatch or shutdown sets this event; the second check of g_ray_run lets the
        // shutdown wake-up leave without reading the job block.
        sys_event_wait(&s_start[i], SYS_WAIT_INFINITE);
        if (!g_ray_run.load())
            break;
        RayJobBlock& J = g_ray_jobs;
        // kind 1 renders tiles and 0 refreshes probes. Each fetch_add hands a distinct index to
        // exactly one worker, so no tile or probe is done twice, and a worker stops at the first
        // index at or past the count.
        if (J.kind)
            for (int32_t t = J.tile_counter.fetch_add(1); t < J.tile_count;
                 t = J.tile_counter.fetch_add(1))
                ray_render_tile(t);
        else
            for (int32_t p = J.probe_counter.fetch_add(1); p < J.probe_count;
                 p = J.probe_counter.fetch_add(1))
                gi_update_probe(J.probe_list ? J.probe_list[p] : p, g_ray_lights, g_ray_light_count,
                                &g_ray_environment);
        // Set only after this worker's claims have run past the count, so dispatch's wait on every
        // done event ends after each index has been handed out and finished.
        sys_event_set(&s_done[i]);
    }
    return 0;
}

int32_t ray_workers_running(void)
{
    int32_t n = 0;
    for (int i = 0; i < g_ray_worker_count; i++)
        n += s_running[i];
    return n;
}

// Signals every running worker and waits until each has finished the job;
// with none running the caller takes the job itself.
static void ray_dispatch(void)
{
    // Reset before any worker is woken; workers claim indices from these counters from the moment
    // their start event is set.
    g_ray_jobs.tile_counter = 0;
    g_ray_jobs.probe_counter = 0;
    // With no running worker, the same job runs on the calling thread in index order.
    if (ray_workers_running() == 0)
    {
        RayJobBlock& J = g_ray_jobs;
        if (J.kind)
            for (int32_t t = 0; t < J.tile_count; t++)
                ray_render_tile(t);
        else
            for (int32_t p = 0; p < J.probe_count; p++)
                gi_update_probe(J.probe_list ? J.probe_list[p] : p, g_ray_lights, g_ray_light_count,
                                &g_ray_environment);
        return;
    }
    // Every start event is set before any wait so the workers run together; waiting in index order
    // is fine because each done event has to be set anyway.
    for (int i = 0; i < g_ray_worker_count; i++)
        if (s_running[i])
            sys_event_set(&s_start[i]);
    for (int i = 0; i < g_ray_worker_count; i++)
        if (s_running[i])
            sys_event_wait(&s_done[i], SYS_WAIT_INFINITE);
}

int ray_render_frame(int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!g_ray_camera || width <= 0 || height <= 0)
        return 0;
    RayJobBlock& J = g_ray_jobs;
    J.target_width = width;
    J.target_height = height;
    J.rect_x0 = x0;
    J.rect_y0 = y0;
    J.rect_x1 = x1;
    J.rect_y1 = y1;
    // Ceiling division over the whole target, not the rectangle: a width of one tile plus one
    // pixel gives two tiles per row.
    J.tiles_per_row = (width + RAY_TILE - 1) / RAY_TILE;
    J.tile_count = J.tiles_per_row * ((height + RAY_TILE - 1) / RAY_TILE);
    // The tile branch is selected only after every job field above is written, and before dispatch
    // wakes the workers.
    J.kind = 1;
    ray_dispatch();
    return 1;
}

void ray_update_probes(const uint16_t* list, int32_t count)
{
    RayJobBlock& J = g_ray_jobs;
    J.probe_list = list;
    // A negative count becomes 0, so no probe is refreshed. List entries are passed unchecked;
    // gi_update_probe itself ignores indices of 2048 and above.
    J.probe_count = count < 0 ? 0 : count;
    J.kind = 0;
    ray_dispatch();
}

void ray_reset_scene(void)
{
    // The mesh arrays are freed and the whole record is zeroed, which also clears its ready flag,
    // so ray_world_usable fails until a new mesh is built.
    RayWorldMesh& W = g_ray_world_mesh;
    free(W.positions);
    free(W.normals);
    free(W.uvs);
    free(W.uvs2);
    free(W.indices);
    free(W.materials);
    free(W.triangles);
    memset(&W, 0, sizeof(W));
    // Bumping the generation makes every thread's occluder cache clear itself at its next lookup
    // through ray_cache_refresh.
    g_ray_scene_gen++;

    // Static mesh slots are released and their references dropped; the generation bump and the
    // zeroed counters go with them.
    if (g_raymesh.initialised)
    {
        for (int i = 0; i < RAYMESH_STATIC; i++)
        {
            g_raymesh.statics[i].in_use = 0;
            g_raymesh.statics[i].refs[0] = g_raymesh.statics[i].refs[1] = NULL;
        }
        g_raymesh.generation++;
        memset(g_raymesh.counters, 0, sizeof(g_raymesh.counters));
    }

    // The arena rewind, the fog and liquid cache resets and the fresh material shaders all happen
    // before the scene's fog and liquid are compiled again below.
    if (g_jit_arena.base)
    {
        jit_arena_rewind();
        fog_reset_cache();
        liqvol_reset_cache();
        jit_init_shaders();
    }
    if (g_ray_scene)
    {
        fog_compile_scene(g_ray_scene);
        liqvol_compile(g_ray_scene);
    }
}

void ray_shutdown(void)
{
    // Cleared before the wake-ups, so each worker sees 0 when it returns from its wait and leaves
    // its loop.
    g_ray_run = 0;
    for (int i = 0; i < g_ray_worker_count; i++)
        if (s_running[i])
            sys_event_set(&s_start[i]);
    // Only running workers are joined, but the events are destroyed for every index that ray_init
    // tried.
    for (int i = 0; i < g_ray_worker_count; i++)
    {
        if (s_running[i])
            sys_thread_join(&s_threads[i]);
        s_running[i] = 0;
        sys_event_destroy(&s_start[i]);
        sys_event_destroy(&s_done[i]);
    }
    // With the count at 0, a later ray_init builds the pool again, and ray_dispatch runs jobs on
    // the caller.
    g_ray_worker_count = 0;

    // Each record has six heap blocks; the pointers and sizes are zeroed so that a second shutdown
    // frees nothing twice.
    for (int i = 0; i < RAY_SCRATCH; i++)
        for (int k = 0; k < 6; k++)
        {
            free(g_ray_scratch[i].buffer[k]);
            g_ray_scratch[i].buffer[k] = NULL;
            g_ray_scratch[i].size[k] = 0;
        }

    // The scene reset runs while the arena still exists, because its rewind and shader emission
    // need the arena; the arena is released afterwards.
    ray_reset_scene();
    optix_shutdown();
    raymesh_free_all();
    jit_arena_release();
    fog_reset_cache();
    liqvol_reset_cache();
    // Cleared so that the next ray_init sets the probes up again.
    g_probes_ready = 0;
}
