// window_test_helpers.h -- what the window tests share: the program started
// as `korvell -lowram -nolight` in a game folder of the test's own, key
// presses for one frame, and pictures written out for a look.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/video.h"
#include "shell/cmdline.h"
#include "shell/frame.h"
#include "shell/startup.h"
#include "tests/display_hold.h"
#include "tests/game_folder.h"

// The command line of a window test, in the test's own game folder: the
// generated data linked, the saves its own.
[[maybe_unused]] static void window_test_command_line(void)
{
    ASSERT_EQ(chdir(game_folder_home()), 0);
    char prog[] = "korvell", low[] = "-lowram", nolight[] = "-nolight";
    char* argv[] = {prog, low, nolight};
    shell_parse_command_line(3, argv);
    shell_reset_screen_state();
}

// The engine up and the generated world loaded, the shell drawing into the
// VGA canvas; the start-up log goes with a failure.
[[maybe_unused]] static void window_test_start(void)
{
    ASSERT_TRUE(display_held());
    ASSERT_NO_FATAL_FAILURE(window_test_command_line());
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
}

// One frame with one key pressed (0: none).
[[maybe_unused]] static void press(int key)
{
    memset(g_key_pressed, 0, sizeof(g_key_pressed));
    if (key)
        g_key_pressed[key] = 1;
    shell_frame_step(0.02f);
    memset(g_key_pressed, 0, sizeof(g_key_pressed));
}

// With KORVELL_SHOT_DIR set, the picture is written there as NAME.ppm.
template <typename Picture> static void save_shot(const Picture& f, const char* name)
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

// Two window pixels of one colour.
[[maybe_unused]] static bool same(const uint8_t* a, const uint8_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}
