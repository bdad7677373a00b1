// career_screens.h -- the manager career's screens: hub and leave-office
// dialog, set-up and name entry, league table and season summary, squad and
// academy, transfer market and job offers, save slots, records, press room
// and calendar. Each screen has one input branch and one draw function; the
// screen machine reaches them through career_screen_input/_draw.
#pragma once

#include "shell/front_door.h"
#include <stdint.h>

struct WorldDb;
struct CareerState;
struct RefCareer;
struct PressConference;
struct TeamPicker;

// ---- state of the career screens (reset_career_screen_state) -------------------
// g_hub_cursor, g_leave_dialog_open, g_swap_first (screens.h) and
// g_squad_cursor (shell_state.h) belong to the same set.
extern int32_t g_leave_cursor;
extern int32_t g_table_scroll;
extern int32_t g_academy_view;
extern int32_t g_prospect_cursor;
extern int32_t g_academy_target_slot;
extern int32_t g_sell_pending;
extern int32_t g_market_cursor;
extern int32_t g_market_target_slot;
extern int32_t g_market_role_filter;
extern int32_t g_offer_cursor;

void reset_career_screen_state(void);

// ---- career set-up ----------------------------------------------------------------
#define MANAGER_NAME_CHARS 20
#define MANAGER_PRESETS    8

extern char g_manager_name[MANAGER_NAME_CHARS];
extern const char* const ManagerNamePresets[MANAGER_PRESETS];
extern int32_t g_manager_preset_index;

// The main menu's "MANAGER CAREER" item: looks for a saved career, puts the
// set-up on its name row and a modest club, opens the set-up with the whistle.
void open_career_setup(void);

// This frame's key presses typed into a name buffer of 20 bytes; 1 when it
// changed.
int name_entry_key(char* name);
void picker_step_filtered(TeamPicker* picker, int32_t row, int32_t delta);
// Whether a club may start a career: below the top tier, or rated 72 or less.
int career_modest_club(const WorldDb* db, int32_t club);

void career_setup_input(void);
void draw_career_setup(uint8_t* target, const TeamPicker* picker);

// ---- hub ---------------------------------------------------------------------------
void career_hub_input(void);
void draw_career_hub(uint8_t* target, const WorldDb* db, const CareerState* career);
void draw_leave_office_dialog(uint8_t* target, int32_t choice);
// The dialog's keys: the cursor moves, Esc closes it; Enter closes it and
// gives the choice (0 save, 1 leave, 2 stay), -1 while none is made.
int leave_office_dialog_input(void);

// A fixture of the season is still to be played (league round or cup tie).
int career_fixture_due(const CareerState* career);

// ---- league table and season summary ----------------------------------------------
void league_table_input(void);
void season_summary_input(void);
void draw_league_table(uint8_t* target, const WorldDb* db, const CareerState* career);
void draw_season_summary(uint8_t* target, const WorldDb* db, const CareerState* career);

// Ends the career: every club back in the league it was loaded with, every
// player fit, the main menu.
void end_manager_career(void);

// ---- squad and academy -------------------------------------------------------------
void squad_screen_input(void);
void draw_squad_screen(uint8_t* target, const WorldDb* db, const CareerState* career);

// ---- transfer market and job offers -------------------------------------------------
void transfer_market_input(void);
void job_offers_input(void);
void draw_transfer_market(uint8_t* target, const WorldDb* db, const CareerState* career);
void draw_job_offers(uint8_t* target, const WorldDb* db, const CareerState* career);

// ---- manager save slots --------------------------------------------------------------
int refresh_manager_slots(void);
void open_manager_slots(int32_t save_mode, int32_t return_screen);
void manager_slots_input(void);
void draw_manager_slots(uint8_t* target);

// ---- records -----------------------------------------------------------------------
void open_manager_records(int32_t return_screen);
void open_referee_records(int32_t return_screen);
void records_input(void);
void draw_manager_records(uint8_t* target, const CareerState* career);
void draw_referee_records(uint8_t* target, const RefCareer* career);

// ---- press room ----------------------------------------------------------------------
extern int32_t g_press_cursor; // the answer under the cursor, 0..2

void press_room_input(void);
void draw_press_room(uint8_t* target, const PressConference* press);

// ---- calendar ------------------------------------------------------------------------
extern int32_t g_calendar_year;
extern int32_t g_calendar_month;
extern int32_t g_calendar_day;

void open_calendar(int32_t referee, int32_t return_screen);
void calendar_input(void);
void draw_calendar(uint8_t* target, const WorldDb* db, const CareerState* career,
                   const RefCareer* referee_career, int32_t referee, int32_t year, int32_t month,
                   int32_t day);

// ---- the screen machine's view --------------------------------------------------------
// The input branch or draw of a career screen; 0 for any other screen.
int career_screen_input(int32_t screen);
int career_screen_draw(uint8_t* target, int32_t screen);
