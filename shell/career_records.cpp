// career_records.cpp -- the 50-season records of the manager and the referee
// careers: all-time totals and bests over a scrollable season history.
#include <math.h>
#include <stdio.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "world/career_state.h"
#include "world/referee_career.h"

// Shows two scrollable record screens, one for the manager career and one for the referee career,
// each with a block of all-time totals above a window of at most RECORD_LINES season lines.
// open_records picks the screen, remembers where to return and scrolls so the last lines of the
// history are in view. records_input then moves g_records_scroll and leaves for
// g_records_return_screen. Both draw functions share draw_records_frame, which clamps the scroll
// to the current history and returns the first line to show, so a stale g_records_scroll never
// indexes past the history.
#define RECORD_LINES 8

// Clamps the stored count of the chosen career into 0..CAREER_MAX_HISTORY, so a negative count
// gives an empty list and an oversized one stops at the capacity.
static int history_count(int32_t screen)
{
    const int n = screen == SCREEN_REFEREE_RECORDS ? g_ref_career.history_count
                                                   : g_career.history_count;
    return n < 0 ? 0 : (n > CAREER_MAX_HISTORY ? CAREER_MAX_HISTORY : n);
}

static void open_records(int32_t screen, int32_t return_screen)
{
    g_records_return_screen = return_screen;
    g_screen_id = screen;
    const int n = history_count(screen);
    // Opens at the bottom of the history: with 12 seasons the scroll is 12 - 8 = 4, showing
    // entries 4..11; with 8 or fewer it is 0.
    g_records_scroll = n > RECORD_LINES ? n - RECORD_LINES : 0;
    ui_tick();
}

void open_manager_records(int32_t return_screen)
{
    open_records(SCREEN_MANAGER_RECORDS, return_screen);
}

void open_referee_records(int32_t return_screen)
{
    open_records(SCREEN_REFEREE_RECORDS, return_screen);
}

void records_input(void)
{
    const int n = history_count(g_screen_id);
    // m is the largest scroll that still fills the window; the down and right keys stop there.
    const int m = n > RECORD_LINES ? n - RECORD_LINES : 0;
    if (menu_up_pressed() && g_records_scroll >= 1)
    {
        g_records_scroll--;
        ui_tick();
    }
    if (menu_down_pressed() && g_records_scroll < m)
    {
        g_records_scroll++;
        ui_tick();
    }
    if (menu_left_pressed() && g_records_scroll >= 1)
    {
        // Paging moves five lines, clamped at the ends: from scroll 3 a left press gives 0, and
        // with m = 4 a right press from 2 gives 4, not 7.
        g_records_scroll = g_records_scroll - 5 > 0 ? g_records_scroll - 5 : 0;
        ui_tick();
    }
    if (menu_right_pressed() && g_records_scroll < m)
    {
        g_records_scroll = g_records_scroll + 5 < m ? g_records_scroll + 5 : m;
        ui_tick();
    }
    // Fire, Esc or H all leave to the screen that was given when the records were opened.
    if (menu_confirm_pressed() || g_key_pressed[SC_ESC] || g_key_pressed[SC_H])
    {
        g_screen_id = g_records_return_screen;
        ui_tick();
    }
}

// The frame both screens share; returns the first history line shown.
static int draw_records_frame(uint8_t* t, int n)
{
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 20, 0);
    ui_panel(t, 6, 23, 314, 102, 227, 117, 88);
    ui_panel(t, 6, 106, 314, 214, 0, 88, 71);
    draw_line(t, 10, 120, 310, 120, 240);
    const int m = n > RECORD_LINES ? n - RECORD_LINES : 0;
    int scroll = g_records_scroll;
    // Only a local copy is clamped and g_records_scroll is left as is, so the draw stays in range
    // even if the history is shorter than when it was scrolled.
    scroll = scroll > m ? m : (scroll < 0 ? 0 : scroll);
    // The arrows mark lines hidden above or below: with n = 12 and scroll 4 only the up arrow
    // shows, since 4 + 8 is not below 12.
    if (scroll > 0)
        draw_text(t, 304, 124, "^", 1, 121);
    if (scroll + RECORD_LINES < n)
        draw_text(t, 304, 200, "v", 1, 121);
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 226, "UP/DN:SCROLL  L/R:PAGE  FIRE/ESC:BACK", 1, 121);
    return scroll;
}

void draw_manager_records(uint8_t* t, const CareerState* c)
{
    // Clamped the same way as history_count, so the loop below never reads past the history array.
    const int n = c->history_count < 0 ? 0
                  : (c->history_count > CAREER_MAX_HISTORY ? CAREER_MAX_HISTORY : c->history_count);
    const int scroll = draw_records_frame(t, n);
    ui_text(t, 8, 6, 1, 121, "MGR RECORDS: %.12s (YR %d/50)",
            c->manager_name[0] ? c->manager_name : "BOSS", c->season);
    draw_text(t, 12, 28, "ALL-TIME 50-YEAR MANAGER RECORDS", 1, 121);
    // The win percentage is integer division and truncates: 7 wins in 9 matches shows 77%.
    ui_text(t, 12, 40, 1, 255, "MATCHES:%d  W:%d D:%d L:%d (%d%%)", c->matches, c->wins, c->draws,
            c->losses, c->matches > 0 ? c->wins * 100 / c->matches : 0);
    ui_text(t, 12, 51, 1, 125, "GOALS:%d-%d (%+d)  STREAK:%dW (CUR:%d)", c->total_goals_for,
            c->total_goals_against, c->total_goals_for - c->total_goals_against, c->best_streak,
            c->win_streak);
    ui_text(t, 12, 62, 1, 50, "TITLES:%dLG/%dCUP  PROMO:%d RELEG:%d  REP:%d", c->league_titles,
            c->cups_won, c->promotions, c->relegations, c->best_reputation);
    // A most_points of zero means no season has finished yet, so the best-position line gives way
    // to a placeholder.
    if (c->most_points >= 1)
        ui_text(t, 12, 73, 1, 88, "BEST:#%d  BEST YR:%dPTS(%d)  CLUBS:%d", c->best_position,
                c->most_points, c->most_points_year, c->clubs_managed);
    else
        draw_text(t, 12, 73, "BEST POS:--   BEST YR:IN PROGRESS", 1, 88);
    ui_text(t, 12, 85, 1, 117, "BIGGEST WIN: %.27s",
            c->biggest_win[0] ? c->biggest_win : "NONE RECORDED YET");
    ui_text(t, 10, 112, 1, 88, "YR  T CLUB        POS W-D-L  GD PTS NOTE[%d/50]", n);
    for (int i = 0; i < RECORD_LINES && scroll + i < n; i++)
    {
        const SeasonHistoryEntry* h = &c->history[scroll + i];
        const char* note;
        uint8_t colour;
        // The note takes the first case that holds: a league and cup double outranks a move, a
        // promotion outranks a plain title (a promoted champion shows C+P), and only a season with
        // nothing to note gets the colour for a top-three finish.
        if (h->champion && h->cup_won)
        {
            note = "DBL";
            colour = 121;
        }
        else if (h->moved > 0)
        {
            note = h->champion ? "C+P" : "UP";
            colour = 50;
        }
        else if (h->moved < 0)
        {
            note = "DN";
            colour = 148;
        }
        else if (h->champion)
        {
            note = "LG";
            colour = 121;
        }
        else if (h->cup_won)
        {
            note = "CUP";
            colour = 88;
        }
        else
        {
            note = "-";
            colour = (h->position >= 1 && h->position <= 3) ? 125 : 255;
        }
        // Tier 0 is printed as 1. The fields are fixed-width so the rows line up under the header,
        // and the club name is cut to ten characters.
        ui_text(t, 10, 124 + 11 * i, 1, colour, "%4u%u %-10.10s #%2u %2u-%2u-%2u%+3d %3u %-3s",
                (unsigned)h->year, (unsigned)(h->tier ? h->tier : 1), h->club_name,
                (unsigned)h->position, (unsigned)h->won, (unsigned)h->drawn, (unsigned)h->lost,
                h->goals_for - h->goals_against, (unsigned)h->points, note);
    }
    if (n == 0)
        draw_text(t, 30, 156, "COMPLETE SEASON 1 TO RECORD YEARLY HISTORY!", 1, 247);
}

void draw_referee_records(uint8_t* t, const RefCareer* c)
{
    const int n = c->history_count < 0 ? 0
                  : (c->history_count > REF_MAX_HISTORY ? REF_MAX_HISTORY : c->history_count);
    const int scroll = draw_records_frame(t, n);
    ui_text(t, 8, 6, 1, 121, "REF RECORDS: %.12s (YR %d/50)", c->name[0] ? c->name : "REFEREE",
            c->season);
    draw_text(t, 12, 28,
              c->retired ? "50-YEAR REFEREE HALL OF FAME (RETIRED)"
                         : "ALL-TIME 50-YEAR REFEREE RECORDS",
              1, 121);
    // The average is kept in tenths and rounded: a grade_sum of 146 over 20 matches is 7.3, times
    // 10 gives 73, printed as 7.3.
    const int a = c->career_matches > 0
                      ? (int)lroundf(c->grade_sum / (float)c->career_matches * 10.0f)
                      : 0;
    ui_text(t, 12, 40, 1, 255, "MATCHES:%d  AVG:%d.%d/10  PERFECT:%d", c->career_matches, a / 10,
            a % 10, c->perfect_matches);
    ui_text(t, 12, 51, 1, 125, "CALLS OK:%d  WRONG:%d  MISSED:%d", c->career_right,
            c->career_wrong, c->career_missed);
    ui_text(t, 12, 62, 1, 50, "CARDS Y:%d R:%d  MAX/MATCH:%d  FIFA M:%d", c->career_yellows,
            c->career_reds, c->most_cards, c->world_matches);
    // Best grades are stored times ten, so a best_grade_x10 of 85 prints as 8.5.
    ui_text(t, 12, 73, 1, 88, "BEST MATCH:%d.%d  BEST YR:%d.%d (%d)", c->best_grade_x10 / 10,
            c->best_grade_x10 % 10, c->best_season_x10 / 10, c->best_season_x10 % 10,
            c->best_season_year);
    ui_text(t, 12, 85, 1, 117, "PEAK CONFED:%d PTS  PEAK FIFA:%d PTS", c->peak_points,
            c->peak_world_points);
    ui_text(t, 10, 112, 1, 88, "YR    M  OK/W/M   Y/R  AVG  PTS TOP   [%d/50]", n);
    for (int i = 0; i < RECORD_LINES && scroll + i < n; i++)
    {
        const RefSeasonLine* h = &c->history[scroll + i];
        // A badge season takes the first colour; otherwise an average of 8.0 or more (80 in
        // tenths) gets the second.
        const uint8_t colour = h->badge ? 121 : (h->average_x10 >= 80 ? 50 : 255);
        ui_text(t, 10, 124 + 11 * i, 1, colour, "%4u %2u %2u/%2u/%2u %2u/%2u %d.%d %4u %-5.5s",
                (unsigned)h->year, (unsigned)h->matches, (unsigned)h->right, (unsigned)h->wrong,
                (unsigned)h->missed, (unsigned)h->yellows, (unsigned)h->reds,
                h->average_x10 / 10, h->average_x10 % 10, (unsigned)h->home_points,
                h->region_code);
    }
    if (n == 0)
        draw_text(t, 18, 156, "OFFICIATE 12 MATCHES TO ARCHIVE YEAR 1!", 1, 247);
}
