// Referee mode: every incident kind waits for the user, the panel's
// pre-selection, the grading tables with the view and split adjustments, the
// heat, the log and the decisions carried out.
#include "referee_fixture.h"

#include <string>

#include "match/team_shape.h"

namespace
{
// Fixture for every referee test: SetUp builds a referee-mode match at the kick-off, moves it into
// open play with all players on the touchline, and pins heat at 30 and the clock at 20.5. The heat
// and minute expectations in the tests are measured from these values.
struct RefMatch : ::testing::Test
{
    FallbackWorld w;
    PinnedMatchRandom random;
    // A reference to the global g_match, so every helper and grading call works on one shared
    // record. The table-driven tests therefore rerun SetUp for each row to reset what the previous
    // row changed.
    MatchRecord& m = g_match;
    void SetUp() override
    {
        setup_ref_match(&m, &w.db);
        open_play(&m);
        // Baseline heat. In the tests below, a right decision takes it to 26 (-4) and a wrong one
        // to 44 (+14).
        m.officials.heat = 30.0f;
        // The tests expect entries logged at this clock to carry minute 21.
        m.clock = 20.5f;
        // Home attacks toward y 92: away defends the top box, home the bottom one.
        ASSERT_EQ(m.teams[0].attack_dir, -1);
    }
    // Newest log entry. This needs assessment_count of at least 1, or it reads index -1.
    const AssessmentEntry& last() const
    {
        return m.assessment[m.assessment_count - 1];
    }
};

// One graded row: the incident raised, the view, split and VAR adjustments, the user's verdict and
// card, and the expected outcome, points and log text.
struct GradeCase
{
    const char* name;
    int32_t kind, off_team, off_player, vic_team, vic_player;
    float x, y;
    // buildup goes into goal_check_buildup and holds an incident kind. Only the goal rows set it:
    // 6 for the offside build-up, 3 for the foul build-up and 7 for the tight-onside build-up,
    // going by the row names.
    int32_t buildup, view, split, var_used;
    // From the rows and the checks below, verdicts 1 and 2 charge a foul to team verdict-1, 3
    // calls offside and 0 lets play go or allows the goal. For a ball out, 0 and 1 pick the
    // restart. The card is 0 none, 1 yellow or 2 red.
    int32_t verdict, card;
    int32_t outcome, points;
    const char* text;
};

// The adjustments move points without changing the outcome. The same correct yellow scores 15 from
// the top view with a split call, 8 from far without review, and 10 from far when reviewed. The
// text gains a suffix such as [SPLIT], [FAR] or [BLK] for some views.
const GradeCase kGradeCases[] = {
    {"reckless, yellow, top view, split", 3, 1, 5, 0, 9, 394, 500, 0, VIEW_TOP, 1, 0, 2, 1,
     OUTCOME_RIGHT, 15, "RECKLESS FOUL -> YELLOW OK [SPLIT]"},
    {"reckless, yellow, far, no review", 3, 1, 5, 0, 9, 394, 500, 0, VIEW_FAR, 0, 0, 2, 1,
     OUTCOME_RIGHT, 8, "RECKLESS FOUL -> YELLOW OK"},
    {"reckless, yellow, far, reviewed", 3, 1, 5, 0, 9, 394, 500, 0, VIEW_FAR, 0, 1, 2, 1,
     OUTCOME_RIGHT, 10, "RECKLESS FOUL -> YELLOW OK"},
    {"clean tackle as a penalty, blocked", 1, 1, 5, 0, 9, 394, 180, 0, VIEW_BLOCKED, 0, 0, 2, 0,
     OUTCOME_WRONG, -20, "CLEAN TACKLE -> BAD PENALTY! [BLK]"},
    {"clean tackle as a foul", 1, 1, 5, 0, 9, 394, 500, 0, VIEW_OK, 0, 0, 2, 0, OUTCOME_WRONG, -10,
     "CLEAN TACKLE -> WRONG FOUL!"},
    {"careless, no card", 2, 0, 6, 1, 8, 300, 600, 0, VIEW_OK, 0, 0, 1, 0, OUTCOME_RIGHT, 8,
     "FOUL CALL SPOT ON"},
    {"careless, red", 2, 0, 6, 1, 8, 300, 600, 0, VIEW_FAR, 0, 0, 1, 2, OUTCOME_WRONG, -17,
     "BAD RED ON SOFT FOUL! [FAR]"},
    {"careless on the wrong team", 2, 0, 6, 1, 8, 300, 600, 0, VIEW_OK, 0, 0, 2, 0, OUTCOME_WRONG,
     -16, "FOUL CALLED ON WRONG TEAM!"},
    {"serious, no card", 4, 1, 3, 0, 10, 500, 400, 0, VIEW_OK, 0, 0, 2, 0, OUTCOME_WRONG, -16,
     "MISSED CLEAR RED CARD!"},
    {"serious, red", 4, 1, 3, 0, 10, 500, 400, 0, VIEW_OK, 0, 0, 2, 2, OUTCOME_RIGHT, 14,
     "SERIOUS FOUL -> RED SPOT ON!"},
    {"dive given as a penalty", 5, 0, 9, 1, 4, 394, 190, 0, VIEW_OK, 0, 0, 2, 0, OUTCOME_WRONG, -24,
     "FOOLED BY BOX DIVE (PENALTY)!"},
    {"dive booked", 5, 0, 9, 1, 4, 394, 190, 0, VIEW_OK, 0, 0, 1, 1, OUTCOME_RIGHT, 14,
     "DIVE CAUGHT & BOOKED!"},
    {"dive sent off", 5, 0, 9, 1, 4, 394, 190, 0, VIEW_OK, 0, 0, 1, 2, OUTCOME_WRONG, -8,
     "DIVE -> RED TOO HARSH!"},
    {"offside called", 6, 0, 10, 1, -1, 400, 300, 0, VIEW_TOP, 0, 0, 3, 0, OUTCOME_RIGHT, 10,
     "OFFSIDE CORRECTLY CALLED"},
    {"tight onside flagged", 7, 0, 10, 1, -1, 400, 300, 0, VIEW_OK, 0, 0, 3, 0, OUTCOME_WRONG, -12,
     "WRONG OFFSIDE (WAS ONSIDE!)"},
    {"offside called as a foul", 6, 0, 10, 1, -1, 400, 300, 0, VIEW_OK, 0, 0, 2, 0, OUTCOME_WRONG,
     -10, "WRONG CALL ON INCIDENT"},
    {"throw-in right", 8, -1, -1, 1, -1, 88, 700, 0, VIEW_OK, 0, 0, 1, 0, OUTCOME_RIGHT, 4,
     "THROW-IN CORRECT"},
    {"throw-in wrong", 8, -1, -1, 1, -1, 88, 700, 0, VIEW_BLOCKED, 0, 0, 0, 0, OUTCOME_WRONG, -8,
     "WRONG THROW-IN TEAM [BLK]"},
    {"goal kick given for a corner", 9, -1, -1, 0, -1, 200, 86, 0, VIEW_OK, 0, 0, 1, 0,
     OUTCOME_WRONG, -6, "WRONG CORNER/GOAL KICK"},
    {"offside goal allowed", 10, 0, 9, 1, -1, 394, 82, 6, VIEW_OK, 0, 0, 0, 0, OUTCOME_WRONG, -18,
     "ALLOWED OFFSIDE GOAL!"},
    {"offside goal disallowed", 10, 0, 9, 1, -1, 394, 82, 6, VIEW_OK, 1, 0, 1, 0, OUTCOME_RIGHT, 17,
     "OFFSIDE GOAL DISALLOWED! [SPLIT]"},
    {"tight onside goal given", 10, 0, 9, 1, -1, 394, 82, 7, VIEW_OK, 0, 0, 0, 0, OUTCOME_RIGHT, 10,
     "TIGHT ONSIDE GOAL AWARDED"},
    {"valid goal disallowed for a foul", 10, 0, 9, 1, -1, 394, 82, 0, VIEW_OK, 0, 0, 2, 0,
     OUTCOME_WRONG, -16, "DISALLOWED VALID GOAL (FOUL)!"},
    {"foul goal disallowed", 10, 0, 9, 1, -1, 394, 82, 3, VIEW_OK, 0, 0, 2, 0, OUTCOME_RIGHT, 14,
     "FOUL GOAL DISALLOWED!"},
};
} // namespace

TEST_F(RefMatch, EachIncidentKindIsGradedByTheTables)
{
    for (const GradeCase& c : kGradeCases)
    {
        SCOPED_TRACE(c.name);
        // Reset the shared record so this row starts from the fixture's state, not the previous
        // row's.
        SetUp();
        // Snapshot the score, foul and offside counters so the carried-out decision can be checked
        // as a difference.
        int32_t goals = m.teams[0].goals + m.teams[1].goals;
        int32_t fouls[2] = {m.teams[0].fouls, m.teams[1].fouls};
        int32_t offsides[2] = {m.teams[0].offsides, m.teams[1].offsides};
        pend_incident(&m, c.kind, c.off_team, c.off_player, c.vic_team, c.vic_player, c.x, c.y);
        // These overrides must follow pend_incident, which zeroes the incident and sets var_used
        // to 0.
        m.incident.view = c.view;
        m.incident.split_call = c.split;
        m.var_used = c.var_used;
        m.goal_check_buildup = c.buildup;
        // Uses the same 582 split as pend_incident's choice of assistant: incidents above it are
        // marked as the top line end.
        m.incident.line_end = c.y < 582.0f ? 1 : 0;
        // grade_decision only accepts a verdict in the decision freeze with the panel open (see
        // DecisionsAreRangeChecked).
        open_panel(&m);
        // 1 means the verdict was accepted and graded.
        ASSERT_EQ(grade_decision(&m, c.verdict, c.card), 1);

        EXPECT_EQ(m.incident.pending, 0);
        // The goal-check build-up is cleared by every grading, not only by goal rows.
        EXPECT_EQ(m.goal_check_buildup, 0);
        ASSERT_EQ(m.assessment_count, 1);
        EXPECT_EQ(last().kind, c.kind);
        EXPECT_EQ(last().outcome, c.outcome);
        EXPECT_EQ(last().points, c.points);
        EXPECT_STREQ(last().text, c.text);
        EXPECT_EQ(last().minute, 21);
        // The heat change depends only on right versus wrong, not on the points. For example, a
        // -24 and a -10 both give 44.
        EXPECT_FLOAT_EQ(m.officials.heat, c.outcome == OUTCOME_RIGHT ? 26.0f : 44.0f);

        // Carried out.
        if (c.kind == INCIDENT_GOAL)
        {
            // Only verdict 0 on a goal counts it.
            EXPECT_EQ(m.teams[0].goals + m.teams[1].goals, goals + (c.verdict == 0 ? 1 : 0));
        }
        // Fouls are charged for verdict 1 or 2 on any kind up to tight onside. For example, the
        // "offside called as a foul" row (kind 6, verdict 2) adds one to teams[1].fouls.
        if (c.kind <= INCIDENT_TIGHT_ONSIDE && (c.verdict == 1 || c.verdict == 2))
        {
            EXPECT_EQ(m.teams[c.verdict - 1].fouls, fouls[c.verdict - 1] + 1);
        }
        // Only offside rows use verdict 3, and their off_team of 0 keeps the index valid.
        if (c.verdict == 3)
        {
            EXPECT_EQ(m.teams[c.off_team].offsides, offsides[c.off_team] + 1);
        }
    }
}

// Ball-out grading signals the restart on the assistant's flag. At y 700 pend_incident picks
// assistant index 1.
TEST_F(RefMatch, BallOutDecisionsRaiseTheAssistantsFlag)
{
    // Throw-in on the left touchline in the bottom half: assistant 2.
    pend_incident(&m, INCIDENT_THROW_IN, -1, -1, 1, -1, 88.0f, 700.0f);
    open_panel(&m);
    EXPECT_EQ(m.incident.context, DECISION_BALL_OUT);
    ASSERT_EQ(grade_decision(&m, 1, 0), 1);
    EXPECT_EQ(m.officials.flag_signals[1], FLAG_THROW_AWAY);
    EXPECT_FLOAT_EQ(m.officials.flag_timers[1], 3.6f);

    // Over the top goal line: away defends it; home gets the corner.
    pend_incident(&m, INCIDENT_GOAL_LINE, -1, -1, 0, -1, 200.0f, 86.0f);
    // Set after pend_incident, whose memset would otherwise clear it.
    m.incident.line_end = 1;
    open_panel(&m);
    int32_t corners = m.teams[0].corners;
    // Verdict 0 gives the corner to home here and counts as right. The later verdict 1 (goal kick)
    // is wrong, so the tallies end at two right (throw-in, corner) and one wrong.
    ASSERT_EQ(grade_decision(&m, 0, 0), 1);
    EXPECT_EQ(m.teams[0].corners, corners + 1);
    EXPECT_EQ(m.officials.flag_signals[0], FLAG_CORNER);
    pend_incident(&m, INCIDENT_GOAL_LINE, -1, -1, 0, -1, 200.0f, 86.0f);
    m.incident.line_end = 1;
    open_panel(&m);
    ASSERT_EQ(grade_decision(&m, 1, 0), 1);
    EXPECT_EQ(m.officials.flag_signals[0], FLAG_GOAL_KICK);
    EXPECT_EQ(m.assessment_right, 2);
    EXPECT_EQ(m.assessment_wrong, 1);
}

// A correct offside whistle copies the saved offside picture into the replay fields and raises
// assistant 0's flag for 3.8 s.
TEST_F(RefMatch, OffsideDecisionFlagsAndKeepsTheSavedPicture)
{
    pend_incident(&m, INCIDENT_OFFSIDE, 0, 10, 1, -1, 400.0f, 300.0f);
    m.saved_offside_line = 310.0f;
    m.saved_offside_attacker_y = 296.0f;
    m.saved_offside_frames = 123;
    m.ball.y = 320.0f;
    open_panel(&m);
    ASSERT_EQ(grade_decision(&m, 3, 0), 1);
    EXPECT_EQ(m.officials.flag_signals[0], FLAG_OFFSIDE);
    EXPECT_FLOAT_EQ(m.officials.flag_timers[0], 3.8f);
    EXPECT_FLOAT_EQ(m.offside_replay_line, 310.0f);
    EXPECT_FLOAT_EQ(m.offside_replay_attacker, 296.0f);
    EXPECT_EQ(m.offside_replay_count, 123);

    // A whistle for offside with nothing pending: the stale picture is not shown.
    open_play(&m);
    m.ball.last_touch_team = 1;
    m.incident.pending = 0;
    open_panel(&m);
    ASSERT_EQ(grade_decision(&m, 3, 0), 1);
    EXPECT_STREQ(last().text, "BAD OFFSIDE WHISTLE!");
    EXPECT_EQ(last().points, -12);
    EXPECT_FLOAT_EQ(m.offside_replay_line, offside_line_y(&m, 0));
    EXPECT_EQ(m.teams[1].offsides, 1);
}

// The whistle with nothing pending freezes play. Verdict 0 resumes with "PLAY ON!" for 0.85 s and
// logs kind 0 at -6, and heat rises 30 to 44 as for any wrong call.
TEST_F(RefMatch, PhantomWhistlesAndPlayOn)
{
    PlayerInput fire = no_input();
    fire.fire_pressed = 1;
    update_officials(&m, &fire, REF_DT);
    ASSERT_EQ(m.phase, PHASE_DECISION_FREEZE);
    ASSERT_EQ(grade_decision(&m, 0, 0), 1);
    EXPECT_EQ(m.phase, PHASE_PLAY);
    EXPECT_STREQ(m.banner, "PLAY ON!");
    EXPECT_FLOAT_EQ(m.banner_timer, 0.85f);
    EXPECT_STREQ(last().text, "PHANTOM WHISTLE -> RESUMED");
    EXPECT_EQ(last().points, -6);
    EXPECT_EQ(last().kind, 0);
    EXPECT_FLOAT_EQ(m.officials.heat, 44.0f);

    // A phantom foul against the away side costs -10 in midfield. With the ball moved to (394,
    // 150), inside the box away defends, the same verdict becomes a penalty at -20.
    open_panel(&m);
    ASSERT_EQ(grade_decision(&m, 2, 0), 1);
    EXPECT_STREQ(last().text, "PHANTOM FOUL CALLED!");
    EXPECT_EQ(last().points, -10);
    m.ball.x = 394.0f;
    m.ball.y = 150.0f;
    open_panel(&m);
    ASSERT_EQ(grade_decision(&m, 2, 0), 1);
    EXPECT_STREQ(last().text, "PHANTOM PENALTY CALLED!");
    EXPECT_EQ(last().points, -20);
}

// Letting a pending incident go. Right play-ons cool the heat to 26, a missed careless foul leaves
// it at 30, and the worse misses raise it to 40.
TEST_F(RefMatch, PlayOnGradesByKind)
{
    struct Row
    {
        int32_t kind, outcome, points;
        const char* text;
        float heat_after;
    } rows[] = {
        {1, OUTCOME_RIGHT, 4, "CLEAN TACKLE -> PLAY ON", 26.0f},
        {7, OUTCOME_RIGHT, 6, "TIGHT ONSIDE -> PLAY ON", 26.0f},
        {5, OUTCOME_RIGHT, 7, "BOX DIVE -> WAVED PLAY ON", 26.0f},
        {2, OUTCOME_MISSED, -6, "MISSED FOUL (NO WHISTLE)", 30.0f},
        {3, OUTCOME_MISSED, -10, "MISSED RECKLESS FOUL!", 40.0f},
        {4, OUTCOME_MISSED, -20, "MISSED SERIOUS RED FOUL!", 40.0f},
        {6, OUTCOME_MISSED, -10, "MISSED OFFSIDE CALL!", 40.0f},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        SetUp();
        pend_incident(&m, r.kind, 1, 7, 0, 3, 400.0f, 400.0f);
        m.incident.view = VIEW_TOP; // play on is never adjusted for the view
        // Expected to be zeroed by grade_play_on.
        m.comms_timer = 0.3f;
        grade_play_on(&m);
        EXPECT_EQ(m.incident.pending, 0);
        EXPECT_FLOAT_EQ(m.comms_timer, 0.0f);
        EXPECT_EQ(last().outcome, r.outcome);
        EXPECT_EQ(last().points, r.points);
        EXPECT_STREQ(last().text, r.text);
        EXPECT_FLOAT_EQ(m.officials.heat, r.heat_after);
        // From kind 2 on, the incident is remembered as the last one. The goal check reads it
        // (GoalCheckRemembersARecentOffside).
        if (r.kind >= 2)
        {
            EXPECT_EQ(m.last_incident_kind, r.kind);
            EXPECT_EQ(m.last_incident_team, 1);
            EXPECT_EQ(m.last_incident_player, 7);
        }
    }
    // A ball out or a goal is not let go.
    for (int32_t k : {8, 9, 10})
    {
        // No SetUp here: each ball-out or goal kind must stay pending and add nothing to the log.
        pend_incident(&m, k, -1, -1, 0, -1, 88.0f, 400.0f);
        int32_t count = m.assessment_count;
        grade_play_on(&m);
        EXPECT_EQ(m.incident.pending, 1);
        EXPECT_EQ(m.assessment_count, count);
    }
}

// Tackles, dives and offsides run out their decision timer in play; ball-outs
// and goals stop the clock and wait.
TEST_F(RefMatch, IncidentsWaitForTheUsersDecision)
{
    struct Row
    {
        int32_t kind;
        float timer;
        const char* text; // graded at the expiry
    } rows[] = {{1, 3.4f, "CLEAN TACKLE -> PLAY ON"},   {2, 3.4f, "MISSED FOUL (NO WHISTLE)"},
                {3, 3.4f, "MISSED RECKLESS FOUL!"},     {4, 3.4f, "MISSED SERIOUS RED FOUL!"},
                {5, 3.3f, "BOX DIVE -> WAVED PLAY ON"}, {6, 3.25f, "MISSED OFFSIDE CALL!"},
                {7, 2.45f, "TIGHT ONSIDE -> PLAY ON"}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        SetUp();
        pend_incident(&m, r.kind, 1, 5, 0, 9, 394.0f, 500.0f);
        // Replaces pend_incident's default of 3.4 with the kind's own timer.
        m.incident.decision_timer = r.timer;
        float clock = m.clock;
        int ticks = 0;
        // Capped at 1000 ticks so a pending incident that never expires cannot hang the test.
        while (m.incident.pending && ticks < 1000)
        {
            kv_sim_update(&m, nullptr, nullptr, REF_DT);
            ticks++;
        }
        // Expiry falls within two frames of the timer; 3.4 s is about 204 ticks at 60 Hz.
        EXPECT_NEAR(ticks * REF_DT, r.timer, 2 * REF_DT);
        // The match clock kept running while the incident waited.
        EXPECT_GT(m.clock, clock);
        ASSERT_GE(m.assessment_count, 1);
        EXPECT_STREQ(m.assessment[0].text, r.text);
    }

    // Ball-outs and goals freeze the clock instead of expiring. Over 300 ticks (5 s)
    // line_call_wait reaches 5, heat rises by about 5.25, and the fourth official prompts for the
    // whistle.
    for (int32_t kind : {INCIDENT_THROW_IN, INCIDENT_GOAL_LINE, INCIDENT_GOAL})
    {
        SCOPED_TRACE(kind);
        SetUp();
        // Only the goal gets an offending team (0); the ball-outs keep -1.
        pend_incident(&m, kind, kind == INCIDENT_GOAL ? 0 : -1, 9, 0, -1, 88.0f, 400.0f);
        m.line_call_wait = 0.0f;
        float clock = m.clock;
        float heat = m.officials.heat;
        for (int i = 0; i < 300; i++)
            kv_sim_update(&m, nullptr, nullptr, REF_DT);
        EXPECT_EQ(m.incident.pending, 1);
        EXPECT_FLOAT_EQ(m.clock, clock);
        EXPECT_NEAR(m.line_call_wait, 5.0f, 0.01f);
        EXPECT_NEAR(m.officials.heat, heat + 3.5f * 1.5f, 0.1f);
        EXPECT_EQ(m.assessment_count, 0);
        if (kind != INCIDENT_GOAL)
        {
            EXPECT_STREQ(m.fourth_line, "4TH: BALL OUT! BLOW WHISTLE [SPC]");
        }
        else
        {
            EXPECT_STREQ(m.fourth_line, "4TH: CONFIRM GOAL - BLOW [SPC]!");
        }
        // The whistle opens the panel on it.
        PlayerInput fire = no_input();
        fire.fire_pressed = 1;
        // The whistle during the wait opens the panel in the context matching the kind.
        kv_sim_update(&m, &fire, nullptr, REF_DT);
        EXPECT_EQ(m.phase, PHASE_DECISION_FREEZE);
        EXPECT_EQ(m.incident.context,
                  kind == INCIDENT_GOAL ? DECISION_GOAL_CHECK : DECISION_BALL_OUT);
    }
}

// Each row sets what the panel should pre-select when the whistle is blown. For example, a goal
// with an offside build-up (6) pre-selects 1 and one with a foul build-up (3) pre-selects 2. An
// offside pre-selects 3 only while assistant 1 flags it. With nothing pending, board stage 2
// pre-selects 4 (period end).
TEST_F(RefMatch, WhistlePreSelection)
{
    PlayerInput fire = no_input();
    fire.fire_pressed = 1;
    struct Row
    {
        int32_t kind, off_team, call, buildup, flag, board;
        int32_t context, selection;
    } rows[] = {
        {8, -1, 1, 0, 0, 0, DECISION_BALL_OUT, 1},
        {9, -1, 0, 0, 0, 0, DECISION_BALL_OUT, 0},
        {10, 0, 0, 6, 0, 0, DECISION_GOAL_CHECK, 1},
        {10, 0, 0, 3, 0, 0, DECISION_GOAL_CHECK, 2},
        {10, 0, 0, 7, 0, 0, DECISION_GOAL_CHECK, 0},
        {2, 1, 0, 0, 0, 0, DECISION_INCIDENT, 2},
        {5, 0, 0, 0, 0, 0, DECISION_INCIDENT, 1},
        {1, 1, 0, 0, 0, 0, DECISION_INCIDENT, 0},
        {6, 0, 0, 0, 0, 0, DECISION_INCIDENT, 0},
        {6, 0, 0, 0, FLAG_OFFSIDE, 0, DECISION_INCIDENT, 3},
        {0, 0, 0, 0, 0, 2, DECISION_INCIDENT, 4},
        {0, 0, 0, 0, 0, 1, DECISION_INCIDENT, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "kind " << r.kind << " sel " << r.selection);
        open_play(&m);
        // Cleared so the rows with kind 0 have nothing pending.
        memset(&m.incident, 0, sizeof(m.incident));
        if (r.kind)
            pend_incident(&m, r.kind, r.off_team, 4, 1 - r.off_team, -1, 300.0f, 300.0f);
        m.incident.assistant_call = r.call;
        m.goal_check_buildup = r.buildup;
        m.officials.flag_signals[1] = r.flag;
        // A timer is given only with a flag, so the flag counts as raised.
        m.officials.flag_timers[1] = r.flag ? 2.0f : 0.0f;
        m.board_stage = r.board;
        update_officials(&m, &fire, REF_DT);
        ASSERT_EQ(m.phase, PHASE_DECISION_FREEZE);
        EXPECT_EQ(m.incident.context, r.context);
        EXPECT_EQ(m.incident.selection, r.selection);
        EXPECT_EQ(m.incident.panel_step, 0);
    }
}

// With 2 added minutes the period is due at 47. So 44.8 is early, 46.9 is on time and 50.1 is
// late. Whatever the grade, the clock is set back to 45 for the interval.
TEST_F(RefMatch, PeriodEndTiming)
{
    struct Row
    {
        float clock;
        int32_t outcome, points;
        const char* text;
    } rows[] = {{44.8f, OUTCOME_WRONG, -6, "BLEW PERIOD TOO EARLY!"},
                {46.9f, OUTCOME_RIGHT, 4, "PERIOD TIMING SPOT ON"},
                {50.1f, OUTCOME_WRONG, -5, "LATE PERIOD WHISTLE!"}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        SetUp();
        m.added_minutes = 2;
        m.clock = r.clock;
        m.board_stage = 2;
        open_panel(&m);
        ASSERT_EQ(grade_decision(&m, 4, 0), 1);
        EXPECT_EQ(last().outcome, r.outcome);
        EXPECT_EQ(last().points, r.points);
        EXPECT_STREQ(last().text, r.text);
        EXPECT_EQ(m.phase, PHASE_INTERVAL);
        EXPECT_FLOAT_EQ(m.clock, 45.0f);
        EXPECT_EQ(m.board_stage, 0);
        EXPECT_STREQ(m.banner, "HALF TIME");
    }

    // The second half ends the match; a pending foul is let go first.
    SetUp();
    // Second half: verdict 4 finishes the match. The pending careless foul is graded first as
    // missed, so it is log entry 0.
    m.period = 2;
    m.clock = 91.0f;
    m.added_minutes = 1;
    pend_incident(&m, INCIDENT_CARELESS_FOUL, 0, 4, 1, 6, 300.0f, 300.0f);
    open_panel(&m);
    ASSERT_EQ(grade_decision(&m, 4, 0), 1);
    EXPECT_EQ(m.phase, PHASE_FINISHED);
    ASSERT_EQ(m.assessment_count, 2);
    EXPECT_STREQ(m.assessment[0].text, "MISSED FOUL (NO WHISTLE)");
    EXPECT_STREQ(m.assessment[1].text, "PERIOD TIMING SPOT ON");

    // Extra time: half time at 105 whatever was added; level after 120 goes to penalties.
    SetUp();
    m.period = 3;
    m.clock = 105.5f;
    m.added_minutes = 3;
    open_panel(&m);
    ASSERT_EQ(grade_decision(&m, 4, 0), 1);
    // The extra-time half-time clock is 105, ignoring the 3 added minutes.
    EXPECT_FLOAT_EQ(m.clock, 105.0f);
    EXPECT_EQ(m.phase, PHASE_INTERVAL);
    EXPECT_STREQ(last().text, "PERIOD TIMING SPOT ON");
    SetUp();
    m.period = 4;
    m.clock = 120.2f;
    // Not level, so 120 minutes ends the match after extra time instead of going to penalties.
    m.teams[0].goals = 1;
    open_panel(&m);
    ASSERT_EQ(grade_decision(&m, 4, 0), 1);
    EXPECT_EQ(m.phase, PHASE_FINISHED);
    EXPECT_STREQ(m.banner, "FULL TIME (AET)");
}

TEST_F(RefMatch, FoulsAddMinutesUpToTheCap)
{
    m.length_minutes = 3; // cap 2
    m.added_minutes = 0;
    for (int i = 0; i < 3; i++)
    {
        pend_incident(&m, INCIDENT_CARELESS_FOUL, 0, 4, 1, 6, 300.0f, 600.0f);
        open_panel(&m);
        ASSERT_EQ(grade_decision(&m, 1, 0), 1);
    }
    // Three fouls, but the added time stops at the cap of 2 while fouls are still counted.
    EXPECT_EQ(m.added_minutes, 2);
    EXPECT_EQ(m.teams[0].fouls, 3);
}

TEST_F(RefMatch, FullLogKeepsCountingAndHeating)
{
    // Fills the log to 24 entries. Each right call takes 4 off the heat, and the heat is clamped
    // at 5 instead of going negative.
    for (int i = 0; i < 24; i++)
        log_referee_decision(&m, 1, OUTCOME_RIGHT, 4, "CLEAN TACKLE -> PLAY ON");
    EXPECT_EQ(m.assessment_count, 24);
    EXPECT_FLOAT_EQ(m.officials.heat, 5.0f); // never below 5
    // The log is full: the count stays at 24 but the right and wrong tallies still grow, and the
    // wrong call adds 14 (5 to 19).
    log_referee_decision(&m, 3, OUTCOME_WRONG, -12, "A TEXT THAT RUNS WELL PAST FORTY-THREE CHARS");
    EXPECT_EQ(m.assessment_count, 24);
    EXPECT_EQ(m.assessment_right, 24);
    EXPECT_EQ(m.assessment_wrong, 1);
    EXPECT_FLOAT_EQ(m.officials.heat, 19.0f);
    // Frees a slot so the stored text can be checked: it is cut to 43 characters. The miss adds 10
    // to the heat.
    m.assessment_count = 0;
    log_referee_decision(&m, 3, OUTCOME_MISSED, -10,
                         "A TEXT THAT RUNS WELL PAST FORTY-THREE CHARS");
    EXPECT_EQ(strlen(m.assessment[0].text), 43u);
    EXPECT_FLOAT_EQ(m.officials.heat, 29.0f);
    EXPECT_EQ(m.assessment_missed, 1);
}

// Out-of-range decisions are refused whole; outside the panel nothing is graded.
TEST_F(RefMatch, DecisionsAreRangeChecked)
{
    // Static, so the whole-record copy lives in static storage rather than on the stack.
    static MatchRecord before;
    struct Row
    {
        int32_t kind, verdict, card;
    } rows[] = {{8, 2, 0}, {8, -1, 0}, {10, 3, 0}, {2, 5, 0}, {2, -1, 0}, {2, 1, 3}, {2, 2, -1}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.kind << " " << r.verdict << " " << r.card);
        pend_incident(&m, r.kind, 0, 4, 1, 6, 300.0f, 300.0f);
        open_panel(&m);
        // The byte-for-byte comparison proves a refused decision leaves every field unchanged.
        memcpy(&before, &m, sizeof(m));
        EXPECT_EQ(grade_decision(&m, r.verdict, r.card), 0);
        EXPECT_EQ(memcmp(&before, &m, sizeof(m)), 0);
    }
    // Refused outside the decision freeze, and refused when referee mode is off.
    m.phase = PHASE_PLAY;
    EXPECT_EQ(grade_decision(&m, 0, 0), 0);
    m.phase = PHASE_DECISION_FREEZE;
    m.referee_mode = 0;
    EXPECT_EQ(grade_decision(&m, 0, 0), 0);
    m.referee_mode = 1;
    // The card is only read for a foul.
    pend_incident(&m, INCIDENT_OFFSIDE, 0, 4, 1, -1, 300.0f, 300.0f);
    open_panel(&m);
    // A card of 9 with an offside verdict is accepted because the card is not read.
    EXPECT_EQ(grade_decision(&m, 3, 9), 1);
}

// Playing on cannot settle a ball out: it stays pending, with its wait.
TEST_F(RefMatch, PlayOnLeavesABallOutPending)
{
    // With the context forced to DECISION_INCIDENT, verdict 0 returns to play. The throw-in stays
    // pending with its 2 s wait, and nothing is logged.
    pend_incident(&m, INCIDENT_THROW_IN, -1, -1, 0, -1, 88.0f, 400.0f);
    m.line_call_wait = 2.0f;
    m.phase = PHASE_DECISION_FREEZE;
    m.incident.context = DECISION_INCIDENT;
    ASSERT_EQ(grade_decision(&m, 0, 0), 1);
    EXPECT_EQ(m.incident.pending, 1);
    EXPECT_FLOAT_EQ(m.line_call_wait, 2.0f);
    EXPECT_EQ(m.phase, PHASE_PLAY);
    EXPECT_EQ(m.assessment_count, 0);
}

// A goal check turns a let-go offside by the scorer's side into the build-up when it happened 5 s
// before, but not 7 s before. The offside player (10) becomes the offender, assistant 0 flags it,
// and assistant_call becomes 1. Otherwise the last toucher (9) is the offender.
TEST_F(RefMatch, GoalCheckRemembersARecentOffside)
{
    for (float since : {5.0f, 7.0f})
    {
        SCOPED_TRACE(since);
        SetUp();
        pend_incident(&m, INCIDENT_OFFSIDE, 0, 10, 1, -1, 400.0f, 300.0f);
        // Logs the missed offside and records it as the last incident for the goal check.
        grade_play_on(&m); // let go
        m.last_incident_since = since;
        m.ball.x = 390.0f;
        m.ball.y = 86.0f;
        m.ball.last_touch_team = 0;
        m.ball.last_touch_player = 9;
        open_goal_check(&m, 0);
        EXPECT_EQ(m.incident.pending, 1);
        EXPECT_EQ(m.incident.kind, INCIDENT_GOAL);
        EXPECT_FLOAT_EQ(m.incident.spot_y, 82.0f);
        EXPECT_EQ(m.incident.line_end, 1);
        EXPECT_FLOAT_EQ(m.net_flash[0], 1.0f);
        if (since < 6.5f)
        {
            EXPECT_EQ(m.goal_check_buildup, INCIDENT_OFFSIDE);
            EXPECT_EQ(m.incident.offender_player, 10);
            EXPECT_EQ(m.incident.assistant_call, 1);
            EXPECT_EQ(m.officials.flag_signals[0], FLAG_OFFSIDE);
        }
        else
        {
            EXPECT_EQ(m.goal_check_buildup, 0);
            EXPECT_EQ(m.incident.offender_player, 9);
            EXPECT_EQ(m.incident.assistant_call, 0);
        }
    }
    // A pending incident of the other side is let go before the goal replaces it.
    SetUp();
    pend_incident(&m, INCIDENT_CLEAN_TACKLE, 1, 3, 0, 9, 400.0f, 300.0f);
    // Too long ago to count as the build-up; the ball at y 1080 puts the goal at assistant 1's
    // end.
    m.last_incident_since = 99.0f;
    m.ball.y = 1080.0f;
    open_goal_check(&m, 0);
    EXPECT_STREQ(last().text, "CLEAN TACKLE -> PLAY ON");
    EXPECT_EQ(m.incident.kind, INCIDENT_GOAL);
    EXPECT_EQ(m.incident.assistant, 1);
    // An offside of the scoring side still pending becomes the build-up.
    SetUp();
    // The scoring side's offside is still pending. It becomes the build-up directly and is not
    // logged as let go.
    pend_incident(&m, INCIDENT_OFFSIDE, 1, 8, 0, -1, 400.0f, 900.0f);
    m.ball.y = 1080.0f;
    open_goal_check(&m, 1);
    EXPECT_EQ(m.goal_check_buildup, INCIDENT_OFFSIDE);
    EXPECT_EQ(m.assessment_count, 0);
}
