// The Options screen driven frame by frame through the main loop's frame,
// with the real staging canvas: keys, saving, leaving, and what is drawn.
#include <gtest/gtest.h>

#include "platform/font.h"
#include "shell_fixture.h"

class OptionsScreen : public ShellTest
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        g_screen_id = SCREEN_OPTIONS;
        g_options_return_screen = SCREEN_MAIN_MENU;
    }

    static OptionsRecord saved()
    {
        OptionsRecord r;
        memset(&r, 0, sizeof(r));
        std::string bytes;
        if (file_bytes(OPTIONS_PATH, &bytes) && bytes.size() == OPTIONS_BYTES)
            options_decode((const uint8_t*)bytes.data(), &r);
        return r;
    }
};

TEST_F(OptionsScreen, CursorWrapsBothWaysWithArrowsAndWS)
{
    frame({K_UP});
    EXPECT_EQ(g_options_cursor, 9);
    frame({K_DOWN});
    EXPECT_EQ(g_options_cursor, 0);
    frame({K_S});
    frame({K_S});
    EXPECT_EQ(g_options_cursor, 2);
    frame({K_W});
    EXPECT_EQ(g_options_cursor, 1);
    EXPECT_EQ(g_screen_id, SCREEN_OPTIONS);
}

TEST_F(OptionsScreen, VolumesStepByTenWithinTheirRangeAndAreSaved)
{
    g_options_cursor = 1; // music volume, 50
    frame({K_RIGHT});
    EXPECT_EQ(g_options.music_volume, 60);
    EXPECT_EQ(saved().music_volume, 60);
    EXPECT_EQ(saved().hash, options_hash(&g_options));
    for (int i = 0; i < 6; i++)
        frame({K_D});
    EXPECT_EQ(g_options.music_volume, 100);
    EXPECT_FLOAT_EQ(g_music_gain, 1.0f);

    g_options_cursor = 2; // effects volume, 100
    frame({K_ENTER});     // FIRE counts as +1
    EXPECT_EQ(g_options.effects_volume, 100);
    for (int i = 0; i < 12; i++)
        frame({K_LEFT});
    EXPECT_EQ(g_options.effects_volume, 0);
    EXPECT_FLOAT_EQ(g_sfx_gain, 0.0f);
    EXPECT_EQ(saved().effects_volume, 0);
}

TEST_F(OptionsScreen, MatchLengthCyclesAndTogglesFlip)
{
    g_options_cursor = 3;
    const int forward[] = {7, 10, 3, 5};
    for (int want : forward)
    {
        frame({K_RIGHT});
        EXPECT_EQ(g_options.match_minutes, want);
    }
    frame({K_SPACE});
    EXPECT_EQ(g_options.match_minutes, 7);
    frame({K_LEFT});
    frame({K_A});
    EXPECT_EQ(g_options.match_minutes, 3);
    EXPECT_EQ(g_setup_minutes, 3);

    for (int row = 4; row <= 7; row++)
    {
        g_options_cursor = row;
        frame({K_ENTER});
    }
    EXPECT_EQ(g_options.extra_time_and_penalties, 0);
    EXPECT_EQ(g_options.tv_goal_replays, 0);
    EXPECT_EQ(g_options.pitch_radar, 0);
    EXPECT_EQ(g_options.momentum_bar, 0);
    EXPECT_EQ(g_setup_extra_time, 0);
    OptionsRecord r = saved();
    EXPECT_EQ(r.pitch_radar, 0);
    EXPECT_EQ(r.match_minutes, 3);

    g_options_cursor = 0;
    frame({K_LEFT});
    EXPECT_EQ(g_options.menu_music_on, 0);
    EXPECT_EQ(g_menu_music_muted, 1);
}

TEST_F(OptionsScreen, ResetRowRestoresEverythingAndItsMessageStaysUntilTheCursorMoves)
{
    g_options.menu_music_on = 0;
    g_options.music_volume = 0;
    g_options.effects_volume = 20;
    g_options.match_minutes = 10;
    g_options_cursor = 9;
    frame({K_LEFT}); // any change key resets
    OptionsRecord d;
    options_defaults(&d);
    EXPECT_EQ(0, memcmp(&g_options, &d, sizeof(d)));
    OptionsRecord stored = saved();
    EXPECT_EQ(0, memcmp(&stored, &d, sizeof(d)));
    EXPECT_STREQ(g_options_message, "ALL OPTIONS RESET TO DEFAULTS!");
    frame();
    EXPECT_STREQ(g_options_message, "ALL OPTIONS RESET TO DEFAULTS!");
    frame({K_DOWN});
    EXPECT_STREQ(g_options_message, "");

    g_options_cursor = 8; // no pad connected
    frame({K_ENTER});
    EXPECT_STREQ(g_options_message, "NO DOS GAMEPAD ON PORT 0x201");
}

TEST_F(OptionsScreen, EscReturnsAndCOpensCreditsBothSaving)
{
    frame({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
    EXPECT_EQ(saved().magic, OPTIONS_MAGIC);

    remove(OPTIONS_PATH);
    g_screen_id = SCREEN_OPTIONS;
    g_credits_page = 1;
    frame({K_C});
    EXPECT_EQ(g_screen_id, SCREEN_CREDITS);
    EXPECT_EQ(g_credits_return_screen, SCREEN_OPTIONS);
    EXPECT_EQ(g_credits_page, 0);
    EXPECT_EQ(saved().magic, OPTIONS_MAGIC);
}

TEST_F(OptionsScreen, FromAPausedMatchOnlyTheDisplayOptionsReachTheMatch)
{
    g_options_return_screen = SCREEN_MATCH;
    g_match.length_minutes = 7;
    g_match.tv_goal_replays = 1;
    g_match.show_radar = 1;
    g_match.show_momentum_bar = 1;
    g_options_cursor = 3;
    frame({K_RIGHT}); // default length 5 -> 7 ... the match keeps its own
    frame({K_RIGHT});
    EXPECT_EQ(g_options.match_minutes, 10);
    g_options_cursor = 6;
    frame({K_ENTER});
    frame({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_EQ(g_match.length_minutes, 7);
    EXPECT_EQ(g_match.show_radar, 0);
    EXPECT_EQ(g_match.tv_goal_replays, 1);
    EXPECT_EQ(g_match.show_momentum_bar, 1);
}

TEST_F(OptionsScreen, DrawnRowsBarsAndFooter)
{
    g_options_cursor = 1;
    frame();
    // Background, header bar and panel.
    EXPECT_EQ(canvas[239 * 320 + 319], 0); // footer bar
    EXPECT_EQ(canvas[24 * 320 + 2], 71);   // background between header and panel
    EXPECT_EQ(canvas[26 * 320 + 8], 117);  // panel frame
    EXPECT_EQ(canvas[27 * 320 + 9], 88);   // inner frame
    // The selected row (1) has its bar at y = 46, the others do not.
    EXPECT_EQ(canvas[46 * 320 + 13], 81);
    EXPECT_NE(canvas[31 * 320 + 13], 81);
    // Music volume 50 %: 38 pixels of colour 88 on each of the four bar rows.
    EXPECT_EQ(count(175, 50, 249, 53, 88), 4 * 38);
    EXPECT_EQ(canvas[49 * 320 + 174], 240); // the bar's frame
    // Effects volume 100 %: 76 pixels of colour 50 per row, over the frame's
    // right edge.
    EXPECT_EQ(count(175, 65, 250, 68, 50), 4 * 76);
    // Header text in colour 121, "AUTO-SAVED" in 50 from the menu.
    EXPECT_GT(count(14, 7, 160, 14, 121), 0);
    EXPECT_GT(count(232, 8, 300, 12, 50), 0);

    // A message replaces the now-playing line (colour 125) in colour 50.
    EXPECT_GT(count(14, 202, 300, 206, 125), 0);
    snprintf(g_options_message, sizeof(g_options_message), "ALL OPTIONS RESET TO DEFAULTS!");
    frame();
    EXPECT_EQ(count(14, 202, 300, 206, 125), 0);
    EXPECT_GT(count(14, 202, 300, 206, 50), 0);
}

// The options file cannot be replaced (a folder holds its name, which stops
// root as well): the screen says so where its messages go, in place of any
// other message, and the header says it in place of "AUTO-SAVED", until a
// save gets through again.
TEST_F(OptionsScreen, AChangeThatCannotBeSavedIsShownAsNotSaved)
{
    uint8_t expected[320 * 240];
    memset(expected, 0, sizeof(expected));
    draw_text(expected, 14, 202, "OPTIONS NOT SAVED! DISK FULL OR READ-ONLY", 1, 148);
    auto shows_not_saved = [&]() -> bool
    {
        for (int y = 196; y <= 213; y++)
            for (int x = 10; x <= 310; x++)
                if ((expected[y * 320 + x] == 148) != (canvas[y * 320 + x] == 148))
                    return false;
        return count(14, 202, 300, 206, 148) > 0;
    };
    // The header bar right of the title, pixel for pixel: only the text
    // given on the black bar.
    auto header_shows = [&](const char* text, uint8_t colour) -> bool
    {
        uint8_t header[320 * 240];
        memset(header, 0, sizeof(header));
        draw_text(header, 232, 8, text, 1, colour);
        for (int y = 0; y <= 22; y++)
            for (int x = 160; x <= 319; x++)
                if (header[y * 320 + x] != canvas[y * 320 + x])
                    return false;
        return true;
    };
    frame();
    ASSERT_TRUE(header_shows("AUTO-SAVED", 50));
    ASSERT_EQ(mkdir(OPTIONS_PATH, 0755), 0);
    FILE* f = fopen(OPTIONS_PATH "/held", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);

    struct Change
    {
        const char* what;
        int32_t screen;
        int32_t cursor;
        int key;
    } changes[] = {
        {"music volume", SCREEN_OPTIONS, 1, K_RIGHT},
        {"reset row, whose own message it outranks", SCREEN_OPTIONS, 9, K_ENTER},
        {"F9 on the title screen", SCREEN_MAIN_MENU, 0, K_F9},
    };
    for (const Change& c : changes)
    {
        g_screen_id = c.screen;
        g_options_cursor = c.cursor;
        g_options_message[0] = 0;
        g_options_unsaved = 0; // each change must fail on its own
        frame({c.key});
        // Opened from the title screen as the main menu opens it.
        g_screen_id = SCREEN_OPTIONS;
        g_options_return_screen = SCREEN_MAIN_MENU;
        frame();
        EXPECT_TRUE(shows_not_saved()) << c.what;
        EXPECT_TRUE(header_shows("NOT SAVED", 148)) << c.what;
        EXPECT_EQ(count(14, 202, 300, 206, 125), 0) << c.what << ": no now-playing line";
        EXPECT_EQ(count(14, 202, 300, 206, 50), 0) << c.what << ": no other message";
    }

    // The next change that is saved clears it.
    ASSERT_EQ(system("rm -rf " OPTIONS_PATH), 0);
    g_options_cursor = 2;
    frame({K_LEFT});
    EXPECT_EQ(saved().effects_volume, 90);
    EXPECT_FALSE(shows_not_saved());
    EXPECT_TRUE(header_shows("AUTO-SAVED", 50));
    EXPECT_GT(count(14, 202, 300, 206, 125), 0);
}
