// The career screens as the window shows them: the program's own start-up
// with the generated world, a career started, then the hub, the league table
// and the squad presented and read back from the X server. With
// KORVELL_SHOT_DIR set, each picture is also written there as a PPM file.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

// The shell's frame tests have a fixture named Frame of their own.
#define Frame WindowFrame
#include "../platform/window_support.h"
#undef Frame
#include "platform/engine.h"
#include "platform/input.h"
#include "shell/career_screens.h"
#include "shell/cmdline.h"
#include "shell/frame.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "career_window_util.h"
#include "window_test_helpers.h"

// The window pixel over the centre of a canvas pixel (4x scale).
static const uint8_t* shown(const WindowFrame& f, int x, int y)
{
    return f.at(x * 4 + 2, y * 4 + 2);
}

TEST(CareerWindow, HubTableAndSquadAsPresented)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    ASSERT_NO_FATAL_FAILURE(window_test_start());
    redirect_window();

    // A club of a second tier of the generated world.
    ASSERT_GE(career_window_pick_club(), 0);
    open_career_setup();
    press(0);
    press(SC_ENTER);
    ASSERT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    press(16); // Q: one fixture settled at once
    for (int i = 0; i < 8 && g_screen_id == SCREEN_PRESS_ROOM; i++)
        press(SC_ENTER);
    ASSERT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    press(0);

    WindowFrame hub = read_window();
    ASSERT_EQ(hub.w, 1280);
    save_shot(hub, "hub");
    // The selected menu entry's bar (81) and marker (121), the background
    // (71), the black bars: the same indexes show the same colours.
    EXPECT_TRUE(same(shown(hub, 100, 40), shown(hub, 30, 194 - 160))) << "bar 81";
    EXPECT_FALSE(same(shown(hub, 100, 40), shown(hub, 2, 31))) << "bar against background";
    EXPECT_TRUE(same(shown(hub, 2, 31), shown(hub, 151, 100))) << "background 71";
    EXPECT_TRUE(same(shown(hub, 5, 2), shown(hub, 200, 236))) << "top bar and footer";

    press(SC_DOWN);
    press(SC_DOWN);
    press(SC_ENTER);
    ASSERT_EQ(g_screen_id, SCREEN_LEAGUE_TABLE);
    WindowFrame table = read_window();
    save_shot(table, "table");
    const int own_row = career_window_own_row();
    ASSERT_GE(own_row, 0);
    ASSERT_LT(own_row, 14) << "the own club is in the first 14 rows";
    EXPECT_TRUE(same(shown(table, 300, 45 + 12 * own_row), shown(hub, 100, 40)))
        << "the own club's row lies on the 81 bar";

    press(SC_ESC);
    g_hub_cursor = 4;
    press(SC_ENTER);
    ASSERT_EQ(g_screen_id, SCREEN_SQUAD);
    WindowFrame squad = read_window();
    save_shot(squad, "squad");
    EXPECT_TRUE(same(shown(squad, 300, 42), shown(hub, 100, 40))) << "cursor row on 81";
    EXPECT_FALSE(same(shown(squad, 300, 54), shown(squad, 300, 42)));

    pin_gl_driver_modules();
    testing::internal::CaptureStdout();
    shell_shutdown(1);
    testing::internal::GetCapturedStdout();
}
