// physics.cpp -- the fixed-point physics step and its worker pool.
#include "simulation/physics.h"

#include <stdint.h>
#include <string.h>

int32_t g_phys_worker_count = 0;
int32_t g_phys_run = 0;
SysThread g_phys_threads[PHYS_MAX_WORKERS];
SysEvent g_phys_start_events[PHYS_MAX_WORKERS];
SysEvent g_phys_done_events[PHYS_MAX_WORKERS];
int32_t g_physics_mode = 0;
Fixed g_phys_dt = 0;
int32_t g_phys_phase = 0;
int32_t g_phys_body_list[ENTITY_SLOTS];
int32_t g_phys_body_count = 0;
int32_t g_phys_body_next = 0;
EntityContact g_phys_world_contacts[ENTITY_SLOTS][PHYS_BODY_CONTACTS];
int32_t g_phys_world_contact_counts[ENTITY_SLOTS];
int32_t g_phys_pair_list[ENTITY_SLOTS];
int32_t g_phys_pair_count = 0;
int32_t g_phys_pair_next = 0;
EntityContact g_pair_contacts[PHYS_PAIR_CONTACTS];
int32_t g_pair_contact_count = 0;

int phys_workers_start(int n)
{
    if (n < 1)
        n = 1;
    if (n > PHYS_MAX_WORKERS)
        n = PHYS_MAX_WORKERS;
    __atomic_store_n(&g_phys_run, 1, __ATOMIC_RELEASE);
    g_phys_worker_count = 0;
    for (int i = 0; i < n; i++)
    {
        if (!sys_event_create(&g_phys_start_events[i], 0, 0))
            break;
        if (!sys_event_create(&g_phys_done_events[i], 0, 0))
        {
            sys_event_destroy(&g_phys_start_events[i]);
            break;
        }
        if (!sys_thread_start(&g_phys_threads[i], phys_worker, (void*)(intptr_t)i))
        {
            sys_event_destroy(&g_phys_start_events[i]);
            sys_event_destroy(&g_phys_done_events[i]);
            break;
        }
        g_phys_worker_count = i + 1;
    }
    return g_phys_worker_count;
}

void phys_workers_stop(void)
{
    __atomic_store_n(&g_phys_run, 0, __ATOMIC_RELEASE);
    for (int i = 0; i < g_phys_worker_count; i++)
        sys_event_set(&g_phys_start_events[i]);
    for (int i = 0; i < g_phys_worker_count; i++)
    {
        sys_thread_join(&g_phys_threads[i]);
        memset(&g_phys_threads[i], 0, sizeof(g_phys_threads[i]));
        sys_event_destroy(&g_phys_start_events[i]);
        sys_event_destroy(&g_phys_done_events[i]);
    }
    g_phys_worker_count = 0;
}

unsigned phys_worker(void* arg)
{
    int index = (int)(intptr_t)arg;
    for (;;)
    {
        sys_event_wait(&g_phys_start_events[index], SYS_WAIT_INFINITE);
        if (!__atomic_load_n(&g_phys_run, __ATOMIC_ACQUIRE))
            return 0;
        // The worker's share of the step comes with the physics step.
        sys_event_set(&g_phys_done_events[index]);
    }
}

// Empty until the physics step lands: the football game has no bodies.
void phys_step(Fixed dt, WorldScene* scene)
{
    (void)dt;
    (void)scene;
}
