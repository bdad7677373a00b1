// The live ball in small staged situations: flight, bounce and roll by
// weather, curl and topspin, the trail, the carried ball, winning and
// shielding it, team-mates standing on it, and the goalkeeper's handling.
#include "laws_fixture.h"

static const float DT = 0.05f;

TEST(LiveBall, FlightBounceAndRollByWeather)
{
    struct Case
    {
        int32_t weather;
        float roll_drag;
        float restitution;
    } cases[] = {{WEATHER_CLEAR, 0.92f, 0.58f},
                 {WEATHER_RAINY, 0.66f, 0.5f},
                 {WEATHER_SNOWY, 1.52f, 0.4f},
                 {WEATHER_HOT, 0.86f, 0.66f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weather);
        StagedMatch s(c.weather);
        // Rolling on the grass.
        s.ball(300, 500, 0, 200, 0, 0);
        update_live_ball(s.m, DT);
        EXPECT_FLOAT_EQ(s.m->ball.vx, 200.0f * expf(-c.roll_drag * DT));
        EXPECT_FLOAT_EQ(s.m->ball.x, 300.0f + s.m->ball.vx * DT);
        EXPECT_EQ(s.m->ball.z, 0.0f);
        EXPECT_EQ(s.m->ball.vz, 0.0f);
        // In the air the drag is the same in every weather.
        s.ball(300, 500, 20, 200, 0, 0);
        update_live_ball(s.m, DT);
        EXPECT_FLOAT_EQ(s.m->ball.vx, 200.0f * expf(-0.2f * DT));
        EXPECT_FLOAT_EQ(s.m->ball.vz, -BALL_GRAVITY * DT);
        // A bounce keeps the weather's share of the fall speed.
        s.ball(300, 500, 0.5f, 0, 0, -100);
        update_live_ball(s.m, DT);
        EXPECT_EQ(s.m->ball.z, 0.0f);
        EXPECT_FLOAT_EQ(s.m->ball.vz, (100.0f + BALL_GRAVITY * DT) * c.restitution);
    }

    StagedMatch s;
    s.ball(300, 500, 0, 5.5f, 0, 0); // slower than 6 on the grass: dead
    update_live_ball(s.m, DT);
    EXPECT_EQ(s.m->ball.vx, 0.0f);
    EXPECT_EQ(s.m->ball.x, 300.0f);
    s.ball(300, 500, 0, 6.5f, 0, 0);
    update_live_ball(s.m, DT);
    EXPECT_GT(s.m->ball.vx, 0.0f);
    s.ball(300, 500, 0.1f, 0, 0, -5); // too soft to rebound
    update_live_ball(s.m, DT);
    EXPECT_EQ(s.m->ball.vz, 0.0f);
    EXPECT_EQ(s.m->ball.z, 0.0f);
}

TEST(LiveBall, CurlTopspinAndTheTrail)
{
    StagedMatch s;
    // Positive spin turns the path toward (-vy, vx).
    s.ball(394, 600, 20, 0, -200, 0);
    s.m->ball.spin = 100.0f;
    update_live_ball(s.m, DT);
    EXPECT_GT(s.m->ball.vx, 0.0f);
    EXPECT_FLOAT_EQ(s.m->ball.spin, 100.0f * expf(-1.2f * DT));

    // Topspin carries the bounce on, backspin holds it.
    float after[2];
    float dips[2] = {40.0f, -5.0f};
    for (int i = 0; i < 2; i++)
    {
        s.ball(300, 500, 0.5f, 200, 0, -100);
        s.m->ball.dip = dips[i];
        s.m->ball.spin = 0.0f;
        update_live_ball(s.m, DT);
        after[i] = s.m->ball.vx;
    }
    EXPECT_GT(after[0], 200.0f * expf(-0.92f * DT));
    EXPECT_LT(after[1], 200.0f * expf(-0.92f * DT));

    // A fast ball writes the trail, a slow one empties it; a shot keeps it
    // recording until it is slower than 95.
    s.m->trail.trail_count = 0;
    s.m->trail.trail_index = 0;
    for (int i = 0; i < 8; i++)
    {
        s.ball(300, 500, 30, 300, 0, 0);
        update_live_ball(s.m, DT);
    }
    EXPECT_EQ(s.m->trail.trail_count, 6);
    EXPECT_EQ(s.m->trail.trail_index, 2);
    s.ball(300, 500, 0, 100, 0, 0);
    s.m->trail.trail_force = 1;
    update_live_ball(s.m, DT);
    EXPECT_EQ(s.m->trail.trail_count, 6);
    EXPECT_EQ(s.m->trail.trail_force, 1);
    s.ball(300, 500, 0, 80, 0, 0);
    update_live_ball(s.m, DT);
    EXPECT_EQ(s.m->trail.trail_count, 6); // the flag still records this step
    EXPECT_EQ(s.m->trail.trail_force, 0);
    update_live_ball(s.m, DT);
    EXPECT_EQ(s.m->trail.trail_count, 0);
}

TEST(LiveBall, CarriedAtTheFeetOrInTheHands)
{
    StagedMatch s;
    PlayerState* p = s.on(0, 7, 300, 500, 1, 0);
    s.m->ball.owner_team = 0;
    s.m->ball.owner_player = 7;
    s.ball(300, 500, 4, 0, 0, 0);
    for (int i = 0; i < 40; i++)
        update_live_ball(s.m, DT);
    EXPECT_NEAR(s.m->ball.x, 307.5f, 0.01f); // 7.5 ahead of a standing player
    EXPECT_EQ(s.m->ball.z, 0.0f);
    EXPECT_NEAR(s.m->teams[0].possession, 40 * DT, 1e-4f);
    (void)p;

    // In the keeper's hands at height 9: nobody can touch it, sliding or not.
    s.on(1, 0, 394, 120, 0, 1);
    PlayerState* tk = s.on(1, 9, 400, 120, -1, 0); // opponents of his side are team 0
    (void)tk;
    PlayerState* slider = s.on(0, 9, 398, 126, 0, -1);
    slider->slide_timer = 0.3f;
    s.m->ball.owner_team = 1;
    s.m->ball.owner_player = 0;
    s.ball(394, 125, 9, 0, 0, 0);
    for (int i = 0; i < 3; i++)
        update_live_ball(s.m, DT);
    EXPECT_EQ(s.m->ball.owner_team, 1);
    EXPECT_EQ(s.m->ball.owner_player, 0);
    EXPECT_EQ(s.m->ball.z, 9.0f);
}

TEST(LiveBall, WinningAndShieldingTheBall)
{
    StagedMatch s;
    PlayerState* home = s.on(0, 5, 400, 500, 1, 0);
    PlayerState* away = s.on(1, 5, 408, 500, -1, 0);
    s.ball(404, 500, 0, 0, 0, 0);
    s.m->ball.last_touch_team = 1;
    s.m->ball.last_touch_player = 3;
    update_live_ball(s.m, DT);
    // Both reach it in the same tick: the home player takes it and shields it.
    EXPECT_EQ(s.m->ball.owner_team, 0);
    EXPECT_EQ(s.m->ball.owner_player, 5);
    EXPECT_GE(home->shield_timer, 0.26f);
    EXPECT_GT(home->control_timer, 0.0f);
    EXPECT_EQ(s.m->ball.prev_toucher_team, 0);
    EXPECT_EQ(s.m->ball.prev_toucher_player, 5);

    // Standing, the opponent cannot take it while the shield runs.
    update_live_ball(s.m, DT);
    EXPECT_EQ(s.m->ball.owner_team, 0);

    // Sliding, he takes it and knocks the owner down; the taker gets no
    // control or shield time.
    away->slide_timer = 0.3f;
    away->control_timer = 0.0f;
    update_live_ball(s.m, DT);
    EXPECT_EQ(s.m->ball.owner_team, 1);
    EXPECT_EQ(s.m->ball.owner_player, 5);
    EXPECT_FLOAT_EQ(home->stagger_timer, 0.52f);
    EXPECT_GT(home->fallen_timer, 0.0f);
    EXPECT_EQ(away->control_timer, 0.0f);
    EXPECT_EQ(away->shield_timer, 0.0f);
    EXPECT_EQ(s.m->phase, PHASE_PLAY); // he reached the ball: no foul
}

// The timers the match tick counts down before the ball's step.
static void count_down_touch_timers(MatchRecord* m, float dt)
{
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &m->teams[t].players[s];
            float* timers[] = {&p->touch_cooldown, &p->stagger_timer, &p->control_timer,
                               &p->shield_timer};
            for (float* timer : timers)
                if (*timer > 0.0f)
                    *timer -= dt;
        }
}

TEST(LiveBall, GoalkeeperLeavesATeamMatesBallAtHisFeet)
{
    // A team-mate stands on the ball right in front of his keeper, as an
    // idle player does after the keeper's throw; in the box or outside it,
    // the keeper never takes it into his hands.
    struct Case
    {
        const char* name;
        float keeper_y;
    } cases[] = {{"in his box", 1060}, {"outside his box", 900}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StagedMatch s;
        ASSERT_EQ(s.m->teams[0].attack_dir, -1); // home defends the goal at y 1072
        // Set, the keeper reaches his farthest; his team-mate faces him with
        // the ball between them.
        PlayerState* k = s.on(0, 0, 394, c.keeper_y, 0, -1);
        k->keeper_set = 100;
        s.on(0, 4, 394, c.keeper_y - 17, 0, 1);
        s.m->ball.owner_team = 0;
        s.m->ball.owner_player = 4;
        s.ball(394, c.keeper_y - 9.5f, 0, 0, 0, 0);
        for (int i = 0; i < 40; i++)
        {
            count_down_touch_timers(s.m, DT);
            update_live_ball(s.m, DT);
        }
        EXPECT_EQ(s.m->ball.owner_team, 0);
        EXPECT_EQ(s.m->ball.owner_player, 4);
        EXPECT_EQ(s.m->ball.z, 0.0f);
        EXPECT_NE(k->keeper_mode, 3);
    }
}

TEST(LiveBall, TeamMatesStandingOnTheBallLoseItToTheOpponentBesideThem)
{
    // Two home players stand still with the ball between them, one of them
    // just having brought it under control; an away man stands beside it.
    // A team-mate may take the ball over, but no handing it to and fro
    // keeps it from the opponent for more than a moment.
    StagedMatch s;
    PlayerState* owner = s.on(0, 4, 400, 500, 1, 0);
    s.on(0, 5, 415, 500, -1, 0);
    s.on(1, 9, 408, 509, 0, -1);
    s.m->ball.owner_team = 0;
    s.m->ball.owner_player = 4;
    s.m->ball.last_touch_team = 0;
    s.m->ball.last_touch_player = 4;
    owner->shield_timer = 0.26f + 0.048f * (float)owner->skills[SKILL_CT];
    s.ball(407.5f, 500, 0, 0, 0, 0);
    float won_after = -1.0f;
    for (int i = 0; i < 60 && won_after < 0.0f; i++)
    {
        count_down_touch_timers(s.m, DT);
        update_live_ball(s.m, DT);
        if (s.m->ball.owner_team == 1)
            won_after = (float)(i + 1) * DT;
    }
    EXPECT_GT(won_after, 0.0f) << "the home pair kept the ball for 3 s";
    // No longer than the shield the owner had when it started.
    EXPECT_LE(won_after, 0.26f + 0.048f * 7.0f + DT);
    EXPECT_EQ(s.m->ball.owner_player, 9);
}

TEST(LiveBall, GoalkeeperCatchesParriesPunchesAndPlaysAway)
{
    enum Outcome
    {
        CATCH,
        PARRY,
        PUNCH,
        CLEAR,
        PASS
    };
    struct Case
    {
        const char* name;
        float keeper_y;
        float bx, by, bz, vx, vy;
        bool opponent_near;
        bool back_pass;
        bool mate_up_field;
        Outcome expect;
    } cases[] = {
        {"held shot", 1060, 394, 1052, 5, 0, 200, false, false, false, CATCH},
        {"shot too hot to hold", 1060, 394, 1040, 5, 0, 400, false, false, false, PARRY},
        {"shot through him in one tick", 1060, 394, 1000, 5, 0, 2000, false, false, false, PARRY},
        {"high ball under pressure", 1060, 394, 1056, 20, 0, 100, true, false, false, PUNCH},
        {"high ball alone", 1060, 394, 1056, 20, 0, 100, false, false, false, CATCH},
        {"shot outside the box", 900, 394, 892, 5, 0, 200, false, false, false, CLEAR},
        {"outside the box, a mate free", 900, 394, 892, 5, 0, 200, false, false, true, PASS},
        {"back pass", 1060, 394, 1052, 0, 0, 60, false, true, false, CLEAR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StagedMatch s;
        ASSERT_EQ(s.m->teams[0].attack_dir, -1); // home defends the goal at y 1072
        PlayerState* k = s.on(0, 0, 394, c.keeper_y, 0, -1);
        k->keeper_set = 0;
        if (c.opponent_near)
            s.on(1, 9, 410, c.keeper_y - 6);
        if (c.mate_up_field)
            s.on(0, 6, 450, 750);
        s.ball(c.bx, c.by, c.bz, c.vx, c.vy, 0);
        s.m->teams[1].shots = 1;
        if (c.back_pass)
        {
            s.m->offside.passing_team = 0;
            s.m->ball.last_touch_team = 0;
            s.m->ball.last_touch_player = 4;
        }
        else
        {
            s.m->ball.last_touch_team = 1;
            s.m->ball.last_touch_player = 9;
        }
        update_live_ball(s.m, DT);
        const BallState& b = s.m->ball;
        switch (c.expect)
        {
        case CATCH:
            EXPECT_EQ(b.owner_team, 0);
            EXPECT_EQ(b.owner_player, 0);
            EXPECT_EQ(k->keeper_mode, 3);
            // A held shot was on target as much as a parried one.
            EXPECT_EQ(s.m->teams[1].shots_on_target, c.vy >= 188.0f ? 1 : 0);
            update_live_ball(s.m, DT);
            EXPECT_EQ(s.m->ball.z, 9.0f);
            break;
        case PARRY:
            EXPECT_EQ(b.owner_team, -1);
            EXPECT_EQ(b.deflected, 1);
            EXPECT_EQ(k->saves, 1);
            EXPECT_EQ(s.m->teams[1].shots_on_target, 1);
            EXPECT_EQ(b.vz, 48.0f);
            EXPECT_LT(b.vy, 0.0f); // back up the pitch
            break;
        case PUNCH:
            EXPECT_EQ(b.owner_team, -1);
            EXPECT_EQ(b.deflected, 1);
            EXPECT_EQ(b.vz, 76.0f);
            EXPECT_LT(b.vy, -164.0f);
            break;
        case CLEAR:
            EXPECT_EQ(b.owner_team, -1);
            EXPECT_EQ(b.vz, 105.0f);
            EXPECT_NEAR(sqrtf(b.vx * b.vx + b.vy * b.vy), 325.0f, 0.01f);
            EXPECT_LT(b.vy, 0.0f);
            EXPECT_FLOAT_EQ(k->touch_cooldown, 0.38f);
            break;
        case PASS:
            EXPECT_EQ(b.vz, 16.0f);
            EXPECT_NEAR(sqrtf(b.vx * b.vx + b.vy * b.vy), 265.0f, 0.01f);
            EXPECT_EQ(s.m->pass.team, 0);
            EXPECT_EQ(s.m->pass.receiver, 6);
            break;
        }
        if (c.expect != CATCH)
        {
            EXPECT_EQ(b.last_touch_team, 0);
            EXPECT_EQ(b.last_touch_player, 0);
        }
    }
}

TEST(LiveBall, BallStaysInTheNetDuringTheCelebration)
{
    StagedMatch s;
    s.m->phase = PHASE_GOAL_CELEBRATION;
    s.ball(394, 80, 10, 0, -300, 0);
    for (int i = 0; i < 40; i++)
        update_live_ball(s.m, DT);
    EXPECT_GE(s.m->ball.y, 66.0f);
    EXPECT_LT(fabsf(s.m->ball.vy), 1.0f);
    EXPECT_EQ(s.m->phase, PHASE_GOAL_CELEBRATION);
}
