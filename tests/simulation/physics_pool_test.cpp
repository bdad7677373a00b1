// The physics worker pool: parked workers wake for a step, report done, and
// end when woken with the run flag clear.
#include <gtest/gtest.h>

#include "simulation/physics.h"

namespace
{

// Wakes every worker for one step and waits for all of them; the limit
// only turns a hang into a failure.
bool run_step()
{
    for (int i = 0; i < g_phys_worker_count; i++)
        sys_event_set(&g_phys_start_events[i]);
    for (int i = 0; i < g_phys_worker_count; i++)
        if (!sys_event_wait(&g_phys_done_events[i], 20000))
            return false;
    return true;
}

TEST(PhysicsPool, WorkersStepAndJoin)
{
    ASSERT_EQ(phys_workers_start(4), 4);
    for (int step = 0; step < 3; step++)
        EXPECT_TRUE(run_step()) << step;
    phys_workers_stop();
    EXPECT_EQ(g_phys_worker_count, 0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(g_phys_start_events[i].created, 0);
    // Parked workers that never stepped end just the same; a restart works.
    ASSERT_EQ(phys_workers_start(2), 2);
    phys_workers_stop();
    EXPECT_EQ(g_phys_worker_count, 0);
}

TEST(PhysicsPool, CountIsClamped)
{
    EXPECT_EQ(phys_workers_start(0), 1);
    phys_workers_stop();
    EXPECT_EQ(phys_workers_start(500), PHYS_MAX_WORKERS);
    EXPECT_TRUE(run_step());
    phys_workers_stop();
}

} // namespace
