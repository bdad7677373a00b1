// context.cpp -- the shell's state as one record of pointers.
#include "shell/context.h"

#include "match/match_record.h"
#include "shell/options.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/team_picker.h"
#include "world/career_save.h"
#include "world/career_state.h"
#include "world/world_db.h"

// Gathers the addresses of the shell's global state into one ShellContext, so code that holds only
// that record reads and changes the same globals the screens use. shell_build_context fills every
// field. Each field points at static storage, so the record stays valid for the whole run once it
// is built.
ShellContext g_shell_context;
CareerSaveHeader g_car_slot_headers[CAREER_SLOTS];

void shell_build_context(ShellContext* c)
{
    c->world = &g_world_db;
    c->match = &g_match;
    c->career = &g_career;
    c->referee_career = 0; // no referee career in the program yet
    c->home_picker = &g_home_picker;
    c->away_picker = &g_away_picker;
    // The array decays to a pointer to its first element; CAREER_SLOTS (4) headers follow it.
    c->manager_slot_headers = g_car_slot_headers;
    c->options = &g_options;
    // Writing through this pointer switches screens exactly as assigning g_screen_id does.
    c->screen = &g_screen_id;
    c->splash_timer = &g_splash_timer;
    c->main_menu_cursor = &g_main_menu_cursor;
    c->setup_side = &g_setup_side;
    c->setup_row = &g_setup_row;
    c->setup_sheet_club = &g_setup_sheet_club;
    c->setup_weather = &g_setup_weather;
    c->setup_kickoff_hour = &g_setup_kickoff_hour;
    c->atlas_category = &g_atlas_category;
    c->atlas_region = &g_atlas_region;
    c->atlas_competition = &g_atlas_competition;
    c->atlas_cursor = &g_atlas_cursor;
    c->atlas_scroll = &g_atlas_scroll;
    c->atlas_sheet_club = &g_atlas_sheet_club;
    c->atlas_return_screen = &g_atlas_return_screen;
    c->hub_cursor = &g_hub_cursor;
    c->squad_cursor = &g_squad_cursor;
    c->swap_first = &g_swap_first;
    c->ref_hub_cursor = &g_ref_hub_cursor;
    c->records_scroll = &g_records_scroll;
    c->records_return_screen = &g_records_return_screen;
    c->options_cursor = &g_options_cursor;
    c->options_return_screen = &g_options_return_screen;
    // Message buffers are passed as array pointers with their capacities beside them, so writers
    // working through the record can bound their copies.
    c->options_message = g_options_message;
    c->options_message_capacity = OPTIONS_MESSAGE_CHARS;
    c->save_slot = &g_save_slot;
    c->slots_save_mode = &g_slots_save_mode;
    c->slots_return_screen = &g_slots_return_screen;
    c->slots_message = g_slots_message;
    c->slots_message_capacity = SHELL_MESSAGE_CHARS;
    c->paused = &g_paused;
    c->bench_panel_open = &g_bench_panel_open;
    c->career_match = &g_career_match;
    c->referee_career_match = &g_referee_career_match;
    c->leave_dialog_open = &g_leave_dialog_open;
    c->quit = &g_quit;
}
