// clock.cpp -- frame timing and the frame limiter.
#include "platform/clock.h"

#include "platform/sys.h"

FrameTimer g_frame_timer;
int64_t g_frame_remainder;
int32_t g_tick_profiling;

static int64_t clock_system_now(void)
{
    // CLOCK_MONOTONIC in microseconds: no counter frequency to overflow.
    return (int64_t)sys_time_us();
}

static void clock_system_pause(void)
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

static FrameClock clock_hooks = {clock_system_now, sys_sleep_ms, clock_system_pause};

// Each member falls back to the system's on its own, so a test may replace only now_us.
void frame_set_clock(const FrameClock* clock)
{
    clock_hooks.now_us = clock && clock->now_us ? clock->now_us : clock_system_now;
    clock_hooks.sleep_ms = clock && clock->sleep_ms ? clock->sleep_ms : sys_sleep_ms;
    clock_hooks.pause = clock && clock->pause ? clock->pause : clock_system_pause;
}

int64_t platfrm_time_us(void)
{
    return clock_hooks.now_us();
}

void frame_timer_init(int32_t frame_rate_cap)
{
    FrameTimer* t = &g_frame_timer;
    int64_t now = platfrm_time_us();
    t->prev_us = now;
    t->now_us = now;
    // dt counts 65536ths of a second, as frame_timer_step computes it, so 16 ms is about 1048.
    t->dt = 1048; // about 16 ms
    t->dt_ms = 16;
    t->fps = 60 * FX_ONE;
    t->frame_count = 0;
    t->target_fps = 60;
    t->deadline_us = now;
    g_frame_remainder = 0;

    // A negative cap disables the limiter, zero keeps 60, and a positive cap sets that rate.
    if (frame_rate_cap < 0)
    {
        t->target_fps = 0;
        t->deadline_us = platfrm_time_us();
        g_frame_remainder = 0;
    }
    else if (frame_rate_cap > 0)
    {
        frame_set_target_rate(frame_rate_cap);
    }
}

void frame_set_target_rate(int32_t rate)
{
    g_frame_timer.target_fps = rate > 0 ? rate : 0;
    g_frame_timer.deadline_us = platfrm_time_us();
    g_frame_remainder = 0;
}

void frame_limit(FrameTimer* t)
{
    if (t->target_fps <= 0 || t->frame_count == 0 || g_tick_profiling)
        return;

    // At 60, the first period is 16666 with 40 carried, then 16667 with 20, then 16667 with 0:
    // 50000 us over three frames.
    const int64_t sum = g_frame_remainder + 1000000;
    const int64_t period = sum / t->target_fps;
    g_frame_remainder = sum % t->target_fps;
    // Only a target above 1000000 gives a zero period.
    if (period < 1)
        return;

    // Advancing from the previous deadline rather than from now keeps oversleeps from adding up.
    t->deadline_us = (t->deadline_us > 0 ? t->deadline_us : t->now_us) + period;

    int64_t now = platfrm_time_us();
    if (now < t->deadline_us)
    {
        // Linux sleeps at fine granularity already; no timer period to raise.
        // Sleep stops 1.5 ms short so a late wake-up cannot miss the deadline.
        while (t->deadline_us - now > 1500)
        {
            // At least 1 ms per call; the loop checks the clock again after each wake.
            int64_t ms = (t->deadline_us - now - 1500) / 1000;
            clock_hooks.sleep_ms((uint32_t)(ms < 1 ? 1 : ms));
            now = platfrm_time_us();
        }
        while (platfrm_time_us() < t->deadline_us)
            clock_hooks.pause();
    }
    else if (now - t->deadline_us > period)
    {
        // After a long frame, stop trying to catch up.
        t->deadline_us = now;
        g_frame_remainder = 0;
    }
}

void frame_timer_step(FrameTimer* t)
{
    if (t->frame_count > 0 && t->target_fps > 0 && !g_tick_profiling)
        frame_limit(t);

    const int64_t now = platfrm_time_us();
    // The first frame restarts the deadline from its own start.
    if (t->frame_count == 0)
    {
        t->deadline_us = now;
        g_frame_remainder = 0;
    }
    t->prev_us = t->now_us;
    t->now_us = now;

    int64_t d = now - t->prev_us;
    // Held to 1 us..0.1 s, so a stall gives at most a 100 ms step.
    if (d < 1)
        d = 1;
    if (d > 100000)
        d = 100000;

    int64_t ms = d / 1000;
    t->dt_ms = (int32_t)(ms < 1 ? 1 : (ms > 100 ? 100 : ms));
    // A 16667 us frame gives dt 1092.
    int64_t dt = d * 65536 / 1000000;
    t->dt = (Fixed)(dt < 1 ? 1 : dt);

    // Frames shorter than 31 us would overflow the Fixed rate: saturate.
    int64_t fps = g_tick_profiling ? (d / 2 + 65536000000LL) / d : ((d / 2 + 1000000) / d) * 65536;
    t->fps = (Fixed)(fps > INT32_MAX ? INT32_MAX : fps);

    t->frame_count++;
}
