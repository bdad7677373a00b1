// physics.cpp -- the fixed-point physics step and its worker pool.
#include "simulation/physics.h"

#include <stdint.h>

int32_t g_phys_worker_count = 0;
volatile int32_t g_phys_run = 0;
SysThread g_phys_threads[PHYS_MAX_WORKERS];
SysEvent g_phys_start_events[PHYS_MAX_WORKERS];
SysEvent g_phys_done_events[PHYS_MAX_WORKERS];
int32_t g_physics_mode = 0;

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
