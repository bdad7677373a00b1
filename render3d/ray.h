// ray.h -- the ray tracer's start, stop, workers and frame dispatch.
//
// ray_init starts the tracer at the end of the engine start-up: the code
// arena and its routines, the probe grid, the mesh slots and one worker per
// processor (at most 16), each parked on its start event. A frame (or a
// probe refresh) is dispatched by filling the job block, signalling every
// start event and waiting for every done event; workers take tiles or
// probes one at a time from two atomic counters.
#pragma once

#include <atomic>
#include <stddef.h>
#include <stdint.h>

#define RAY_WORKERS_MAX 16
#define RAY_SCRATCH     512

enum RayBackend
{
    RAY_BACKEND_CPU_C = 0,
    RAY_BACKEND_CPU_JIT = 1,
    RAY_BACKEND_GPU = 2,
};

// Six heap blocks per record; only the shutdown touches them.
struct RayScratch
{
    void* buffer[6]; // the fourth is aligned-allocated
    size_t size[6];
};

// 1 at program start: engine_init starts the tracer as its last step while
// set. The shell clears it right after engine_init.
extern int32_t g_ray_enabled;
extern int32_t g_ray_backend;
extern std::atomic<int32_t> g_ray_run;
extern int32_t g_ray_worker_count; // 0 while the tracer is not running
extern RayScratch g_ray_scratch[RAY_SCRATCH];
// The processor count the worker pool is sized from (tests swap it).
extern int (*g_ray_cpu_count)(void);

// Starts the tracer; 1, also when it was already running.
int ray_init(void);
// Stops the workers and releases everything; safe when the tracer never
// started, and twice.
void ray_shutdown(void);
// Drops the world mesh and rebuilds the derived state.
void ray_reset_scene(void);
unsigned ray_worker_thread(void* worker_index);

// Number of workers that are running (a worker whose thread or events
// could not be made never starts).
int32_t ray_workers_running(void);

// Renders the rectangle [x0, x1) x [y0, y1) of a width x height target into
// the RGBA and depth buffers, tile by tile on the workers (on the calling
// thread when none runs). Nothing happens without a camera. 1 when rendered.
int ray_render_frame(int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Refreshes count probes: list[p], or p itself when list is null.
void ray_update_probes(const uint16_t* list, int32_t count);
