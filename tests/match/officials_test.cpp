// The officials on the pitch: the computer referee's runs, the user's
// referee (speed, energy, pitch bounds, whistle), the ball off the referee,
// the line of sight, the positioning samples and the assistants.
#include "referee_fixture.h"

#include "match/match_setup.h"
#include "match/team_shape.h"

TEST(Officials, ResetKeepsAReliabilitySetBefore)
{
    MatchRecord& m = g_match;
    memset(&m, 0, sizeof(m));
    m.officials.heat = 77.0f;
    m.officials.flag_signals[1] = FLAG_CORNER;
    m.officials.flag_timers[1] = 2.0f;
    reset_officials(&m);
    EXPECT_FLOAT_EQ(m.officials.ref_x, 352.0f);
    EXPECT_FLOAT_EQ(m.officials.ref_y, 558.0f);
    EXPECT_FLOAT_EQ(m.officials.heat, 15.0f);
    EXPECT_FLOAT_EQ(m.officials.assistant1_x, 70.0f);
    EXPECT_FLOAT_EQ(m.officials.assistant2_y, 827.0f);
    EXPECT_EQ(m.officials.flag_signals[1], FLAG_NONE);
    EXPECT_FLOAT_EQ(m.officials.assistant_reliability, 0.85f);
    m.officials.assistant_reliability = 0.72f;
    reset_officials(&m);
    EXPECT_FLOAT_EQ(m.officials.assistant_reliability, 0.72f);
}

// The referee-mode and career set-up values survive the kick-off.
TEST(Officials, HeatAndEnergyOfTheSetUpReachTheKickOff)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_referee_match(&m, &w.db, 0, 1, 0, 2, 0.9f, 5);
    EXPECT_FLOAT_EQ(m.officials.heat, 18.0f);
    m.officials.heat = 33.0f; // as a career assignment sets it
    m.officials.ref_energy = 0.7f;
    int guard = 0;
    while (m.phase == PHASE_WALK_OUT && guard++ < 2000)
        kv_sim_update(&m, nullptr, nullptr, REF_DT);
    ASSERT_EQ(m.phase, PHASE_KICK_OFF_WAIT);
    EXPECT_FLOAT_EQ(m.officials.heat, 33.0f);
    EXPECT_NEAR(m.officials.ref_energy, 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(m.officials.assistant_reliability, 0.9f);
    EXPECT_FLOAT_EQ(m.officials.assistant1_x, 70.0f);
}

TEST(Officials, ComputerRefereeRunsDiagonallyOffTheBall)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_cpu_match(&m, &w.db, 5, 0);
    start_kick_off(&m);
    struct Case
    {
        float bx, by, tx, ty;
    } cases[] = {{500, 300, 432, 344}, {100, 1060, 168, 1016}, {700, 582, 632, 538}};
    for (const Case& c : cases)
    {
        m.phase = PHASE_PLAY;
        m.ball.x = c.bx;
        m.ball.y = c.by;
        for (int i = 0; i < 900; i++)
            update_officials(&m, nullptr, REF_DT);
        const OfficialsState& o = m.officials;
        EXPECT_NEAR(o.ref_x, c.tx, 6.0f) << c.bx << "," << c.by;
        EXPECT_NEAR(o.ref_y, c.ty, 6.0f) << c.bx << "," << c.by;
        // Close to the target he has stopped and his run blend has faded.
        EXPECT_NEAR(o.ref_vx, 0.0f, 1e-3f);
        EXPECT_NEAR(o.ref_vy, 0.0f, 1e-3f);
        EXPECT_LT(o.ref_run_blend, 0.01f);
    }
    // Far away he runs at up to 108 and gains at most 460 per second each tick.
    m.ball.x = 394.0f;
    m.ball.y = 1000.0f;
    m.officials.ref_vx = m.officials.ref_vy = 0.0f;
    update_officials(&m, nullptr, 0.01f);
    EXPECT_NEAR(m.officials.ref_vy, 4.6f, 1e-4f);
    for (int i = 0; i < 120; i++)
        update_officials(&m, nullptr, REF_DT);
    float s =
        sqrtf(m.officials.ref_vx * m.officials.ref_vx + m.officials.ref_vy * m.officials.ref_vy);
    EXPECT_NEAR(s, 108.0f, 0.5f);
}

// The officials move in every phase the tick gives them, the goal
// celebration and every restart among them, and their flags run out.
TEST(Officials, MoveAndSignalThroughEveryRestart)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    const int32_t phases[] = {PHASE_KICK_OFF_WAIT, PHASE_GOAL_CELEBRATION,  PHASE_THROW_IN,
                              PHASE_CORNER,        PHASE_GOAL_KICK,         PHASE_FREE_KICK,
                              PHASE_PENALTY,       PHASE_OFFSIDE_FREE_KICK, PHASE_INTERVAL};
    for (int32_t ph : phases)
    {
        setup_cpu_match(&m, &w.db, 5, 0);
        start_kick_off(&m);
        m.phase = ph;
        m.phase_timer = 5.0f;
        m.ball.x = 600.0f;
        m.ball.y = 900.0f;
        m.restart_x = m.ball.x; // a set piece holds the ball on its spot
        m.restart_y = m.ball.y;
        m.officials.ref_x = 200.0f;
        m.officials.ref_y = 300.0f;
        m.officials.assistant1_y = 120.0f;
        m.officials.assistant2_y = 1050.0f;
        m.officials.flag_signals[0] = FLAG_CORNER;
        m.officials.flag_timers[0] = 0.05f;
        m.officials.card_signal = 1;
        m.officials.card_signal_timer = 0.05f;
        kv_sim_update(&m, nullptr, nullptr, REF_DT);
        kv_sim_update(&m, nullptr, nullptr, REF_DT);
        kv_sim_update(&m, nullptr, nullptr, REF_DT);
        kv_sim_update(&m, nullptr, nullptr, REF_DT);
        const OfficialsState& o = m.officials;
        EXPECT_GT(o.ref_x, 200.0f) << "phase " << ph;
        EXPECT_GT(o.ref_y, 300.0f) << "phase " << ph;
        EXPECT_NE(o.assistant1_y, 120.0f) << "phase " << ph;
        EXPECT_NE(o.assistant2_y, 1050.0f) << "phase " << ph;
        EXPECT_EQ(o.flag_signals[0], FLAG_NONE) << "phase " << ph;
        EXPECT_EQ(o.card_signal, 0) << "phase " << ph;
    }
}

TEST(Officials, AssistantsFollowTheSecondLastDefenderOfTheirHalf)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_cpu_match(&m, &w.db, 5, 0);
    start_kick_off(&m);
    m.phase = PHASE_PLAY;
    // Home attacks toward y 92 in the first half: away defends the top goal.
    ASSERT_EQ(m.teams[0].attack_dir, -1);
    float top_line = offside_line_y(&m, 1);
    float bottom_line = offside_line_y(&m, 0);
    for (int i = 0; i < 600; i++)
        update_officials(&m, nullptr, REF_DT);
    EXPECT_NEAR(m.officials.assistant1_y, fminf(fmaxf(top_line, 102.0f), 582.0f), 0.5f);
    EXPECT_NEAR(m.officials.assistant2_y, fminf(fmaxf(bottom_line, 582.0f), 1062.0f), 0.5f);
    EXPECT_FLOAT_EQ(m.officials.assistant1_x, 70.0f);
    EXPECT_FLOAT_EQ(m.officials.assistant2_x, 718.0f);
}

TEST(UserReferee, SpeedEnergyAndPitchBounds)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_ref_match(&m, &w.db);
    open_play(&m);
    m.conditions.weather = WEATHER_CLEAR;
    PlayerInput in = no_input();
    in.x = 1.0f;
    in.sprint = 1;
    m.officials.ref_energy = 1.0f;
    update_officials(&m, &in, 0.5f); // 680 x 0.5 reaches the wanted speed at once
    EXPECT_NEAR(m.officials.ref_vx, 178.0f, 1e-3f);
    // Drain of a sprint: 0.125 a second in clear weather.
    EXPECT_NEAR(m.officials.ref_energy, 1.0f - 0.125f * 0.5f, 1e-5f);

    // Spent: sprint adds nothing at 0.08 or below.
    m.officials.ref_energy = 0.08f;
    m.officials.ref_vx = 0.0f;
    update_officials(&m, &in, 0.5f);
    EXPECT_NEAR(m.officials.ref_vx, 0.08f * 54.0f + 96.0f, 1e-3f);
    m.officials.ref_energy = 0.05f;
    for (int i = 0; i < 200; i++)
        update_officials(&m, &in, REF_DT);
    EXPECT_FLOAT_EQ(m.officials.ref_energy, 0.05f);
    EXPECT_FLOAT_EQ(m.officials.ref_x, 698.0f); // the right-hand limit

    in.x = -1.0f;
    in.y = -1.0f;
    for (int i = 0; i < 600; i++)
        update_officials(&m, &in, REF_DT);
    EXPECT_FLOAT_EQ(m.officials.ref_x, 90.0f);
    EXPECT_FLOAT_EQ(m.officials.ref_y, 100.0f);
    in.x = 1.0f;
    in.y = 1.0f;
    for (int i = 0; i < 900; i++)
        update_officials(&m, &in, REF_DT);
    EXPECT_FLOAT_EQ(m.officials.ref_y, 1064.0f);

    // Standing still he recovers, never above 1.
    in = no_input();
    m.officials.ref_energy = 0.5f;
    update_officials(&m, &in, 1.0f / 50.0f);
    EXPECT_NEAR(m.officials.ref_energy, 0.5f + 0.135f / 50.0f, 1e-6f);
    for (int i = 0; i < 900; i++)
        update_officials(&m, &in, REF_DT);
    EXPECT_FLOAT_EQ(m.officials.ref_energy, 1.0f);
}

TEST(UserReferee, HotAfternoonSprintDrainsFaster)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_ref_match(&m, &w.db);
    open_play(&m);
    m.conditions.weather = WEATHER_HOT;
    m.conditions.kickoff_hour = 15;
    PlayerInput in = no_input();
    in.y = 1.0f;
    in.sprint = 1;
    m.officials.ref_energy = 1.0f;
    update_officials(&m, &in, 0.05f);
    EXPECT_NEAR(m.officials.ref_energy, 1.0f - 1.38f * 0.125f * 0.05f, 1e-6f);
}

TEST(UserReferee, WhistleByPhase)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_ref_match(&m, &w.db);
    PlayerInput fire = no_input();
    fire.fire_pressed = 1;

    // The kick-off waits for him.
    ASSERT_EQ(m.phase, PHASE_KICK_OFF_WAIT);
    for (int i = 0; i < 300; i++)
        kv_sim_update(&m, nullptr, nullptr, REF_DT);
    EXPECT_EQ(m.phase, PHASE_KICK_OFF_WAIT);
    update_officials(&m, &fire, REF_DT);
    EXPECT_EQ(m.phase, PHASE_PLAY);
    EXPECT_EQ(m.restart_whistled, 1);
    EXPECT_FLOAT_EQ(m.officials.whistle_timer, 0.65f);

    // Dead-ball phases ignore the whistle, and he does not move in them.
    const int32_t deaf[] = {PHASE_INTERVAL, PHASE_GOAL_KICK, PHASE_CORNER, PHASE_THROW_IN};
    for (int32_t ph : deaf)
    {
        m.phase = ph;
        m.restart_whistled = 0;
        float x = m.officials.ref_x;
        PlayerInput run = fire;
        run.x = 1.0f;
        update_officials(&m, &run, REF_DT);
        EXPECT_EQ(m.phase, ph);
        EXPECT_EQ(m.restart_whistled, 0);
        EXPECT_FLOAT_EQ(m.officials.ref_x, x);
    }
    // An indirect free kick does not wait; a direct one does.
    m.phase = PHASE_FREE_KICK;
    m.free_kick.shot_on = 0;
    m.free_kick.stage = 0;
    update_officials(&m, &fire, REF_DT);
    EXPECT_EQ(m.restart_whistled, 0);
    m.free_kick.shot_on = 1;
    update_officials(&m, &fire, REF_DT);
    EXPECT_EQ(m.restart_whistled, 1);
    EXPECT_FLOAT_EQ(m.phase_timer, 0.28f);
    // A penalty waits at its first stage.
    m.phase = PHASE_PENALTY;
    m.restart_whistled = 0;
    m.penalty.stage = 1;
    update_officials(&m, &fire, REF_DT);
    EXPECT_EQ(m.restart_whistled, 0);
    m.penalty.stage = 0;
    update_officials(&m, &fire, REF_DT);
    EXPECT_EQ(m.restart_whistled, 1);
    EXPECT_FLOAT_EQ(m.phase_timer, 0.3f);

    // In play the whistle freezes the match on the decision panel.
    open_play(&m);
    m.incident.pending = 0;
    update_officials(&m, &fire, REF_DT);
    EXPECT_EQ(m.phase, PHASE_DECISION_FREEZE);
    EXPECT_EQ(m.incident.context, DECISION_INCIDENT);
    EXPECT_EQ(m.incident.selection, 0);
    EXPECT_STREQ(m.assistant_line, "AR: NO INFRINGEMENT SEEN");
}

TEST(UserReferee, LooseLowBallBouncesOffHim)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_ref_match(&m, &w.db);
    PlayerInput in = no_input();
    for (float z : {11.0f, 12.0f})
    {
        open_play(&m);
        m.ball.x = 398.0f;
        m.ball.y = 582.0f;
        m.ball.z = z;
        m.ball.vx = -100.0f;
        m.ball.vy = 0.0f;
        uint32_t rng = g_match_rng;
        update_officials(&m, &in, REF_DT);
        if (z < 12.0f)
        {
            EXPECT_NE(g_match_rng, rng);
            EXPECT_GT(m.ball.vx, 45.0f - 25.0f); // reversed: 45 plus up to +-25
        }
        else
        {
            EXPECT_EQ(g_match_rng, rng);
            EXPECT_FLOAT_EQ(m.ball.vx, -100.0f);
        }
    }
}

TEST(OfficialView, DistanceObstructionAndAngle)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_ref_match(&m, &w.db);
    open_play(&m);
    float d = 0.0f;
    // Referee at (394, 582); the ball still.
    EXPECT_EQ(official_view_class(&m, 394.0f, 582.0f - 230.0f, -1, -1, -1, -1, &d), VIEW_FAR);
    EXPECT_FLOAT_EQ(d, 230.0f);
    EXPECT_EQ(official_view_class(&m, 394.0f, 562.0f, -1, -1, -1, -1, nullptr), VIEW_BLOCKED);
    EXPECT_EQ(official_view_class(&m, 394.0f, 412.0f, -1, -1, -1, -1, nullptr), VIEW_OK);
    EXPECT_EQ(official_view_class(&m, 394.0f, 482.0f, -1, -1, -1, -1, nullptr), VIEW_OK);
    EXPECT_EQ(official_view_class(&m, 416.0f, 482.0f, -1, -1, -1, -1, nullptr), VIEW_TOP);

    // A player standing half-way on the sight line blocks, unless he is one
    // of the two named, on the ground, or near the referee's end of it.
    PlayerState* p = &m.teams[1].players[4];
    p->x = 397.0f;
    p->y = 532.0f;
    EXPECT_EQ(official_view_class(&m, 394.0f, 482.0f, -1, -1, -1, -1, nullptr), VIEW_BLOCKED);
    EXPECT_EQ(official_view_class(&m, 394.0f, 482.0f, 1, 4, -1, -1, nullptr), VIEW_OK);
    p->fallen_timer = 1.0f;
    EXPECT_EQ(official_view_class(&m, 394.0f, 482.0f, -1, -1, -1, -1, nullptr), VIEW_OK);
    p->fallen_timer = 0.0f;
    p->y = 572.0f; // t = 0.1
    EXPECT_EQ(official_view_class(&m, 394.0f, 482.0f, -1, -1, -1, -1, nullptr), VIEW_OK);
    p->x = 76.0f;

    // A moving ball: looking across its path is Top, along it Ok.
    m.ball.vx = 0.0f;
    m.ball.vy = 200.0f;
    EXPECT_EQ(official_view_class(&m, 394.0f, 482.0f, -1, -1, -1, -1, nullptr), VIEW_OK);
    m.ball.vx = 200.0f;
    m.ball.vy = 0.0f;
    EXPECT_EQ(official_view_class(&m, 394.0f, 482.0f, -1, -1, -1, -1, nullptr), VIEW_TOP);
}

TEST(UserReferee, PositioningSamplesEveryEightyFiveHundredths)
{
    FallbackWorld w;
    MatchRecord& m = g_match;
    setup_ref_match(&m, &w.db);
    open_play(&m);
    m.ball.x = 420.0f; // 162 away, Ok
    m.ball.y = 420.0f;
    PlayerInput in = no_input();
    m.samples_total = m.samples_ok = m.samples_top = 0;
    m.sample_clock = 0.0f;
    for (int i = 0; i < 100; i++) // 2 s at 0.02
        update_officials(&m, &in, 0.02f);
    EXPECT_EQ(m.samples_total, 2);
    EXPECT_EQ(m.samples_ok, 2);
    EXPECT_EQ(m.current_view, VIEW_OK);
    // None while a ball out waits for the whistle.
    pend_incident(&m, INCIDENT_THROW_IN, -1, -1, 0, -1, 80.0f, 420.0f);
    for (int i = 0; i < 100; i++)
        update_officials(&m, &in, 0.02f);
    EXPECT_EQ(m.samples_total, 2);
}
