// clock.h -- the microsecond clock and the frame timer with its limiter.
//
// The game runs with a variable time step. Each frame the engine steps
// g_frame_timer once; by default the limiter holds frames to 60 a second
// (sleeping until 1.5 ms before the deadline, then spinning), without vsync.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"

struct FrameTimer
{
    int64_t prev_us; // clock at the previous frame
    int64_t now_us;  // clock at this frame
    Fixed dt;        // seconds of the last frame, at least 1
    int32_t dt_ms;   // 1..100
    Fixed fps;       // whole frames per second in normal running
    int32_t frame_count;
    int32_t target_fps;  // 0: no limit
    int64_t deadline_us; // when the next frame may start
};

extern FrameTimer g_frame_timer;

// Carries the fraction of 1,000,000 / target from frame to frame, so the
// periods average the target rate exactly.
extern int64_t g_frame_remainder;

// The engine's tick-profiling switch: nothing sets it. While set, the limiter
// stands aside and fps carries a fraction.
extern int32_t g_tick_profiling;

int64_t platfrm_time_us(void);

// Sets g_frame_timer up as the engine does at start: 60 frames a second, or
// the cap (negative: no limit; 0: the default; positive: that rate).
void frame_timer_init(int32_t frame_rate_cap);

// Target rate of g_frame_timer (0 or less: no limit); restarts the deadline.
void frame_set_target_rate(int32_t rate);

// Waits for the frame's deadline.
void frame_limit(FrameTimer* timer);

// The per-frame step: limiter, then the frame's time, dt, dt_ms and fps.
void frame_timer_step(FrameTimer* timer);

// The clock behind all of the above, replaceable so tests run on a clock
// they move themselves. A null record, or a null member, means the system's.
struct FrameClock
{
    int64_t (*now_us)(void);
    void (*sleep_ms)(uint32_t ms);
    void (*pause)(void); // called on every turn of the final spin
};

void frame_set_clock(const FrameClock* clock);
