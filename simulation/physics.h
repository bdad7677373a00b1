// physics.h -- the fixed-point physics step and its worker pool.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"
#include "platform/sys.h"
#include "simulation/scene.h"

#define PHYS_MAX_WORKERS 64

// The pool: one thread per worker, each parked on its auto-reset start
// event; a worker signals its done event after its share of a step and
// returns when it wakes with the run flag clear.
extern int32_t g_phys_worker_count; // 0 = none yet
extern int32_t g_phys_run;
extern SysThread g_phys_threads[PHYS_MAX_WORKERS];
extern SysEvent g_phys_start_events[PHYS_MAX_WORKERS];
extern SysEvent g_phys_done_events[PHYS_MAX_WORKERS];

extern int32_t g_physics_mode; // 1 PhysX, 0 built-in 16.16 physics

// Starts the pool: count workers (clamped to 1..64), each with its start
// and done event, parked until woken. Returns the number running.
int phys_workers_start(int count);
// Clears the run flag, wakes every worker, joins it and closes its events.
void phys_workers_stop(void);

// The worker thread body; arg is the worker index.
unsigned phys_worker(void* arg);

// One physics step (capped at 0.1 s inside).
void phys_step(Fixed dt, WorldScene* scene);
