// referee_mode.cpp -- the way into refereeing: the mode menu (quick match,
// new career, load, back) and a new referee career's set-up (name, home
// confederation, match length).
#include <stdio.h>
#include <string.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/referee_screens.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "world/referee_career.h"
#include "world/referee_save.h"
#include "world/world_db.h"

// These are the entries of the mode menu and the rows of the career set-up; both cursors wrap over
// these counts.
#define MODE_ENTRIES 4
#define SETUP_ROWS   3

int32_t g_ref_setup_row;
int32_t g_ref_preset_index;
int32_t g_ref_setup_region;
// Holds the name typed or copied from a preset; it starts as the first preset.
char g_referee_name[REFEREE_NAME_CHARS] = "VARLEN";
const char* const RefereeNamePresets[REFEREE_PRESETS] = {
    "VARLEN", "KESTOR", "BRANDIK", "MORETH", "HALSTEN", "TIRANO", "DUVEK", "REF PRO",
};

// The region records carry a three-letter code only; the confederations'
// own names and short codes are the shell's, by region index.
static const char* const CONFED_NAMES[6] = {
    "EUROPE", "SOUTH AMERICA", "NORTH AMERICA", "AFRICA", "ASIA", "OCEANIA",
};
static const char* const CONFED_CODES[6] = {
    "UEFA", "CONMEBOL", "CONCACAF", "CAF", "AFC", "OFC",
};

static int confed_index(const WorldDb* db, int32_t region)
{
    // Falls back to index 0, Europe, when the world has no such region or the index lies outside
    // the six names, so both lookups below always return a string.
    if (!world_region(db, region) || region < 0 || region >= 6)
        return 0;
    return region;
}

const char* confed_name(const WorldDb* db, int32_t region)
{
    return CONFED_NAMES[confed_index(db, region)];
}

const char* confed_code(const WorldDb* db, int32_t region)
{
    return CONFED_CODES[confed_index(db, region)];
}

// Refreshes whether any referee save exists before the menu greys its load entry, then resets the
// cursor and shows the menu with a whistle.
void open_referee_mode(void)
{
    g_any_referee_save = any_referee_save();
    g_ref_mode_cursor = 0;
    g_screen_id = SCREEN_REFEREE_MODE;
    play_sfx(SFX_SHORT_WHISTLE, 0.55f);
}

// ---- mode menu ------------------------------------------------------------------------

void referee_mode_input(void)
{
    if (menu_up_pressed())
    {
        g_ref_mode_cursor = (g_ref_mode_cursor + MODE_ENTRIES - 1) % MODE_ENTRIES;
        ui_tick();
    }
    if (menu_down_pressed())
    {
        g_ref_mode_cursor = (g_ref_mode_cursor + 1) % MODE_ENTRIES;
        ui_tick();
    }
    if (menu_confirm_pressed())
    {
        // Entry 0 goes to the quick match set-up, and entry 1 to a new career's set-up with the
        // save check refreshed for its hint line. Entry 2 opens the slots screen with first
        // argument 0, returning here, and the last entry goes back to the title.
        switch (g_ref_mode_cursor)
        {
        case 0:
            g_setup_sheet_club = -1;
            g_setup_row = 3;
            g_screen_id = SCREEN_QUICK_REFEREE_SETUP;
            play_sfx(SFX_SHORT_WHISTLE, 0.45f);
            break;
        case 1:
            g_any_referee_save = any_referee_save();
            g_ref_setup_row = 0;
            g_screen_id = SCREEN_REFEREE_CAREER_SETUP;
            play_sfx(SFX_SHORT_WHISTLE, 0.45f);
            break;
        case 2:
            open_referee_slots(0, SCREEN_REFEREE_MODE);
            break;
        default:
            g_screen_id = SCREEN_MAIN_MENU;
            break;
        }
    }
    if (g_key_pressed[SC_ESC])
        g_screen_id = SCREEN_MAIN_MENU;
}

// ---- career set-up --------------------------------------------------------------------

static void copy_preset(int32_t index)
{
    // The double modulo keeps negative indices in range: -1 becomes REFEREE_PRESETS-1, the last
    // preset, so stepping left from the first wraps around.
    g_ref_preset_index = ((index % REFEREE_PRESETS) + REFEREE_PRESETS) % REFEREE_PRESETS;
    // Copies at most 19 characters of the preset, and snprintf terminates the result within the
    // buffer.
    snprintf(g_referee_name, sizeof(g_referee_name), "%.19s",
             RefereeNamePresets[g_ref_preset_index]);
}

static void move_row(int32_t delta)
{
    // Adding SETUP_ROWS keeps the sum non-negative: row 0 with delta -1 gives (0+3-1)%3 = 2.
    g_ref_setup_row = (g_ref_setup_row + SETUP_ROWS + delta) % SETUP_ROWS;
    ui_tick();
}

static void change_value(int32_t delta)
{
    // Left and right change the selected row's value. The name row cycles presets, replacing any
    // typed name; the region row wraps over the six confederations; the last row steps the match
    // length.
    switch (g_ref_setup_row)
    {
    case 0:
        copy_preset(g_ref_preset_index + delta);
        break;
    case 1:
        // Wraps both ways: region 0 with delta -1 gives ((-1%6)+6)%6 = 5.
        g_ref_setup_region = (((g_ref_setup_region + delta) % 6) + 6) % 6;
        break;
    default:
        g_setup_minutes = step_match_minutes(g_setup_minutes, delta);
        break;
    }
    ui_tick();
}

static void start_career(void)
{
    // An empty name starts the career as REFEREE.
    if (!g_referee_name[0])
        snprintf(g_referee_name, sizeof(g_referee_name), "REFEREE");
    start_referee_career(&g_ref_career, &g_world_db, g_ref_setup_region, g_setup_minutes,
                         g_referee_name);
    // Starts the hub on its first entry with the leave dialog closed, so a dialog left open in an
    // earlier career does not reappear.
    g_ref_hub_cursor = 0;
    g_leave_dialog_open = 0;
    g_screen_id = SCREEN_REFEREE_HUB;
    play_sfx(SFX_SHORT_WHISTLE, 0.55f);
}

void referee_career_setup_input(void)
{
    // The name row takes letters: only the arrows and the pad move there.
    if (g_key_pressed[SC_UP] || ui_pad_up_edge())
        move_row(-1);
    if (g_key_pressed[SC_DOWN] || ui_pad_down_edge())
        move_row(1);
    if (g_key_pressed[SC_LEFT] || ui_pad_left_edge())
        change_value(-1);
    if (g_key_pressed[SC_RIGHT] || ui_pad_right_edge())
        change_value(1);

    // On the value rows, W/S/A/D mirror the arrows, L opens the slots with first argument 0 and
    // returns here, and the usual confirm starts the career.
    if (g_ref_setup_row >= 1)
    {
        if (g_key_pressed[SC_W])
            move_row(-1);
        if (g_key_pressed[SC_S])
            move_row(1);
        if (g_key_pressed[SC_A])
            change_value(-1);
        if (g_key_pressed[SC_D])
            change_value(1);
        if (g_key_pressed[SC_L])
            open_referee_slots(0, SCREEN_REFEREE_CAREER_SETUP);
        if (menu_confirm_pressed())
            start_career();
    }
    else
    {
        // On the name row, keys go to name entry instead, so only Enter or the pad's fire button
        // starts the career; letter keys such as W or L never act as commands there.
        if (name_entry_key(g_referee_name))
            ui_tick();
        if (g_key_pressed[SC_ENTER] || (g_menu_pad.present && g_menu_pad.fire_pressed))
            start_career();
    }

    // ESC leaves the set-up for the mode menu from any row without starting a career.
    if (g_key_pressed[SC_ESC])
        g_screen_id = SCREEN_REFEREE_MODE;
}

// ---- drawing --------------------------------------------------------------------------

static void draw_frame(uint8_t* t, int band_bottom, int logo_y)
{
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, band_bottom, 0);
    ui_draw_logo(t, 112, logo_y);
}

static void draw_help(uint8_t* t, const char* text)
{
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 226, text, 1, 121);
}

void draw_referee_mode_intro(uint8_t* t)
{
    static const char* const ENTRIES[MODE_ENTRIES] = {
        "QUICK REFEREE MATCH",
        "NEW REFEREE CAREER",
        "LOAD REFEREE CAREER",
        "BACK TO TITLE",
    };
    draw_frame(t, 44, 1);
    draw_text(t, 10, 16, "REFEREE", 2, 121);
    draw_text(t, 224, 16, "MODE", 2, 121);

    ui_panel(t, 16, 48, 304, 102, 227, 117, 88);
    draw_text(t, 24, 56, "BE THE MIDDLE REFEREE ON THE PITCH!", 1, 121);
    draw_text(t, 24, 67, "- WATCH TACKLES, BOX DIVES & LINESMEN FLAGS", 1, 255);
    draw_text(t, 24, 78, "- BLOW WHISTLE (FIRE) OR WAVE PLAY ON (P)", 1, 125);
    draw_text(t, 24, 89, "- WRONG CALLS COST CONTINENTAL REF POINTS!", 1, 148);

    // Toggles six times a second to blink the selected entry's frame between 121 and 117.
    const int blink_on = ((int64_t)(g_ui_time * 6.0f) & 1) != 0;
    for (int i = 0; i < MODE_ENTRIES; i++)
    {
        const int y = 110 + 24 * i;
        const int selected = i == g_ref_mode_cursor;
        uint8_t label = 255;
        if (selected)
        {
            fill_rect(t, 52, y, 268, y + 19, 81);
            draw_rect(t, 52, y, 268, y + 19, blink_on ? 121 : 117);
            draw_text(t, 38, y + 6, ">", 2, 121);
            label = 121;
        }
        else
        {
            fill_rect(t, 52, y, 268, y + 19, 227);
            draw_rect(t, 52, y, 268, y + 19, 240);
            // Without a referee save the load entry is only greyed; confirming it still opens the
            // slots screen.
            if (i == 2 && !g_any_referee_save)
                label = 240;
        }
        draw_text(t, 72, y + 6, ENTRIES[i], 2, label);
    }
    draw_help(t, "UP/DN:SELECT   FIRE/ENTER:CONFIRM   ESC:BACK");
}

void draw_referee_career_setup(uint8_t* t)
{
    const WorldDb* db = &g_world_db;
    draw_frame(t, 42, 0);
    draw_text(t, 8, 16, "REFEREE", 2, 121);
    draw_text(t, 220, 16, "CAREER", 2, 121);

    ui_panel(t, 16, 46, 304, 182, 227, 117, 88);
    static const char* const LABELS[SETUP_ROWS] = {
        "REFEREE NAME (TYPE OR L/R PRESET)",
        "HOME CONFEDERATION (STARTS AT 100 PTS)",
        "MATCH LENGTH (FULL MATCH)",
    };
    for (int k = 0; k < SETUP_ROWS; k++)
    {
        const int y = 52 + 26 * k;
        const int selected = k == g_ref_setup_row;
        if (selected)
            fill_rect(t, 20, y - 2, 300, y + 18, 81);
        draw_text(t, 26, y, LABELS[k], 1, selected ? 121 : 88);
        const uint8_t colour = selected ? 255 : 247;
        switch (k)
        {
        case 0:
        {
            // The typing cursor toggles every fifth of a second, and only on the selected name
            // row.
            const int blink = selected && ((int64_t)(g_ui_time * 5.0f) & 1);
            ui_text(t, 26, y + 8, 2, colour, "[ %.19s%s ]", g_referee_name, blink ? "_" : "");
            break;
        }
        case 1:
            ui_text(t, 26, y + 8, 2, colour, "< %s (%s) >", confed_name(db, g_ref_setup_region),
                    confed_code(db, g_ref_setup_region));
            break;
        default:
            // The second figure is half the match length: 90 shows as 45.0.
            ui_text(t, 26, y + 8, 2, colour, "< %d MIN (%.1fM/H) >", g_setup_minutes,
                    g_setup_minutes / 2.0);
            break;
        }
    }
    draw_text(t, 26, 140, "SEPARATE POINTS FOR ALL 6 CONTINENTS:", 1, 121);
    draw_text(t, 26, 152, "UEFA, CONMEBOL, CONCACAF, CAF, AFC, OFC", 1, 125);
    draw_text(t, 26, 164, "REACH 320+ PTS & 220+ TOP-2 AVG FOR FIFA!", 1, 50);

    ui_panel(t, 16, 186, 304, 212, 0, 88, 233);
    // The hint line follows the row: typing help on the name row, otherwise a pointer to the L key
    // when saves exist, otherwise a line of encouragement.
    if (g_ref_setup_row == 0)
        draw_text(t, 24, 196, "TYPE YOUR NAME (A-Z/BKSP) OR L/R PRESET!", 1, 121);
    else if (g_any_referee_save)
        draw_text(t, 24, 196, "SAVED REF CAREERS FOUND! PRESS (L) FOR SLOTS", 1, 50);
    else
        draw_text(t, 24, 196, "PROVE YOUR EYE TO EARN ELITE ASSIGNMENTS!", 1, 125);
    draw_help(t, "UP/DN:ROW  TYPE/L/R:EDIT  ENTER:START  L:SLOTS");
}
