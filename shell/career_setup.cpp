// career_setup.cpp -- a new manager career: the manager's name typed or
// picked, a modest club, the match mode and length; or the way to the slots.
#include <stdio.h>
#include <string.h>

#include "platform/clock.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/team_picker.h"
#include "world/career_save.h"
#include "world/career_state.h"
#include "world/world_db.h"

// Runs the new-career set-up screen: a name row at the top, then six picker rows for region,
// nation, league, club, control style and match length. career_setup_input maps setup row k to
// picker row k - 1 for picker_step_filtered, whose club row steps only through clubs that pass
// career_modest_club. On the name row, keys go to name_entry_key and left/right to the presets
// instead. start_career hands the picker's club and control, g_setup_minutes and g_manager_name to
// start_manager_career and moves to the hub, while draw_career_setup reads the same globals each
// frame.
#define SETUP_ROWS      7
// One byte of the 20-byte name buffer is kept for the terminator.
#define NAME_MAX_LENGTH (MANAGER_NAME_CHARS - 1)

char g_manager_name[MANAGER_NAME_CHARS] = "BOSS";
const char* const ManagerNamePresets[MANAGER_PRESETS] = {
    "BOSS", "KELVO", "MARDEN", "OSRIK", "TAVIN", "FENRO", "HALVIK", "DORAN",
};
int32_t g_manager_preset_index;

// Typing: scan codes in the order they are tried, and the character of each.
static const uint8_t NAME_KEYS[38] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31,
    20, 22, 47, 17, 45, 21, 44, 11, 2,  3,  4,  5,  6,  7,  8,  9,  10, 57, 12,
};
// Index i of this string is the character for scan code NAME_KEYS[i]; both hold 38 entries, and a
// key earlier in the table wins when several are pressed at once.
static const char NAME_CHARS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";

int name_entry_key(char* name)
{
    // Bounded by the buffer size, so a buffer with no terminator is never read past its 20 bytes.
    const size_t len = strnlen(name, MANAGER_NAME_CHARS);
    // Backspace is handled alone: on a frame where it is pressed no character is added, and on an
    // empty name it does nothing and reports no change.
    if (g_key_pressed[SC_BACKSPACE])
    {
        if (len == 0)
            return 0;
        name[len - 1] = 0;
        return 1;
    }
    // Once the name holds 19 characters it still accepts backspace, but no more typing.
    if (len >= NAME_MAX_LENGTH)
        return 0;
    for (int i = 0; i < 38; i++)
    {
        if (!g_key_pressed[NAME_KEYS[i]])
            continue;
        // A leading space is refused so a name cannot start blank; spaces after the first
        // character are kept.
        if (NAME_CHARS[i] == ' ' && len == 0)
            continue;
        // Only the first matching key is taken each frame, and writing the new terminator keeps
        // the buffer a string.
        name[len] = NAME_CHARS[i];
        name[len + 1] = 0;
        return 1;
    }
    return 0;
}

void open_career_setup(void)
{
    // Read once here; the draw uses this flag to choose its hint line.
    g_any_career_save = any_career_save();
    g_career_setup_row = 0;
    picker_modest_club(&g_career_picker);
    g_screen_id = SCREEN_CAREER_SETUP;
    play_sfx(SFX_SHORT_WHISTLE, 0.45f);
}

int career_modest_club(const WorldDb* db, int32_t club)
{
    const Club* k = world_club(db, club);
    if (!k)
        return 0;
    const League* lg = world_league(db, k->league);
    // A club passes if its league is below the top tier or its rating is 72 or less: tier 2 at 80
    // passes, tier 1 at 75 fails, tier 1 at 70 passes. A club whose league cannot be found passes
    // only on its rating.
    return (lg && lg->tier > 1) || k->ovr <= 72;
}

void picker_step_filtered(TeamPicker* p, int32_t row, int32_t delta)
{
    const WorldDb* db = &g_world_db;
    switch (row)
    {
    case 0:
    {
        // Regions cycle over at most the first six, wrapping both ways: with six regions, region 0
        // stepped by -1 becomes 5.
        const int n = db->region_count < 6 ? db->region_count : 6;
        if (n <= 0)
            return;
        p->region = (((p->region + delta) % n) + n) % n;
        picker_sync(p);
        picker_modest_club(p);
        break;
    }
    case 1:
    case 2:
        picker_step(p, row, delta);
        picker_modest_club(p);
        break;
    case 3:
    {
        // Collects up to 32 modest clubs of the league, looking at no more than 256 of its clubs;
        // if none qualify, the step falls back to picker_modest_club.
        int32_t kept[32];
        int n = 0, seen = 0;
        const League* lg = world_league(db, p->league);
        for (int i = 0; lg && i < db->club_count && seen < 256 && n < 32; i++)
        {
            if (db->clubs[i].league != p->league)
                continue;
            seen++;
            if (career_modest_club(db, i))
                kept[n++] = i;
        }
        if (n == 0)
        {
            picker_modest_club(p);
            return;
        }
        int pos = 0;
        // If the current club is not in the list, the step starts from the first entry; a step of
        // 10 among five clubs wraps back to the same position.
        for (int i = 0; i < n; i++)
            if (kept[i] == p->club)
                pos = i;
        pos = (((pos + delta) % n) + n) % n;
        p->club = kept[pos];
        // The picker takes the club's own formation whenever the club changes.
        p->formation = db->clubs[p->club].formation;
        break;
    }
    case 4:
        // Forward runs play-and-coach, coach-only, full-sim and back to the start; backward runs
        // the other way, and any other value lands on play-and-coach.
        if (delta > 0)
            p->control = p->control == CONTROL_PLAY_AND_COACH ? CONTROL_COACH_ONLY
                         : p->control == CONTROL_COACH_ONLY   ? CONTROL_FULL_SIM
                                                              : CONTROL_PLAY_AND_COACH;
        else
            p->control = p->control == CONTROL_PLAY_AND_COACH ? CONTROL_FULL_SIM
                         : p->control == CONTROL_FULL_SIM     ? CONTROL_COACH_ONLY
                                                              : CONTROL_PLAY_AND_COACH;
        break;
    case 5:
        g_setup_minutes = step_match_minutes(g_setup_minutes, delta);
        break;
    }
}

static void random_club(TeamPicker* p)
{
    const WorldDb* db = &g_world_db;
    // The seed mixes the UI clock in milliseconds with the microsecond platform clock.
    const uint32_t seed =
        (uint32_t)(int64_t)(g_ui_time * 1000.0f) ^ (uint32_t)platfrm_time_us();
    for (uint32_t i = 0; i < 64; i++)
    {
        // Makes up to 64 tries at seeds 37 apart. Regions from 6 up are skipped because the region
        // row only cycles through the first six, and the first modest club ends the search;
        // otherwise the last club tried is left for picker_modest_club.
        picker_set_club(p, seed + 37u * i);
        if (p->region >= 6)
            continue;
        if (career_modest_club(db, p->club))
            break;
    }
    picker_modest_club(p);
    ui_tick();
}

static void copy_preset(int32_t index)
{
    // Wraps both ways over the eight presets, so index -1 becomes 7; the %.19s keeps the copy
    // inside the 20-byte buffer.
    g_manager_preset_index = ((index % MANAGER_PRESETS) + MANAGER_PRESETS) % MANAGER_PRESETS;
    snprintf(g_manager_name, sizeof(g_manager_name), "%.19s",
             ManagerNamePresets[g_manager_preset_index]);
}

static void start_career(void)
{
    // An empty name is replaced with BOSS so the career never starts without one.
    if (!g_manager_name[0])
        snprintf(g_manager_name, sizeof(g_manager_name), "BOSS");
    start_manager_career(&g_career, &g_world_db, g_career_picker.club, g_career_picker.control,
                         g_setup_minutes, g_manager_name);
    // The hub cursor and the leave dialog are reset before the hub is shown.
    g_hub_cursor = 0;
    g_leave_dialog_open = 0;
    g_screen_id = SCREEN_CAREER_HUB;
    play_sfx(SFX_SHORT_WHISTLE, 0.55f);
}

void career_setup_input(void)
{
    TeamPicker* p = &g_career_picker;
    if (g_key_pressed[SC_UP] || ui_pad_up_edge())
    {
        g_career_setup_row = (g_career_setup_row + SETUP_ROWS - 1) % SETUP_ROWS;
        ui_tick();
    }
    if (g_key_pressed[SC_DOWN] || ui_pad_down_edge())
    {
        g_career_setup_row = (g_career_setup_row + 1) % SETUP_ROWS;
        ui_tick();
    }
    if (g_key_pressed[SC_LEFT] || ui_pad_left_edge())
    {
        // On the name row, left and right cycle the presets and replace any typed name.
        if (g_career_setup_row >= 1)
            picker_step_filtered(p, g_career_setup_row - 1, -1);
        else
            copy_preset(g_manager_preset_index - 1);
        ui_tick();
    }
    if (g_key_pressed[SC_RIGHT] || ui_pad_right_edge())
    {
        if (g_career_setup_row >= 1)
            picker_step_filtered(p, g_career_setup_row - 1, 1);
        else
            copy_preset(g_manager_preset_index + 1);
        ui_tick();
    }

    // W, S, A, D, R and L act only off the name row, because on it those keys are typed as
    // letters.
    if (g_career_setup_row >= 1)
    {
        struct
        {
            int key;
            int delta;
        } static const steps[4] = {{SC_A, -1}, {SC_D, 1}, {SC_PAGE_UP, -10}, {SC_PAGE_DOWN, 10}};
        if (g_key_pressed[SC_W])
        {
            g_career_setup_row = (g_career_setup_row + SETUP_ROWS - 1) % SETUP_ROWS;
            ui_tick();
        }
        if (g_key_pressed[SC_S])
        {
            g_career_setup_row = (g_career_setup_row + 1) % SETUP_ROWS;
            ui_tick();
        }
        for (const auto& s : steps)
            if (g_key_pressed[s.key] && g_career_setup_row >= 1)
            {
                picker_step_filtered(p, g_career_setup_row - 1, s.delta);
                ui_tick();
            }
        if (g_key_pressed[SC_R])
            random_club(p);
        if (g_key_pressed[SC_L])
            open_manager_slots(0, SCREEN_CAREER_SETUP);
        if (menu_confirm_pressed())
            start_career();
    }
    else
    {
        if (name_entry_key(g_manager_name))
            ui_tick();
        // On the name row only Enter or pad fire starts the career; menu_confirm_pressed is not
        // used here.
        if (g_key_pressed[SC_ENTER] || (g_menu_pad.present && g_menu_pad.fire_pressed))
            start_career();
    }

    // Esc is checked last, after any start or slot change made this frame.
    if (g_key_pressed[SC_ESC])
        g_screen_id = SCREEN_MAIN_MENU;
}

void draw_career_setup(uint8_t* t, const TeamPicker* p)
{
    const WorldDb* db = &g_world_db;
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 42, 0);
    if (ui_draw_logo(t, 112, 0))
    {
        draw_text(t, 8, 16, "HUMBLE", 2, 121);
        draw_text(t, 224, 16, "CAREER", 2, 121);
    }
    else
        draw_text(t, 56, 14, "HUMBLE TRAINER CAREER", 2, 121);

    ui_panel(t, 8, 44, 312, 189, 227, 117, 88);
    static const char* const LABELS[SETUP_ROWS] = {
        "MANAGER NAME", "REGION", "NATION", "LEAGUE", "HUMBLE CLUB", "STYLE", "MATCH LEN (FULL)",
    };
    const Region* region = world_region(db, p->region);
    const Nation* nation = world_nation(db, p->nation);
    const League* league = world_league(db, p->league);
    const Club* club = world_club(db, p->club);
    for (int k = 0; k < SETUP_ROWS; k++)
    {
        const int selected = k == g_career_setup_row;
        if (selected)
            fill_rect(t, 12, 48 + 19 * k, 226, 64 + 19 * k, 81);
        draw_text(t, 16, 49 + 19 * k, LABELS[k], 1, selected ? 121 : 88);
        const uint8_t colour = selected ? 255 : 247;
        const int y = 56 + 19 * k;
        char value[48];
        switch (k)
        {
        case 0:
        {
            // The cursor blinks: the integer part of g_ui_time * 5 flips between even and odd
            // every 0.2 s.
            const int blink = selected && ((int64_t)(g_ui_time * 5.0f) & 1);
            ui_text(t, 16, y, 1, colour, "[ %.18s ]%s", g_manager_name, blink ? "_" : "");
            continue;
        }
        case 1:
            snprintf(value, sizeof(value), "%s", region ? region->name : "---");
            break;
        case 2:
            snprintf(value, sizeof(value), "%s", nation ? nation->name : "---");
            break;
        case 3:
            if (league)
                snprintf(value, sizeof(value), "T%d %s", league->tier, league->name);
            else
                snprintf(value, sizeof(value), "---");
            break;
        case 4:
            snprintf(value, sizeof(value), "%s", club ? club->name : "---");
            break;
        case 5:
            snprintf(value, sizeof(value), "%s",
                     p->control == CONTROL_COACH_ONLY ? "COACH ONLY (WATCH)"
                     : p->control == CONTROL_FULL_SIM ? "FULL SIM (INSTANT)"
                                                      : "PLAY + COACH");
            break;
        default:
            // Half the full length is shown per half: 10 minutes prints as 10M FULL (5.0M/H).
            snprintf(value, sizeof(value), "%dM FULL (%.1fM/H)", g_setup_minutes,
                     g_setup_minutes / 2.0);
            break;
        }
        ui_text(t, 16, y, 1, colour, "< %.24s >", value);
    }

    // The side panel appears only when the picked club exists.
    if (club)
    {
        ui_panel(t, 232, 50, 306, 182, 71, 255, 81);
        draw_club_badge(t, 262, 58, p->club, club->kit[0], club->kit[1], club->kit[2]);
        ui_text(t, 256, 78, 2, 121, "%.3s", club->code);
        ui_text(t, 240, 96, 1, 255, "OVR:%d", club->ovr);
        ui_text(t, 240, 108, 1, 50, "$%uK", club->budget);
        ui_text(t, 240, 122, 1, 121, "%.10s", g_manager_name[0] ? g_manager_name : "BOSS");
        draw_text(t, 240, 134, "REP:35", 1, 148);
        draw_text(t, 240, 146, "HUMBLE", 1, 125);
        draw_text(t, 240, 156, "TRAINER", 1, 125);
        draw_text(t, 240, 169, formation_name(club->formation), 1, 88);
    }

    ui_panel(t, 8, 192, 312, 214, 0, 88, 233);
    // The hint depends first on the row, then on whether a saved career was found when the screen
    // opened.
    if (g_career_setup_row == 0)
        draw_text(t, 14, 200, "TYPE NAME (A-Z / BKSP) OR L/R PRESET!", 1, 121);
    else if (g_any_career_save)
        draw_text(t, 14, 200, "SAVED CAREERS FOUND! PRESS (L) FOR SLOTS", 1, 50);
    else
        draw_text(t, 14, 200, "START AS HUMBLE TRAINER (REP 35, OVR<=72)", 1, 125);

    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 222, "UP/DN:ROW  TYPE/L/R:EDIT  R:RND  L:SLOTS", 1, 247);
    draw_text(t, 8, 231, "ENTER/FIRE:START CAREER   ESC:TITLE", 1, 121);
}
