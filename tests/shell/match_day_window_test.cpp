// match_day_window_test.cpp -- a 3-minute friendly in the real window, played
// by key events sent to it through the X server (xdotool), from the walk-out
// to the full-time report and on to a rematch. With KORVELL_SHOT_DIR set the
// report is also written there as a PPM file.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "match/match_record.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/video.h"
#include "presentation/highlight_clips.h"
#include "shell/cmdline.h"
#include "shell/frame.h"
#include "shell/full_time_report.h"
#include "shell/match_screen.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "shell/team_picker.h"
#include "world/world_db.h"
#include "match_day_window_util.h"
#include "window_test_helpers.h"

namespace
{

// Frames of 0.05 s, each reading the window's events first.
void frames(int n)
{
    for (int i = 0; i < n; i++)
    {
        io_update();
        shell_frame_step(0.05f);
    }
}

// The long stretches of the match: every frame's events and input pass, and
// one frame in 40 presented (the software GL driver takes tens of
// milliseconds to present a frame).
void quick_frames(int n)
{
    for (int i = 0; i < n && g_screen_id == SCREEN_MATCH; i++)
    {
        if (i % 40 == 39)
        {
            frames(1);
            continue;
        }
        io_update();
        g_ui_time += 0.05f;
        shell_screen_input(g_screen_id, 0.05f);
    }
}

// A key event reaches the window through the X server some time after
// xdotool returns; on a loaded machine that can take longer than a frame.
// So the window's events are read until the press shows (at most 5 s of
// wall time), and the frame that sees it is the one that is run.
bool key(const char* name)
{
    const bool ok = window_xdo("key", name) != 0;
    for (int tries = 0; ok && tries < 1000; tries++)
    {
        io_update();
        bool pressed = false;
        for (int i = 0; i < SCANCODE_COUNT; i++)
            pressed = pressed || g_key_pressed[i];
        if (pressed)
        {
            shell_frame_step(0.05f);
            break;
        }
        usleep(5000);
    }
    frames(2);
    return ok;
}

// Holds a key down until the window has seen it.
bool hold(const char* name, int scancode)
{
    const bool ok = window_xdo("keydown", name) != 0;
    for (int tries = 0; ok && tries < 1000 && !g_key_down[scancode]; tries++)
    {
        io_update();
        usleep(5000);
    }
    return ok;
}

} // namespace

TEST(MatchDayWindow, FriendlyPlayedByKeyEventsToTheReport)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    if (system("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs xdotool (tools/setup.sh installs it)";
    ASSERT_NO_FATAL_FAILURE(window_test_start());
    window_redirect();

    // The set-up's two sides: player 1 plays the first club, the computer the second.
    ASSERT_GE(g_world_db.club_count, 2);
    g_home_picker.club = 0;
    g_home_picker.formation = g_world_db.clubs[0].formation;
    g_home_picker.control = CONTROL_PLAY_AND_COACH;
    g_away_picker.club = 1;
    g_away_picker.formation = g_world_db.clubs[1].formation;
    g_away_picker.control = CONTROL_CPU;
    g_setup_minutes = 3;
    g_setup_extra_time = 0;
    g_setup_weather = 0;
    g_setup_kickoff_hour = 15;
    rematch_friendly();
    ASSERT_EQ(g_screen_id, SCREEN_MATCH);
    ASSERT_EQ(g_match.phase, PHASE_WALK_OUT);

    frames(10);
    ASSERT_TRUE(key("Return"));
    ASSERT_EQ(g_match.phase, PHASE_KICK_OFF_WAIT);
    frames(30);
    ASSERT_TRUE(key("Escape"));
    EXPECT_EQ(g_paused, 1);
    const float clock = g_match.clock;
    frames(20);
    EXPECT_EQ(g_match.clock, clock);
    ASSERT_TRUE(key("space"));
    EXPECT_EQ(g_paused, 0);

    // A substitution through the bench, in play: queued for the next stoppage.
    ASSERT_EQ(g_match.phase, PHASE_PLAY);
    ASSERT_TRUE(key("F3"));
    EXPECT_EQ(g_bench_panel_open, 1);
    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(key("Return"));
    EXPECT_EQ(g_match.teams[0].sub_queue_count, 1);
    EXPECT_EQ(g_bench_panel_open, 1);
    ASSERT_TRUE(key("Escape"));
    EXPECT_EQ(g_bench_panel_open, 0);
    const int32_t formation = g_match.teams[0].formation;
    ASSERT_TRUE(key("F1"));
    EXPECT_EQ(g_match.teams[0].formation, (formation + 1) % 5);
    ASSERT_TRUE(key("F4"));

    // Player 1 runs to the right for two seconds.
    ASSERT_TRUE(hold("Right", SC_RIGHT));
    frames(40);
    EXPECT_EQ(g_key_held[SC_RIGHT], 1);
    ASSERT_TRUE(window_xdo("keyup", "Right"));
    for (int tries = 0; tries < 1000 && g_key_down[SC_RIGHT]; tries++)
    {
        io_update();
        usleep(5000);
    }
    frames(2);
    EXPECT_EQ(g_key_held[SC_RIGHT], 0);
    // A clip of that run, as the match keeps one of a goal or a foul.
    capture_highlight(&g_match, HIGHLIGHT_FOUL, 40, -1, 300.0f, 500.0f, 0.0f, 0.0f,
                      "RUN DOWN THE WING", "");
    ASSERT_GE(g_highlight_count, 1);

    // The rest of the match, to the full-time report.
    quick_frames(6000);
    ASSERT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT);
    EXPECT_EQ(g_match.phase, PHASE_FINISHED);
    frames(1);
    const WindowPicture report = window_read("full_time_report");
    ASSERT_EQ(report.w, 1280);
    // Background (71), the panel (227) inside its frame (117).
    EXPECT_TRUE(same(report.shown(4, 120), report.shown(315, 30)));
    EXPECT_FALSE(same(report.shown(4, 120), report.shown(160, 222)));
    EXPECT_FALSE(same(report.shown(160, 44), report.shown(160, 222)));

    EXPECT_GE(g_last_reel, 0);

    // H: the archive, on this match's reel.
    ASSERT_TRUE(key("h"));
    EXPECT_EQ(g_screen_id, SCREEN_HIGHLIGHTS);
    window_read("archive");
    ASSERT_TRUE(key("Escape"));
    EXPECT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT);

    // FIRE: the rematch.
    ASSERT_TRUE(key("Return"));
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_EQ(g_match.phase, PHASE_WALK_OUT);

    window_pin_driver();
    testing::internal::CaptureStdout();
    shell_shutdown(1);
    testing::internal::GetCapturedStdout();
}
