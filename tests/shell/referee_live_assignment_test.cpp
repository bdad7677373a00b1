// A referee career's assignment refereed live through the screens, frame by
// frame: chosen on the board, whistled from the kick-off, every incident
// decided through the decision panel, to the assessor's report with its
// grade, the points it earned, and back to the hub.
#include <gtest/gtest.h>

#include "match/match_record.h"
#include "referee_screens_fixture.h"

namespace
{

class RefereeLiveAssignment : public RefereeScreens
{
};

TEST_F(RefereeLiveAssignment, RefereedFromTheBoardToTheAssessorReportAndTheHub)
{
    start_referee_on_hub();
    g_ref_career.match_length = 3;
    const RefCareer before = g_ref_career;
    const RefAssignment chosen = g_ref_career.board[0];
    const int region = chosen.region;
    ASSERT_GE(region, 0);
    ASSERT_LT(region, REF_REGIONS);

    // The board, its first assignment, and the match in referee mode.
    step({K_ENTER});
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_MATCH);
    ASSERT_EQ(g_referee_career_match, 1);
    ASSERT_EQ(g_match.referee_mode, 1);
    EXPECT_EQ(g_match.teams[0].club, chosen.home);
    EXPECT_EQ(g_match.teams[1].club, chosen.away);

    // The referee as a player referees, from what the screen shows: the
    // whistle (Space) starts every kick-off and every whistled restart, stops
    // play at every incident (a foul, the ball out) and, once the fourth
    // official's board says the added time is up, ends the period (T on the
    // panel). Every other frozen decision is settled with FIRE (the call,
    // then the card step).
    int whistles = 0, calls = 0, decisions = 0, period_ends = 0;
    bool second_half = false;
    for (int i = 0; i < 30000 && g_screen_id == SCREEN_MATCH; i++)
    {
        const MatchRecord& m = g_match;
        const int32_t phase = m.phase;
        const bool time_up = m.board_stage == BOARD_ADDED_TIME_UP;
        const bool restart_waits =
            !m.restart_whistled &&
            ((phase == PHASE_FREE_KICK && m.free_kick.shot_on && m.free_kick.stage == 0) ||
             ((phase == PHASE_PENALTY || phase == PHASE_SHOOTOUT) && m.penalty.stage == 0));
        if (i % 4 != 0)
            frame({}, 0.05f);
        else if (phase == PHASE_KICK_OFF_WAIT || restart_waits)
        {
            frame({K_SPACE}, 0.05f);
            whistles += g_match.restart_whistled;
        }
        else if (phase == PHASE_PLAY && (m.incident.pending || time_up))
        {
            frame({K_SPACE}, 0.05f);
            calls += g_match.phase == PHASE_DECISION_FREEZE;
        }
        else if (phase == PHASE_DECISION_FREEZE && time_up && !m.incident.pending)
        {
            const int32_t period = m.period;
            frame({K_T}, 0.05f);
            period_ends += g_match.period != period || g_match.phase != PHASE_DECISION_FREEZE;
        }
        else if (phase == PHASE_DECISION_FREEZE)
        {
            frame({K_ENTER}, 0.05f);
            decisions++;
        }
        else
            frame({}, 0.05f);
        second_half = second_half || g_match.period == 2;
    }
    ASSERT_EQ(g_screen_id, SCREEN_ASSESSOR_REPORT) << "phase " << g_match.phase << " clock " << g_match.clock << " period " << g_match.period << " ctx " << g_match.incident.context << " step " << g_match.incident.panel_step << " paused " << g_paused;
    EXPECT_EQ(g_match.phase, PHASE_FINISHED);
    EXPECT_GE(whistles, 2) << "the kick-off and the second half's";
    EXPECT_GE(calls, 3) << "an incident or more, and both periods' ends";
    EXPECT_GE(decisions, 1);
    EXPECT_EQ(period_ends, 2);
    EXPECT_TRUE(second_half);

    // The match is the career's: one more match, its grade in the sums, the
    // region's points moved by the report's delta.
    const MatchRecord& m = g_match;
    EXPECT_EQ(g_ref_career.career_matches, before.career_matches + 1);
    EXPECT_FLOAT_EQ(g_ref_career.grade_sum, before.grade_sum + m.match_grade);
    EXPECT_GE(m.match_grade, 0.0f);
    EXPECT_LE(m.match_grade, 10.0f);
    EXPECT_EQ(m.points_before, before.points[region]);
    EXPECT_EQ(g_ref_career.points[region], before.points[region] + m.points_delta);

    // The report: title, score and the grade line's grade.
    step();
    EXPECT_TRUE(styled_text_at(canvas, 26, 7, "MATCH ASSESSOR REPORT", 2, 121));
    char line[96];
    snprintf(line, sizeof(line), "%.3s  %d - %d  %.3s", m.teams[0].code, (int)m.teams[0].goals,
             (int)m.teams[1].goals, m.teams[1].code);
    EXPECT_TRUE(styled_text_at(canvas, 94, 32, line, 2, 255)) << line;
    snprintf(line, sizeof(line), "GRADE:%.1f/10", m.match_grade);
    EXPECT_TRUE(styled_text_at(canvas, 14, 49, line, 1, m.match_grade >= 7.0f ? 50 : 148))
        << line;

    // FIRE: the hub, through the TV briefing when the match called for one.
    step({K_ENTER});
    for (int i = 0; i < 8 && g_screen_id == SCREEN_PRESS_ROOM; i++)
    {
        step({K_1});
        step({K_ENTER});
    }
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    EXPECT_EQ(g_referee_career_match, 0);
}

} // namespace
