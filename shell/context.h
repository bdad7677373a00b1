// context.h -- the shell's state as one record of pointers, for the trailer
// mode, which drives the screens only through it.
#pragma once

#include <stdint.h>

struct WorldDb;
struct MatchRecord;
struct CareerState;
struct RefCareer;
struct TeamPicker;
struct CareerSaveHeader;
struct OptionsRecord;

#define CAREER_SLOTS 4

struct ShellContext
{
    WorldDb* world;
    MatchRecord* match;
    CareerState* career;
    RefCareer* referee_career;
    TeamPicker* home_picker;
    TeamPicker* away_picker;
    CareerSaveHeader* manager_slot_headers; // four
    OptionsRecord* options;
    int32_t* screen;
    float* splash_timer;
    int32_t* main_menu_cursor;
    int32_t* setup_side;
    int32_t* setup_row;
    int32_t* setup_sheet_club;
    int32_t* setup_weather;
    int32_t* setup_kickoff_hour;
    int32_t* atlas_category;
    int32_t* atlas_region;
    int32_t* atlas_competition;
    int32_t* atlas_cursor;
    int32_t* atlas_scroll;
    int32_t* atlas_sheet_club;
    int32_t* atlas_return_screen;
    int32_t* hub_cursor;
    int32_t* squad_cursor;
    int32_t* swap_first;
    int32_t* ref_hub_cursor;
    int32_t* records_scroll;
    int32_t* records_return_screen;
    int32_t* options_cursor;
    int32_t* options_return_screen;
    char* options_message;
    int32_t options_message_capacity; // 64
    int32_t* save_slot;
    int32_t* slots_save_mode;
    int32_t* slots_return_screen;
    char* slots_message;
    int32_t slots_message_capacity; // 64
    int32_t* paused;
    int32_t* bench_panel_open;
    int32_t* career_match;
    int32_t* referee_career_match;
    int32_t* leave_dialog_open;
    int32_t* quit;
};

extern ShellContext g_shell_context;

// Summaries of the four manager save slots, read by the slot screens.
extern CareerSaveHeader g_car_slot_headers[CAREER_SLOTS];

// Points every field at the shell's state.
void shell_build_context(ShellContext* ctx);
