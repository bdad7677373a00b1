// physics.h -- the fixed-point physics step and its worker pool.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"
#include "platform/sys.h"
#include "simulation/entity.h"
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

extern int32_t g_physics_mode; // 1 rigid-body layer, 0 built-in 16.16 physics

#define PHYS_BODY_CONTACTS 4   // world contacts kept per body and step
#define PHYS_PAIR_CONTACTS 496 // body-body contacts of one pair phase

// Step state shared with the workers: written by the main thread before it
// wakes them, read by them; list entries are taken by interlocked increments.
extern Fixed g_phys_dt;
extern int32_t g_phys_phase; // 0 bodies, 1 pairs
extern int32_t g_phys_body_list[ENTITY_SLOTS];
extern int32_t g_phys_body_count;
extern int32_t g_phys_body_next;
extern EntityContact g_phys_world_contacts[ENTITY_SLOTS][PHYS_BODY_CONTACTS];
extern int32_t g_phys_world_contact_counts[ENTITY_SLOTS];
extern int32_t g_phys_pair_list[ENTITY_SLOTS];
extern int32_t g_phys_pair_count;
extern int32_t g_phys_pair_next;
extern EntityContact g_pair_contacts[PHYS_PAIR_CONTACTS];
extern int32_t g_pair_contact_count; // claimed slots; may pass 496

// Starts the pool: count workers (clamped to 1..64), each with its start
// and done event, parked until woken. Returns the number running.
int phys_workers_start(int count);
// Clears the run flag, wakes every worker, joins it and closes its events.
void phys_workers_stop(void);

// The worker thread body; arg is the worker index.
unsigned phys_worker(void* arg);

// One physics step (capped at 0.1 s inside); the scene is not read.
void phys_step(Fixed dt, WorldScene* scene);

// Moves a capsule (position up by height, or a sphere when height <= 0)
// out of the static world in up to four passes, slides the velocity along
// what it meets and returns 1 when it stands on ground. The world contacts
// of an entity with a contact callback go into the buffer (up to limit), or
// straight to the callback without one. Velocity, entity, buffer and count
// may be null.
int collide_slide_capsule(FixVec4* position, Fixed radius, Fixed height, FixVec3* velocity,
                          EntitySlot* entity, int32_t index, EntityContact* buffer, int32_t* count,
                          int32_t limit);
int collide_slide_sphere(FixVec4* position, Fixed radius, FixVec3* velocity, EntitySlot* entity,
                         int32_t index, EntityContact* buffer, int32_t* count, int32_t limit);

// Pushes a point body out of the solid props around it; 1 when it moved.
int props_push_out(FixVec4* position, Fixed radius);
