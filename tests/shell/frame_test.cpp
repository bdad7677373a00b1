// One frame of the main loop: window close, UI clock, global keys and the
// branch of every screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "platform/engine.h"
#include "platform/mixer.h"
#include "platform/sys.h"
#include "shell/music.h"
#include "world/press.h"
#include "shell/career_screens.h"
#include "shell/referee_screens.h"
#include "shell_fixture.h"

class Frame : public ShellTest
{
};

TEST_F(Frame, UiClockAdvancesByTheFrameTimeCappedAtAFiftieth)
{
    g_screen_id = SCREEN_MAIN_MENU;
    frame({}, 0.5f);
    EXPECT_FLOAT_EQ(g_ui_time, 0.05f);
    frame({}, 0.02f);
    EXPECT_FLOAT_EQ(g_ui_time, 0.07f);
}

TEST_F(Frame, ClosingTheWindowEndsTheFrameWithoutDrawingOnAnyScreen)
{
    const int32_t screens[] = {SCREEN_SPLASH, SCREEN_MAIN_MENU, SCREEN_MATCH, SCREEN_OPTIONS};
    for (int32_t s : screens)
    {
        g_screen_id = s;
        g_quit = 0;
        memset(canvas, 9, sizeof(canvas));
        g_quit_request = 1;
        const float before = g_ui_time;
        frame({K_ESC, K_DOWN}, 0.02f);
        EXPECT_EQ(g_quit, 1);
        EXPECT_EQ(g_quit_request, 0);
        EXPECT_EQ(g_ui_time, before);
        EXPECT_EQ(count(0, 0, 319, 239, 9), 320 * 240) << "screen " << s;
        EXPECT_EQ(g_options_cursor, 0);
    }
}

// Ctrl+C and TERM end the program through the same door as a closed window.
TEST_F(Frame, AQuitSignalEndsTheFrameLikeAClosedWindow)
{
    for (int sig : {SIGINT, SIGTERM})
    {
        // Each signal in a child of its own: the first one is all a process
        // gets before the default action comes back.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            g_screen_id = SCREEN_MAIN_MENU;
            g_quit = 0;
            memset(canvas, 9, sizeof(canvas));
            if (!sys_catch_quit_signals() || raise(sig) != 0)
                _exit(2);
            frame({}, 0.02f);
            const int undrawn = count(0, 0, 319, 239, 9) == 320 * 240;
            _exit(g_quit == 1 && undrawn ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig << " killed the game";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << sig;
    }
}

TEST_F(Frame, BackquoteTogglesTheConsoleOnEveryScreen)
{
    const int32_t screens[] = {SCREEN_SPLASH, SCREEN_MATCH, SCREEN_MAIN_MENU, SCREEN_OPTIONS};
    for (int32_t s : screens)
    {
        g_screen_id = s;
        g_console_visible = 0;
        frame({K_GRAVE});
        EXPECT_EQ(g_console_visible, 1) << s;
        frame({K_GRAVE});
        EXPECT_EQ(g_console_visible, 0) << s;
    }
}

TEST_F(Frame, F9MutesAndStoresTheOptionOutsideTheSplashAndTheMatch)
{
    for (int32_t s : {SCREEN_SPLASH, SCREEN_MATCH})
    {
        g_screen_id = s;
        frame({K_F9});
        EXPECT_EQ(g_menu_music_muted, 0) << s;
        EXPECT_EQ(g_options.menu_music_on, 1) << s;
        std::string none;
        EXPECT_FALSE(file_bytes(OPTIONS_PATH, &none)) << s;
    }

    g_screen_id = SCREEN_MAIN_MENU;
    frame({K_F9});
    EXPECT_EQ(g_menu_music_muted, 1);
    EXPECT_EQ(g_options.menu_music_on, 0);
    OptionsRecord stored;
    std::string bytes;
    ASSERT_TRUE(file_bytes(OPTIONS_PATH, &bytes));
    options_decode((const uint8_t*)bytes.data(), &stored);
    EXPECT_EQ(stored.menu_music_on, 0);

    g_screen_id = SCREEN_CAREER_HUB; // any other screen too
    frame({K_F9});
    EXPECT_EQ(g_menu_music_muted, 0);
    EXPECT_EQ(g_options.menu_music_on, 1);
}

TEST_F(Frame, F10UnmutesWithoutTouchingTheStoredOptionOnlyOutsideSplashAndMatch)
{
    // F10 acts only with the sound bank and device up.
    g_sfx_loaded = 1;
    const int32_t ready = g_sound_ready;
    g_sound_ready = 1;
    g_menu_music_muted = 1;
    g_options.menu_music_on = 0;

    for (int32_t s : {SCREEN_SPLASH, SCREEN_MATCH})
    {
        g_screen_id = s;
        frame({K_F10});
        EXPECT_EQ(g_menu_music_muted, 1) << s;
    }
    // The first frame on the menu picks its music category; F10 needs one.
    g_screen_id = SCREEN_MAIN_MENU;
    frame({K_F10});
    EXPECT_EQ(g_menu_music_muted, 1);
    EXPECT_EQ(g_music_category, 0);
    frame({K_F10});
    EXPECT_EQ(g_menu_music_muted, 0);
    EXPECT_EQ(g_options.menu_music_on, 0);
    EXPECT_EQ(g_music_category, 0);
    g_sound_ready = ready;
}

TEST_F(Frame, EveryScreenHasItsBranch)
{
    // Screens not built yet draw nothing and take no keys; the built ones
    // (front door, options, the manager career's, the referee's and the
    // atlas) draw their whole picture.
    const int32_t drawn[] = {SCREEN_OPTIONS,        SCREEN_SPLASH,  SCREEN_MAIN_MENU,
                             SCREEN_FRIENDLY_SETUP, SCREEN_CREDITS, SCREEN_QUICK_REFEREE_SETUP};
    for (int32_t s = 0; s < SCREEN_COUNT; s++)
    {
        // The match day screens leave on these keys; their own tests drive them.
        if (s == SCREEN_MATCH || s == SCREEN_FULL_TIME_REPORT || s == SCREEN_HIGHLIGHTS)
            continue;
        shell_reset_screen_state();
        g_screen_id = s;
        memset(canvas, 9, sizeof(canvas));
        frame({K_ESC, K_ENTER, K_SPACE, K_UP, K_DOWN, K_LEFT, K_RIGHT, K_C, K_W}, 0.02f);
        if (std::find(std::begin(drawn), std::end(drawn), s) != std::end(drawn) ||
            career_screen_draw(canvas, s) || referee_screen_draw(canvas, s))
        {
            EXPECT_EQ(count(0, 0, 319, 239, 9), 0);
            continue;
        }
        EXPECT_EQ(g_screen_id, s);
        if (s == SCREEN_MATCH) // the match screen draws the match
        {
            EXPECT_LT(count(0, 0, 319, 239, 0), 320 * 240);
            continue;
        }
        EXPECT_EQ(g_quit, 0);
        EXPECT_EQ(count(0, 0, 319, 239, 0), 320 * 240) << "screen " << s;
    }
}

TEST_F(Frame, ScreenMusicCategories)
{
    struct Case
    {
        int32_t screen;
        int32_t options_return;
        int32_t credits_return;
        int32_t category;
    } cases[] = {
        {SCREEN_MAIN_MENU, 0, 0, 0},
        {SCREEN_OPTIONS, SCREEN_MAIN_MENU, 0, 0},
        {SCREEN_OPTIONS, SCREEN_MATCH, 0, -1},
        {SCREEN_FRIENDLY_SETUP, 0, 0, 1},
        {SCREEN_QUICK_REFEREE_SETUP, 0, 0, 1},
        {SCREEN_SQUAD, 0, 0, 2},
        {SCREEN_REFEREE_HUB, 0, 0, 3},
        {SCREEN_COMPETITIONS_ATLAS, 0, 0, 4},
        {SCREEN_ASSESSOR_REPORT, 0, 0, 5},
        {SCREEN_HIGHLIGHTS, 0, 0, 5},
        {SCREEN_CREDITS, 0, SCREEN_COMPETITIONS_ATLAS, 4},
        {SCREEN_CREDITS, SCREEN_MATCH, SCREEN_OPTIONS, -1},
        {SCREEN_CREDITS, SCREEN_MAIN_MENU, SCREEN_OPTIONS, 0},
        {SCREEN_PRESS_ROOM, 0, 0, 2},
        {SCREEN_MATCH, 0, 0, -1},
        {SCREEN_SPLASH, 0, 0, -1},
        {99, 0, 0, -1},
    };
    for (auto& c : cases)
    {
        g_options_return_screen = c.options_return;
        g_credits_return_screen = c.credits_return;
        EXPECT_EQ(screen_music_category(c.screen), c.category) << c.screen;
    }
    g_press.kind = 1; // a referee's TV briefing
    EXPECT_EQ(screen_music_category(SCREEN_PRESS_ROOM), 3);
    g_press.kind = 0;
    g_calendar_referee = 1;
    EXPECT_EQ(screen_music_category(SCREEN_CALENDAR), 3);
    g_calendar_referee = 0;
    EXPECT_EQ(screen_music_category(SCREEN_CALENDAR), 2);
}
