// front_fixture.h -- the shell fixture with the small picker world loaded,
// the pictures absent, and a way to read a line of text off the canvas.
#pragma once

#include <string.h>

#include <string>

#include "platform/font.h"
#include "platform/raw_image.h"
#include "shell/front_door.h"
#include "shell/team_picker.h"
#include "picker_world.h"
#include "shell_fixture.h"

class FrontTest : public ShellTest
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        build_picker_world();
        memset(g_raw_images, 0, sizeof(g_raw_images));
        g_home_picker = TeamPicker{0, 0, 0, 0, 0, CONTROL_PLAY_AND_COACH};
        g_away_picker = TeamPicker{0, 0, 0, 1, 1, CONTROL_CPU};
        g_career_picker = TeamPicker{0, 0, 0, 0, 0, 0};
    }

    void TearDown() override
    {
        for (int i = 0; i < RAW_IMAGE_COUNT; i++)
            raw_image_free(&g_raw_images[i]);
        world_db_free(&g_world_db);
        ShellTest::TearDown();
    }

    // The canvas holds exactly this text at (x, y) on a plain background:
    // the text's box matches the same text drawn alone by the toolkit.
    ::testing::AssertionResult shows_text(int x, int y, const char* text, int style, uint8_t colour,
                                          uint8_t background) const
    {
        static uint8_t expect[320 * 240];
        memset(expect, background, sizeof(expect));
        draw_text(expect, x, y, text, style, colour);
        const int advance = style == 2 ? 8 : 5;
        const int height = style == 2 ? 8 : 5;
        const int x1 = x + advance * (int)strlen(text);
        for (int yy = y; yy < y + height; yy++)
            for (int xx = x; xx < x1 && xx < 320; xx++)
                if (canvas[yy * 320 + xx] != expect[yy * 320 + xx])
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\" differs at (" << xx << "," << yy << "): "
                           << (int)canvas[yy * 320 + xx] << " for " << (int)expect[yy * 320 + xx];
        return ::testing::AssertionSuccess();
    }
};

// More scan codes of the front screens.
enum
{
    K_1 = 2,
    K_2 = 3,
    K_TAB = 15,
    K_E = 18,
    K_R = 19,
    K_T = 20,
    K_I = 23,
    K_G = 34,
    K_K = 37,
    K_LCTRL = 29,
    K_Z = 44,
    K_PGUP = 73,
    K_PGDN = 81,
};
