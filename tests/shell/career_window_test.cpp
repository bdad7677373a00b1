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

static void press(int key)
{
    memset(g_key_pressed, 0, sizeof(g_key_pressed));
    if (key)
        g_key_pressed[key] = 1;
    shell_frame_step(0.02f);
    memset(g_key_pressed, 0, sizeof(g_key_pressed));
}

static void save_shot(const WindowFrame& f, const char* name)
{
    const char* dir = getenv("KORVELL_SHOT_DIR");
    if (!dir)
        return;
    std::string path = std::string(dir) + "/" + name + ".ppm";
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    fprintf(out, "P6\n%d %d\n255\n", f.w, f.h);
    fwrite(f.rgb.data(), 1, f.rgb.size(), out);
    fclose(out);
}

// The window pixel over the centre of a canvas pixel (4x scale).
static const uint8_t* shown(const WindowFrame& f, int x, int y)
{
    return f.at(x * 4 + 2, y * 4 + 2);
}

static bool same(const uint8_t* a, const uint8_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

TEST(CareerWindow, HubTableAndSquadAsPresented)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    ASSERT_EQ(chdir(KORVELL_BINARY_DIR), 0);
    char prog[] = "korvell", low[] = "-lowram", nolight[] = "-nolight";
    char* argv[] = {prog, low, nolight};
    shell_parse_command_line(3, argv);
    shell_reset_screen_state();
    EngineConfig config;
    shell_fill_engine_config(&config);
    testing::internal::CaptureStdout();
    ASSERT_EQ(platfrm_set_resolution(320, 240), 1);
    const int up = engine_init(&config);
    Camera camera;
    const int loaded = up ? shell_load(&camera) : 0;
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(up, 1) << log;
    ASSERT_EQ(loaded, 1) << log;
    g_shell_canvas = vga_canvas();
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
