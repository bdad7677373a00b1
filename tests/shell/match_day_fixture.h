// match_day_fixture.h -- a friendly or a refereed match on the match screen
// over the small generated world, driven key by key through the frame.
#pragma once

#include <string>

#include "career_screens_fixture.h"
#include "match/match_setup.h"
#include "match/match_tick.h"
#include "platform/gamepad.h"
#include "presentation/highlight_clips.h"
#include "presentation/highlight_reels.h"
#include "presentation/lighting.h"
#include "presentation/replay_ring.h"
#include "shell/archive_screen.h"
#include "shell/full_time_report.h"
#include "shell/highlights.h"
#include "shell/match_screen.h"
#include "shell/trailer.h"
#include "world/career_results.h"

// Scan codes of the match day screens beyond the career fixture's.
enum
{
    K_4 = 5,
    K_5 = 6,
    K_I = 23,
    K_O = 24,
    K_P = 25,
    K_J = 36,
    K_K = 37,
    K_LCTRL = 29,
    K_LSHIFT = 42,
    K_V = 47,
    K_N = 49,
    K_RSHIFT = 54,
    K_F1 = 59,
    K_F2 = 60,
    K_F3 = 61,
    K_F4 = 62,
    K_F6 = 64, // the trailer's presenter keys
    K_F7 = 65,
    K_F8 = 66,
    K_F11 = 87,
    K_F12 = 88,
};

// Clubs of the world's top league of nation 0 (region 0).
#define HOME_CLUB 3
#define AWAY_CLUB 7

class MatchDay : public CareerScreens
{
  protected:
    void SetUp() override
    {
        CareerScreens::SetUp();
        clear_match_highlights();
        g_highlight_slot = -1;
        g_highlight_sequence = 0;
        memset(&g_loaded_reel, 0, sizeof(g_loaded_reel));
        memset(&g_trailer, 0, sizeof(g_trailer));
        memset(g_pads, 0, sizeof(g_pads));
        g_pad_count = 0;
        g_pad_active = -1;
        reset_pad_axes();
        g_last_reel = -1;
        g_career_match = 0;
        g_referee_career_match = 0;
        g_home_picker = TeamPicker{0, 0, 0, HOME_CLUB, 0, CONTROL_PLAY_AND_COACH};
        g_away_picker = TeamPicker{0, 0, 0, AWAY_CLUB, 1, CONTROL_CPU};
        g_setup_minutes = 3;
        g_setup_extra_time = 0;
        g_setup_weather = 0;
        g_setup_kickoff_hour = 15;
    }

    void TearDown() override
    {
        free_highlight_reel(&g_loaded_reel);
        clear_match_highlights();
        memset(g_pads, 0, sizeof(g_pads));
        g_pad_count = 0;
        CareerScreens::TearDown();
    }

    // The friendly as the set-up screen starts it, on the match screen.
    void enter_friendly(int32_t home_control = CONTROL_PLAY_AND_COACH,
                        int32_t away_control = CONTROL_CPU)
    {
        setup_match(&g_match, &g_world_db, HOME_CLUB, AWAY_CLUB, 0, 1, home_control, away_control,
                    3, 0);
        g_paused = 0;
        g_bench_panel_open = 0;
        g_screen_id = SCREEN_MATCH;
    }

    void enter_referee_match()
    {
        setup_referee_match(&g_match, &g_world_db, HOME_CLUB, AWAY_CLUB, 0, 1, 0.9f, 3);
        g_paused = 0;
        g_bench_panel_open = 0;
        g_screen_id = SCREEN_MATCH;
    }

    // Frames with nothing pressed until the walk-out has run 0.4 s, then FIRE.
    void kick_off()
    {
        ASSERT_EQ(g_match.phase, PHASE_WALK_OUT);
        for (int i = 0; i < 25; i++)
            step();
        step({K_ENTER});
        ASSERT_EQ(g_match.phase, PHASE_KICK_OFF_WAIT);
    }

    // Frames of 0.05 s with nothing pressed until the phase is reached.
    bool run_until_phase(int32_t phase, int max_frames)
    {
        for (int i = 0; i < max_frames && g_screen_id == SCREEN_MATCH; i++)
        {
            if (g_match.phase == phase)
                return true;
            frame({}, 0.05f);
        }
        return g_match.phase == phase;
    }

    // A clip of the current match made from the recorded frames.
    void capture_clip(int32_t kind, const char* title)
    {
        for (int i = 0; i < 30; i++)
            record_replay_frame(&g_match);
        capture_highlight(&g_match, kind, 24, -1, 300.0f, 500.0f, 0.0f, 0.0f, title, "");
    }

    static bool reel_file(int slot)
    {
        char path[64];
        snprintf(path, sizeof(path), "ASSTS/KVDB/HGL_%d.SAV", slot);
        struct stat st;
        return stat(path, &st) == 0;
    }
};

// The match day tests name the style before the text.
inline bool styled_text_at(const uint8_t* canvas, int x, int y, int style, const char* text,
                           uint8_t colour)
{
    return styled_text_at(canvas, x, y, text, style, colour);
}
