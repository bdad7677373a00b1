// The referee screens as the window shows them: the program's own start-up
// with the generated world, a referee career started, then the hub, the
// assessor's report after a refereed assignment and the competitions atlas
// presented and read back from the X server. With KORVELL_SHOT_DIR set, each
// picture is also written there as a PPM file.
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
#include "platform/palette.h"
#include "shell/cmdline.h"
#include "shell/frame.h"
#include "shell/referee_screens.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "referee_window_util.h"
#include "window_test_helpers.h"

// The window's picture passes through a CRT-style presenter (curve, scan
// lines, colour bleed), so a palette index does not give one exact colour.
// Inside flat areas (a canvas pixel and its eight neighbours of one index)
// each index must show one colour throughout, and two indexes never the
// same one. Returns the flat cells that break this.
static int pixels_not_as_drawn(const WindowFrame& f)
{
    int seen[256][3];
    bool known[256] = {};
    int wrong = 0;
    for (int y = 1; y < 239; y++)
        for (int x = 1; x < 319; x++)
        {
            const uint8_t idx = g_canvas[y * 320 + x];
            bool flat = true;
            for (int j = -1; j <= 1 && flat; j++)
                for (int i = -1; i <= 1; i++)
                    flat = flat && g_canvas[(y + j) * 320 + x + i] == idx;
            if (!flat)
                continue;
            const uint8_t* shown = f.at(x * 4 + 2, y * 4 + 2);
            if (!known[idx])
            {
                known[idx] = true;
                for (int k = 0; k < 3; k++)
                    seen[idx][k] = shown[k];
                continue;
            }
            for (int k = 0; k < 3; k++)
                if (abs(shown[k] - seen[idx][k]) > 12)
                {
                    wrong++;
                    break;
                }
        }
    for (int a = 0; a < 256; a++)
        for (int b = a + 1; b < 256; b++)
            if (known[a] && known[b] &&
                abs(seen[a][0] - seen[b][0]) + abs(seen[a][1] - seen[b][1]) +
                        abs(seen[a][2] - seen[b][2]) <
                    6)
                wrong++;
    return wrong;
}

// Pixels of one palette index inside a canvas rectangle (inclusive).
static int canvas_count(int x0, int y0, int x1, int y1, uint8_t colour)
{
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            n += g_canvas[y * 320 + x] == colour;
    return n;
}

TEST(RefereeWindow, HubReportAndAtlasAsPresented)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    ASSERT_NO_FATAL_FAILURE(window_test_start());
    redirect_window();

    // The mode menu's new career, a preset name, Enter on the hub.
    open_referee_mode();
    press(SC_DOWN);
    press(SC_ENTER);
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_CAREER_SETUP);
    press(SC_RIGHT); // "KESTOR"
    press(SC_ENTER);
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    press(0);
    WindowFrame hub = read_window();
    ASSERT_EQ(hub.w, 1280);
    save_shot(hub, "referee_hub");
    EXPECT_EQ(pixels_not_as_drawn(hub), 0);
    EXPECT_EQ(canvas_count(10, 38, 12, 50, 121), 39) << "the first entry's marker";
    EXPECT_EQ(canvas_count(214, 53, 282, 53, 121), 100 * 68 / 450) << "home points bar";

    // The first assignment refereed.
    press(SC_ENTER);
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_ASSIGNMENTS);
    press(SC_ENTER);
    ASSERT_EQ(g_screen_id, SCREEN_MATCH);
    ASSERT_EQ(referee_window_finish_match(), 1);
    press(0);
    WindowFrame report = read_window();
    save_shot(report, "assessor_report");
    EXPECT_EQ(pixels_not_as_drawn(report), 0);
    EXPECT_GT(canvas_count(14, 114, 200, 118, 50), 0) << "a right call in green";
    EXPECT_GT(canvas_count(14, 138, 200, 142, 143), 0) << "a wrong call in red";
    EXPECT_GT(canvas_count(14, 150, 200, 154, 148), 0) << "a missed call";

    // On to the hub (or the TV briefing first), then the atlas.
    press(SC_ENTER);
    for (int i = 0; i < 8 && g_screen_id == SCREEN_PRESS_ROOM; i++)
        press(SC_ENTER);
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    press(17); // W
    ASSERT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    press(SC_DOWN);
    press(SC_DOWN);
    WindowFrame atlas = read_window();
    save_shot(atlas, "atlas");
    EXPECT_EQ(pixels_not_as_drawn(atlas), 0);
    EXPECT_EQ(canvas_count(7, 40, 7, 213, 71), 174) << "the inner frame";
    EXPECT_GT(canvas_count(10, 88, 298, 96, 81), 1000) << "the third row's bar";

    pin_gl_driver_modules();
    testing::internal::CaptureStdout();
    shell_shutdown(1);
    testing::internal::GetCapturedStdout();
}
