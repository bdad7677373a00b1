// referee_hub.cpp -- the referee career's home: status, the six-entry menu,
// the points of the six confederations and the road to the world badge; the
// week's assignment board that starts a refereed match; the continental
// standings with their licence tiers.
#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/atlas.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/referee_screens.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "world/referee_career.h"
#include "world/referee_grading.h"
#include "world/world_db.h"

#define HUB_ENTRIES 6

// Maps points to a licence tier 1..4 by the thresholds 180, 280 and 400: 250 points gives tier 2,
// and any negative total gives tier 1.
int ref_points_tier(int32_t points)
{
    if (points >= 400)
        return 4;
    if (points >= 280)
        return 3;
    if (points >= 180)
        return 2;
    return 1;
}

// Bar width in pixels, scaling 450 points to the full 68: 225 points gives 225*68/450 = 34. The
// 64-bit product keeps large totals from overflowing before the cap.
int ref_points_bar(int32_t points)
{
    if (points <= 0)
        return 0;
    const int64_t w = (int64_t)points * 68 / 450;
    return w > 68 ? 68 : (int)w;
}

// Text colour of a region's points: probation, licensed, continental.
static uint8_t points_colour(int32_t points, uint8_t low, uint8_t mid)
{
    // Below 80 takes low, 80..279 takes mid, and 280 or more is always 50 whatever the caller
    // passes.
    return points < 80 ? low : (points < 280 ? mid : 50);
}

static int board_count(const RefCareer* c)
{
    const int n = c->board_count;
    // Clamps board_count to 0..REF_BOARD_SIZE, so loops over the board stay within it even when
    // the stored count is out of range.
    return n < 0 ? 0 : (n > REF_BOARD_SIZE ? REF_BOARD_SIZE : n);
}

static int home_points(const RefCareer* c)
{
    const int h = c->home_region;
    // A home region outside 0..REF_REGIONS-1 reads as 0 points instead of indexing points.
    return (h >= 0 && h < REF_REGIONS) ? c->points[h] : 0;
}

// ---- input -------------------------------------------------------------------------

static void open_atlas(const RefCareer* c)
{
    open_competitions_atlas(SCREEN_REFEREE_HUB, 0, c->home_region, 0);
}

// Choice 0 opens the same slots screen as F5. Choice 1 ends the career, resets player condition in
// the world database and goes to the main menu. Any other result leaves handling to the dialog
// itself.
static void leave_dialog_input(void)
{
    const int choice = leave_office_dialog_input();
    if (choice == 0)
        open_referee_slots(1, SCREEN_REFEREE_HUB);
    else if (choice == 1)
    {
        g_ref_career.active = 0;
        reset_player_condition(&g_world_db);
        g_screen_id = SCREEN_MAIN_MENU;
    }
}

void referee_hub_input(void)
{
    RefCareer* c = &g_ref_career;
    // While the leave dialog is open it takes all keys, so nothing behind it reacts.
    if (g_leave_dialog_open)
    {
        leave_dialog_input();
        return;
    }
    // W opens the atlas in place of cursor moves for this frame; the other shortcut keys below are
    // still checked.
    if (g_key_pressed[SC_W])
        open_atlas(c);
    else
    {
        if (menu_up_pressed())
        {
            // Adding HUB_ENTRIES-1 steps back one without a negative remainder: from 0 it reaches
            // 5.
            g_ref_hub_cursor = (g_ref_hub_cursor + HUB_ENTRIES - 1) % HUB_ENTRIES;
            ui_tick();
        }
        if (menu_down_pressed())
        {
            g_ref_hub_cursor = (g_ref_hub_cursor + 1) % HUB_ENTRIES;
            ui_tick();
        }
    }
    if (g_key_pressed[SC_C])
        open_calendar(1, SCREEN_REFEREE_HUB);
    if (g_key_pressed[SC_H])
        open_referee_records(SCREEN_REFEREE_HUB);
    if (g_key_pressed[SC_F5])
        open_referee_slots(1, SCREEN_REFEREE_HUB);
    if (menu_confirm_pressed())
    {
        switch (g_ref_hub_cursor)
        {
        case 0:
            // A retired referee's first entry is the hall of fame, which the records screen shows,
            // matching the label drawn for that case.
            if (c->retired)
                open_referee_records(SCREEN_REFEREE_HUB);
            else
            {
                g_assignment_cursor = 0;
                g_screen_id = SCREEN_REFEREE_ASSIGNMENTS;
            }
            break;
        case 1:
            open_calendar(1, SCREEN_REFEREE_HUB);
            break;
        case 2:
            g_screen_id = SCREEN_CONFED_STANDINGS;
            break;
        case 3:
            open_atlas(c);
            break;
        case 4:
            open_referee_slots(1, SCREEN_REFEREE_HUB);
            break;
        // The last entry, BACK TO TITLE, only opens the leave dialog with its cursor on the first
        // choice; the actual leaving happens there.
        default:
            g_leave_dialog_open = 1;
            g_leave_cursor = 0;
            break;
        }
    }
    // ESC opens the same dialog as the last entry.
    if (g_key_pressed[SC_ESC])
    {
        g_leave_dialog_open = 1;
        g_leave_cursor = 0;
        ui_tick();
    }
}

void referee_assignments_input(void)
{
    // With an empty board only ESC does anything.
    const int n = board_count(&g_ref_career);
    if (n > 0)
    {
        if (menu_up_pressed())
        {
            g_assignment_cursor = (g_assignment_cursor + n - 1) % n;
            ui_tick();
        }
        if (menu_down_pressed())
        {
            g_assignment_cursor = (g_assignment_cursor + 1) % n;
            ui_tick();
        }
        if (menu_confirm_pressed())
        {
            // Marks the coming match as a referee-career match, not a club-career one, before
            // setting it up from the selected fixture.
            g_referee_career_match = 1;
            g_career_match = 0;
            setup_assignment_match(&g_ref_career, &g_match);
            // These three are copied after set-up, so they follow the player's options whatever
            // set-up left there.
            g_match.tv_goal_replays = g_options.tv_goal_replays;
            g_match.show_radar = g_options.pitch_radar;
            g_match.show_momentum_bar = g_options.momentum_bar;
            g_paused = 0;
            g_screen_id = SCREEN_MATCH;
            return;
        }
    }
    if (g_key_pressed[SC_ESC])
        g_screen_id = SCREEN_REFEREE_HUB;
}

void confed_standings_input(void)
{
    // H opens the records with this screen as the return target. It is checked first, so a confirm
    // in the same frame is ignored.
    if (g_key_pressed[SC_H])
    {
        open_referee_records(SCREEN_CONFED_STANDINGS);
        return;
    }
    if (menu_confirm_pressed() || g_key_pressed[SC_ESC])
        g_screen_id = SCREEN_REFEREE_HUB;
}

// ---- drawing -----------------------------------------------------------------------

static void draw_title_band(uint8_t* t, int bottom)
{
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, bottom, 0);
}

static void draw_help(uint8_t* t, const char* text)
{
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 226, text, 1, 121);
}

void draw_referee_hub(uint8_t* t, const WorldDb* db, const RefCareer* c)
{
    static const char* const ENTRIES[HUB_ENTRIES] = {
        "MATCH ASSIGNMENTS",  "CALENDAR & NEWS",   "CONTINENTAL POINTS",
        "WORLD COMPETITIONS", "SAVE / LOAD SLOTS", "BACK TO TITLE",
    };
    // Draws a black title band to row 28 over the background fill, with a rule just below it.
    draw_title_band(t, 28);
    draw_line(t, 0, 29, 319, 29, 117);

    const int home = home_points(c);
    ui_text(t, 8, 4, 1, 121, "REF:%.10s | %s (%s) | S%d WK%d/12", c->name[0] ? c->name : "REFEREE",
            ref_region_code(db, c->home_region, "UEFA"), licence_title(home), c->season, c->match);
    // With no matches yet the average shows 7.5 instead of dividing by zero.
    const float average = c->career_matches > 0 ? c->grade_sum / (float)c->career_matches : 7.5f;
    // Uses colour 117 when retired, else 50 once the badge is held, else 125.
    ui_text(t, 8, 15, 1, c->retired ? 117 : (c->badge ? 50 : 125),
            "M:%d AVG:%.1f FIT:%d%% TRUST:%d%% %.3s %02d", c->career_matches, average, c->fitness,
            c->trust, ui_month_name(c->date_month), c->date_day);

    // Menu.
    ui_panel(t, 6, 34, 148, 168, 227, 117, 81);
    for (int i = 0; i < HUB_ENTRIES; i++)
    {
        const int y = 42 + 20 * i;
        const int selected = i == g_ref_hub_cursor;
        if (selected)
        {
            fill_rect(t, 10, y - 4, 144, y + 8, 81);
            fill_rect(t, 10, y - 4, 12, y + 8, 121);
        }
        // A retired referee sees the hall of fame in place of match assignments, as the input side
        // handles that entry.
        const char* label = (i == 0 && c->retired) ? "50-YR HALL OF FAME" : ENTRIES[i];
        ui_text(t, 14, y, 1, selected ? 121 : 255, "%s%s", selected ? ">" : " ", label);
    }

    // Continental points.
    ui_panel(t, 154, 34, 314, 168, 227, 88, 71);
    draw_text(t, 160, 39, "CONTINENTAL REF POINTS", 1, 121);
    // Tracks the two highest region totals for the badge line: with 300, 250 and 120 points, best
    // is 300 and second is 250, so T1+2 reads 550.
    int best = 0, second = 0;
    for (int r = 0; r < REF_REGIONS; r++)
    {
        const int y = 51 + 15 * r;
        const int32_t points = c->points[r];
        ui_text(t, 160, y, 1, r == c->home_region ? 121 : 255, "%-4s %3d",
                ref_region_code(db, r, "---"), points);
        // Clears the whole 69-pixel track first; the bar drawn over it is at most 68 wide, ending
        // at column 281.
        fill_rect(t, 214, y, 282, y + 4, 0);
        const int w = ref_points_bar(points);
        if (w > 0)
            fill_rect(t, 214, y, 214 + w - 1, y + 4, points_colour(points, 143, 121));
        ui_text(t, 288, y, 1, 88, "T%d", ref_points_tier(points));
        // Both start at 0, so negative points count as 0.
        if (points > best)
        {
            second = best;
            best = points;
        }
        else if (points > second)
            second = points;
    }
    fill_rect(t, 158, 141, 310, 164, 0);
    ui_text(t, 162, 145, 1, c->badge ? 50 : 148, "FIFA: %s (%d PTS)",
            c->badge ? "ACTIVE" : "LOCKED", c->world_points);
    // 320 is the single-confederation target, and 440 is twice the 220 top-two average that the
    // standings screen states.
    ui_text(t, 162, 155, 1, 88, "T1:%d/320  T1+2:%d/440", best, best + second);

    // Status lines.
    ui_panel(t, 6, 174, 314, 212, 0, 117, 233);
    ui_text(t, 12, 181, 1, 121, "%.63s", c->status[0]);
    ui_text(t, 12, 194, 1, 255, "%.63s", c->status[1]);

    draw_help(t, "FIRE:OPEN  C:CALENDAR  H:REC  W:ATLAS  F5");

    if (g_leave_dialog_open)
        draw_leave_office_dialog(t, g_leave_cursor);
}

// Draws nothing for an id that world_club does not resolve.
static void draw_badge_of(uint8_t* t, const WorldDb* db, int x, int y, int32_t club)
{
    const Club* k = world_club(db, club);
    if (k)
        draw_club_badge(t, x, y, club, k->kit[0], k->kit[1], k->kit[2]);
}

void draw_referee_assignments(uint8_t* t, const RefCareer* c)
{
    static const char* const WEATHER[4] = {"CLR", "RAN", "SNW", "HOT"};
    const WorldDb* db = &g_world_db;
    draw_title_band(t, 22);
    draw_text(t, 12, 7, "WORLDWIDE REFEREE ASSIGNMENTS", 2, 121);

    const int n = board_count(c);
    for (int i = 0; i < n; i++)
    {
        const RefAssignment* a = &c->board[i];
        // Fixture panels start at row 26 and are 31 pixels apart, each 26 high.
        const int y = 26 + 31 * i;
        const int selected = i == g_assignment_cursor;
        ui_panel(t, 8, y, 312, y + 26, selected ? 81 : 227, selected ? 121 : 88, 71);
        draw_badge_of(t, db, 13, y + 7, a->home);
        draw_badge_of(t, db, 294, y + 7, a->away);
        const Club* h = world_club(db, a->home);
        const Club* w = world_club(db, a->away);
        ui_text(t, 32, y + 6, 1, selected ? 121 : 255, "%.12s VS %.12s", h ? h->name : "---",
                w ? w->name : "---");
        // Fixtures of REF_WORLD_REGION show FIFA instead of a confederation code.
        const char* code =
            a->region == REF_WORLD_REGION ? "FIFA" : ref_region_code(db, a->region, "---");
        // Rounds reliability to a whole percentage: 0.836 becomes 84.
        const int lm = (int)(a->reliability * 100.0f + 0.5f);
        // Weather codes of 4 and up show as CLR.
        ui_text(t, 32, y + 16, 1, 125, "%s|%.11s|%02d:%02d %s|LM:%d%%", code, a->competition,
                a->kickoff_hour, a->kickoff_minute, WEATHER[a->weather < 4 ? a->weather : 0], lm);
    }
    draw_help(t, "UP/DN:SELECT FIXTURE  FIRE:OFFICIATE  ESC:HUB");
}

void draw_confed_standings(uint8_t* t, const RefCareer* c)
{
    const WorldDb* db = &g_world_db;
    draw_title_band(t, 22);
    draw_text(t, 16, 7, "CONTINENTAL REFEREE STANDINGS", 2, 121);

    ui_panel(t, 6, 26, 314, 174, 227, 88, 71);
    draw_text(t, 14, 32, "CONFED      PTS  MATCHES  LICENSE TIER", 1, 88);
    draw_line(t, 10, 39, 310, 39, 240);
    for (int r = 0; r < REF_REGIONS; r++)
    {
        const int y = 46 + 19 * r;
        const int32_t points = c->points[r];
        // The points colour is 143 under 80, 255 up to 279 and 50 from 280; the home region's row
        // is highlighted and always uses 121.
        uint8_t colour = points_colour(points, 143, 255);
        if (r == c->home_region)
        {
            fill_rect(t, 10, y - 4, 310, y + 8, 81);
            colour = 121;
        }
        ui_text(t, 14, y, 1, colour, "%-9s  %3d     %2d     %s", ref_region_code(db, r, "---"),
                points, c->region_matches[r], licence_title(points));
    }

    ui_panel(t, 6, 178, 314, 212, 0, c->badge ? 50 : 240, 71);
    ui_text(t, 14, 186, 1, c->badge ? 50 : 148, "FIFA INTERNATIONAL BADGE: %s (PTS:%d)",
            c->badge ? "UNLOCKED!" : "LOCKED", c->world_points);
    // This requirement text is fixed; the badge state above comes from c->badge.
    draw_text(t, 14, 199, "REQ: ANY CONFED >=320 PTS & TOP-2 AVG >=220", 1, 247);
    draw_help(t, "FIRE / ENTER / ESC : RETURN TO HUB");
}
