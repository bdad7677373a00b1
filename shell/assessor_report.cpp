// assessor_report.cpp -- the match assessor's verdict after every refereed
// match: score, grade and calls, positioning, points won or lost, and the
// key decisions in a scrolling log. After an assignment it leads to the TV
// briefing or the hub; after a quick match to a rematch or the mode menu.
#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/highlight_clips.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/referee_screens.h"
#include "shell/screens.h"
#include "world/press.h"
#include "world/referee_briefing.h"
#include "world/referee_career.h"
#include "world/referee_grading.h"
#include "world/world_db.h"

// Log entries shown at once; it bounds the scroll and decides whether the down mark appears.
#define LOG_LINES 8

// Index of the first log entry shown. Input keeps it in 0..n − LOG_LINES; drawing treats a
// negative value as 0.
int32_t g_assessor_scroll;

// assessment_count is clamped to 0..MATCH_ASSESSMENTS so indexing m->assessment never leaves the
// array.
static int log_count(const MatchRecord* m)
{
    const int n = m->assessment_count;
    return n < 0 ? 0 : (n > MATCH_ASSESSMENTS ? MATCH_ASSESSMENTS : n);
}

void assessor_report_input(void)
{
    const int n = log_count(&g_match);
    // With 12 entries max is 4, so the last page shows entries 4..11; with 8 or fewer the log
    // cannot scroll.
    const int max = n > LOG_LINES ? n - LOG_LINES : 0;
    if (menu_up_pressed() && g_assessor_scroll > 0)
        g_assessor_scroll--;
    if (menu_down_pressed() && g_assessor_scroll < max)
        g_assessor_scroll++;

    // H and R leave before the confirm check, so they never also advance the screen; H exists only
    // in a career match, and R needs at least one highlight.
    if (g_referee_career_match && g_key_pressed[SC_H])
    {
        open_referee_records(SCREEN_ASSESSOR_REPORT);
        return;
    }
    if (g_key_pressed[SC_R] && g_highlight_count >= 1)
    {
        open_highlights_archive(SCREEN_ASSESSOR_REPORT, g_last_reel);
        return;
    }

    // Nothing else happens until FIRE or Esc; in a quick match Esc goes to the mode menu and FIRE
    // starts a rematch.
    const int fire = menu_confirm_pressed();
    const int esc = g_key_pressed[SC_ESC];
    if (!fire && !esc)
        return;
    // In a career match FIRE and Esc both go on. The flag is cleared first, then the press room
    // opens with the hub as its return, or the hub opens directly when no briefing is built.
    if (g_referee_career_match)
    {
        g_referee_career_match = 0;
        if (build_referee_briefing(&g_press, &g_ref_career, &g_match))
        {
            g_press_return_screen = SCREEN_REFEREE_HUB;
            g_screen_id = SCREEN_PRESS_ROOM;
            ui_tick();
        }
        else
            g_screen_id = SCREEN_REFEREE_HUB;
    }
    else if (esc)
        g_screen_id = SCREEN_REFEREE_MODE;
    else
        start_quick_referee_match();
}

static void draw_team_badge(uint8_t* t, int x, int y, const TeamState* team)
{
    draw_club_badge(t, x, y, team->club, team->kit_shirt, team->kit_second, team->kit_third);
}

void draw_assessor_report(uint8_t* t, const MatchRecord* m)
{
    const WorldDb* db = &g_world_db;
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 22, 0);
    draw_text(t, 26, 7, "MATCH ASSESSOR REPORT", 2, 121);

    // Result, grade, positioning, points.
    ui_panel(t, 8, 25, 312, 92, 227, 117, 71);
    draw_team_badge(t, 16, 30, &m->teams[0]);
    draw_team_badge(t, 291, 30, &m->teams[1]);
    ui_text(t, 94, 32, 2, 255, "%.3s  %d - %d  %.3s", m->teams[0].code, m->teams[0].goals,
            m->teams[1].goals, m->teams[1].code);
    ui_text(t, 14, 49, 1, m->match_grade >= 7.0f ? 50 : 148, "GRADE:%.1f/10  OK:%d WRG:%d MISS:%d",
            m->match_grade, m->assessment_right, m->assessment_wrong, m->assessment_missed);
    // With no position samples the line shows 80/0/0. The 64-bit product keeps count × 100 from
    // overflowing; 45 good samples of 60 give 75%.
    int pos = 80, top = 0, far = 0;
    if (m->samples_total > 0)
    {
        pos = (int)((int64_t)m->samples_ok * 100 / m->samples_total);
        top = (int)((int64_t)m->samples_top * 100 / m->samples_total);
        far = (int)((int64_t)m->samples_far * 100 / m->samples_total);
    }
    // Position colour: 50 above 67%, 143 below 48%, 121 between.
    ui_text(t, 14, 59, 1, pos > 67 ? 50 : (pos < 48 ? 143 : 121),
            "POS:%d%%  ANGLE-TOP:%d%%  FAR:%d%%", pos, top, far);
    const uint8_t points_colour = m->points_delta < 0 ? 143 : 121;
    // Career matches show the points before and after, plus the licence tier of the new total;
    // quick matches show only the delta.
    if (g_referee_career_match)
        ui_text(t, 14, 69, 1, points_colour, "%s PTS: %d -> %d (%+d)  TIER:%s",
                ref_region_code(db, m->assignment_region, "EXH"), m->points_before, m->points_after,
                m->points_delta, licence_title(m->points_after));
    else
        ui_text(t, 14, 69, 1, points_colour, "REFEREE POINTS DELTA: %+d PTS", m->points_delta);

    // The decision log.
    ui_panel(t, 8, 96, 312, 214, 0, 88, 71);
    draw_text(t, 14, 102, "KEY DECISIONS REVEALED (UP/DN SCROLL):", 1, 88);
    const int n = log_count(m);
    if (n == 0)
        draw_text(t, 38, 142, "QUIET MATCH - NO CONTROVERSIAL INCIDENTS", 1, 247);
    // The loop ends after LOG_LINES rows or at the last entry, whichever comes first.
    const int scroll = g_assessor_scroll < 0 ? 0 : g_assessor_scroll;
    for (int i = 0; i < LOG_LINES && scroll + i < n; i++)
    {
        const AssessmentEntry* e = &m->assessment[scroll + i];
        // Outcome 0 is drawn in 50, 1 in 143, and any other value in 148.
        const uint8_t colour = e->outcome == 0 ? 50 : (e->outcome == 1 ? 143 : 148);
        ui_text(t, 14, 114 + 12 * i, 1, colour, "%2d' %-30.30s %+3d", e->minute, e->text,
                e->points);
    }
    if (scroll > 0)
        draw_text(t, 300, 114, "^", 1, 121);
    // The down mark appears while entries remain below the last shown row.
    if (scroll + LOG_LINES < n)
        draw_text(t, 300, 200, "v", 1, 121);

    fill_rect(t, 0, 218, 319, 239, 0);
    const char* next = g_referee_career_match ? "FIRE:REF HUB" : "FIRE:REMATCH  ESC:MENU";
    // With highlights, the footer shows the R key and the count, then the next step's keys.
    if (g_highlight_count >= 1)
        ui_text(t, 8, 226, 1, 121, "R:HIGHLIGHTS(%d)  %s", g_highlight_count, next);
    else
        draw_text(t, 8, 226,
                  g_referee_career_match ? "UP/DN:SCROLL LOG   FIRE/ENTER:REFEREE HUB"
                                         : "UP/DN:SCROLL LOG   FIRE:REMATCH   ESC:MENU",
                  1, 121);
}
