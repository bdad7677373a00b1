// screens.h -- the screen machine's state: which screen is up, where each
// screen returns to, and the cursors and flags the screens keep.
#pragma once

#include <stdint.h>

enum ScreenId : int32_t
{
    SCREEN_MAIN_MENU = 0,
    SCREEN_FRIENDLY_SETUP = 1,
    SCREEN_MATCH = 2,
    SCREEN_FULL_TIME_REPORT = 3,
    SCREEN_CAREER_SETUP = 4,
    SCREEN_CAREER_HUB = 5,
    SCREEN_LEAGUE_TABLE = 6,
    SCREEN_SQUAD = 7,
    SCREEN_TRANSFER_MARKET = 8,
    SCREEN_JOB_OFFERS = 9,
    SCREEN_SEASON_SUMMARY = 10,
    SCREEN_MANAGER_SLOTS = 11,
    SCREEN_SPLASH = 12,
    SCREEN_REFEREE_MODE = 13,
    SCREEN_QUICK_REFEREE_SETUP = 14,
    SCREEN_REFEREE_CAREER_SETUP = 15,
    SCREEN_REFEREE_HUB = 16,
    SCREEN_REFEREE_ASSIGNMENTS = 17,
    SCREEN_CONFED_STANDINGS = 18,
    SCREEN_ASSESSOR_REPORT = 19,
    SCREEN_REFEREE_SLOTS = 20,
    SCREEN_COMPETITIONS_ATLAS = 21,
    SCREEN_OPTIONS = 22,
    SCREEN_MANAGER_RECORDS = 23,
    SCREEN_REFEREE_RECORDS = 24,
    SCREEN_PRESS_ROOM = 25,
    SCREEN_CALENDAR = 26,
    SCREEN_HIGHLIGHTS = 27,
    SCREEN_CREDITS = 28,
    SCREEN_COUNT = 29,
};

extern int32_t g_screen_id; // Splash at start

// Where a screen with several callers goes back to; the opener writes it.
extern int32_t g_press_return_screen;
extern int32_t g_records_return_screen; // both records screens
extern int32_t g_calendar_return_screen;
extern int32_t g_slots_return_screen; // both slot screens
extern int32_t g_options_return_screen;
extern int32_t g_credits_return_screen;
extern int32_t g_highlights_return_screen;
extern int32_t g_atlas_return_screen;

// Frame-level state.
extern int32_t g_quit;             // the loop ends after the frame that set it
extern int32_t g_paused;           // match screen
extern int32_t g_bench_panel_open; // match screen
extern int32_t g_career_match;     // the match on screen is a manager career fixture
extern int32_t g_referee_career_match;
extern int32_t g_leave_dialog_open;

// Cursors and choices the screens keep between frames.
extern float g_splash_timer;
extern int32_t g_main_menu_cursor;
extern int32_t g_setup_side;
extern int32_t g_setup_row;
extern int32_t g_setup_sheet_club;
extern int32_t g_setup_weather;
extern int32_t g_setup_kickoff_hour;
extern int32_t g_setup_minutes;    // from the options
extern int32_t g_setup_extra_time; // from the options
extern int32_t g_atlas_category;
extern int32_t g_atlas_region;
extern int32_t g_atlas_competition;
extern int32_t g_atlas_cursor;
extern int32_t g_atlas_scroll;
extern int32_t g_atlas_sheet_club;
extern int32_t g_hub_cursor;
extern int32_t g_swap_first;
extern int32_t g_ref_hub_cursor;
extern int32_t g_records_scroll;
extern int32_t g_credits_page;
extern int32_t g_slots_save_mode;

#define SHELL_MESSAGE_CHARS 64
extern char g_slots_message[SHELL_MESSAGE_CHARS];

// Sets every screen variable above to its value at program start.
void shell_reset_screen_state(void);
