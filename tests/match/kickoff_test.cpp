// Walk-out and kick-off staging.
#include "match_fixture.h"

#include "match/kickoff.h"

// One 60 Hz frame. The walk-out test steps by it, so its times come out as whole counts of ticks,
// and each check allows two frames of slack.
static const float DT = 1.0f / 60.0f;

// A five-minute match without extra time starts in the walk-out. The 8.5 s total is the time the
// loops below must add up to, from the tunnel positions checked here to the kick-off wait.
TEST(WalkOut, StagedFromTheTunnelToTheKickOff)
{
    FallbackWorld w;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    ASSERT_EQ(m.phase, PHASE_WALK_OUT);
    EXPECT_EQ(m.walkout_total, 8.5f);
    EXPECT_EQ(m.walkout_stage, 0);
    EXPECT_EQ(m.camera_x, 34.0f);
    EXPECT_EQ(m.camera_y, 448.0f);
    EXPECT_EQ(m.ball.z, 5.0f);
    EXPECT_EQ(m.teams[0].players[4].x, 51.0f);
    EXPECT_EQ(m.teams[0].players[4].y, 575.0f);
    EXPECT_EQ(m.teams[1].players[5].x, 48.0f);
    EXPECT_EQ(m.teams[1].players[5].y, 589.0f);
    EXPECT_EQ(m.officials.ref_x, 66.0f);

    // Stage 1 from 3.4 s, the captains at the referee, the cheer at 4.75 s.
    float t = 0.0f;
    // 5.9 s of frames passes both the 3.4 s start of stage 1 and the 4.75 s cheer. On every frame
    // the phase must stay walk-out and camera_x must stay within 0 to 468.
    while (t < 5.9f)
    {
        kv_sim_update(&m, nullptr, nullptr, DT);
        t += DT;
        ASSERT_EQ(m.phase, PHASE_WALK_OUT);
        ASSERT_GE(m.camera_x, 0.0f);
        ASSERT_LE(m.camera_x, 468.0f);
    }
    EXPECT_EQ(m.walkout_stage, 1);
    EXPECT_EQ(m.walkout_cheered, 1);
    EXPECT_NEAR(m.teams[0].players[1].x, 380.0f, 0.01f);
    EXPECT_NEAR(m.teams[0].players[1].y, 570.0f, 0.01f);
    EXPECT_NEAR(m.teams[1].players[1].x, 408.0f, 0.01f);
    EXPECT_NEAR(m.officials.ref_x, 394.0f, 0.01f);
    EXPECT_NEAR(m.officials.ref_y, 566.0f, 0.01f);
    EXPECT_NEAR(m.teams[0].players[7].y, 552.0f, 0.01f);

    // Then the players take their positions and the kick-off is staged.
    int ticks = run_until_phase_changes(&m, DT, 400);
    // t carries the 5.9 s already run, so the ticks counted here must bring the whole walk-out to
    // 8.5 s. The cap of 400 ticks is about 6.7 s.
    t += ticks * DT;
    EXPECT_NEAR(t, 8.5f, 2 * DT);
    ASSERT_EQ(m.phase, PHASE_KICK_OFF_WAIT);
    EXPECT_EQ(m.kickoff_team, 0);
    // This wait is 1.05 s, and the next run measures it. reset_for_kick_off, tested below, sets
    // 1.35 s instead.
    EXPECT_FLOAT_EQ(m.phase_timer, 1.05f);
    EXPECT_STREQ(m.banner, "KICK OFF");
    EXPECT_STREQ(m.banner_sub, m.teams[0].name);
    EXPECT_EQ(m.banner_timer, 1.25f);
    EXPECT_EQ(m.camera_x, 234.0f);
    EXPECT_EQ(m.camera_y, 462.0f);

    // The kick-off whistle 1.05 s later.
    ticks = run_until_phase_changes(&m, DT, 200);
    EXPECT_NEAR(ticks * DT, 1.05f, 2 * DT);
    EXPECT_EQ(m.phase, PHASE_PLAY);
    EXPECT_EQ(m.clock, 0.0f) << "the clock stands while the first kick-off waits";
}

// Each side in turn is reset to kick off. Its controlled player stands at x 391, at y 587 or 577
// depending on the side, and the ball stands on the spot at 394, 582.
TEST(KickOff, SpotsAndKickers)
{
    FallbackWorld w;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    start_kick_off(&m);
    ASSERT_EQ(m.phase, PHASE_KICK_OFF_WAIT);
    for (int kicking = 0; kicking < 2; kicking++)
    {
        reset_for_kick_off(&m, kicking);
        EXPECT_EQ(m.phase_timer, 1.35f);
        EXPECT_EQ(m.kickoff_team, kicking);
        const TeamState& k = m.teams[kicking];
        const PlayerState& kicker = k.players[k.controlled];
        EXPECT_EQ(kicker.x, 391.0f);
        EXPECT_EQ(kicker.y, kicking == 0 ? 587.0f : 577.0f);
        // Everyone but the kicker must stand at least 20 from the halfway line at y 582. He must
        // be in his own half, which is below it exactly when his side attacks toward negative y.
        // He must face his attack direction and be idle.
        for (int t = 0; t < 2; t++)
            for (int s = 0; s < 11; s++)
            {
                const PlayerState& p = m.teams[t].players[s];
                if (t == kicking && s == k.controlled)
                    continue;
                EXPECT_GE(fabsf(p.y - 582.0f), 20.0f) << t << " " << s;
                // Each in his own half.
                EXPECT_EQ(p.y > 582.0f, m.teams[t].attack_dir < 0);
                EXPECT_EQ(p.facing_y, (float)m.teams[t].attack_dir);
                EXPECT_EQ(p.anim, ANIM_IDLE);
            }
        EXPECT_EQ(m.officials.ref_x, 352.0f);
        EXPECT_EQ(m.officials.ref_y, 562.0f);
        EXPECT_EQ(m.ball.x, 394.0f);
        EXPECT_EQ(m.ball.y, 582.0f);
        EXPECT_EQ(m.ball.z, 0.0f);
    }
}

// Round 0 checks the record straight after setup. Round 1 checks it after a reset_for_kick_off
// that follows fields dirtied by hand.
TEST(KickOff, NobodyHasTouchedTheBall)
{
    FallbackWorld w;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    for (int round = 0; round < 2; round++)
    {
        const BallState& b = m.ball;
        EXPECT_EQ(b.owner_team, -1);
        EXPECT_EQ(b.owner_player, -1);
        EXPECT_EQ(b.last_touch_team, -1);
        EXPECT_EQ(b.last_touch_player, -1);
        EXPECT_EQ(b.prev_toucher_team, -1);
        EXPECT_EQ(b.prev_toucher_player, -1);
        EXPECT_EQ(b.assist_team, -1);
        EXPECT_EQ(b.assist_player, -1);
        EXPECT_EQ(b.aftertouch_team, -1);
        EXPECT_EQ(m.offside.passing_team, -1);
        EXPECT_EQ(m.pass.team, -1);
        EXPECT_EQ(m.pass.receiver, -1);
        // The same after a kick-off reset that follows play.
        m.ball.assist_team = 0;
        m.ball.assist_player = 0;
        m.offside.passing_team = 0;
        reset_for_kick_off(&m, 1);
    }
}

TEST(KickOff, SkippedWalkOutAndStartOutsideWalkOut)
{
    FallbackWorld w;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    // One 0.05 s update is still inside the walk-out. start_kick_off must then end it early,
    // clearing walkout_left and placing the home kicker at x 391.
    kv_sim_update(&m, nullptr, nullptr, 0.05f);
    start_kick_off(&m); // the shell cuts the walk-out short
    EXPECT_EQ(m.phase, PHASE_KICK_OFF_WAIT);
    EXPECT_EQ(m.kickoff_team, 0);
    EXPECT_EQ(m.walkout_left, 0.0f);
    EXPECT_EQ(m.officials.heat, 15.0f);
    const TeamState& h = m.teams[0];
    EXPECT_EQ(h.players[h.controlled].x, 391.0f);

    // A second start_kick_off outside the walk-out must leave the record byte for byte as it was.
    MatchRecord before = m;
    start_kick_off(&m);
    EXPECT_EQ(memcmp(&before, &m, sizeof(m)), 0);
}

TEST(KickOff, RefereeModeBanner)
{
    FallbackWorld w;
    // The 0.9 argument is read back as assistant_reliability below.
    setup_referee_match(&g_match, &w.db, 0, 1, 0, 1, 0.9f, 5);
    start_kick_off(&g_match);
    EXPECT_STREQ(g_match.banner, "YOU ARE REFEREE!");
    EXPECT_STREQ(g_match.banner_sub, "FIRE:WHISTLE  P:PLAY ON");
    EXPECT_EQ(g_match.banner_timer, 1.8f);
    EXPECT_FLOAT_EQ(g_match.officials.assistant_reliability, 0.9f);
    // The kick-off waits for the user's whistle.
    for (int i = 0; i < 200; i++)
        kv_sim_update(&g_match, nullptr, nullptr, 0.05f);
    // 200 updates of 0.05 s make 10 s, far past any kick-off wait. The phase still holds with its
    // timer at 0, because only the user's whistle ends it.
    EXPECT_EQ(g_match.phase, PHASE_KICK_OFF_WAIT);
    EXPECT_EQ(g_match.phase_timer, 0.0f);
}
