// shell_fixture.h -- a clean shell in a scratch data folder, with an engine
// canvas and injected key presses, so screens can be driven frame by frame.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "match/match_record.h"
#include "platform/input.h"
#include "platform/video.h"
#include "presentation/sound_bank.h"
#include "shell/frame.h"
#include "shell/menu_input.h"
#include "shell/options.h"
#include "shell/screens.h"
#include "shell/shell_state.h"

// Each test gets its own scratch folder holding an empty ASSTS/KVDB tree, reset shell and options
// state, and a zeroed 320 x 240 canvas of its own for the shell to draw into. TearDown detaches
// the canvas, returns to the old folder and deletes the scratch one.
class ShellTest : public ::testing::Test
{
  protected:
    std::string old_cwd;
    std::string dir;
    // The shell draws here: g_canvas points at it from SetUp until TearDown sets it back to null.
    uint8_t canvas[320 * 240];

    void SetUp() override
    {
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof(buf)), nullptr);
        old_cwd = buf;
        char tmpl[] = "/tmp/korvell_shell_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // From here on, relative paths such as ASSTS/KVDB resolve inside the scratch folder, so
        // files a screen writes stay there.
        ASSERT_EQ(chdir(dir.c_str()), 0);
        mkdir("ASSTS", 0755);
        mkdir("ASSTS/KVDB", 0755);

        shell_reset_screen_state();
        options_defaults(&g_options);
        apply_options();
        g_options_cursor = 0;
        g_options_message[0] = 0;
        g_menu_music_muted = 0;
        g_ui_time = 0;
        g_console_visible = 0;
        g_quit_request = 0;
        g_sfx_loaded = 0;
        memset(&g_match, 0, sizeof(g_match));
        reset_pad_axes();
        clear_keys();
        memset(canvas, 0, sizeof(canvas));
        g_canvas = canvas;
        g_canvas_width = 320;
        g_canvas_height = 240;
    }

    void TearDown() override
    {
        // Detached first, so nothing draws into this fixture's buffer once it is gone.
        g_canvas = nullptr;
        g_sfx_loaded = 0;
        // The command is built while dir is still known, and the folder is removed only after
        // leaving it, so the process is not sitting inside the folder it deletes.
        std::string cmd = "rm -rf '" + dir + "'";
        (void)chdir(old_cwd.c_str());
        (void)system(cmd.c_str());
    }

    static void clear_keys()
    {
        memset(g_key_pressed, 0, sizeof(g_key_pressed));
        memset(g_key_held, 0, sizeof(g_key_held));
        memset(g_key_released, 0, sizeof(g_key_released));
    }

    // One frame with these keys pressed (and held) this frame only.
    void frame(std::initializer_list<int> keys = {}, float dt = 1.0f / 60.0f)
    {
        // Clearing before and after the step makes a key last exactly one frame: frame({K_ENTER})
        // sets g_key_pressed[28] and g_key_held[28] for this step only, and the next frame()
        // starts with no keys down.
        clear_keys();
        for (int k : keys)
            g_key_pressed[k] = g_key_held[k] = 1;
        shell_frame_step(dt);
        clear_keys();
    }

    // Pixels of a colour inside a rectangle (inclusive) of the presented canvas.
    int count(int x0, int y0, int x1, int y1, uint8_t colour) const
    {
        // Reads the fixture's own canvas, row-major at y * 320 + x; a 5 x 5 rectangle such as
        // (302, 198)-(306, 202) checks 25 pixels.
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                n += canvas[y * 320 + x] == colour;
        return n;
    }

    // Reads at most the first 256 bytes; a shorter file gives fewer, and false is returned only
    // when the file cannot be opened.
    static bool file_bytes(const char* path, std::string* out)
    {
        FILE* f = fopen(path, "rb");
        if (!f)
            return false;
        char buf[256];
        size_t n = fread(buf, 1, sizeof(buf), f);
        fclose(f);
        out->assign(buf, n);
        return true;
    }
};

// Scan codes the screens read.
enum
{
    K_ESC = 1,
    K_W = 17,
    K_ENTER = 28,
    K_A = 30,
    K_S = 31,
    K_D = 32,
    K_GRAVE = 41,
    K_C = 46,
    K_SPACE = 57,
    K_F9 = 67,
    K_F10 = 68,
    K_UP = 72,
    K_LEFT = 75,
    K_RIGHT = 77,
    K_DOWN = 80,
};
