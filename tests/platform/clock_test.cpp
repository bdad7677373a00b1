// Frame timer and limiter on a clock the test moves itself.
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
int64_t fake_now;
std::vector<uint32_t> fake_sleeps;

int64_t fake_clock(void)
{
    return fake_now;
}

void fake_sleep(uint32_t ms)
{
    fake_sleeps.push_back(ms);
    fake_now += (int64_t)ms * 1000;
}

void fake_pause(void)
{
    fake_now += 1;
}

struct FrameClockTest : ::testing::Test
{
    void SetUp() override
    {
        fake_now = 1000000;
        fake_sleeps.clear();
        g_tick_profiling = 0;
        FrameClock clock = {fake_clock, fake_sleep, fake_pause};
        frame_set_clock(&clock);
        frame_timer_init(0);
    }
    void TearDown() override
    {
        frame_set_clock(nullptr);
    }
};
} // namespace

TEST_F(FrameClockTest, InitFollowsTheCap)
{
    struct Case
    {
        int32_t cap, target;
    } cases[] = {{-1, 0}, {0, 60}, {30, 30}};
    for (const Case& c : cases)
    {
        frame_timer_init(c.cap);
        EXPECT_EQ(g_frame_timer.target_fps, c.target) << c.cap;
        EXPECT_EQ(g_frame_timer.deadline_us, fake_now);
        EXPECT_EQ(g_frame_timer.dt, 1048);
        EXPECT_EQ(g_frame_timer.fps, 60 * FX_ONE);
    }
}

TEST_F(FrameClockTest, PeriodsAverageTheTargetRate)
{
    FrameTimer* t = &g_frame_timer;
    frame_timer_step(t); // the first frame never waits
    EXPECT_TRUE(fake_sleeps.empty());
    EXPECT_EQ(t->deadline_us, 1000000);

    const int64_t periods[] = {16666, 16667, 16667, 16666, 16667, 16667};
    int64_t deadline = 1000000;
    for (int64_t p : periods)
    {
        fake_sleeps.clear();
        frame_timer_step(t);
        deadline += p;
        EXPECT_EQ(t->deadline_us, deadline);
        EXPECT_EQ(t->now_us, deadline); // slept, then spun to the microsecond
        EXPECT_EQ(t->dt_ms, 16);
        EXPECT_EQ(t->fps, 60 * FX_ONE);
    }
    // Sleep stops 1.5 ms short: 15 ms, then 1 ms, then the spin.
    EXPECT_EQ(fake_sleeps, (std::vector<uint32_t>{15, 1}));
}

TEST_F(FrameClockTest, StepsMeasureAndClampFrameTimes)
{
    struct Case
    {
        int64_t frame_us;
        Fixed dt;
        int32_t dt_ms;
        Fixed fps;
    } cases[] = {
        {16667, 1092, 16, 60 * FX_ONE},
        {1000, 65, 1, 1000 * FX_ONE},
        {250000, 6553, 100, 10 * FX_ONE}, // clamped to 0.1 s
        {0, 1, 1, INT32_MAX},             // at least 1 us; the rate saturates
        {40, 2, 1, 25000 * FX_ONE},
    };
    frame_set_target_rate(0); // no limiter: only the measured times count
    FrameTimer* t = &g_frame_timer;
    frame_timer_step(t);
    for (const Case& c : cases)
    {
        fake_now += c.frame_us;
        frame_timer_step(t);
        EXPECT_EQ(t->dt, c.dt) << c.frame_us;
        EXPECT_EQ(t->dt_ms, c.dt_ms) << c.frame_us;
        EXPECT_EQ(t->fps, c.fps) << c.frame_us;
    }
    EXPECT_EQ(t->frame_count, 6);
    EXPECT_TRUE(fake_sleeps.empty());
}

TEST_F(FrameClockTest, LongFrameResetsTheDeadline)
{
    FrameTimer* t = &g_frame_timer;
    frame_timer_step(t);
    frame_timer_step(t); // waits one period
    fake_now += 250000;  // the game took a quarter of a second
    const int64_t late = fake_now;
    frame_timer_step(t);
    EXPECT_EQ(t->deadline_us, late);
    EXPECT_EQ(g_frame_remainder, 0);
    EXPECT_EQ(t->dt_ms, 100);
    EXPECT_EQ(t->dt, 6553);

    // A frame only a little late keeps the schedule.
    frame_timer_step(t);
    EXPECT_EQ(t->now_us, late + 16666);
    fake_now += 16667 + 5000;
    frame_timer_step(t);
    EXPECT_EQ(t->deadline_us, late + 16666 + 16667);
}

TEST_F(FrameClockTest, LimiterStandsAside)
{
    FrameTimer* t = &g_frame_timer;
    frame_timer_step(t);

    g_tick_profiling = 1; // profiling: no wait, and the rate keeps a fraction
    fake_now += 3000;
    frame_timer_step(t);
    EXPECT_EQ(t->now_us, 1003000);
    EXPECT_EQ(t->fps, (1500 + 65536000000LL) / 3000);
    g_tick_profiling = 0;

    frame_set_target_rate(-5);
    EXPECT_EQ(t->target_fps, 0);
    frame_timer_step(t);
    EXPECT_EQ(t->now_us, 1003000);
    EXPECT_TRUE(fake_sleeps.empty());

    // A rate above a million frames a second gives periods of 0 and 1 us.
    frame_set_target_rate(1500000);
    frame_timer_step(t);
    EXPECT_EQ(t->now_us, 1003000);
    frame_timer_step(t);
    EXPECT_EQ(t->now_us, 1003001);
}

TEST(FrameClock, SystemClockIsMonotonic)
{
    frame_set_clock(nullptr);
    int64_t a = platfrm_time_us();
    int64_t b = platfrm_time_us();
    EXPECT_GT(a, 0);
    EXPECT_GE(b, a);
}
