// Goals booked with scorer, assist and minute; full time; the match camera.
#include "match_fixture.h"

#include <string.h>

#include "match/goals.h"
#include "match/kickoff.h"

// Every test starts in Play with the clock at 37.6. The goals booked below carry minute 38.
class Goals : public ::testing::Test
{
  protected:
    FallbackWorld w;
    PinnedMatchRandom random;
    void SetUp() override
    {
        setup_cpu_match(&g_match, &w.db, 5, 0);
        start_kick_off(&g_match);
        g_match.phase = PHASE_PLAY;
        g_match.clock = 37.6f;
    }
    // Writes the ball's touch history that score_goal reads: the last toucher, the previous
    // toucher with its timer, the deflected flag and the assist candidate.
    void touches(int32_t last_team, int32_t last_player, int32_t prev_team, int32_t prev_player,
                 float prev_timer, int32_t deflected, int32_t assist_team, int32_t assist_player)
    {
        BallState& b = g_match.ball;
        b.last_touch_team = last_team;
        b.last_touch_player = last_player;
        b.prev_toucher_team = prev_team;
        b.prev_toucher_player = prev_player;
        b.prev_toucher_timer = prev_timer;
        b.deflected = deflected;
        b.assist_team = assist_team;
        b.assist_player = assist_player;
    }
};

// Every case scores for the away side, team 1. The rows bracket the prev_timer rule. With the home
// defender as last toucher, a previous away toucher at 2.5 is credited and the goal is marked
// deflected, while at 1.5 it is an own goal. An assist naming the scorer himself is dropped, and
// when the home keeper's own team-mate was the previous toucher, nobody is credited.
TEST_F(Goals, ScorerAssistAndOwnGoals)
{
    struct Case
    {
        const char* what;
        int32_t last_team, last_player, prev_team, prev_player;
        float prev_timer;
        int32_t deflected, assist_team, assist_player;
        int32_t scorer; // -1 an own goal
        int32_t marked_deflected;
        int32_t assist; // -1 none
    } cases[] = {
        {"a shot by the scoring side", 1, 9, 1, 7, 4.0f, 0, 1, 7, 9, 0, 7},
        {"parried in by the keeper", 0, 0, 1, 10, 3.0f, 1, 1, 6, 10, 1, 6},
        {"deflected in by a defender soon after", 0, 4, 1, 8, 2.5f, 0, -1, -1, 8, 1, -1},
        {"played in by a defender later", 0, 4, 1, 8, 1.5f, 0, 1, 3, -1, 0, -1},
        {"the keeper's own fumble", 0, 0, 0, 5, 3.0f, 0, -1, -1, -1, 0, -1},
        {"an assist to the scorer himself", 1, 9, 1, 9, 4.0f, 0, 1, 9, 9, 0, -1},
        {"nobody touched it since the kick-off", -1, -1, -1, -1, 0.0f, 0, -1, -1, -1, 0, -1},
    };
    int logged = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TeamState& away = g_match.teams[1];
        int goals_before = away.goals;
        // Counts are read before each goal because the cases accumulate on one match, and each
        // check looks for exactly one more.
        int scorer_goals = c.scorer >= 0 ? away.players[c.scorer].goals : 0;
        int assists = c.assist >= 0 ? away.players[c.assist].assists : 0;
        // score_goal moves the match out of Play, so each case puts the phase back first.
        g_match.phase = PHASE_PLAY;
        touches(c.last_team, c.last_player, c.prev_team, c.prev_player, c.prev_timer, c.deflected,
                c.assist_team, c.assist_player);
        score_goal(&g_match, 1);
        // Asserted, so that goals[logged - 1] below is never read past the entries actually
        // logged.
        ASSERT_EQ(g_match.goal_count, ++logged);
        const GoalEntry& g = g_match.goals[logged - 1];
        EXPECT_EQ(away.goals, goals_before + 1);
        EXPECT_EQ(g.team, 1);
        EXPECT_EQ(g.minute, 38);
        EXPECT_EQ(g.deflected, c.marked_deflected);
        if (c.scorer >= 0)
        {
            EXPECT_EQ(g.own_goal, 0);
            EXPECT_STREQ(g.scorer, away.players[c.scorer].name);
            EXPECT_EQ(away.players[c.scorer].goals, scorer_goals + 1);
            EXPECT_STREQ(g_match.banner_sub, away.players[c.scorer].name);
        }
        else
        {
            EXPECT_EQ(g.own_goal, 1);
            EXPECT_STREQ(g.scorer, "OWN GOAL");
            EXPECT_STREQ(g_match.banner_sub, "OWN GOAL");
        }
        if (c.assist >= 0)
        {
            EXPECT_STREQ(g.assist, away.players[c.assist].name);
            EXPECT_EQ(away.players[c.assist].assists, assists + 1);
        }
        else
        {
            // With no assist, the entry's assist field is the empty string.
            EXPECT_STREQ(g.assist, "");
        }
    }
    // No slot of the home side was ever credited.
    for (int s = 0; s < 11; s++)
    {
        EXPECT_EQ(g_match.teams[0].players[s].goals, 0);
        EXPECT_EQ(g_match.teams[0].players[s].assists, 0);
    }
}

TEST_F(Goals, FirstGoalAfterAKickOffCreditsNoPhantomAssist)
{
    // reset_for_kick_off clears what the SetUp kick-off left. Only the last touch is then set, so
    // the previous-toucher and assist fields are exactly as the reset leaves them.
    reset_for_kick_off(&g_match, 0);
    g_match.phase = PHASE_PLAY;
    // The home striker runs through alone: his own first touch.
    g_match.ball.last_touch_team = 0;
    g_match.ball.last_touch_player = 9;
    score_goal(&g_match, 0);
    EXPECT_STREQ(g_match.goals[0].assist, "");
    EXPECT_EQ(g_match.teams[0].players[0].assists, 0);
}

TEST_F(Goals, CelebrationStatisticsAndKickOff)
{
    MatchRecord& m = g_match;
    m.teams[0].shots = 3;
    m.teams[0].shots_on_target = 1;
    // The ball sits at y 120, near the goal on y 92, and the home net is the one that flashes.
    // shots_on_target goes from 1 to 2 while shots stays at 3. Momentum moves to 0.42, the
    // celebration runs 1.75 s, and the kick-off goes to the side that conceded.
    m.ball.y = 120.0f;
    touches(0, 9, -1, -1, 0.0f, 0, -1, -1);
    score_goal(&m, 0);
    EXPECT_EQ(m.teams[0].shots_on_target, 2);
    EXPECT_EQ(m.teams[0].shots, 3);
    EXPECT_FLOAT_EQ(m.momentum, 0.42f);
    EXPECT_EQ(m.net_flash[0], 1.0f);
    EXPECT_EQ(m.net_flash[1], 0.0f);
    EXPECT_EQ(m.phase, PHASE_GOAL_CELEBRATION);
    EXPECT_EQ(m.phase_timer, 1.75f);
    EXPECT_EQ(m.kickoff_team, 1);
    EXPECT_STREQ(m.banner, "GOAL!");
    EXPECT_EQ(m.banner_timer, 1.7f);

    // A goal with every shot already on target counts one more shot.
    m.phase = PHASE_PLAY;
    // Here shots equals shots_on_target (2 and 2), so the goal raises both to 3, and momentum
    // comes back to 0.
    m.ball.y = 1060.0f;
    touches(1, 10, -1, -1, 0.0f, 0, -1, -1);
    m.teams[1].shots = 2;
    m.teams[1].shots_on_target = 2;
    score_goal(&m, 1);
    EXPECT_EQ(m.teams[1].shots, 3);
    EXPECT_EQ(m.teams[1].shots_on_target, 3);
    EXPECT_FLOAT_EQ(m.momentum, 0.0f);
    EXPECT_EQ(m.net_flash[1], 1.0f);

    // Without recorded frames the kick-off follows the celebration at once.
    int ticks = run_until_phase_changes(&m, 0.05f, 100);
    // At a 0.05 s step, the 1.75 s celebration takes 1.75 / 0.05 = 35 ticks. The clock keeps
    // running through it.
    EXPECT_NEAR(ticks, 35, 1);
    EXPECT_EQ(m.phase, PHASE_KICK_OFF_WAIT);
    EXPECT_EQ(m.kickoff_team, 0);
    EXPECT_GT(m.clock, 37.6f); // the clock ran on
}

TEST_F(Goals, CelebrationEndsInTheGoalReplay)
{
    MatchRecord& m = g_match;
    touches(1, 9, -1, -1, 0.0f, 0, -1, -1);
    score_goal(&m, 1);
    // The replay buffer holds 40 frames before the celebration. During it, 11 more are recorded,
    // giving a window of 51, and the key frame is 41, one past the frames held before. The replay
    // pauses on that frame and plays at 0.55.
    m.replay.held = 40;
    m.replay.write_index = 5;
    run_until_phase_changes(&m, 0.05f, 100);
    ASSERT_EQ(m.phase, PHASE_REPLAY);
    EXPECT_EQ(m.replay.kind, HIGHLIGHT_GOAL);
    // 40 frames held, and 11 more recorded while the celebration ran.
    EXPECT_EQ(m.replay.held, 51);
    EXPECT_EQ(m.replay.window_length, 51);
    EXPECT_EQ(m.replay.window_start, 61);
    EXPECT_EQ(m.replay.key_frame, 41);
    EXPECT_EQ(m.replay.key_paused, 1);
    EXPECT_EQ(m.replay.speed, 0.55f);

    // With the replays switched off the kick-off follows instead.
    m.phase = PHASE_PLAY;
    // With goal replays off, the kick-off follows even with 96 frames held.
    m.tv_goal_replays = 0;
    score_goal(&m, 1);
    m.replay.held = 96;
    run_until_phase_changes(&m, 0.05f, 100);
    EXPECT_EQ(m.phase, PHASE_KICK_OFF_WAIT);
    EXPECT_EQ(m.kickoff_team, 0);
}

TEST_F(Goals, ThirtyThirdGoalScoresButIsNotLogged)
{
    MatchRecord& m = g_match;
    // The goals alternate, with home scoring on even i, so home gets 17 and away 16. The log keeps
    // 32 entries, and the 33rd goal still counts in the team totals.
    for (int i = 0; i < 33; i++)
    {
        m.phase = PHASE_PLAY;
        touches(i & 1, 9, -1, -1, 0.0f, 0, -1, -1);
        score_goal(&m, i & 1);
    }
    EXPECT_EQ(m.goal_count, 32);
    EXPECT_EQ(m.teams[0].goals + m.teams[1].goals, 33);
    EXPECT_EQ(m.teams[0].goals, 17);
}

TEST_F(Goals, FullTimeTitlesAndCelebrations)
{
    // winner is -1 for a draw. The rows show each celebration level's post-match time: level 0
    // gives 2.4 s, 1 gives 3.2, 2 gives 4.2, 3 gives 5.6 and 4 gives 6.8. A 1-0 win for strength
    // 70 over 76 is a giant killing at level 2. Stage 1 makes a 1-0 emphatic. Stages 2 and 5 reach
    // levels 3 and 4. Penalties of 3-4 after 2-2 give the away side a shootout win, while 4-4
    // stays a draw.
    struct Case
    {
        int32_t home, away, home_pens, away_pens, stage, home_strength, away_strength;
        int32_t winner, celebration;
        float seconds;
        const char* title;
        const char* line;
    } cases[] = {
        {1, 1, 0, 0, 0, 80, 80, -1, 0, 2.4f, "FULL TIME - DRAW", "PLAYERS APPLAUD THE SUPPORTERS"},
        {2, 1, 0, 0, 0, 80, 80, 0, 1, 3.2f, "FULL TIME VICTORY", "%s SALUTE THE STANDS"},
        {0, 3, 0, 0, 0, 80, 80, 1, 2, 4.2f, "EMPHATIC WIN!", "%s CELEBRATE WITH FANS!"},
        {1, 0, 0, 0, 0, 70, 76, 0, 2, 4.2f, "GIANT KILLING!", "%s CELEBRATE WITH FANS!"},
        {1, 0, 0, 0, 1, 80, 80, 0, 2, 4.2f, "EMPHATIC WIN!", "%s CELEBRATE WITH FANS!"},
        {2, 2, 3, 4, 0, 80, 80, 1, 2, 4.2f, "SHOOTOUT HEROES!", "%s CELEBRATE WITH FANS!"},
        {2, 2, 4, 4, 0, 80, 80, -1, 0, 2.4f, "FULL TIME - DRAW", "PLAYERS APPLAUD THE SUPPORTERS"},
        {1, 0, 0, 0, 2, 80, 80, 0, 3, 5.6f, "CHAMPIONS!", "%s HOIST THE TROPHY!"},
        {0, 1, 0, 0, 5, 80, 80, 1, 4, 6.8f, "GRAND CHAMPIONS!", "%s LIFT THE GRAND CUP!"},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh match. Ball ownership, ball velocity and the substitution
        // queue are set so the checks can see end_match clear them.
        SetUp();
        MatchRecord& m = g_match;
        m.teams[0].goals = c.home;
        m.teams[1].goals = c.away;
        m.teams[0].shootout_goals = c.home_pens;
        m.teams[1].shootout_goals = c.away_pens;
        m.teams[0].strength = (uint8_t)c.home_strength;
        m.teams[1].strength = (uint8_t)c.away_strength;
        m.competition_stage = c.stage;
        m.ball.owner_team = 0;
        m.ball.owner_player = 4;
        m.ball.vx = 50.0f;
        m.teams[0].sub_queue_count = 2;
        end_match(&m, nullptr);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(m.phase, PHASE_POST_MATCH);
        EXPECT_EQ(m.winner, c.winner);
        EXPECT_EQ(m.celebration, c.celebration);
        EXPECT_EQ(m.post_match_timer, c.seconds);
        EXPECT_STREQ(m.post_match_title, c.title);
        char line[64];
        // The expected line is formatted with the winner's name, or with "" for a draw. The draw
        // format has no %s and so ignores it.
        snprintf(line, sizeof(line), c.line, c.winner >= 0 ? m.teams[c.winner].name : "");
        EXPECT_STREQ(m.post_match_line, line);
        EXPECT_EQ(m.ball.owner_team, -1);
        EXPECT_EQ(m.ball.owner_player, -1);
        EXPECT_EQ(m.ball.vx, 0.0f);
        EXPECT_EQ(m.teams[0].sub_queue_count, 0);
        if (c.winner >= 0)
        {
            const TeamState& won = m.teams[c.winner];
            const TeamState& lost = m.teams[1 - c.winner];
            // Winners stand on an arc of radius 38, or 48 at level 3 and up, around x 394, y 596,
            // with y scaled by 0.45. Slot 3 sits at angle 3/11 of pi. Losers stand in a row from x
            // 519 or 269 depending on the winner, with slot 6 expected at that start plus 28 and
            // at y 580.
            float r = c.celebration >= 3 ? 48.0f : 38.0f;
            EXPECT_NEAR(won.players[3].x, 394.0f + r * cosf(3.0f / 11.0f * 3.14159f), 1e-3f);
            EXPECT_NEAR(won.players[3].y, 596.0f + 0.45f * r * sinf(3.0f / 11.0f * 3.14159f),
                        1e-3f);
            EXPECT_EQ(won.players[3].facing_y, 1.0f);
            if (c.celebration >= 3)
            {
                // From level 3 the winners' keeper stands at y 574.
                EXPECT_EQ(won.players[0].y, 574.0f);
            }
            float x0 = c.winner == 0 ? 519.0f : 269.0f;
            EXPECT_EQ(lost.players[6].x, x0 + 14.0f * 2);
            EXPECT_EQ(lost.players[6].y, 562.0f + 18.0f);
            EXPECT_EQ(lost.players[6].facing_x, c.winner == 0 ? 1.0f : -1.0f);
        }
    }
}

TEST_F(Goals, RefereeModeEndsWithoutTheScene)
{
    // In referee mode, end_match goes straight to Finished with a plain full-time banner. winner
    // stays -1 even at 1-0.
    setup_referee_match(&g_match, &w.db, 0, 1, 0, 1, 0.9f, 5);
    g_match.teams[0].goals = 1;
    end_match(&g_match, nullptr);
    EXPECT_EQ(g_match.phase, PHASE_FINISHED);
    EXPECT_STREQ(g_match.banner, "FULL TIME");
    EXPECT_STREQ(g_match.banner_sub, "");
    EXPECT_EQ(g_match.banner_timer, 3.0f);
    EXPECT_EQ(g_match.winner, -1);
}

TEST_F(Goals, CameraStaysWithinTheWorld)
{
    MatchRecord& m = g_match;
    // The camera fuzz uses a fixed seed, so its 20000 random targets, leads and steps are the same
    // on every run.
    MatchRandomState seed = {12345u, 0};
    match_random_restore(&seed);
    for (int i = 0; i < 20000; i++)
    {
        // Targets anywhere, even beyond the world, with wild leads and steps.
        float tx = match_rand() * 1200.0f - 200.0f;
        float ty = match_rand() * 1600.0f - 200.0f;
        float lx = match_rand() * 400.0f - 200.0f;
        float dt = match_rand() * 0.05f;
        update_camera(&m, tx, ty, lx, -lx, i & 1, 5.2f, 5.6f, dt);
        ASSERT_GE(m.camera_x, 0.0f);
        ASSERT_LE(m.camera_x, 468.0f);
        ASSERT_GE(m.camera_y, 0.0f);
        ASSERT_LE(m.camera_y, 924.0f);
        ASSERT_LE(fabsf(m.camera_lead_x), 44.0f);
        ASSERT_LE(fabsf(m.camera_lead_y), 38.0f);
    }
    // Without a dead zone the spring settles with the target in the middle.
    for (int i = 0; i < 600; i++)
        update_camera(&m, 394.0f, 582.0f, 0.0f, 0.0f, 0, 3.2f, 3.2f, 0.02f);
    // The settled camera is the target minus 160 in x and 120 in y: 394 - 160 = 234 and 582 - 120
    // = 462.
    EXPECT_NEAR(m.camera_x, 234.0f, 0.5f);
    EXPECT_NEAR(m.camera_y, 462.0f, 0.5f);
    // At a corner of the world it rests against the bounds with no velocity left.
    for (int i = 0; i < 600; i++)
        update_camera(&m, 790.0f, 1170.0f, 44.0f, 38.0f, 1, 5.2f, 5.6f, 0.02f);
    // A target beyond the world's corner leaves the camera clamped at its maximum of 468 and 924,
    // with x velocity at zero.
    EXPECT_NEAR(m.camera_x, 468.0f, 0.01f);
    EXPECT_NEAR(m.camera_y, 924.0f, 0.01f);
    EXPECT_NEAR(m.camera_vx, 0.0f, 0.01f);
}
