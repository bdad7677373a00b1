// The officials' headset: the lines of a raised incident and their split
// calls, lines that stay until the decision, the chat between incidents with
// its prompts to whistle, and the VAR review.
#include "referee_fixture.h"

#include <string>

namespace
{
struct Headset : ::testing::Test
{
    FallbackWorld w;
    PinnedMatchRandom random; // the noise table below is filled by hand
    MatchRecord& m = g_match;
    std::string home, away;
    void SetUp() override
    {
        setup_ref_match(&m, &w.db);
        open_play(&m);
        m.officials.heat = 30.0f;
        m.clock = 20.0f;
        home = m.teams[0].code;
        away = m.teams[1].code;
    }
    // Every noise draw reads this byte.
    static void fill_noise(uint8_t v)
    {
        memset(g_ai_noise, v, sizeof(g_ai_noise));
    }
};

struct LineCase
{
    int32_t kind, off_team, vic_team, var_eligible;
    uint8_t noise; // 0: every draw 0; 128: 0.5; 255: 0.996
    const char *a, *f, *v;
    int32_t advised, split;
};
} // namespace

TEST_F(Headset, IncidentLinesByKindAndDraw)
{
    // Codes: H home, A away; the lines are filled in below.
    const LineCase cases[] = {
        {2, 1, 0, 0, 128, "AR: FOUL BY A", "4TH: CARELESS FOUL - NO CARD",
         "VAR: NON-VAR (MINOR FOUL)", 0, 0},
        {2, 1, 0, 1, 255, "AR: SHOULDER TO SHOULDER", "4TH: LATE - MAYBE YELLOW",
         "VAR: BOX CONTACT - REVIEW [V]", 1, 0},
        {2, 1, 0, 0, 77, "AR: LATE TRIP BY A - FOUL!", "4TH: SHOULDER BARGE - PLAY ON!",
         "VAR: OUTSIDE PROTOCOL - YOUR CALL", 0, 1},
        {3, 0, 1, 1, 0, "AR: RECKLESS H - YELLOW CARD!", "4TH: FOUL ONLY - NO CARD!",
         "VAR: SPLIT PEN/CARD - CHECK [V]", 1, 1},
        {1, 0, 1, 0, 255, "AR: HARD CHALLENGE!", "4TH: RECKLESS FOLLOW-THROUGH?",
         "VAR: NON-VAR MIDFIELD TACKLE", 0, 0},
        {4, 1, 0, 0, 0, "AR: DANGEROUS! RED CARD A!", "4TH: HARSH RED - YELLOW ONLY!",
         "VAR: ORANGE/RED - CHECK CAM [V]", 1, 1},
        {5, 0, 1, 1, 128, "AR: NO CONTACT! DIVE?", "4TH: SIMULATION? CHECK H",
         "VAR: BOX INCIDENT - REVIEW [V]", 1, 0},
        {6, 0, 1, 0, 255, "AR1: TIGHT - LOOKED LEVEL", "4TH: CLOSE CALL - CHECK AR/VAR",
         "VAR: VERY TIGHT - CHECK LINE [V]", 1, 0},
        {7, 0, 1, 0, 0, "AR1: LEVEL! PLAY ON!", "4TH: LOOKED OFF TO ME - CHECK!",
         "VAR: RAZOR-THIN - CHECK CAM [V]", 1, 1},
        // Ball out: splits below 0.3 only; the assistant names the right team on r1 < 0.5.
        {8, -1, 1, 0, 77, "AR1: THROW TO A", "4TH: LAST TOUCH H", "VAR: NON-VAR (THROW-IN)", 0, 0},
        {8, -1, 1, 0, 0, "AR1: THROW TO A!", "4TH: NO! THROW TO H!", "VAR: NON-VAR - YOUR CALL!", 0,
         1},
        // A clean goal clears the split it drew.
        {10, 0, 1, 1, 0, "AR1: CLEAN GOAL H - GOOD!", "4TH: BALL IN NET - BLOW [SPC]!",
         "VAR: GOAL CHECK COMPLETE - OK", 0, 0},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " noise " << (int)c.noise);
        SetUp();
        pend_incident(&m, c.kind, c.off_team, 5, c.vic_team, 7, 300.0f, 300.0f);
        m.incident.var_eligible = c.var_eligible;
        m.incident.assistant_call = c.vic_team;
        fill_noise(c.noise);
        uint8_t cursor = g_ai_noise_cursor;
        float heat = m.officials.heat;
        compose_officials_lines(&m);
        auto fill = [&](const char* t)
        {
            std::string s;
            for (const char* p = t; *p; p++)
            {
                bool word_end = !p[1] || p[1] == ' ' || p[1] == '!' || p[1] == ')';
                bool word_start = p == t || p[-1] == ' ';
                if (word_start && word_end && *p == 'H')
                    s += home;
                else if (word_start && word_end && *p == 'A')
                    s += away;
                else
                    s += *p;
            }
            return s;
        };
        EXPECT_EQ(std::string(m.assistant_line), fill(c.a));
        EXPECT_EQ(std::string(m.fourth_line), fill(c.f));
        EXPECT_EQ(std::string(m.var_line), fill(c.v));
        EXPECT_EQ(m.var_advised, c.advised);
        EXPECT_EQ(m.incident.split_call, c.split);
        EXPECT_EQ(m.split_call_copy, c.split);
        EXPECT_EQ((uint8_t)(g_ai_noise_cursor - cursor), 4);
        // A split drawn (noise 0) always costs 4 heat, even when a clean goal clears it.
        bool drawn = c.noise == 0 || (c.noise == 77 && c.kind < 8);
        EXPECT_FLOAT_EQ(m.officials.heat, heat + (drawn ? 4.0f : 0.0f));
    }
}

TEST_F(Headset, SplitThrowInMovesTheAssistantsCall)
{
    pend_incident(&m, INCIDENT_THROW_IN, -1, -1, 1, -1, 88.0f, 700.0f);
    m.incident.assistant_call = 1;
    m.officials.flag_signals[1] = FLAG_THROW_AWAY;
    m.officials.flag_timers[1] = 3.5f;
    fill_noise(200); // r1 0.78: the split names the wrong team
    g_ai_noise[((89 * 8 + (int)(31.0f * m.clock) + 67) ^ (g_ai_noise_cursor + 4)) & 255] = 0;
    compose_officials_lines(&m);
    ASSERT_EQ(m.incident.split_call, 1);
    EXPECT_EQ(m.incident.assistant_call, 0);
    EXPECT_EQ(m.officials.flag_signals[1], FLAG_THROW_HOME);
    EXPECT_EQ(std::string(m.assistant_line), "AR2: THROW TO " + home + "!");
    // The panel opens on the assistant's call; the grading still asks for the victim.
    PlayerInput fire = no_input();
    fire.fire_pressed = 1;
    update_officials(&m, &fire, REF_DT);
    EXPECT_EQ(m.incident.context, DECISION_BALL_OUT);
    EXPECT_EQ(m.incident.selection, 0);
    ASSERT_EQ(grade_decision(&m, 0, 0), 1);
    EXPECT_STREQ(m.assessment[0].text, "WRONG THROW-IN TEAM");
}

// The whistle and the review keep the lines, the split and the heat of the
// incident as it was raised.
TEST_F(Headset, LinesStayFromRaiseToDecision)
{
    for (int32_t kind : {INCIDENT_RECKLESS_FOUL, INCIDENT_THROW_IN, INCIDENT_GOAL})
    {
        SCOPED_TRACE(kind);
        SetUp();
        pend_incident(&m, kind, 0, 5, 1, 7, 300.0f, 300.0f);
        m.incident.assistant_call = 1;
        fill_noise(255); // no split
        compose_officials_lines(&m);
        std::string a = m.assistant_line, f = m.fourth_line, v = m.var_line;
        float heat = m.officials.heat;
        uint8_t cursor = g_ai_noise_cursor;
        fill_noise(0); // a second draw would split now

        PlayerInput fire = no_input();
        fire.fire_pressed = 1;
        update_officials(&m, &fire, REF_DT);
        ASSERT_EQ(m.phase, PHASE_DECISION_FREEZE);
        m.replay.held = 40;
        ASSERT_EQ(open_var_review(&m), 1);
        EXPECT_EQ(std::string(m.assistant_line), a);
        EXPECT_EQ(std::string(m.fourth_line), f);
        EXPECT_EQ(std::string(m.var_line), v);
        EXPECT_EQ(m.incident.split_call, 0);
        EXPECT_EQ(m.incident.assistant_call, 1);
        EXPECT_EQ(g_ai_noise_cursor, cursor);
        EXPECT_FLOAT_EQ(m.officials.heat, heat);
    }
    // Straight from play the review keeps them too.
    SetUp();
    pend_incident(&m, INCIDENT_OFFSIDE, 0, 10, 1, -1, 300.0f, 300.0f);
    fill_noise(255);
    compose_officials_lines(&m);
    std::string a = m.assistant_line;
    fill_noise(0);
    m.replay.held = 40;
    ASSERT_EQ(open_var_review(&m), 1);
    EXPECT_EQ(std::string(m.assistant_line), a);
    EXPECT_EQ(m.incident.selection, 3);
}

TEST_F(Headset, NoIncidentLines)
{
    compose_officials_lines(&m);
    EXPECT_STREQ(m.assistant_line, "AR: NO INFRINGEMENT SEEN");
    EXPECT_STREQ(m.fourth_line, "4TH: LOOKED CLEAN - PLAY ON");
    EXPECT_STREQ(m.var_line, "VAR: CHECK COMPLETE (CLEAR)");
    m.board_stage = 2;
    compose_officials_lines(&m);
    EXPECT_STREQ(m.fourth_line, "4TH: TIME UP! BLOW HALF TIME!");
    EXPECT_STREQ(m.var_line, "VAR: NO PENDING CHECKS");
}

TEST_F(Headset, ChatBetweenIncidents)
{
    // In the box.
    m.ball.x = 394.0f;
    m.ball.y = 200.0f;
    m.comms_timer = 0.0f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_STREQ(m.var_line, "VAR: LIVE PENALTY BOX WATCH");
    EXPECT_FLOAT_EQ(m.comms_timer, 0.45f);
    // The lines stand until the timer runs out.
    m.ball.y = 500.0f;
    tick_officials_comms(&m, 0.2f);
    EXPECT_STREQ(m.var_line, "VAR: LIVE PENALTY BOX WATCH");
    tick_officials_comms(&m, 0.3f);
    EXPECT_STREQ(m.var_line, "VAR: ALL ANGLES CLEAR [V:CAM]");

    // The board: time up, then over time, two added minutes in the first half.
    m.added_minutes = 2;
    m.board_stage = 2;
    m.clock = 48.9f;
    m.comms_timer = 0.0f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_STREQ(m.fourth_line, "4TH: TIME UP! BLOW HT [SPC]!");
    m.clock = 49.0f;
    m.comms_timer = 0.0f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_STREQ(m.fourth_line, "4TH: OVER TIME! BLOW HT [SPC]!");
    m.board_stage = 1;
    m.comms_timer = 0.0f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_STREQ(m.fourth_line, "4TH: BOARD +2 MIN ADDED TIME");

    // The phases of the dead ball.
    m.phase = PHASE_KICK_OFF_WAIT;
    m.clock = 0.0f;
    m.kickoff_team = 0;
    m.comms_timer = 0.0f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_EQ(std::string(m.fourth_line), "4TH: " + home + " KO SET - BLOW [SPC]!");
    m.phase = PHASE_CORNER;
    m.restart_team = 1;
    m.ball.y = 1060.0f;
    m.comms_timer = 0.0f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_EQ(std::string(m.assistant_line), "AR2: " + away + " RESTART SPOT OK");
    m.phase = PHASE_GOAL_CELEBRATION;
    m.comms_timer = 0.0f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_STREQ(m.fourth_line, "4TH: GOAL LOGGED - TO CENTER");
    m.phase = PHASE_PENALTY;
    m.restart_whistled = 0;
    m.comms_timer = 0.0f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_STREQ(m.fourth_line, "4TH: BOX CLEAR - BLOW PEN [SPC]");

    // Nothing outside referee mode.
    m.referee_mode = 0;
    m.comms_timer = 0.0f;
    m.phase = PHASE_PLAY;
    tick_officials_comms(&m, REF_DT);
    EXPECT_STREQ(m.fourth_line, "4TH: BOX CLEAR - BLOW PEN [SPC]");
}

TEST_F(Headset, PromptsToWhistleADeadBall)
{
    pend_incident(&m, INCIDENT_THROW_IN, -1, -1, 0, -1, 88.0f, 400.0f);
    compose_officials_lines(&m);
    std::string f = m.fourth_line;
    m.officials.flag_timers[0] = 0.5f;
    m.line_call_wait = 3.4f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_FLOAT_EQ(m.officials.flag_timers[0], 1.6f);
    EXPECT_EQ(std::string(m.fourth_line), f);
    m.line_call_wait = 3.6f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_STREQ(m.fourth_line, "4TH: BALL OUT! BLOW WHISTLE [SPC]");

    pend_incident(&m, INCIDENT_GOAL, 0, 9, 1, -1, 394.0f, 82.0f);
    m.goal_check_buildup = 0;
    m.line_call_wait = 3.6f;
    tick_officials_comms(&m, REF_DT);
    EXPECT_STREQ(m.fourth_line, "4TH: CONFIRM GOAL - BLOW [SPC]!");
    m.goal_check_buildup = INCIDENT_OFFSIDE;
    m.fourth_line[0] = 0;
    tick_officials_comms(&m, REF_DT);
    EXPECT_STREQ(m.fourth_line, "");
}

TEST_F(Headset, VarReviewWindowAndCount)
{
    static MatchRecord before;
    m.replay.held = 5;
    memcpy(&before, &m, sizeof(m));
    EXPECT_EQ(open_var_review(&m), 0);
    EXPECT_EQ(memcmp(&before, &m, sizeof(m)), 0);

    m.replay.held = 80;
    m.replay.write_index = 20;
    m.incident.pending = 0;
    float heat = m.officials.heat;
    ASSERT_EQ(open_var_review(&m), 1);
    EXPECT_EQ(m.phase, PHASE_VAR_REVIEW);
    EXPECT_EQ(m.replay.window_length, 72);
    EXPECT_EQ(m.replay.key_frame, 60);
    EXPECT_FLOAT_EQ(m.replay.playhead, 36.0f);
    EXPECT_EQ(m.replay.window_start, (20 - 72 + 96) % 96);
    EXPECT_EQ(m.var_reviews, 1);
    EXPECT_FLOAT_EQ(m.officials.heat, heat + 6.0f);
    EXPECT_FLOAT_EQ(m.officials.whistle_timer, 0.6f);

    // The review loops, then the user goes back to the panel and decides.
    for (int i = 0; i < 60 * 8; i++)
        kv_sim_update(&m, nullptr, nullptr, REF_DT);
    EXPECT_EQ(m.phase, PHASE_VAR_REVIEW);
    EXPECT_LT(m.replay.playhead, 71.0f);
    m.phase = PHASE_DECISION_FREEZE;
    ASSERT_EQ(open_var_review(&m), 1); // the same incident counts once
    EXPECT_EQ(m.var_reviews, 1);
    m.phase = PHASE_DECISION_FREEZE;
    ASSERT_EQ(grade_decision(&m, 0, 0), 1);
    EXPECT_EQ(m.phase, PHASE_PLAY);
    EXPECT_EQ(m.var_used, 0);

    // A short ring: key at the middle, from the start.
    m.replay.held = 10;
    ASSERT_EQ(open_var_review(&m), 1);
    EXPECT_EQ(m.replay.window_length, 10);
    EXPECT_EQ(m.replay.key_frame, 5);
    EXPECT_FLOAT_EQ(m.replay.playhead, 0.0f);
    EXPECT_EQ(m.var_reviews, 2);
    // Not outside play and the panel.
    m.phase = PHASE_CORNER;
    EXPECT_EQ(open_var_review(&m), 0);

    // An offside: the window reaches back to the pass, the playhead just before it.
    open_play(&m);
    pend_incident(&m, INCIDENT_OFFSIDE, 0, 10, 1, -1, 400.0f, 300.0f);
    m.replay.held = 60;
    m.replay.recorded = 500;
    m.saved_offside_frames = 490; // the pass 10 frames ago
    ASSERT_EQ(open_var_review(&m), 1);
    EXPECT_EQ(m.replay.window_length, 48);
    EXPECT_EQ(m.replay.key_frame, 37);
    EXPECT_FLOAT_EQ(m.replay.playhead, 32.0f);
    EXPECT_EQ(m.incident.selection, 3);
}
