// The splash, the main menu and the credits, driven frame by frame.
#include <gtest/gtest.h>

#include <stdio.h>

#include "platform/gamepad.h"
#include "platform/staging.h"
#include "shell/music.h"
#include "world/career_save.h"
#include "world/career_state.h"
#include "front_fixture.h"

namespace
{

// Splash tests never set the screen: FrontTest and shell_reset_screen_state leave it on
// SCREEN_SPLASH.
class Splash : public FrontTest
{
};

TEST_F(Splash, LeavesForTheMenuAfterTwoPointEightSeconds)
{
    // 1/32 s steps add up exactly: 89 frames are 2.78 s, 90 are 2.81 s.
    for (int i = 0; i < 89; i++)
    {
        frame({}, 1.0f / 32.0f);
        ASSERT_EQ(g_screen_id, SCREEN_SPLASH) << "frame " << i;
    }
    // The 90th step takes the timer from 2.78125 s to 2.8125 s, past 2.8, and the screen switches
    // within that same frame.
    frame({}, 1.0f / 32.0f);
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
}

TEST_F(Splash, FireOrEscapeLeavesAtOnceAndOtherKeysDoNot)
{
    // Enter, Space, Left Ctrl, Z and Escape must each leave the splash. The screen state is reset
    // every round, so each key is tried from the splash.
    for (int key : {(int)K_ENTER, (int)K_SPACE, (int)K_LCTRL, (int)K_Z, (int)K_ESC})
    {
        shell_reset_screen_state();
        // Arrows, C and W go first, to show that they keep the splash.
        frame({K_UP, K_DOWN, K_C, K_W});
        ASSERT_EQ(g_screen_id, SCREEN_SPLASH);
        frame({key});
        EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU) << "key " << key;
        EXPECT_EQ(g_quit, 0);
    }
    // The pad's fire button, on the frame it goes down.
    shell_reset_screen_state();
    // Pad 0 is connected with A down and no key is pressed, so only the pad's button can move the
    // screen.
    g_pad_active = 0;
    g_pads[0].connected = 1;
    g_pads[0].down[PAD_A] = 1;
    frame();
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
    // The pad is cleared so that later tests see no pad.
    g_pads[0] = GamepadState{};
}

TEST_F(Splash, FallbackCardAndPictureWithItsSweepLine)
{
    // With no splash picture loaded, the fallback card is drawn: black ground, frames in 88 and
    // 81, a box in 71, the title and the prompt.
    frame();
    EXPECT_EQ(canvas[0], 0);
    EXPECT_EQ(canvas[48 * 320 + 24], 88) << "outer frame";
    EXPECT_EQ(canvas[49 * 320 + 25], 81) << "inner frame";
    EXPECT_EQ(canvas[60 * 320 + 40], 71) << "box";
    EXPECT_TRUE(shows_text(96, 84, "V O R N E X", 2, 121, 71));
    EXPECT_TRUE(shows_text(94, 198, "PRESS FIRE TO CONTINUE", 1, 247, 0));

    // With the picture: copied whole, the sweep line at timer x 240 for the
    // first second.
    RawImage* img = &g_raw_images[RAW_SPLASH];
    // A full-size picture whose pixels run from 1 to 200 and are never 0. Each check can then tell
    // a copied pixel from the line's 93.
    img->width = 320;
    img->height = 240;
    img->pixels = (uint8_t*)malloc(320 * 240);
    for (int i = 0; i < 320 * 240; i++)
        img->pixels[i] = (uint8_t)(1 + i % 200);
    // Starting one step short makes the frame land on exactly 0.5. The line then sits at 0.5 x 240
    // = 120, two rows deep and across the whole width, as x 5 and x 319 show.
    g_splash_timer = 0.5f - 1.0f / 32.0f;
    frame({}, 1.0f / 32.0f); // the timer is 0.5: line at rows 120 and 121
    EXPECT_EQ(canvas[119 * 320 + 5], img->pixels[119 * 320 + 5]);
    EXPECT_EQ(canvas[120 * 320 + 5], 93);
    EXPECT_EQ(canvas[121 * 320 + 319], 93);
    EXPECT_EQ(canvas[122 * 320 + 5], img->pixels[122 * 320 + 5]);
    EXPECT_EQ(canvas[239 * 320 + 319], img->pixels[239 * 320 + 319]);
    // At 1.0 plus one step the timer is past the first second, so the picture shows with no line.
    g_splash_timer = 1.0f;
    frame({}, 1.0f / 32.0f);
    EXPECT_EQ(canvas[120 * 320 + 5], img->pixels[120 * 320 + 5]) << "no line after a second";
}

class MainMenu : public FrontTest
{
  protected:
    // Main menu tests start on the menu instead of the splash.
    void SetUp() override
    {
        FrontTest::SetUp();
        g_screen_id = SCREEN_MAIN_MENU;
    }
};

TEST_F(MainMenu, WOpensTheAtlasAndCTheCreditsBeforeAnyMove)
{
    // The atlas state is dirtied first so the checks below show what W resets: all five positions
    // go to 0, the sheet club to -1 and the return screen to the menu.
    g_atlas_category = 2;
    g_atlas_region = 4;
    g_atlas_competition = 3;
    g_atlas_cursor = 7;
    g_atlas_scroll = 5;
    g_atlas_sheet_club = 1;
    g_atlas_return_screen = SCREEN_CAREER_HUB;
    g_main_menu_cursor = 2;
    frame({K_W, K_UP}); // W is not Up here, and wins over Up
    EXPECT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    EXPECT_EQ(g_atlas_return_screen, SCREEN_MAIN_MENU);
    EXPECT_EQ(g_atlas_category + g_atlas_region + g_atlas_competition + g_atlas_cursor +
                  g_atlas_scroll,
              0);
    EXPECT_EQ(g_atlas_sheet_club, -1);
    EXPECT_EQ(g_main_menu_cursor, 2);

    g_screen_id = SCREEN_MAIN_MENU;
    g_credits_page = 1;
    g_credits_return_screen = SCREEN_OPTIONS;
    // C with Down opens the credits on page 0 with the menu as the return screen. Down is not
    // applied either, so the cursor stays at 2.
    frame({K_C, K_DOWN});
    EXPECT_EQ(g_screen_id, SCREEN_CREDITS);
    EXPECT_EQ(g_credits_return_screen, SCREEN_MAIN_MENU);
    EXPECT_EQ(g_credits_page, 0);
    EXPECT_EQ(g_main_menu_cursor, 2);
}

TEST_F(MainMenu, ArrowsAndSWrapTheCursorAndUpWinsOverDown)
{
    // There are six items, 0..5. Up from 0 wraps to 5, Down from 5 wraps back to 0, and S moves
    // down like Down.
    frame({K_UP});
    EXPECT_EQ(g_main_menu_cursor, 5);
    frame({K_DOWN});
    EXPECT_EQ(g_main_menu_cursor, 0);
    frame({K_S});
    EXPECT_EQ(g_main_menu_cursor, 1);
    // With both arrows in one frame Up wins, so the cursor goes from 1 to 0 instead of staying or
    // going to 2.
    frame({K_UP, K_DOWN});
    EXPECT_EQ(g_main_menu_cursor, 0);
    // Six Downs make a full lap back to 0 without leaving the menu.
    for (int i = 0; i < 6; i++)
        frame({K_DOWN});
    EXPECT_EQ(g_main_menu_cursor, 0);
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
}

TEST_F(MainMenu, FireStartsTheSelectedItem)
{
    // Item 0 opens the friendly set-up and clears its sheet club to -1.
    g_setup_sheet_club = 4;
    frame({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP);
    EXPECT_EQ(g_setup_sheet_club, -1);

    // Manager career: no save yet; the career picker moves to a modest club.
    g_screen_id = SCREEN_MAIN_MENU;
    g_main_menu_cursor = 1;
    g_career_setup_row = 4;
    g_any_career_save = 1;
    g_career_picker = TeamPicker{0, 0, 0, 0, 0, 0}; // club 0 is rated 80 in a top flight
    frame({K_SPACE});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_SETUP);
    EXPECT_EQ(g_any_career_save, 0);
    EXPECT_EQ(g_career_setup_row, 0);
    EXPECT_EQ(g_career_picker.club, 2);

    // With a whole career file in slot 2 the set-up is told there is a save.
    CareerSaveHeader h = {};
    h.magic = CAREER_MAGIC;
    h.version = CAREER_SAVE_VERSION;
    FILE* f = fopen("ASSTS/KVDB/CAR_2.SAV", "wb");
    ASSERT_NE(f, nullptr);
    fwrite(&h, sizeof(h), 1, f);
    fclose(f);
    g_screen_id = SCREEN_MAIN_MENU;
    // Z fires like Enter, and the cursor is still on item 1.
    frame({K_Z});
    EXPECT_EQ(g_any_career_save, 1);

    g_screen_id = SCREEN_MAIN_MENU;
    g_main_menu_cursor = 2;
    // Item 2 opens the referee mode with its cursor at 0 and the referee save flag cleared.
    g_ref_mode_cursor = 3;
    g_any_referee_save = 1;
    frame({K_LCTRL});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_MODE);
    EXPECT_EQ(g_ref_mode_cursor, 0);
    EXPECT_EQ(g_any_referee_save, 0);

    g_screen_id = SCREEN_MAIN_MENU;
    g_main_menu_cursor = 4;
    // Item 4 opens the options with the menu as the return screen, the cursor at 0 and the stale
    // message emptied.
    g_options_return_screen = SCREEN_MATCH;
    g_options_cursor = 6;
    snprintf(g_options_message, OPTIONS_MESSAGE_CHARS, "OLD");
    frame({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_OPTIONS);
    EXPECT_EQ(g_options_return_screen, SCREEN_MAIN_MENU);
    EXPECT_EQ(g_options_cursor, 0);
    EXPECT_EQ(g_options_message[0], 0);

    g_screen_id = SCREEN_MAIN_MENU;
    // Item 5 quits.
    g_main_menu_cursor = 5;
    frame({K_ENTER});
    EXPECT_EQ(g_quit, 1);
}

TEST_F(MainMenu, EscapeQuitsAndFireWithEscapeDoesBoth)
{
    // Escape sets the quit flag but leaves the screen as it is.
    frame({K_ESC});
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);

    g_quit = 0;
    // With Enter and Escape in one frame, item 0 still opens and the quit flag is still set.
    frame({K_ENTER, K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP);
    EXPECT_EQ(g_quit, 1);
}

TEST_F(MainMenu, FallbackTitleItemsAndFooter)
{
    // Item 1 is selected so that the selected and unselected rows can be told apart.
    g_main_menu_cursor = 1;
    g_ui_time = 0.0f;
    frame({}, 0.4f); // the time is 0.05: trunc(0.15) = 0 is even, frame 88
    // Rows 0, 16 and 32 of the top band show 36, 34 and 36.
    EXPECT_EQ(canvas[0], 36);
    EXPECT_EQ(canvas[16 * 320], 34);
    EXPECT_EQ(canvas[32 * 320 + 319], 36);
    EXPECT_EQ(canvas[20 * 320 + 30], 71) << "title box";
    EXPECT_TRUE(shows_text(108, 28, "KORVELL", 2, 255, 71));
    EXPECT_EQ(canvas[102 * 320 + 52], 88) << "panel corner";
    EXPECT_EQ(canvas[209 * 320 + 268], 88) << "panel corner";
    EXPECT_EQ(canvas[110 * 320 + 55], 71) << "header bar";

    // Item 1 (y 132) is selected, item 0 (y 117) is not.
    EXPECT_EQ(canvas[133 * 320 + 59], 88) << "marker";
    EXPECT_EQ(canvas[143 * 320 + 62], 88) << "marker";
    EXPECT_EQ(canvas[132 * 320 + 58], 88) << "frame, unlit phase";
    EXPECT_EQ(canvas[140 * 320 + 200], 71) << "selected box";
    // The unselected item 0 keeps colours 233 and 227, not the 88 frame and 71 box of the selected
    // one.
    EXPECT_EQ(canvas[117 * 320 + 58], 233);
    EXPECT_EQ(canvas[125 * 320 + 200], 227);
    EXPECT_TRUE(shows_text(84, 134, "MANAGER CAREER", 2, 255, 71));
    EXPECT_TRUE(shows_text(84, 119, "FRIENDLY MATCH", 2, 247, 227));

    // The footer has a 240 rule above two lines: the selected item's help in 93 and the music line
    // in 240.
    EXPECT_EQ(canvas[214 * 320 + 100], 240);
    EXPECT_TRUE(shows_text(10, 218, "HUMBLE TRAINER WORLDWIDE CAREER", 1, 93, 0));
    EXPECT_TRUE(shows_text(10, 229, "BGM: OFF  |  F9:MUTE  F10:NEXT", 1, 240, 0));

    g_ui_time = 0.3f; // trunc(0.35 x 3) = 1 is odd: the frame lights up
    frame({}, 0.05f);
    EXPECT_EQ(canvas[132 * 320 + 58], 93);

    // Muted music replaces the track name with MUTED.
    g_menu_music_muted = 1;
    frame();
    EXPECT_TRUE(shows_text(10, 229, "BGM: MUTED  |  F9:MUTE  F10:NEXT", 1, 240, 0));
    g_menu_music_muted = 0;
    g_music_track = 0;
    g_main_menu_cursor = 77; // out of range: the first item's help
    frame();
    EXPECT_TRUE(shows_text(10, 229, "BGM: CANDLE GROOVE  |  F9:MUTE  F10:NEXT", 1, 240, 0));
    EXPECT_TRUE(shows_text(10, 218, "EXHIBITION 1P VS CPU OR 2P LOCAL", 1, 93, 0));
    g_music_track = -1;
}

TEST_F(MainMenu, TitlePictureIsCopiedPixelForPixelAndMarkedOnTheStagingCanvas)
{
    // Every seventh pixel is 0 and the rest run from 100 to 149, to show that the full-screen copy
    // keeps colour 0.
    RawImage* img = &g_raw_images[RAW_TITLE];
    img->width = 320;
    img->height = 240;
    img->pixels = (uint8_t*)malloc(320 * 240);
    for (int i = 0; i < 320 * 240; i++)
        img->pixels[i] = (uint8_t)(i % 7 == 0 ? 0 : 100 + i % 50);
    frame();
    EXPECT_EQ(canvas[5 * 320 + 5], img->pixels[5 * 320 + 5]);
    EXPECT_EQ(canvas[7 * 320 + 0], img->pixels[7 * 320 + 0]) << "colour 0 is copied too";
    EXPECT_EQ(canvas[90 * 320 + 300], img->pixels[90 * 320 + 300]);

    uint8_t* staging = vga_begin_staging();
    ASSERT_NE(staging, nullptr);
    // The blit at (300, 230) uses 1 as its last argument. Image pixel 0 is colour 0 and leaves the
    // mask unset, pixel 1 (101) is written and marked, and row 229 above is not touched.
    blit_raw_image(staging, RAW_TITLE, 300, 230, 1);
    EXPECT_EQ(staging[230 * 320 + 301], img->pixels[1]);
    EXPECT_EQ(g_staging.mask[230 * 320 + 301], 1);
    EXPECT_EQ(g_staging.mask[230 * 320 + 300], 0) << "a transparent pixel is left alone";
    EXPECT_EQ(g_staging.mask[229 * 320 + 301], 0);
    vga_end_staging(canvas);
}

class Credits : public FrontTest
{
  protected:
    void SetUp() override
    {
        FrontTest::SetUp();
        // Credits tests start on the credits screen.
        g_screen_id = SCREEN_CREDITS;
    }
};

TEST_F(Credits, PagesSwitchAndEveryExitGoesBackWhereItCameFrom)
{
    // Right, A and Tab switch between the two pages, while 1 and 2 choose a page directly, so a
    // second 2 keeps page index 1.
    frame({K_RIGHT});
    EXPECT_EQ(g_credits_page, 1);
    frame({K_A});
    EXPECT_EQ(g_credits_page, 0);
    frame({K_TAB});
    EXPECT_EQ(g_credits_page, 1);
    frame({K_1});
    EXPECT_EQ(g_credits_page, 0);
    frame({K_2});
    EXPECT_EQ(g_credits_page, 1);
    frame({K_2});
    EXPECT_EQ(g_credits_page, 1);
    EXPECT_EQ(g_screen_id, SCREEN_CREDITS);

    // Each exit key returns to whatever g_credits_return_screen holds, that is, whichever screen
    // opened the credits.
    struct Case
    {
        int key;
        int32_t from;
    } cases[] = {{K_ESC, SCREEN_MAIN_MENU},
                 {K_C, SCREEN_OPTIONS},
                 {K_ENTER, SCREEN_COMPETITIONS_ATLAS}};
    for (const Case& c : cases)
    {
        g_screen_id = SCREEN_CREDITS;
        g_credits_return_screen = c.from;
        frame({c.key});
        EXPECT_EQ(g_screen_id, c.from) << c.key;
    }
}

TEST_F(Credits, TabsBodyAndTheComputedLine)
{
    // On page 1 the shown tab is 81 under a 117 edge, the other tab is 227 under a 240 edge, and
    // the separator is at row 59.
    frame();
    EXPECT_TRUE(shows_text(8, 7, "DATABASE COPYRIGHTS & CREDITS", 1, 121, 0));
    EXPECT_TRUE(shows_text(260, 7, "PAGE 1/2", 1, 88, 0));
    EXPECT_EQ(canvas[28 * 320 + 140], 81) << "shown tab";
    EXPECT_EQ(canvas[23 * 320 + 140], 117);
    EXPECT_EQ(canvas[28 * 320 + 300], 227) << "other tab";
    EXPECT_EQ(canvas[23 * 320 + 300], 240);
    EXPECT_EQ(canvas[59 * 320 + 200], 233) << "separator";
    // The fixture world has 9 clubs: 9 teams and 9 x 20 = 180 players.
    EXPECT_TRUE(shows_text(12, 51, "211 NATIONS | 440 LEAGUES | 9 TEAMS | 180 PL", 1, 125, 227));

    // With club_count 0 the line does not print zero: it shows 5357 teams and 5357 x 20 = 107140
    // players.
    g_world_db.club_count = 0;
    frame();
    EXPECT_TRUE(shows_text(12, 51, "211 NATIONS | 440 LEAGUES | 5357 TEAMS | 107140 PL", 1, 125,
                           227));

    // Page 2 swaps the tab colours and moves the separators to rows 80 and 149, which leaves row
    // 59 in 227.
    g_credits_page = 1;
    frame();
    EXPECT_TRUE(shows_text(260, 7, "PAGE 2/2", 1, 88, 0));
    EXPECT_EQ(canvas[28 * 320 + 140], 227);
    EXPECT_EQ(canvas[28 * 320 + 300], 81);
    EXPECT_EQ(canvas[80 * 320 + 200], 233);
    EXPECT_EQ(canvas[149 * 320 + 200], 233);
    EXPECT_EQ(canvas[59 * 320 + 200], 227);
    EXPECT_TRUE(shows_text(8, 231, "FIRE / C / ESC:RETURN", 1, 121, 0));
}

} // namespace
