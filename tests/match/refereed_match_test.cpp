// Whole referee-mode matches played headless: a referee who whistles
// everything and takes the panel's pre-selection, and one who only blows
// when the match cannot go on without him.
#include "referee_fixture.h"

#include <string>
#include <vector>

#include "world/referee_grading.h"

namespace
{
enum RefereeStyle
{
    // Whistles every incident at once, the kick-offs, the waiting restarts
    // and the end of each period; takes the pre-selected decision, no card.
    WHISTLES_ALL,
    // Never whistles a tackle, dive or offside (they run out), and blows only
    // when the headset asks for it: a kick-off, a waiting restart, a ball out
    // or goal after the fourth official's prompt, the time up on the board.
    ONLY_WHEN_ASKED,
};

bool restart_waits(const MatchRecord* m)
{
    if (m->restart_whistled)
        return false;
    if (m->phase == PHASE_PENALTY || m->phase == PHASE_SHOOTOUT)
        return m->penalty.stage == 0;
    return m->phase == PHASE_FREE_KICK && m->free_kick.shot_on && m->free_kick.stage == 0;
}

bool wants_whistle(const MatchRecord* m, RefereeStyle style)
{
    if (m->phase == PHASE_KICK_OFF_WAIT || restart_waits(m))
        return true;
    if (m->phase != PHASE_PLAY)
        return false;
    const Incident* inc = &m->incident;
    if (!inc->pending)
        return m->board_stage >= 2;
    if (style == WHISTLES_ALL)
        return true;
    return inc->kind >= INCIDENT_THROW_IN && m->line_call_wait > 3.5f;
}

struct RunStats
{
    int ticks;
    int decisions;
    int whistles;
    int restarts; // ticks in a stoppage or a set piece
};

RunStats referee_match(MatchRecord* m, RefereeStyle style, int budget)
{
    RunStats st{0, 0, 0, 0};
    bool pressed = false;
    while (m->phase != PHASE_FINISHED && st.ticks < budget)
    {
        PlayerInput in = no_input();
        if (m->phase == PHASE_DECISION_FREEZE)
        {
            if (grade_decision(m, m->incident.selection, 0))
                st.decisions++;
        }
        else
        {
            bool blow = wants_whistle(m, style);
            in.fire_pressed = blow && !pressed;
            pressed = in.fire_pressed != 0;
            st.whistles += in.fire_pressed;
            // Keep up with play, a little off the ball.
            float dx = m->ball.x - m->officials.ref_x, dy = m->ball.y - m->officials.ref_y;
            float d = sqrtf(dx * dx + dy * dy);
            if (d > 70.0f)
            {
                in.x = dx / d;
                in.y = dy / d;
            }
        }
        kv_sim_update(m, &in, nullptr, REF_DT);
        st.ticks++;
        if (m->phase == PHASE_STOPPAGE ||
            (m->phase >= PHASE_THROW_IN && m->phase <= PHASE_OFFSIDE_FREE_KICK))
            st.restarts++;
    }
    return st;
}

// The referee's whistle at the end of a period logs a timing entry of kind 0.
bool ends_period(const AssessmentEntry* e)
{
    return e->kind == 0 && strstr(e->text, "PERIOD") != nullptr;
}

// An entry's minute is the clock truncated + 1. In referee mode the clock
// runs past the end of regular time until the referee ends the period, and
// the interval sets it back to 45, 90 or 105: a decision in first-half added
// time is logged at 47, the next after half time at 46. So the minutes never
// go backwards within a period, and a period's entries start no earlier than
// the minute the period starts at. The index of the first entry that breaks
// this, or -1.
int first_entry_out_of_order(const AssessmentEntry* log, int count)
{
    static const int32_t PERIOD_FIRST_MINUTE[4] = {1, 46, 91, 106};
    int period = 0;
    int32_t earliest = PERIOD_FIRST_MINUTE[0];
    for (int i = 0; i < count; i++)
    {
        if (log[i].minute < earliest)
            return i;
        earliest = log[i].minute;
        if (ends_period(&log[i]) && period < 3)
            earliest = PERIOD_FIRST_MINUTE[++period];
    }
    return -1;
}

std::string log_lines(const MatchRecord* m)
{
    std::string s;
    for (int i = 0; i < m->assessment_count; i++)
        s += std::to_string(i) + ": " + std::to_string(m->assessment[i].minute) + "' " +
             m->assessment[i].text + "\n";
    return s;
}

// What every finished referee-mode match must show.
void expect_graded_log(MatchRecord* m)
{
    ASSERT_EQ(m->phase, PHASE_FINISHED);
    int32_t decisions = m->assessment_right + m->assessment_wrong + m->assessment_missed;
    EXPECT_EQ(m->assessment_count, decisions < MATCH_ASSESSMENTS ? decisions : MATCH_ASSESSMENTS);
    int periods = 0;
    EXPECT_EQ(first_entry_out_of_order(m->assessment, m->assessment_count), -1) << log_lines(m);
    for (int i = 0; i < m->assessment_count; i++)
    {
        const AssessmentEntry* e = &m->assessment[i];
        EXPECT_GE(e->outcome, 0);
        EXPECT_LE(e->outcome, 2);
        EXPECT_GE(e->kind, 0);
        EXPECT_LE(e->kind, 10);
        EXPECT_GE(e->minute, 1);
        EXPECT_NE(e->text[0], 0);
        periods += ends_period(e);
    }
    // Both halves ended by the referee's own whistle (no extra time here).
    if (m->assessment_count < MATCH_ASSESSMENTS)
    {
        EXPECT_EQ(periods, 2);
    }
    EXPECT_GE(m->officials.heat, 0.0f);
    EXPECT_LE(m->officials.heat, 100.0f);
    EXPECT_GT(m->samples_total, 0);
    EXPECT_LE(m->samples_ok + m->samples_blocked + m->samples_far, m->samples_total);
    EXPECT_EQ(m->incident.pending, 0);
    EXPECT_GE(m->clock, 90.0f);
    // The assessor turns the log into a grade.
    grade_referee_match(m);
    EXPECT_EQ(m->graded, 1);
    EXPECT_GE(m->match_grade, 1.0f);
    EXPECT_LE(m->match_grade, 10.0f);
    EXPECT_GE(m->points_delta, -40);
    EXPECT_LE(m->points_delta, 35);
    // The laws raised incidents and the referee's calls were carried out.
    int incidents = 0;
    for (int i = 0; i < m->assessment_count; i++)
        incidents += m->assessment[i].kind != 0;
    EXPECT_GT(incidents, 0);
}

// The incidents of a whole match come from its draws.
struct RefereedMatch : PinnedRandomTest
{
};
} // namespace

TEST_F(RefereedMatch, ScriptedRefereeWhistlesEverythingToFullTime)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_referee_match(&m, &w.db, 0, 1, 0, 1, 0.85f, 2);
    RunStats st = referee_match(&m, WHISTLES_ALL, 60 * 60 * 10);
    expect_graded_log(&m);
    EXPECT_GE(st.whistles, 4); // two kick-offs, two period ends at least
    EXPECT_GE(st.decisions, 3);
    EXPECT_GT(st.restarts, 0);
    // Every decision he took was graded.
    EXPECT_GE(m.assessment_right + m.assessment_wrong + m.assessment_missed, st.decisions);
}

// The same referee from other random starts: the draws move the incidents
// into and out of added time, and the log follows the periods from each.
TEST_F(RefereedMatch, ScriptedRefereeLogFollowsThePeriodsFromOtherStarts)
{
    const MatchRandomState starts[] = {
        {12345u, 77}, {3141592653u, 128}, {1u, 0}, {2718281828u, 201}, {0x9e3779b9u, 255},
    };
    FallbackWorld w;
    MatchRecord& m = g_match;
    for (const MatchRandomState& start : starts)
    {
        SCOPED_TRACE("generator " + std::to_string(start.match_rng) + ", noise cursor " +
                     std::to_string(start.ai_noise_cursor));
        PinnedMatchRandom::restart();
        match_random_restore(&start);
        setup_referee_match(&m, &w.db, 0, 1, 0, 1, 0.85f, 2);
        referee_match(&m, WHISTLES_ALL, 60 * 60 * 10);
        expect_graded_log(&m);
    }
}

// The order rule itself, on logs written by hand.
TEST(RefereeLogOrder, MinutesGoOnWithinAPeriodAndStartAgainAtTheNext)
{
    struct Entry
    {
        int32_t minute;
        const char* text; // "PERIOD" ends a period
    };
    struct Case
    {
        const char* name;
        std::vector<Entry> log;
        int first_fault;
    };
    const Case cases[] = {
        {"added time, then the second half",
         {{12, "FOUL"}, {47, "PERIOD"}, {46, "FOUL"}, {93, "PERIOD"}},
         -1},
        {"added-time decision before the half-time whistle",
         {{47, "FOUL"}, {48, "PERIOD"}, {46, "FOUL"}},
         -1},
        {"extra time",
         {{46, "PERIOD"}, {92, "PERIOD"}, {91, "FOUL"}, {106, "PERIOD"}, {106, "FOUL"}},
         -1},
        {"backwards in the first half", {{20, "FOUL"}, {19, "FOUL"}}, 1},
        {"backwards in the second half", {{47, "PERIOD"}, {60, "FOUL"}, {59, "FOUL"}}, 2},
        {"second half before its start", {{47, "PERIOD"}, {45, "FOUL"}}, 1},
        {"extra time before its start", {{46, "PERIOD"}, {91, "PERIOD"}, {90, "FOUL"}}, 2},
        {"a period end out of order", {{30, "FOUL"}, {29, "PERIOD"}}, 1},
    };
    for (const Case& c : cases)
    {
        AssessmentEntry log[MATCH_ASSESSMENTS]{};
        int n = 0;
        for (const Entry& e : c.log)
        {
            log[n].minute = e.minute;
            log[n].kind = strcmp(e.text, "PERIOD") == 0 ? 0 : INCIDENT_CARELESS_FOUL;
            snprintf(log[n].text, sizeof(log[n].text), "%s", e.text);
            n++;
        }
        EXPECT_EQ(first_entry_out_of_order(log, n), c.first_fault) << c.name;
    }
}

TEST_F(RefereedMatch, RefereeWhoNeverActsOnIncidentsAlsoFinishes)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_referee_match(&m, &w.db, 0, 1, 0, 1, 0.85f, 2);
    RunStats st = referee_match(&m, ONLY_WHEN_ASKED, 60 * 60 * 12);
    expect_graded_log(&m);
    // Nothing of his own: every tackle, dive and offside was left to run out.
    for (int i = 0; i < m.assessment_count; i++)
    {
        const AssessmentEntry& e = m.assessment[i];
        if (e.kind >= INCIDENT_CLEAN_TACKLE && e.kind <= INCIDENT_TIGHT_ONSIDE)
        {
            EXPECT_NE(e.outcome, OUTCOME_WRONG) << e.text;
        }
    }
    EXPECT_GE(st.whistles, 4);
    EXPECT_GT(st.restarts, 0);
}

// Without any whistle at all the kick-off waits: the match stands still
// safely, with the fourth official asking for the whistle.
TEST_F(RefereedMatch, IdleRefereeHoldsTheKickOff)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_referee_match(&m, &w.db, 0, 1, 0, 1, 0.85f, 1);
    for (int i = 0; i < 60 * 20; i++)
        kv_sim_update(&m, nullptr, nullptr, REF_DT);
    EXPECT_EQ(m.phase, PHASE_KICK_OFF_WAIT);
    EXPECT_FLOAT_EQ(m.clock, 0.0f);
    EXPECT_EQ(m.assessment_count, 0);
    EXPECT_NE(strstr(m.fourth_line, "KO SET - BLOW [SPC]!"), nullptr);
}
