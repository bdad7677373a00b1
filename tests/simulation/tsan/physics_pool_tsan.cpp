// The physics worker pool under ThreadSanitizer: start, steps, stop, restart.
#include <stdio.h>

#include "simulation/physics.h"

// Three rounds start the physics pool, run 50 steps by setting each worker's start event and
// waiting on its done event, and then stop the pool.
int main()
{
    for (int round = 0; round < 3; round++)
    {
        // Both event loops use the returned count, not the 8 that was asked for.
        int n = phys_workers_start(8);
        for (int step = 0; step < 50; step++)
        {
            for (int i = 0; i < n; i++)
                sys_event_set(&g_phys_start_events[i]);
            for (int i = 0; i < n; i++)
                if (!sys_event_wait(&g_phys_done_events[i], 20000))
                {
                    fprintf(stderr, "worker %d did not finish\n", i);
                    return 1;
                }
        }
        phys_workers_stop();
    }
    return 0;
}
