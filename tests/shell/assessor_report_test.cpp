// The assessor's report after a refereed match: an assignment chosen from the
// board and its finished match record set up directly, as the match screen
// leaves it, then the report's picture, scrolling and ways out.
#include "referee_screens_fixture.h"

class AssessorReport : public RefereeScreens
{
  protected:
    // The board's first assignment refereed: the match the board set up, a
    // result and a log, applied to the career; the report opened.
    void referee_first_assignment(int wrong_calls)
    {
        start_referee_on_hub();
        g_ref_career.board[0].tier = 3; // a notable match: the TV briefs it
        step({K_ENTER});
        step({K_ENTER});
        ASSERT_EQ(g_screen_id, SCREEN_MATCH);
        ASSERT_EQ(g_match.referee_mode, 1);
        g_match.teams[0].goals = 2;
        g_match.teams[1].goals = 1;
        ref_samples(&g_match, 50, 30, 10, 5);
        ref_log(&g_match, 0, 4);
        for (int i = 0; i < wrong_calls; i++)
            ref_log(&g_match, 1, -6);
        ref_log(&g_match, 2, -3);
        apply_referee_match(&g_ref_career, &g_world_db, &g_match);
        g_assessor_scroll = 0;
        g_screen_id = SCREEN_ASSESSOR_REPORT;
        step();
    }
};

TEST_F(AssessorReport, AfterAnAssignmentShowsGradePointsAndLog)
{
    referee_first_assignment(1);
    const MatchRecord& m = g_match;
    EXPECT_TRUE(styled_text_at(canvas, 26, 7, "MATCH ASSESSOR REPORT", 2, 121));
    char line[96];
    snprintf(line, sizeof(line), "%.3s  2 - 1  %.3s", m.teams[0].code, m.teams[1].code);
    EXPECT_TRUE(styled_text_at(canvas, 94, 32, line, 2, 255)) << line;
    ASSERT_LT(m.match_grade, 7.0f);
    snprintf(line, sizeof(line), "GRADE:%.1f/10  OK:1 WRG:1 MISS:1", m.match_grade);
    EXPECT_TRUE(styled_text_at(canvas, 14, 49, line, 1, 148)) << line;
    // 30, 10 and 5 of 50 samples.
    EXPECT_TRUE(styled_text_at(canvas, 14, 59, "POS:60%  ANGLE-TOP:20%  FAR:10%", 1, 121));
    ASSERT_EQ(m.points_before, 100);
    ASSERT_LT(m.points_delta, 0);
    snprintf(line, sizeof(line), "R0 PTS: 100 -> %d (%+d)  TIER:%s", 100 + m.points_delta,
             m.points_delta, 100 + m.points_delta >= 80 ? "REGIONAL REF" : "PROBATION");
    EXPECT_TRUE(styled_text_at(canvas, 14, 69, line, 1, 143)) << line;
    EXPECT_TRUE(styled_text_at(canvas, 14, 102, "KEY DECISIONS REVEALED (UP/DN SCROLL):", 1, 88));
    EXPECT_TRUE(styled_text_at(canvas, 14, 114, "11' DECISION 1                      +4", 1, 50));
    EXPECT_TRUE(styled_text_at(canvas, 14, 126, "12' DECISION 2                      -6", 1, 143));
    EXPECT_TRUE(styled_text_at(canvas, 14, 138, "13' DECISION 3                      -3", 1, 148));
    EXPECT_EQ(count(300, 110, 306, 205, 121), 0) << "no scroll marks";
    EXPECT_TRUE(
        styled_text_at(canvas, 8, 226, "UP/DN:SCROLL LOG   FIRE/ENTER:REFEREE HUB", 1, 121));
    // Three entries cannot scroll.
    step({K_DOWN});
    EXPECT_EQ(g_assessor_scroll, 0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(AssessorReport, FireAndEscLeadToTheBriefingOrTheHub)
{
    for (int key : std::initializer_list<int>{K_ENTER, K_ESC})
    {
        referee_first_assignment(2);
        ASSERT_EQ(g_referee_career_match, 1);
        // H visits the records and comes back with the flag still set.
        step({K_H});
        ASSERT_EQ(g_screen_id, SCREEN_REFEREE_RECORDS);
        EXPECT_EQ(g_records_return_screen, SCREEN_ASSESSOR_REPORT);
        step({K_ESC});
        ASSERT_EQ(g_screen_id, SCREEN_ASSESSOR_REPORT);
        EXPECT_EQ(g_referee_career_match, 1);
        // Two slips in a tier-3 match: the TV briefing follows.
        step({key});
        EXPECT_EQ(g_screen_id, SCREEN_PRESS_ROOM) << key;
        EXPECT_EQ(g_press_return_screen, SCREEN_REFEREE_HUB);
        EXPECT_EQ(g_press.kind, 1);
        EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
        EXPECT_EQ(g_referee_career_match, 0);
        g_ref_career.active = 0;
    }

    // A quiet match with the briefing's draw landing above its chance.
    referee_first_assignment(0);
    g_match.assignment_tier = 1;
    g_match.match_grade = 7.0f;
    g_match.assessment_missed = 0;
    g_match.officials.heat = 20.0f;
    g_ref_career.rng = ((uint32_t)g_match.assessment_count * 37u +
                        (uint32_t)g_ref_career.career_matches * 0x9E3779B1u) ^
                       99u;
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    EXPECT_EQ(g_referee_career_match, 0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(AssessorReport, LongLogScrollsToSixteen)
{
    g_match.referee_mode = 1;
    g_match.assignment_region = 9; // no such region
    for (int i = 0; i < 24; i++)
        ref_log(&g_match, i % 3, i - 12);
    g_match.match_grade = 7.0f;
    g_match.points_delta = 5;
    g_referee_career_match = 1;
    g_screen_id = SCREEN_ASSESSOR_REPORT;
    step();
    EXPECT_TRUE(styled_text_at(canvas, 14, 49, "GRADE:7.0/10  OK:8 WRG:8 MISS:8", 1, 50));
    EXPECT_TRUE(styled_text_at(canvas, 14, 59, "POS:80%  ANGLE-TOP:0%  FAR:0%", 1, 50))
        << "no samples";
    EXPECT_TRUE(styled_text_at(canvas, 14, 69, "EXH PTS: 0 -> 0 (+5)  TIER:PROBATION", 1, 121));
    EXPECT_EQ(count(300, 114, 304, 118, 121), 0);
    EXPECT_GT(count(300, 200, 304, 204, 121), 0) << "v: more below";
    step({K_UP});
    EXPECT_EQ(g_assessor_scroll, 0);
    for (int i = 0; i < 20; i++)
        step({i % 2 ? K_S : K_DOWN});
    EXPECT_EQ(g_assessor_scroll, 16);
    EXPECT_TRUE(styled_text_at(canvas, 14, 114, "27' DECISION 17                     +4", 1, 143));
    EXPECT_TRUE(styled_text_at(canvas, 14, 198, "34' DECISION 24                    +11", 1, 148));
    EXPECT_GT(count(300, 114, 304, 118, 121), 0) << "^: scrolled down";
    EXPECT_EQ(count(300, 200, 304, 204, 121), 0);
    step({K_W});
    EXPECT_EQ(g_assessor_scroll, 15);
}

TEST_F(AssessorReport, QuickMatchAndHighlights)
{
    g_match.referee_mode = 1;
    g_match.points_delta = -7;
    g_match.match_grade = 8.25f;
    g_match.samples_total = 3;
    g_match.samples_ok = 1; // 33%
    g_referee_career_match = 0;
    g_screen_id = SCREEN_ASSESSOR_REPORT;
    step();
    EXPECT_TRUE(styled_text_at(canvas, 14, 69, "REFEREE POINTS DELTA: -7 PTS", 1, 143));
    EXPECT_TRUE(styled_text_at(canvas, 14, 59, "POS:33%  ANGLE-TOP:0%  FAR:0%", 1, 143));
    EXPECT_TRUE(
        styled_text_at(canvas, 38, 142, "QUIET MATCH - NO CONTROVERSIAL INCIDENTS", 1, 247));
    EXPECT_TRUE(
        styled_text_at(canvas, 8, 226, "UP/DN:SCROLL LOG   FIRE:REMATCH   ESC:MENU", 1, 121));
    // No clips: R does nothing, H is for assignments only.
    step({K_R});
    step({K_H});
    EXPECT_EQ(g_screen_id, SCREEN_ASSESSOR_REPORT);
    // FIRE asks for a rematch: it never goes back to the menu.
    step({K_ENTER});
    EXPECT_NE(g_screen_id, SCREEN_REFEREE_MODE);
    g_screen_id = SCREEN_ASSESSOR_REPORT;

    // With clips the help names them, and R takes the frame.
    g_highlight_count = 2;
    step();
    EXPECT_TRUE(styled_text_at(canvas, 8, 226, "R:HIGHLIGHTS(2)  FIRE:REMATCH  ESC:MENU", 1, 121));
    step({K_R, K_ESC});
    EXPECT_NE(g_screen_id, SCREEN_REFEREE_MODE) << "R: nothing else this frame";
    g_screen_id = SCREEN_ASSESSOR_REPORT;
    g_referee_career_match = 1;
    step();
    EXPECT_TRUE(styled_text_at(canvas, 8, 226, "R:HIGHLIGHTS(2)  FIRE:REF HUB", 1, 121));
    g_referee_career_match = 0;
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_MODE);
}
