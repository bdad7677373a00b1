// referee_screens.h -- the referee section: the mode menu and the career
// set-up, the hub with its assignment board and continental standings, the
// assessor's report after a refereed match, the referee save slots, and the
// competitions atlas. Each screen has one input branch and one draw function;
// the screen machine reaches them through referee_screen_input/_draw.
#pragma once

#include "shell/front_door.h"
#include "shell/highlights.h"
#include "shell/match_screen.h"
#include <stdint.h>

#include "world/referee_save.h"

struct WorldDb;
struct CareerState;
struct RefCareer;
struct MatchRecord;

// ---- mode menu and career set-up ----------------------------------------------------
#define REFEREE_NAME_CHARS 20
#define REFEREE_PRESETS    8

extern int32_t g_ref_setup_row;    // 0 name, 1 home confederation, 2 match length
extern int32_t g_ref_preset_index; // the preset last copied into the name
extern int32_t g_ref_setup_region; // home confederation 0..5
extern char g_referee_name[REFEREE_NAME_CHARS];
extern const char* const RefereeNamePresets[REFEREE_PRESETS];

// The main menu's "REFEREE MODE" item: looks for a saved referee career, puts
// the cursor on the first entry, opens the mode menu with the whistle.
void open_referee_mode(void);

// A confederation's name and short code by region index; the first entry's
// for an index that is not a loaded region of the database.
const char* confed_name(const WorldDb* db, int32_t region);
const char* confed_code(const WorldDb* db, int32_t region);

void referee_mode_input(void);
void referee_career_setup_input(void);
void draw_referee_mode_intro(uint8_t* target);
void draw_referee_career_setup(uint8_t* target);

// ---- hub, assignments, standings ------------------------------------------------------
// g_ref_hub_cursor and g_leave_dialog_open (screens.h), g_leave_cursor
// (career_screens.h) and g_assignment_cursor (shell_state.h) are shared.

// T1..T4 by a region's points.
int ref_points_tier(int32_t points);
// Width in pixels of a 68-pixel points bar: points x 68 / 450, never below
// 0 nor above 68.
int ref_points_bar(int32_t points);

void referee_hub_input(void);
void referee_assignments_input(void);
void confed_standings_input(void);
void draw_referee_hub(uint8_t* target, const WorldDb* db, const RefCareer* career);
void draw_referee_assignments(uint8_t* target, const RefCareer* career);
void draw_confed_standings(uint8_t* target, const RefCareer* career);

// ---- assessor report --------------------------------------------------------------------
extern int32_t g_assessor_scroll; // first shown line of the decision log

void assessor_report_input(void);
void draw_assessor_report(uint8_t* target, const MatchRecord* match);

// ---- save slots -------------------------------------------------------------------------
#define REFEREE_SLOTS 4

extern RefSaveHeader g_ref_slot_headers[REFEREE_SLOTS];

int refresh_referee_slots(void);
void open_referee_slots(int32_t save_mode, int32_t return_screen);
void referee_slots_input(void);
void draw_referee_slots(uint8_t* target);

// ---- competitions atlas -----------------------------------------------------------------
// Its state is in screens.h; open_competitions_atlas in atlas.h.
void atlas_screen_input(void);
void draw_competitions_atlas(uint8_t* target, const WorldDb* db, const CareerState* career);

// ---- the screen machine's view ------------------------------------------------------------
// The input branch or draw of a referee or atlas screen; 0 for any other.
int referee_screen_input(int32_t screen);
int referee_screen_draw(uint8_t* target, int32_t screen);
