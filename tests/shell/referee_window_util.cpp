// referee_window_util.cpp -- match and world steps for the referee window test.
#include "referee_window_util.h"

#include <stdio.h>

#include "match/match_record.h"
#include "shell/referee_screens.h"
#include "shell/screens.h"
#include "world/referee_career.h"
#include "world/referee_grading.h"
#include "world/world_db.h"

int referee_window_finish_match(void)
{
    MatchRecord* m = &g_match;
    // Returns 0 without touching the record when the match on screen is not a refereed one, so the
    // caller's check for 1 also shows whether the screens really started a refereed assignment.
    if (!m->referee_mode)
        return 0;
    // The outcome codes are tallied below as 0 right, 1 wrong and 2 missed, so this log gives two
    // right calls, one wrong and one missed, with points 5 + 3 - 6 - 3 = -1.
    static const struct
    {
        int minute, outcome, points;
        const char* text;
    } log[4] = {
        {12, 0, 5, "PENALTY GIVEN FOR A TRIP"},
        {33, 0, 3, "OFFSIDE FLAG UPHELD"},
        {58, 1, -6, "YELLOW SHOWN FOR A FAIR TACKLE"},
        {81, 2, -3, "MISSED A SHIRT PULL IN THE BOX"},
    };
    m->teams[0].goals = 2;
    m->teams[1].goals = 1;
    for (const auto& e : log)
    {
        // The post-increment appends each entry after any already logged in this match and keeps
        // assessment_count equal to the entries filled.
        AssessmentEntry& a = m->assessment[m->assessment_count++];
        a.minute = e.minute;
        a.outcome = e.outcome;
        a.points = e.points;
        snprintf(a.text, sizeof(a.text), "%s", e.text);
        m->assessment_right += e.outcome == 0;
        m->assessment_wrong += e.outcome == 1;
        m->assessment_missed += e.outcome == 2;
    }
    m->samples_total = 40;
    m->samples_ok = 29;
    m->samples_top = 9;
    m->samples_far = 4;
    // The result, the log and the samples are all filled before the record is handed to
    // apply_referee_match.
    apply_referee_match(&g_ref_career, &g_world_db, m);
    // The report is opened scrolled to its first line.
    g_assessor_scroll = 0;
    g_screen_id = SCREEN_ASSESSOR_REPORT;
    return 1;
}
