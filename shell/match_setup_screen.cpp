// match_setup_screen.cpp -- the friendly and quick referee set-up screens,
// the squad sheet, and starting those matches.
#include <stdio.h>

#include "match/match_record.h"
#include "match/match_setup.h"
#include "platform/clock.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/raw_image.h"
#include "presentation/match_sound.h"
#include "shell/atlas.h"
#include "shell/front_door.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/team_picker.h"
#include "world/world_db.h"

// The click played for every change on these set-up screens, at 0.35 volume.
static void tick(void)
{
    play_sfx(SFX_UI_TICK, 0.35f);
}

// ---- starting the match ----------------------------------------------------------

// Weather, kick-off time and the three display options of the options
// screen; the match keeps the length it was set up with.
static void set_up_conditions(void)
{
    // A weather index outside 0..3 falls back to 0, so set_match_conditions only ever receives one
    // of the four weathers the name tables below know; the kick-off hour is passed on unchecked.
    const int32_t weather = (g_setup_weather >= 0 && g_setup_weather <= 3) ? g_setup_weather : 0;
    set_match_conditions(&g_match, weather, g_setup_kickoff_hour, 0);
}

// apply_options copies the same three flags onto g_match, so these values stay in step whichever
// path runs last.
static void copy_display_options(void)
{
    g_match.tv_goal_replays = g_options.tv_goal_replays;
    g_match.show_radar = g_options.pitch_radar;
    g_match.show_momentum_bar = g_options.momentum_bar;
}

void start_friendly(void)
{
    // Both career flags are cleared so the match that follows is set up as neither kind of career
    // match.
    g_career_match = 0;
    g_referee_career_match = 0;
    const TeamPicker* h = &g_home_picker;
    const TeamPicker* a = &g_away_picker;
    // Each side's club, formation and control come from its picker; the length and extra-time
    // switch come from the values the T and E keys cycle on this screen.
    setup_match(&g_match, &g_world_db, h->club, a->club, h->formation, a->formation, h->control,
                a->control, g_setup_minutes, g_setup_extra_time);
    // Conditions are applied after setup_match, on the match it has just filled.
    set_up_conditions();
    // Two clubs of the world region meet at the grand final when it can be
    // decided on the day.
    if (h->region == REGION_WORLD && a->region == REGION_WORLD)
        g_match.competition_stage = g_setup_extra_time ? 3 : 1;
    else if (g_setup_extra_time)
        g_match.competition_stage = 1;
    copy_display_options();
    // Pause and the bench panel are cleared before the screen switches, so a flag left over from
    // an earlier match does not carry into this one.
    g_paused = 0;
    g_bench_panel_open = 0;
    g_screen_id = SCREEN_MATCH;
}

void start_quick_referee_match(void)
{
    g_career_match = 0;
    g_referee_career_match = 0;
    // Only the home picker's region is passed, along with the fixed arguments 2 and 0.85f; no
    // formation, control or extra-time choice reaches a referee match.
    setup_referee_match(&g_match, &g_world_db, g_home_picker.club, g_away_picker.club,
                        g_home_picker.region, 2, 0.85f, g_setup_minutes);
    set_up_conditions();
    g_paused = 0;
    g_bench_panel_open = 0;
    g_screen_id = SCREEN_MATCH;
    // The display flags are copied after the screen switch here, unlike start_friendly, but both
    // still reach g_match before the function returns.
    copy_display_options();
}

// ---- input -------------------------------------------------------------------------

void match_setup_input(int referee)
{
    if (g_setup_sheet_club >= 0)
    {
        if (menu_confirm_pressed() || g_key_pressed[SC_ESC] || g_key_pressed[SC_I])
        {
            g_setup_sheet_club = -1;
            tick();
        }
        return;
    }

    TeamPicker* active = g_setup_side == 0 ? &g_home_picker : &g_away_picker;
    // The referee screen has one row fewer, and the row is clamped before the wrap arithmetic so a
    // value left by the other screen's extra row is brought back into range.
    const int32_t rows = referee ? 5 : 6;
    if (g_setup_row > rows - 1)
        g_setup_row = rows - 1;
    if (g_setup_row < 0)
        g_setup_row = 0;

    if (g_key_pressed[SC_TAB])
    {
        g_setup_side = 1 - g_setup_side;
        tick();
    }
    if (menu_up_pressed())
    {
        // Adding rows - 1 rather than subtracting 1 wraps upward without a negative remainder:
        // with 6 rows, row 0 goes to 5.
        g_setup_row = (g_setup_row + rows - 1) % rows;
        tick();
    }
    else if (menu_down_pressed())
    {
        g_setup_row = (g_setup_row + 1) % rows;
        tick();
    }
    // At most one edit per frame: left and right step the row's value by 1, Page Up and Page Down
    // by 10, checked in that order.
    if (menu_left_pressed())
    {
        picker_step(active, g_setup_row, -1);
        tick();
    }
    else if (menu_right_pressed())
    {
        picker_step(active, g_setup_row, +1);
        tick();
    }
    else if (g_key_pressed[SC_PAGE_UP])
    {
        picker_step(active, g_setup_row, -10);
        tick();
    }
    else if (g_key_pressed[SC_PAGE_DOWN])
    {
        picker_step(active, g_setup_row, +10);
        tick();
    }
    if (g_key_pressed[SC_I])
    {
        g_setup_sheet_club = active->club;
        tick();
    }
    if (g_key_pressed[SC_W])
        open_competitions_atlas(referee ? SCREEN_QUICK_REFEREE_SETUP : SCREEN_FRIENDLY_SETUP, 0,
                                active->region, active->league);
    if (g_key_pressed[SC_T])
    {
        // 3, 5, 7, 10 and round; anything else joins at 7.
        const int32_t m = g_setup_minutes;
        g_setup_minutes = m == 3 ? 5 : m == 5 ? 7 : m == 7 ? 10 : m == 10 ? 3 : 7;
        tick();
    }
    if (g_key_pressed[SC_G])
    {
        // Weather cycles 0..3, the four entries of WEATHER_SHORT and WEATHER_LONG.
        g_setup_weather = (g_setup_weather + 1) % 4;
        tick();
    }
    if (g_key_pressed[SC_K])
    {
        const int32_t h = g_setup_kickoff_hour;
        // Kick-off cycles 13, 15, 18, 20 and back to 13; any other hour restarts at 13.
        g_setup_kickoff_hour = h == 13 ? 15 : h == 15 ? 18 : h == 18 ? 20 : 13;
        tick();
    }
    // Extra time is a friendly-only switch: start_quick_referee_match never passes it on.
    if (g_key_pressed[SC_E] && !referee)
    {
        g_setup_extra_time = !g_setup_extra_time;
        tick();
    }
    if (g_key_pressed[SC_R])
    {
        // The seed mixes the UI clock in milliseconds with the platform's microsecond timer, so it
        // changes from press to press; the away side gets seed * 7 + 19 so the two pickers are not
        // handed the same value.
        const uint32_t seed =
            (uint32_t)(int64_t)(g_ui_time * 1000.0f) ^ (uint32_t)platfrm_time_us();
        picker_set_club(&g_home_picker, seed);
        picker_set_club(&g_away_picker, seed * 7u + 19u);
        tick();
    }
    // Confirm starts the match this screen sets up, quick referee or friendly, and switches to the
    // match screen.
    if (menu_confirm_pressed())
    {
        if (referee)
            start_quick_referee_match();
        else
            start_friendly();
    }
    // Esc leaves to the referee-mode screen or the main menu.
    if (g_key_pressed[SC_ESC])
    {
        g_screen_id = referee ? SCREEN_REFEREE_MODE : SCREEN_MAIN_MENU;
        tick();
    }
}

// ---- drawing -----------------------------------------------------------------------

static const char* const WEATHER_SHORT[4] = {"CLR", "RAN", "SNW", "HOT"};
// Both tables are indexed by the same 0..3 weather value; the friendly footer, which also shows
// extra time, uses the three-letter names to fit.
static const char* const WEATHER_LONG[4] = {"CLEAR", "RAINY", "SNOWY", "HOT"};

void draw_match_setup(uint8_t* t, const TeamPicker* home, const TeamPicker* away, int referee)
{
    char text[80];
    // Everything is drawn into the 320x240 target t; colours are 8-bit palette indices.
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 42, 0);
    // With the logo image loaded the title is split to the left and right of it; without it one
    // centred title is drawn instead.
    if (g_raw_images[RAW_LOGO].pixels)
    {
        blit_raw_image(t, RAW_LOGO, 112, 0, 1);
        draw_text(t, 8, 16, referee ? "REFEREE" : "FRIENDLY", 2, 121);
        draw_text(t, 224, 16, "MATCH", 2, 121);
    }
    else
        draw_text(t, 64, 14, referee ? "QUICK REFEREE MATCH" : "FRIENDLY MATCH SETUP", 2, 121);

    // A panel is highlighted when its side is the one Tab has selected; both receive the cursor
    // row and the referee flag.
    draw_team_picker(t, home, 6, 156, referee ? "HOME (CPU)" : "HOME (P1)", g_setup_side == 0,
                     g_setup_row, referee);
    draw_team_picker(t, away, 164, 314, referee ? "AWAY (CPU)" : "AWAY (P2)", g_setup_side == 1,
                     g_setup_row, referee);

    fill_rect(t, 6, 191, 314, 214, 0);
    draw_rect(t, 6, 191, 314, 214, 88);
    draw_rect(t, 7, 192, 313, 213, 233);
    // The weather index is bounded again before indexing the name tables, as set_up_conditions
    // does.
    const int w = (g_setup_weather >= 0 && g_setup_weather <= 3) ? g_setup_weather : 0;
    if (referee)
        snprintf(text, sizeof(text), "T:%dM(FULL) G:%-5s K:%02d:00 I:SQD R:RND", g_setup_minutes,
                 WEATHER_LONG[w], g_setup_kickoff_hour);
    else
        snprintf(text, sizeof(text), "T:%dM(FULL) E:%s G:%-4s K:%02d:00 R:RND", g_setup_minutes,
                 g_setup_extra_time ? "ON" : "OF", WEATHER_SHORT[w], g_setup_kickoff_hour);
    draw_text(t, 10, 199, text, 1, 125);

    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 6, 222, "L/R:EDIT  TAB:SIDE  G:WTHR  K:HOUR  I:SQD", 1, 247);
    draw_text(t, 6, 231, "FIRE/ENTER:KICK OFF  W:ATLAS  ESC:BACK", 1, 121);

    // The sheet is drawn last so it covers the set-up screen it is opened over.
    if (g_setup_sheet_club >= 0)
        draw_squad_sheet(t, g_setup_sheet_club);
}

void draw_squad_sheet(uint8_t* t, int32_t club_index)
{
    const WorldDb* db = &g_world_db;
    // An index outside the database's clubs draws nothing, which also covers -1 for a closed
    // sheet.
    if (club_index < 0 || club_index >= db->club_count)
        return;
    const Club* c = &db->clubs[club_index];
    char text[96];
    fill_rect(t, 12, 8, 308, 230, 0);
    draw_rect(t, 12, 8, 308, 230, 121);
    draw_rect(t, 13, 9, 307, 229, 88);

    draw_club_badge(t, 18, 14, club_index, c->kit[0], c->kit[1], c->kit[2]);
    // %.22s and %.3s cut the name and code so the size-2 title fits beside the badge.
    snprintf(text, sizeof(text), "%.22s (%.3s)", c->name, c->code);
    draw_text(t, 36, 14, text, 2, 121);
    // A league that cannot be found shows as ---.
    const League* league = world_league(db, c->league);
    snprintf(text, sizeof(text), "%.17s | OVR:%d | $%uK | %s", league ? league->name : "---", c->ovr,
             c->budget, formation_name(c->formation));
    draw_text(t, 36, 25, text, 1, 125);
    fill_rect(t, 18, 34, 302, 34, 240);

    draw_text(t, 20, 37, "#  RL NAME         AG PA SH SP FI  ROLE", 1, 88);
    fill_rect(t, 18, 134, 302, 134, 117);
    fill_rect(t, 18, 176, 302, 176, 88);
    for (int i = 0; i < SQUAD_SIZE; i++)
    {
        const SquadPlayer* p = &c->players[i];
        // The squad index decides the group: the starting eleven first, then the bench, then
        // reserves, as the footer's 1-11, 12-16 and 17-20 show.
        const char* group = i < SQUAD_BENCH_FIRST ? "XI " : i < SQUAD_RESERVE_FIRST ? "BN " : "RES";
        snprintf(text, sizeof(text), "%2d %s %-12.12s %2d  %d  %d  %d  %d  %s", i + 1,
                 role_name(p->role), p->name, p->age, p->skills[SKILL_PA], p->skills[SKILL_SH],
                 p->skills[SKILL_SP], p->skills[SKILL_FI], group);
        // Rows are 8 pixels apart with 2 extra pixels after each group, clearing the dividers at
        // 134 and 176: index 10 lands at 125, index 11, the first on the bench, at 47 + 88 = 135,
        // and index 16, the first reserve, at 49 + 128 = 177.
        const int y = i < SQUAD_BENCH_FIRST ? 45 + 8 * i : i < SQUAD_RESERVE_FIRST ? 47 + 8 * i : 49 + 8 * i;
        // The player at index 0 gets a colour of his own; the rest take their group's colour.
        const uint8_t colour = i == 0 ? 117 : i < SQUAD_BENCH_FIRST ? 255 : i < SQUAD_RESERVE_FIRST ? 247 : 88;
        draw_text(t, 20, y, text, 1, colour);
    }
    draw_text(t, 48, 219, "1-11:XI 12-16:BN 17-20:RES | ESC:CLOSE", 1, 121);
}
