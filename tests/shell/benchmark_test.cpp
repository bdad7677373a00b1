// The benchmark: its fixture, its statistics and its report, line for line.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "match/match_record.h"
#include "presentation/lighting.h"
#include "shell/benchmark.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "shell/cmdline.h"
#include "shell/startup.h"
#include "shell/shell_state.h"
#include "shell/team_picker.h"
#include "picker_world.h"

namespace
{

// Runs bench_write_report into an in-memory stream and returns all it wrote, so a report can be
// compared as one string.
std::string report_text(const BenchmarkReport& r)
{
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    bench_write_report(f, &r);
    // The stream's buffer and size are only final once it is closed, so fclose comes before the
    // string is built; buf then belongs to the caller and is freed after the copy.
    fclose(f);
    std::string s(buf, size);
    free(buf);
    return s;
}

// Every test here reads or writes process-wide globals, so the fixture puts each one back to a
// known value before and after.
class Benchmark : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Zeroing the match and the render profile empties team names, strengths and every section
        // timing, which the edge-case test relies on for its 0.00 ms lines.
        memset(&g_match, 0, sizeof(g_match));
        memset(&g_render_profile, 0, sizeof(g_render_profile));
        g_lighting_on = 1;
        g_pair_shade_table = nullptr;
        g_bench_weather = 0;
        g_bench_hour = 15;
        // A negative team choice means none was given, so bench_setup_fixture falls back to the
        // pickers, as the fixture cases show.
        g_bench_home = -1;
        g_bench_away = -1;
    }
    void TearDown() override
    {
        g_pair_shade_table = nullptr;
        // Releases the clubs that build_picker_world loads in the fixture tests.
        world_db_free(&g_world_db);
    }
};

TEST_F(Benchmark, ReportOfAKnownRunLineForLine)
{
    snprintf(g_match.teams[0].name, sizeof(g_match.teams[0].name), "Club 5");
    snprintf(g_match.teams[1].name, sizeof(g_match.teams[1].name), "Club 6");
    g_match.teams[0].strength = 70;
    g_match.teams[1].strength = 75;
    g_match.conditions.attendance = 95;
    g_match.conditions.kickoff_hour = 20;
    g_bench_weather = 1;
    RenderProfile* p = &g_render_profile;
    // Section timings are totals for the run, and the report divides them by the frame count:
    // pitch 400 µs over 4 frames is 0.10 ms, 1.8% of the 5.50 ms average frame.
    p->pitch_us = 400;
    p->goals_us = 120;
    p->actors_us = 360;
    p->lighting_us = 200;
    p->weather_us = 0;
    p->hud_us = 160;
    p->stadium_tier = 6; // mod 4
    p->mowing_pattern = 3;
    // 40 visible actors over 4 frames prints as 10.0.
    p->visible_actors = 40;

    // Four frames of 4, 6, 4 and 8 ms: engine 1 ms, tick 0.5 ms, drawing
    // 2 ms each, the flip the rest.
    BenchmarkReport r;
    bench_report_reset(&r);
    // The five stamps are start, engine done, tick done, drawing done and flip done; this frame is
    // 4000 µs with a 500 µs flip.
    bench_add_frame(&r, 0, 1000, 1500, 3500, 4000);
    bench_add_frame(&r, 10000, 11000, 11500, 13500, 16000);
    bench_add_frame(&r, 30000, 31000, 31500, 33500, 34000);
    // Frames need not arrive in time order, since each is measured from its own first stamp. The
    // four frames total 22 ms: 5.50 ms on average, 181.82 FPS, and a mean flip of (0.5 + 2.5 + 0.5
    // + 4.5) / 4 = 2.00 ms.
    bench_add_frame(&r, 20000, 21000, 21500, 23500, 28000);
    // The 1% low is read from the sorted times at index frames x 99 / 100; here 4 x 99 / 100 = 3,
    // the 8 ms frame, so 125.00 FPS.
    bench_sort_times(g_frame_times, r.frames);

    const std::string eq(70, '='), dash(70, '-');
    // Render-only FPS is 1000 / 2.00 ms = 500.0, and each share is its section over 5.50 ms, e.g.
    // 2.00 / 5.50 = 36.4%.
    const std::string expect =
        eq + "\n" + "             KORVELL IN-MATCH 2D RENDERER BENCHMARK\n" + eq + "\n" +
        "Platform:         Linux x86-64 | OpenGL 320x240 palette canvas\n"
        "Fixture:          Club 5 (70) vs Club 6 (75)\n"
        "Stadium / Mow:    Tier 2 (Grand Bowl) | Narrow Horiz (26)\n"
        "Environment:      RAINY | 20:00 | Attendance: 95%\n" +
        dash + "\n" +
        "Benchmark Frames: 4 frames (warmup: 10)\n"
        "Benchmark Time:   0.02 seconds\n"
        "Average FPS:      181.82 FPS\n"
        "1% Low FPS:       125.00 FPS\n"
        "Min / Max FPS:    125.00 FPS / 250.00 FPS\n"
        "Avg Frame Time:   5.50 ms (Min: 4.00 ms, Max: 8.00 ms)\n"
        "Avg Visible Act:  10.0 / 26 actors\n" +
        dash + "\n" + "IN-MATCH BREAKDOWN (Per-frame average & % of total frame):\n" + dash + "\n" +
        "1. kv_rndr_match (2D Total):    2.00 ms ( 36.4%)  [500.0 FPS "
        "render-only]\n"
        "   - Pitch+Stands+Ads+Mark:     0.10 ms (  1.8%)\n"
        "   - Goals (Top + Bottom):      0.03 ms (  0.5%)\n"
        "   - Actors (Sort+Figures):     0.09 ms (  1.6%)\n"
        "   - Match Lighting (C-4K    ):   0.05 ms (  0.9%)\n"
        "   - Weather FX:                0.00 ms (  0.0%)\n"
        "   - HUD + TV Bug + Radar:      0.04 ms (  0.7%)\n"
        "2. vga_flip (Mode X Blit):      2.00 ms ( 36.4%)\n"
        "3. kv_sim_update (Match AI):    0.50 ms (  9.1%)\n"
        "4. engine_update (Core/IO):     1.00 ms ( 18.2%)\n" +
        dash + "\n" + "TOTAL FRAME TIME:               5.50 ms (100.0%)\n" + eq + "\n";
    EXPECT_EQ(report_text(r), expect);
}

TEST_F(Benchmark, StatisticsAtTheEdges)
{
    // No frame: the average counts as 1 ms and stands in for the 1 % low.
    BenchmarkReport r;
    bench_report_reset(&r);
    std::string s = report_text(r);
    EXPECT_NE(s.find("Benchmark Frames: 0 frames (warmup: 10)\n"), std::string::npos) << s;
    EXPECT_NE(s.find("Average FPS:      1000.00 FPS\n"), std::string::npos) << s;
    EXPECT_NE(s.find("1% Low FPS:       1000.00 FPS\n"), std::string::npos) << s;
    // With no frames the min and max stay at zero rather than taking the 1 ms fallback.
    EXPECT_NE(s.find("Min / Max FPS:    0.00 FPS / 0.00 FPS\n"), std::string::npos) << s;
    EXPECT_NE(s.find("1. kv_rndr_match (2D Total):    0.00 ms (  0.0%)  [0.0 FPS render-only]\n"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("TOTAL FRAME TIME:               0.00 ms (100.0%)\n"), std::string::npos) << s;

    // One frame is its own 1 % low.
    bench_add_frame(&r, 0, 0, 0, 0, 2500);
    s = report_text(r);
    EXPECT_NE(s.find("1% Low FPS:       400.00 FPS\n"), std::string::npos) << s;

    // 200 frames of 1..200 ms in a shuffled order: sorted, and the 1 % low
    // is the 199th (index 200 x 99 / 100 = 198).
    bench_report_reset(&r);
    for (int i = 0; i < 200; i++)
    {
        // 37 shares no factor with 200, so i x 37 mod 200 visits each residue once and every value
        // 1..200 appears exactly once; i = 1 gives 38, i = 6 gives 23.
        const int ms = 1 + (i * 37) % 200;
        bench_add_frame(&r, 0, 0, 0, 0, ms * 1000);
    }
    bench_sort_times(g_frame_times, r.frames);
    for (int i = 0; i < 200; i++)
        ASSERT_FLOAT_EQ(g_frame_times[i], (float)(i + 1)) << i;
    s = report_text(r);
    // The 199 ms frame gives 1000 / 199 = 5.025, printed as 5.03.
    EXPECT_NE(s.find("1% Low FPS:       5.03 FPS\n"), std::string::npos) << s;
    // Max FPS comes from the fastest frame (1 ms) and min FPS from the slowest (200 ms).
    EXPECT_NE(s.find("Min / Max FPS:    5.00 FPS / 1000.00 FPS\n"), std::string::npos) << s;

    // The store holds 2048 frames and no more.
    bench_report_reset(&r);
    for (int i = 0; i < BENCH_MAX_FRAMES + 5; i++)
        bench_add_frame(&r, 0, 0, 0, 0, 1000);
    EXPECT_EQ(r.frames, BENCH_MAX_FRAMES);
    // The five extra frames are dropped whole: neither the count nor the summed time grows past
    // the cap.
    EXPECT_EQ(r.frame_us, 1000LL * BENCH_MAX_FRAMES);
}

TEST_F(Benchmark, LightingLabelAndEnvironmentNames)
{
    BenchmarkReport r;
    bench_report_reset(&r);
    struct Case
    {
        int32_t lighting_on;
        bool pair_table;
        const char* label;
    } cases[] = {{0, true, "OFF     "}, {1, true, "C-2M    "}, {1, false, "C-4K    "}};
    // This test checks only that the pointer is non-null.
    static uint16_t dummy_table[4];
    for (const Case& c : cases)
    {
        g_lighting_on = c.lighting_on;
        g_pair_shade_table = c.pair_table ? dummy_table : nullptr;
        const std::string line = std::string("   - Match Lighting (") + c.label + "):";
        EXPECT_NE(report_text(r).find(line), std::string::npos) << c.label;
    }
    // Cleared so no later code reaches this test's table.
    g_pair_shade_table = nullptr;

    // Weather 4 prints CLEAR as well.
    const char* names[] = {"CLEAR", "RAINY", "SNOWY", "HOT", "CLEAR"};
    for (int w = 0; w < 5; w++)
    {
        // The environment line reads kickoff hour and attendance from g_match, not from
        // g_bench_hour.
        g_bench_weather = w;
        g_match.conditions.kickoff_hour = 13;
        g_match.conditions.attendance = 95;
        const std::string line =
            std::string("Environment:      ") + names[w] + " | 13:00 | Attendance: 95%\n";
        EXPECT_NE(report_text(r).find(line), std::string::npos) << w;
    }
    g_render_profile.mowing_pattern = 6; // unknown: the first
    // Tier 3 is shown as is, while 6 in the first test printed as Tier 2.
    g_render_profile.stadium_tier = 3;
    EXPECT_NE(report_text(r).find("Stadium / Mow:    Tier 3 (Mega Arena) | Horizontal (44)\n"),
              std::string::npos);
}

TEST_F(Benchmark, FixtureFromTheCommandLineOrThePickers)
{
    build_picker_world(); // nine clubs
    g_home_picker = TeamPicker{0, 0, 0, 2, 0, 0};
    g_away_picker = TeamPicker{0, 0, 0, 3, 0, 2};
    struct Case
    {
        int32_t home_arg, away_arg, picker_home, picker_away;
        int32_t home, away;
    } cases[] = {
        {5, 5, 2, 3, 5, 6},   // the same club twice: the next one away
        {-1, -1, 2, 3, 2, 3}, // the pickers'
        {99, 4, 2, 3, 2, 4},  // out of range: the picker's
        {-1, 9, 8, 8, 8, 0},  // the next after the last is the first
        {1, -1, 2, 1, 1, 2},  // home from the command line meets the picker's own
    };
    for (const Case& c : cases)
    {
        g_bench_home = c.home_arg;
        g_bench_away = c.away_arg;
        g_home_picker.club = c.picker_home;
        g_away_picker.club = c.picker_away;
        // bench_setup_fixture reads both command-line choices and the pickers' clubs; a choice
        // outside 0..8 is ignored, and a clash with home moves away on by one, wrapping past 8 to
        // 0.
        bench_setup_fixture();
        EXPECT_EQ(g_match.teams[0].club, c.home) << c.home_arg << " " << c.away_arg;
        EXPECT_EQ(g_match.teams[1].club, c.away) << c.home_arg << " " << c.away_arg;
    }

    // Two computer sides in their own formations, five minutes, no extra
    // time, the hour kept to the day.
    g_bench_home = 4;
    g_bench_away = 7;
    // Hours are kept between 12 and 22: 5 becomes 12 and 30 becomes 22.
    g_bench_hour = 5;
    g_bench_weather = 2;
    bench_setup_fixture();
    EXPECT_EQ(g_match.teams[0].formation, 4);
    EXPECT_EQ(g_match.teams[1].formation, 2);
    EXPECT_EQ(g_match.teams[0].control, CONTROL_CPU);
    EXPECT_EQ(g_match.teams[1].control, CONTROL_CPU);
    EXPECT_EQ(g_match.length_minutes, 5);
    EXPECT_EQ(g_match.extra_time_enabled, 0);
    EXPECT_EQ(g_match.tv_goal_replays, 0);
    EXPECT_EQ(g_match.show_radar, 1);
    EXPECT_EQ(g_match.show_momentum_bar, 1);
    EXPECT_EQ(g_match.conditions.attendance, 95);
    EXPECT_EQ(g_match.conditions.kickoff_hour, 12);
    EXPECT_EQ(g_match.conditions.kickoff_minute, 0);
    EXPECT_EQ(g_match.conditions.weather, 2);
    // Past the walk-out: the home side kicks off.
    EXPECT_EQ(g_match.phase, PHASE_KICK_OFF_WAIT);
    EXPECT_STREQ(g_match.banner, "KICK OFF");
    // The sub-banner names home club 4, the side that kicks off.
    EXPECT_STREQ(g_match.banner_sub, "Club 4");
    g_bench_hour = 30;
    bench_setup_fixture();
    EXPECT_EQ(g_match.conditions.kickoff_hour, 22);
}

// The report shows the hour the match was played at, whatever "-hour" said.
TEST_F(Benchmark, ReportShowsTheHourTheMatchUsed)
{
    build_picker_world();
    g_home_picker = TeamPicker{0, 0, 0, 2, 0, 0};
    g_away_picker = TeamPicker{0, 0, 0, 3, 0, 2};
    struct Case
    {
        int32_t hour_arg;
        const char* shown;
    } cases[] = {
        {99, "22:00"}, {23, "22:00"}, {22, "22:00"},        {15, "15:00"},        {12, "12:00"},
        {5, "12:00"},  {-7, "12:00"}, {INT32_MAX, "22:00"}, {INT32_MIN, "12:00"},
    };
    BenchmarkReport r;
    // One empty report serves every case, since only the environment line is checked.
    bench_report_reset(&r);
    for (const Case& c : cases)
    {
        g_bench_hour = c.hour_arg;
        bench_setup_fixture();
        const std::string line =
            std::string("Environment:      CLEAR | ") + c.shown + " | Attendance: 95%\n";
        // INT32_MAX and INT32_MIN land on 22 and 12 like any other out-of-range hour.
        EXPECT_NE(report_text(r).find(line), std::string::npos) << c.hour_arg;
    }
}

} // namespace

namespace
{

// "-bench" runs with no frame cap: the limiter never waits.
TEST(BenchmarkConfig, NoFrameCapWithTheBenchmarkOnly)
{
    char prog[] = "korvell", bench[] = "-bench";
    char* argv[] = {prog, bench};
    EngineConfig config;
    // With -bench the engine cap is -1, which frame_timer_init turns into a target of 0.
    shell_parse_command_line(2, argv);
    shell_fill_engine_config(&config);
    EXPECT_EQ(config.frame_rate_cap, -1);
    frame_timer_init(config.frame_rate_cap);
    EXPECT_EQ(g_frame_timer.target_fps, 0);

    // Parsing again with only the program name drops the earlier -bench: the cap is back to 0,
    // which gives 60 FPS.
    shell_parse_command_line(1, argv);
    shell_fill_engine_config(&config);
    EXPECT_EQ(config.frame_rate_cap, 0);
    frame_timer_init(config.frame_rate_cap);
    EXPECT_EQ(g_frame_timer.target_fps, 60);
}

} // namespace
