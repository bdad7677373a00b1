// career_hub.cpp -- the manager career's home screen: the next fixture played
// live or settled at once, tactic and match mode, the eleven's fitness, the
// way into every other career screen, and the leave-office dialog.
#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "match/match_setup.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/atlas.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "world/career_results.h"
#include "world/career_state.h"
#include "world/competitions.h"
#include "world/press.h"
#include "world/world_db.h"

// Must equal the size of HUB_ENTRY_TEXT and the cases 0 to 7 handled in career_hub_input. The
// cursor wraps modulo this.
#define HUB_ENTRIES 8

// State shared by the career screens. reset_career_screen_state restores every one of these to its
// starting value.
int32_t g_leave_cursor;
int32_t g_table_scroll;
int32_t g_academy_view;
int32_t g_prospect_cursor;
// Starts at 19 here and is set back to 19 in reset_career_screen_state.
int32_t g_academy_target_slot = 19;
int32_t g_sell_pending;
int32_t g_market_cursor;
int32_t g_market_target_slot = 19;
int32_t g_market_role_filter;
int32_t g_offer_cursor;

static const char* const HUB_ENTRY_TEXT[HUB_ENTRIES] = {
    "NEXT MATCH",      "CALENDAR & NEWS", "LEAGUE TABLE",     "WORLD COMPETITIONS",
    "SQUAD & ACADEMY", "TRANSFER MARKET", "WORLD JOB OFFERS", "SAVE / LOAD SLOTS",
};

static const char* const LEAVE_CHOICES[3] = {
    "SAVE SLOTS BEFORE EXIT",
    "EXIT TO TITLE NOW",
    "CANCEL (STAY IN HUB)",
};

void reset_career_screen_state(void)
{
    g_hub_cursor = 0;
    g_leave_dialog_open = 0;
    g_leave_cursor = 0;
    g_table_scroll = 0;
    g_squad_cursor = 0;
    g_swap_first = -1;
    g_academy_view = 0;
    g_prospect_cursor = 0;
    g_academy_target_slot = 19;
    g_sell_pending = 0;
    g_market_cursor = 0;
    g_market_target_slot = 19;
    g_market_role_filter = 0;
    g_offer_cursor = 0;
}

int career_fixture_due(const CareerState* c)
{
    // A fixture is due while league rounds remain or a cup match is set next, so a pending cup tie
    // still counts after the last league round.
    return c->rounds_played < c->rounds || c->cup.next_is_cup != 0;
}

void end_manager_career(void)
{
    // Each club's league is set back to its home_league and player condition is reset before the
    // main menu opens.
    g_career.active = 0;
    for (int i = 0; i < g_world_db.club_count; i++)
        g_world_db.clubs[i].league = g_world_db.clubs[i].home_league;
    reset_player_condition(&g_world_db);
    g_screen_id = SCREEN_MAIN_MENU;
}

// ---- fixtures ------------------------------------------------------------------------

static int club_ovr(int32_t club)
{
    const Club* k = world_club(&g_world_db, club);
    // An unknown club counts as 0, which the away attendance and the match stage then use.
    return k ? k->ovr : 0;
}

// Q, or FIRE on the first entry: the fixture settled at once.
static void quick_simulation(int by_fire)
{
    // With no fixture due, it only opens the season summary. After a simulation, the due check is
    // repeated because that fixture may have been the last. A non-zero result from
    // quick_sim_career_fixture opens the press room, which returns to that next screen. Otherwise
    // the hub stays, unless the season is over.
    CareerState* c = &g_career;
    if (!career_fixture_due(c))
    {
        g_screen_id = SCREEN_SEASON_SUMMARY;
        return;
    }
    const int press = quick_sim_career_fixture(c, &g_press);
    const int32_t next = career_fixture_due(c) ? SCREEN_CAREER_HUB : SCREEN_SEASON_SUMMARY;
    if (by_fire)
        play_sfx(SFX_SHORT_WHISTLE, 0.55f);
    else
        play_sfx(SFX_KICK, 0.45f);
    if (press)
    {
        g_press_return_screen = next;
        g_screen_id = SCREEN_PRESS_ROOM;
    }
    else if (next == SCREEN_SEASON_SUMMARY)
        g_screen_id = SCREEN_SEASON_SUMMARY;
}

// FIRE on the first entry in a playing mode: the fixture handed to the match.
static void play_next_match(void)
{
    CareerState* c = &g_career;
    g_career_match = 1;
    g_referee_career_match = 0;

    // Any mode other than coach-only becomes play-and-coach. The hub sends full-sim to
    // quick_simulation, never here.
    const int32_t user = c->match_mode == CONTROL_COACH_ONLY ? CONTROL_COACH_ONLY
                                                              : CONTROL_PLAY_AND_COACH;
    const int32_t opp = c->cup.next_opponent;
    const Club* opp_club = world_club(&g_world_db, opp);
    const int32_t opp_formation = opp_club ? opp_club->formation : 0;
    // The own club takes the home or away side by own_home. Its formation and control go to that
    // side, and the opponent plays CONTROL_CPU.
    const int at_home = c->cup.own_home != 0;
    const int32_t home = at_home ? c->own_club : opp;
    const int32_t away = at_home ? opp : c->own_club;
    const int cup = c->cup.next_is_cup != 0;

    setup_match(&g_match, &g_world_db, home, away, at_home ? c->formation : opp_formation,
                at_home ? opp_formation : c->formation, at_home ? user : CONTROL_CPU,
                at_home ? CONTROL_CPU : user, c->match_minutes, cup ? 1 : 0);
    set_match_conditions(&g_match, c->weather, c->kickoff_hour, c->kickoff_minute);
    g_match.conditions.fitness_matters = 1;
    // Called before c->attendance is copied for a home match.
    update_attendance(c);
    if (at_home)
    {
        g_match.conditions.attendance = c->attendance;
        g_match.conditions.home_support = c->fan_approval;
    }
    else
    {
        // Away attendance grows with the home club's ovr. At ovr 60, (2400−880)/71 = 21 gives 79.
        // At ovr 21 or below the lift is 0, giving 58. From ovr 93 the result reaches the cap of
        // 98.
        int lift = (club_ovr(home) * 40 - 880) / 71;
        if (lift < 0)
            lift = 0;
        const int attendance = 58 + lift;
        g_match.conditions.home_support = 68;
        g_match.conditions.attendance = attendance < 98 ? attendance : 98;
    }

    const char* caption;
    int32_t stage;
    if (cup)
    {
        // Rounds below 3 are stage 1. From round 3 on, the caption reads CUP FINAL, with stage 3
        // when the own league is tier 1 and 2 otherwise, including when the league is unknown.
        if (c->cup_round < 3)
        {
            stage = 1;
            caption = "CUP LIVE";
        }
        else
        {
            const League* lg = world_league(&g_world_db, c->own_league);
            stage = (lg && lg->tier == 1) ? 3 : 2;
            caption = "CUP FINAL";
        }
    }
    else
    {
        const int pos = league_position(c);
        int diff = club_ovr(home) - club_ovr(away);
        if (diff < 0)
            diff = -diff;
        // rounds_played equal to rounds−1 means this is the last round. In the top two it gets
        // stage 2. Otherwise a close match, with ovr within 3 and the club in the top four, gets
        // stage 1. Example: 71 against 69 in third place gives stage 1.
        if (c->rounds_played >= c->rounds - 1 && pos <= 2)
            stage = 2;
        else if (diff <= 3 && pos <= 4)
            stage = 1;
        else
            stage = 0;
        caption = "LEAGUE TV";
    }
    g_match.competition_stage = stage;
    snprintf(g_match.feed_caption, sizeof(g_match.feed_caption), "%s", caption);

    // Unlike the benchmark fixture, a career match takes these overlays from the user's options.
    g_match.tv_goal_replays = g_options.tv_goal_replays;
    g_match.show_radar = g_options.pitch_radar;
    g_match.show_momentum_bar = g_options.momentum_bar;
    g_paused = 0;
    g_screen_id = SCREEN_MATCH;
}

// ---- input -------------------------------------------------------------------------

int leave_office_dialog_input(void)
{
    if (menu_up_pressed())
    {
        // Adding 2 modulo 3 steps back one place: 0 becomes 2, and 1 becomes 0.
        g_leave_cursor = (g_leave_cursor + 2) % 3;
        ui_tick();
    }
    if (menu_down_pressed())
    {
        g_leave_cursor = (g_leave_cursor + 1) % 3;
        ui_tick();
    }
    // ESC closes the dialog, but a confirm in the same frame still returns a choice.
    if (g_key_pressed[SC_ESC])
        g_leave_dialog_open = 0;
    // -1 means nothing was chosen this frame. Any confirm, CANCEL included, closes the dialog and
    // returns the cursor.
    if (!menu_confirm_pressed())
        return -1;
    g_leave_dialog_open = 0;
    return g_leave_cursor;
}

static void leave_dialog_input(void)
{
    const int choice = leave_office_dialog_input();
    // Choice 2, cancel, and -1 do nothing more. The dialog is already closed for choice 2.
    if (choice == 0)
        open_manager_slots(1, SCREEN_CAREER_HUB);
    else if (choice == 1)
        end_manager_career();
}

void career_hub_input(void)
{
    CareerState* c = &g_career;
    // While the dialog is open, every other hub key is ignored.
    if (g_leave_dialog_open)
    {
        leave_dialog_input();
        return;
    }
    // W opens the atlas and skips cursor movement for that frame.
    if (g_key_pressed[SC_W])
        open_competitions_atlas(SCREEN_CAREER_HUB, 0, c->region, c->own_league);
    else
    {
        if (g_key_pressed[SC_UP] || ui_pad_up_edge())
        {
            g_hub_cursor = (g_hub_cursor + HUB_ENTRIES - 1) % HUB_ENTRIES;
            ui_tick();
        }
        if (menu_down_pressed())
        {
            g_hub_cursor = (g_hub_cursor + 1) % HUB_ENTRIES;
            ui_tick();
        }
    }
    if (g_key_pressed[SC_C])
        open_calendar(0, SCREEN_CAREER_HUB);
    if (g_key_pressed[SC_H])
        open_manager_records(SCREEN_CAREER_HUB);
    if (g_key_pressed[SC_A])
    {
        auto_rotate_squad(c);
        ui_tick();
    }
    if (g_key_pressed[SC_T])
    {
        // Steps through the formations, wrapping at FORMATION_COUNT.
        c->formation = (c->formation + 1) % FORMATION_COUNT;
        ui_tick();
    }
    if (g_key_pressed[SC_M])
    {
        // The mode cycles play-and-coach, coach-only, full-sim, then back. Any other stored value
        // goes to play-and-coach.
        c->match_mode = c->match_mode == CONTROL_PLAY_AND_COACH ? CONTROL_COACH_ONLY
                        : c->match_mode == CONTROL_COACH_ONLY   ? CONTROL_FULL_SIM
                                                                : CONTROL_PLAY_AND_COACH;
        ui_tick();
    }
    if (g_key_pressed[SC_Q])
        quick_simulation(0);
    if (g_key_pressed[SC_F5])
        open_manager_slots(1, SCREEN_CAREER_HUB);
    if (menu_confirm_pressed())
    {
        switch (g_hub_cursor)
        {
        case 0:
            // Full-sim mode, or a season with nothing left to play, goes through quick_simulation.
            // It opens the season summary when no fixture is due.
            if (c->match_mode == CONTROL_FULL_SIM || !career_fixture_due(c))
                quick_simulation(1);
            else
                play_next_match();
            break;
        case 1:
            open_calendar(0, SCREEN_CAREER_HUB);
            break;
        case 2:
            g_table_scroll = 0;
            g_screen_id = SCREEN_LEAGUE_TABLE;
            break;
        case 3:
            open_competitions_atlas(SCREEN_CAREER_HUB, 0, c->region, c->own_league);
            break;
        case 4:
            g_squad_cursor = 0;
            g_swap_first = -1;
            g_academy_view = 0;
            g_sell_pending = 0;
            g_screen_id = SCREEN_SQUAD;
            break;
        case 5:
            g_market_cursor = 0;
            g_market_role_filter = 0;
            g_screen_id = SCREEN_TRANSFER_MARKET;
            break;
        case 6:
            g_offer_cursor = 0;
            g_screen_id = SCREEN_JOB_OFFERS;
            break;
        case 7:
            open_manager_slots(1, SCREEN_CAREER_HUB);
            break;
        }
    }
    // Handled after the confirm, so the dialog opens with its cursor on the first choice.
    if (g_key_pressed[SC_ESC])
    {
        g_leave_dialog_open = 1;
        g_leave_cursor = 0;
        ui_tick();
    }
}

// ---- drawing -----------------------------------------------------------------------

static void draw_badge_of(uint8_t* t, const WorldDb* db, int x, int y, int32_t club)
{
    const Club* k = world_club(db, club);
    if (k)
        draw_club_badge(t, x, y, club, k->kit[0], k->kit[1], k->kit[2]);
}

static void draw_bar(uint8_t* t, int y, const char* label, int value, uint8_t colour,
                     uint8_t text_colour, int percent)
{
    draw_text(t, 160, y, label, 1, 247);
    fill_rect(t, 186, y + 1, 258, y + 5, 227);
    // The bar is clamped to 0..100 across 72 px, so 50 fills to x 222. The printed number stays
    // unclamped.
    const int v = value < 0 ? 0 : (value > 100 ? 100 : value);
    fill_rect(t, 186, y + 1, 186 + v * 72 / 100, y + 5, colour);
    if (percent)
        ui_text(t, 264, y, 1, text_colour, "%2d%%", value);
    else
        ui_text(t, 264, y, 1, text_colour, "%2d", value);
}

void draw_leave_office_dialog(uint8_t* t, int32_t choice)
{
    ui_panel(t, 46, 68, 274, 166, 0, 121, 143);
    draw_text(t, 76, 78, "LEAVE CAREER OFFICE?", 2, 121);
    draw_text(t, 64, 92, "UNSAVED PROGRESS MAY BE LOST!", 1, 148);
    for (int i = 0; i < 3; i++)
    {
        if (i == choice)
            fill_rect(t, 56, 106 + 17 * i, 264, 118 + 17 * i, 81);
        draw_text(t, 66, 108 + 17 * i, LEAVE_CHOICES[i], 1, i == choice ? 121 : 255);
    }
}

void draw_career_hub(uint8_t* t, const WorldDb* db, const CareerState* c)
{
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 28, 0);
    draw_line(t, 0, 29, 319, 29, 117);

    const Club* own = world_club(db, c->own_club);
    const League* league = world_league(db, c->own_league);
    draw_badge_of(t, db, 6, 7, c->own_club);
    // Precision limits the club name to 14 characters and the manager name to 10. An empty manager
    // name shows BOSS.
    ui_text(t, 24, 4, 1, 121, "%.14s (%d) | %.10s", own ? own->name : "---", own ? own->ovr : 0,
            c->manager_name[0] ? c->manager_name : "BOSS");
    // (year+1)%100 prints the following year's last two digits, so 99 wraps to 00.
    ui_text(t, 24, 15, 1, 125, "S%d %d/%02d | T%d #%d | $%dK | %s", c->season, c->year,
            (c->year + 1) % 100, league ? league->tier : 0, league_position(c), c->budget,
            formation_name(c->formation));

    // Starting eleven: out (injured or banned) and tired (below 72).
    int out = 0, tired = 0, fitness = 0;
    // Every starter's condition adds to the fitness sum, even starters who are out. A starter who
    // is injured or banned counts as out; otherwise below 72 counts as tired. The average shown
    // divides by SQUAD_STARTERS.
    if (own)
        for (int i = 0; i < SQUAD_STARTERS; i++)
        {
            const SquadPlayer* p = &own->players[i];
            const int cond = ui_condition(p);
            fitness += cond;
            if (p->injury || p->ban)
                out++;
            else if (cond < 72)
                tired++;
        }
    const uint8_t alert = out ? 143 : 148;

    // Menu.
    ui_panel(t, 6, 33, 148, 170, 227, 117, 81);
    for (int i = 0; i < HUB_ENTRIES; i++)
    {
        const int selected = i == g_hub_cursor;
        if (selected)
        {
            fill_rect(t, 10, 36 + 16 * i, 144, 47 + 16 * i, 81);
            fill_rect(t, 10, 36 + 16 * i, 12, 47 + 16 * i, 121);
        }
        ui_text(t, 14, 38 + 16 * i, 1, selected ? 121 : 255, "%s%s", selected ? ">" : " ",
                HUB_ENTRY_TEXT[i]);
    }
    if (out || tired)
        draw_text(t, 134, 102, "!", 1, alert);

    // Next fixture.
    ui_panel(t, 154, 33, 314, 117, 227, 88, 71);
    if (c->cup.next_is_cup)
        ui_text(t, 160, 38, 1, 121, "%.18s (%s)", continental_cup_name(c->region),
                cup_round_name(c->cup_round));
    else
        ui_text(t, 160, 38, 1, 88, "RD %d/%d (%s)  %.3s %02d", c->rounds_played + 1, c->rounds,
                c->cup.own_home ? "HOME" : "AWAY", ui_month_name(c->cup.month), c->cup.day);
    // A negative opponent means no next fixture, and SEASON COMPLETE replaces the fixture lines.
    if (c->cup.next_opponent >= 0)
    {
        const int32_t home = c->cup.own_home ? c->own_club : c->cup.next_opponent;
        const int32_t away = c->cup.own_home ? c->cup.next_opponent : c->own_club;
        const Club* h = world_club(db, home);
        const Club* a = world_club(db, away);
        draw_badge_of(t, db, 160, 49, home);
        draw_badge_of(t, db, 295, 49, away);
        ui_text(t, 178, 51, 1, 255, "%s(%d) v %s(%d)", h ? h->code : "---", h ? h->ovr : 0,
                a ? a->code : "---", a ? a->ovr : 0);
        static const char* const WEATHER[4] = {"CLEAR", "RAINY", "SNOWY", "HOT"};
        static const uint8_t WEATHER_COLOUR[4] = {50, 88, 93, 148};
        // Weather codes of 4 or above show as CLEAR.
        const int w = c->weather < 4 ? c->weather : 0;
        ui_text(t, 178, 61, 1, WEATHER_COLOUR[w], "%02d:%02d %s | %dM", c->kickoff_hour,
                c->kickoff_minute, WEATHER[w], c->match_minutes);
    }
    else
        draw_text(t, 160, 54, "SEASON COMPLETE", 1, 121);
    // The mode label is cut to 13 characters.
    ui_text(t, 160, 74, 1, 121, "MODE(M):%.13s",
            c->match_mode == CONTROL_COACH_ONLY ? "COACH ONLY (WATCH)"
            : c->match_mode == CONTROL_FULL_SIM ? "FULL SIM (INSTANT)"
                                                : "PLAY + COACH");
    ui_text(t, 160, 85, 1, 125, "TAC(T):%s  TITLES:%dL/%dC", formation_name(c->formation),
            c->league_titles, c->cups_won);
    fill_rect(t, 158, 97, 310, 113, 0);
    if (out || tired)
        ui_text(t, 162, 102, 1, alert, "XI:%d OUT %d TIRED (A:FIX)", out, tired);
    else
        ui_text(t, 162, 102, 1, 50, "XI READY! AVG FIT:%d%%", fitness / SQUAD_STARTERS);

    // The manager.
    ui_panel(t, 154, 121, 314, 170, 0, 240, 71);
    ui_text(t, 160, 125, 1, 121, "%s (P:%d W:%d)", manager_title(c->reputation), c->matches,
            c->wins);
    draw_bar(t, 136, "REP", c->reputation, 117, 121, 0);
    // Board confidence uses three colours: below 35, 35 to 64, and 65 up. Fan approval uses below
    // 38, 38 to 69, and 70 up.
    const uint8_t board = c->confidence < 35 ? 143 : (c->confidence < 65 ? 148 : 88);
    draw_bar(t, 147, "BRD", c->confidence, board, board, 1);
    const uint8_t fans = c->fan_approval < 38 ? 143 : (c->fan_approval < 70 ? 121 : 50);
    draw_bar(t, 158, "FAN", c->fan_approval, fans, fans, 1);

    // Status lines.
    ui_panel(t, 6, 175, 314, 212, 0, 117, 233);
    ui_text(t, 12, 182, 1, 121, "%.64s", c->status[0]);
    ui_text(t, 12, 195, 1, 255, "%.64s", c->status[1]);

    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 6, 222, "ENTER:OPEN  A:FIT XI  T:TAC  M:MODE  Q:SIM", 1, 247);
    draw_text(t, 6, 231, "C:CAL  W:ATLAS  H:REC  F5:SLOTS  ESC:EXIT", 1, 121);

    // Drawn last so the dialog covers the hub beneath it.
    if (g_leave_dialog_open)
        draw_leave_office_dialog(t, g_leave_cursor);
}
