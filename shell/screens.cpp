// screens.cpp -- the screen machine's state.
#include "shell/screens.h"

#include <string.h>

// The starting values below are written again in shell_reset_screen_state. The two must be kept in
// step, or a reset leaves a different state from a fresh start.
int32_t g_screen_id = SCREEN_SPLASH;

int32_t g_press_return_screen = SCREEN_CAREER_HUB;
int32_t g_records_return_screen = SCREEN_CAREER_HUB;
int32_t g_calendar_return_screen = SCREEN_CAREER_HUB;
// open_referee_slots overwrites this every time it opens the referee slot screen.
int32_t g_slots_return_screen = SCREEN_CAREER_SETUP;
int32_t g_options_return_screen = SCREEN_MAIN_MENU;
int32_t g_credits_return_screen = SCREEN_MAIN_MENU;
int32_t g_highlights_return_screen = SCREEN_MAIN_MENU;
int32_t g_atlas_return_screen = SCREEN_MAIN_MENU;

int32_t g_quit;
int32_t g_paused;
int32_t g_bench_panel_open;
int32_t g_career_match;
int32_t g_referee_career_match;
int32_t g_leave_dialog_open;

float g_splash_timer;
int32_t g_main_menu_cursor;
int32_t g_setup_side;
// Variables that start at a nonzero value, such as 3 here or -1 and 15 below, get it from an
// explicit initializer. Every other variable here starts at zero.
int32_t g_setup_row = 3;
int32_t g_setup_sheet_club = -1;
int32_t g_setup_weather;
int32_t g_setup_kickoff_hour = 15;
int32_t g_setup_minutes = 5;
int32_t g_setup_extra_time = 1;
int32_t g_atlas_category;
int32_t g_atlas_region;
int32_t g_atlas_competition;
int32_t g_atlas_cursor;
int32_t g_atlas_scroll;
int32_t g_atlas_sheet_club = -1;
int32_t g_hub_cursor;
int32_t g_swap_first = -1;
int32_t g_ref_hub_cursor;
int32_t g_records_scroll;
int32_t g_credits_page;
int32_t g_slots_save_mode;
// The slot screen's message line. While its first byte is 0, the hint is drawn in its place.
char g_slots_message[SHELL_MESSAGE_CHARS];

void shell_reset_screen_state(void)
{
    g_screen_id = SCREEN_SPLASH;
    g_press_return_screen = SCREEN_CAREER_HUB;
    g_records_return_screen = SCREEN_CAREER_HUB;
    g_calendar_return_screen = SCREEN_CAREER_HUB;
    g_slots_return_screen = SCREEN_CAREER_SETUP;
    g_options_return_screen = SCREEN_MAIN_MENU;
    g_credits_return_screen = SCREEN_MAIN_MENU;
    g_highlights_return_screen = SCREEN_MAIN_MENU;
    g_atlas_return_screen = SCREEN_MAIN_MENU;
    g_quit = 0;
    g_paused = 0;
    g_bench_panel_open = 0;
    g_career_match = 0;
    g_referee_career_match = 0;
    g_leave_dialog_open = 0;
    g_splash_timer = 0;
    g_main_menu_cursor = 0;
    g_setup_side = 0;
    g_setup_row = 3;
    g_setup_sheet_club = -1;
    g_setup_weather = 0;
    g_setup_kickoff_hour = 15;
    g_setup_minutes = 5;
    g_setup_extra_time = 1;
    g_atlas_category = 0;
    g_atlas_region = 0;
    g_atlas_competition = 0;
    g_atlas_cursor = 0;
    g_atlas_scroll = 0;
    g_atlas_sheet_club = -1;
    g_hub_cursor = 0;
    g_swap_first = -1;
    g_ref_hub_cursor = 0;
    g_records_scroll = 0;
    g_credits_page = 0;
    g_slots_save_mode = 0;
    // memset clears all 64 bytes, not just the first, so no older text remains behind the
    // terminator.
    memset(g_slots_message, 0, sizeof(g_slots_message));
}
