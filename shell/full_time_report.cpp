// full_time_report.cpp -- the full-time report: the final score and the
// match's figures, then the highlights, a rematch, the set-up, or the way
// back into the career through the press room.
#include "shell/full_time_report.h"

#include "match/match_record.h"
#include "match/match_setup.h"
#include "platform/draw2d.h"
#include "platform/input.h"
#include "presentation/highlight_clips.h"
#include "shell/career_ui.h"
#include "shell/front_door.h"
#include "shell/highlights.h"
#include "shell/match_screen.h"
#include "shell/menu_input.h"
#include "shell/reel_save.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/team_picker.h"
#include "world/career_state.h"
#include "world/press.h"
#include "world/world_db.h"

// Draws one side's badge from its club and the three kit fields the match record holds for that
// side.
static void draw_badge(uint8_t* t, int x, int y, const TeamState* team)
{
    draw_club_badge(t, x, y, team->club, team->kit_shirt, team->kit_second, team->kit_third);
}

// Draws the report from the match record and the shell's highlight and career globals; the record
// is const, so nothing is written back to it.
void draw_full_time_report(uint8_t* t, const MatchRecord* m)
{
    const TeamState* home = &m->teams[0];
    const TeamState* away = &m->teams[1];
    fill_rect(t, 0, 0, 319, 239, 71);
    ui_panel(t, 12, 44, 308, 226, 227, 117, 88);
    ui_draw_logo(t, 112, 1);
    ui_text(t, 100, 49, 2, 121, "FULL TIME REPORT");
    draw_badge(t, 22, 62, home);
    draw_badge(t, 285, 62, away);
    ui_text(t, 94, 64, 2, 255, "%s  %d - %d  %s", home->code, home->goals, away->goals, away->code);
    ui_text(t, 42, 77, 1, 88, "%.16s vs %.16s", home->name, away->name);
    // The penalty line appears only when at least one side scored in a shootout.
    if (home->shootout_goals > 0 || away->shootout_goals > 0)
        ui_text(t, 100, 87, 1, 121, "PENALTIES: %d - %d", home->shootout_goals,
                away->shootout_goals);

    // Possession is the home side's share of the two totals, truncated; e.g. 30.0 and 20.0 give
    // 60% - 40%. With a total of 0.1 or less the split stays 50-50, which also keeps the division
    // off zero. The away figure is 100 minus the home one, so the pair always sums to 100.
    int home_poss = 50;
    const float total = home->possession + away->possession;
    if (total > 0.1f)
        home_poss = (int)(100.0f * home->possession / total);
    ui_text(t, 38, 98, 1, 125, "SHOTS: %2d-%2d   POSS: %2d%%-%2d%%", home->shots, away->shots,
            home_poss, 100 - home_poss);
    ui_text(t, 38, 108, 1, 247, "FOULS: %2d-%2d   CORNERS: %2d-%2d", home->fouls, away->fouls,
            home->corners, away->corners);
    ui_text(t, 38, 118, 1, 121, "CARDS Y/R: %d/%d-%d/%d  SUBS:%d-%d", home->yellow_cards,
            home->red_cards, away->yellow_cards, away->red_cards, home->subs_made, away->subs_made);

    // The man-of-the-match panel appears only when a name was recorded. The rating is stored in
    // tenths, so 73 prints as 7.3/10, and any team index other than 1 is read as the home side.
    if (m->motm_name[0])
    {
        ui_panel(t, 20, 129, 300, 141, 71, 117, 71);
        const char* code = m->teams[m->motm_team == 1 ? 1 : 0].code;
        ui_text(t, 26, 132, 1, 121, "* MOTM: #%d %.14s (%s)  %d.%d/10", m->motm_number,
                m->motm_name, code, m->motm_rating / 10, m->motm_rating % 10);
    }

    ui_text(t, 24, 145, 1, 88, "GOALS:");
    // At most six goals are listed, three per column: goal i goes to column i / 3 and row i % 3,
    // so the fourth goal starts the second column at x 164.
    for (int i = 0; i < m->goal_count && i < 6; i++)
    {
        const GoalEntry* g = &m->goals[i];
        ui_text(t, 24 + 140 * (i / 3), 155 + 10 * (i % 3), 1, 255, "%2d' %.11s (%s)", g->minute,
                g->scorer, m->teams[g->team == 1 ? 1 : 0].code);
    }

    // Shows the first two events of kind 1 or 2 in record order, side by side, each kind in its
    // own colour. The loop also stops at MATCH_MAX_EVENTS, whatever event_count says.
    int shown = 0;
    for (int i = 0; i < m->event_count && i < MATCH_MAX_EVENTS && shown < 2; i++)
    {
        const MatchEvent* e = &m->events[i];
        if (e->kind != 1 && e->kind != 2)
            continue;
        ui_text(t, 24 + 142 * shown, 189, 1, e->kind == 1 ? 143 : 148, "%2d' %.18s (%s)",
                e->minute, e->text, m->teams[e->team == 1 ? 1 : 0].code);
        shown++;
    }

    // The report claims the reel only when the full-time save wrote it.
    if (g_highlight_count > 0 && g_reel_save_failed)
        ui_text(t, 52, 200, 1, 148, "%s", REEL_NOTICE_TEXT);
    else if (g_highlight_count > 0)
        ui_text(t, 52, 200, 1, 50, "SAVED %d HIGHLIGHTS  |  H:WATCH REEL", g_highlight_count);
    // The footer matches full_time_report_input: a career match offers only the way back, a
    // friendly offers a rematch or the set-up.
    if (g_career_match)
        ui_text(t, 60, 211, 1, 121, "FIRE/ENTER:RETURN TO CAREER HUB");
    else
        ui_text(t, 46, 211, 1, 121, "FIRE/ENTER:REMATCH   ESC:TEAM SELECT");
}

// The set-up's own start: same clubs, sides, length and conditions.
void rematch_friendly(void)
{
    // Uses start_friendly, so the new match takes its clubs and settings from the set-up screen,
    // which this report does not change.
    start_friendly();
}

// The hub follows while league rounds remain or a cup tie is next, else the season summary.
// g_career_match is cleared whichever screen follows. When a press conference is built, the press
// room opens first and returns to that screen afterwards; otherwise the screen is entered
// directly.
static void back_to_career(void)
{
    CareerState* c = &g_career;
    const int32_t next = (c->rounds_played < c->rounds || c->cup.next_is_cup)
                             ? SCREEN_CAREER_HUB
                             : SCREEN_SEASON_SUMMARY;
    g_career_match = 0;
    if (build_press_conference(&g_press, c, &g_world_db, &g_match))
    {
        g_press_return_screen = next;
        g_screen_id = SCREEN_PRESS_ROOM;
        ui_tick();
    }
    else
        g_screen_id = next;
}

void full_time_report_input(void)
{
    // H or R opens the archive whenever any highlight was saved, before fire and Esc are read, so
    // those do nothing on that frame. g_last_reel can be -1 (trailer runs save no reel), and the
    // archive then opens with no reel chosen.
    if ((g_key_pressed[SC_H] || g_key_pressed[SC_R]) && g_highlight_count >= 1)
    {
        open_highlights_archive(SCREEN_FULL_TIME_REPORT, g_last_reel);
        return;
    }
    const int fire = menu_confirm_pressed();
    const int esc = g_key_pressed[SC_ESC];
    if (!fire && !esc)
        return;
    // In a career match Esc and fire both go back to the career; in a friendly Esc returns to the
    // set-up and fire plays it again.
    if (g_career_match)
        back_to_career();
    else if (esc)
        g_screen_id = SCREEN_FRIENDLY_SETUP;
    else
        rematch_friendly();
}
