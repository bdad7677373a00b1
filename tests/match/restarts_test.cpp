// Stoppages and restarts: the ball out becomes a placed restart that the
// computer takes, the free kick with its wall, the dead ball during the
// stoppage, and the bookings with the event log.
#include "laws_fixture.h"

#include "match/penalties.h"
#include "match/restarts.h"
#include "match/team_shape.h"

static const float DT = 0.05f;

static int run_while(MatchRecord* m, int32_t phase, int budget)
{
    int n = 0;
    while (m->phase == phase && n < budget)
    {
        kv_sim_update(m, nullptr, nullptr, DT);
        n++;
    }
    return n;
}

TEST(Restarts, BallOutIsPlacedAndTakenByTheComputer)
{
    struct Case
    {
        const char* name;
        float x, y, vx, vy;
        int last_touch;
        int32_t restart;
        int32_t team;
        float spot_x, spot_y;
        float limit;
    } cases[] = {
        {"throw-in", 90, 400, -300, 0, 0, PHASE_THROW_IN, 1, 82, 400, 1.15f},
        {"throw-in near the corner flag", 90, 100, -300, 0, 0, PHASE_THROW_IN, 1, 82, 118, 1.15f},
        {"corner", 300, 95, 0, -300, 1, PHASE_CORNER, 0, 90, 98, 1.35f},
        {"goal kick", 300, 95, 0, -300, 0, PHASE_GOAL_KICK, 1, 394, 122, 1.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StagedMatch s(WEATHER_CLEAR, 5, false);
        s.ball(c.x, c.y, 0, c.vx, c.vy, 0);
        s.m->ball.last_touch_team = c.last_touch;
        s.m->ball.last_touch_player = 9;
        kv_sim_update(s.m, nullptr, nullptr, DT);
        ASSERT_EQ(s.m->phase, PHASE_STOPPAGE);
        int ticks = run_while(s.m, PHASE_STOPPAGE, 200);
        EXPECT_NEAR(ticks * DT, 1.55f, 0.06f);

        // Placed: the restart's phase, its spot, the taker on it with the ball.
        ASSERT_EQ(s.m->phase, c.restart);
        EXPECT_EQ(s.m->restart_team, c.team);
        EXPECT_FLOAT_EQ(s.m->restart_x, c.spot_x);
        EXPECT_FLOAT_EQ(s.m->restart_y, c.spot_y);
        EXPECT_FLOAT_EQ(s.m->phase_timer, c.limit);
        int32_t taker = s.m->restart_taker;
        const PlayerState* tk = &s.m->teams[c.team].players[taker];
        EXPECT_FLOAT_EQ(tk->x, c.spot_x);
        EXPECT_FLOAT_EQ(tk->y, c.spot_y);
        EXPECT_EQ(s.m->ball.owner_team, c.team);
        EXPECT_EQ(s.m->ball.owner_player, taker);
        EXPECT_EQ(s.m->ball.z, c.restart == PHASE_THROW_IN ? 9.0f : 0.0f);
        if (c.restart == PHASE_GOAL_KICK)
        {
            EXPECT_EQ(taker, 0);
        }
        else
        {
            EXPECT_EQ(s.m->teams[c.team].controlled, taker);
        }
        if (c.restart == PHASE_THROW_IN)
        {
            EXPECT_GE(s.m->free_kick.planned_receiver, 0);
        }
        EXPECT_STREQ(s.m->banner, s.m->stoppage.headline);

        // Taken when the time limit runs out: the ball leaves the taker.
        ticks = run_while(s.m, c.restart, 200);
        EXPECT_NEAR(ticks * DT, c.limit, 0.06f);
        ASSERT_EQ(s.m->phase, PHASE_PLAY);
        const BallState& b = s.m->ball;
        EXPECT_TRUE(ball_is_loose(&b));
        EXPECT_EQ(b.last_touch_team, c.team);
        EXPECT_EQ(b.last_touch_player, taker);
        EXPECT_GT(sqrtf(b.vx * b.vx + b.vy * b.vy), 100.0f);
        if (c.restart == PHASE_THROW_IN)
        {
            EXPECT_GT(b.vx, 0.0f); // into the pitch
        }
        if (c.restart == PHASE_CORNER && b.vz > 50.0f)
        {
            EXPECT_EQ(fabsf(b.spin), 140.0f); // a curled cross
        }
        else if (c.restart == PHASE_CORNER)
        {
            EXPECT_EQ(b.vz, 18.0f); // played short
        }
        if (c.restart == PHASE_GOAL_KICK)
        {
            EXPECT_GT(b.vy, 0.0f); // up the pitch
        }
    }
}

TEST(Restarts, FreeKickWithItsWall)
{
    struct Case
    {
        const char* name;
        int32_t phase;
        float goal_distance;
        bool wall;
        bool runners;
        bool best_scorer_takes;
    } cases[] = {
        {"284 out: wall", PHASE_FREE_KICK, 284, true, true, true},
        {"286 out: no wall, runners", PHASE_FREE_KICK, 286, false, true, true},
        {"291 out: the nearest takes it", PHASE_FREE_KICK, 291, false, true, false},
        {"offside free kick", PHASE_OFFSIDE_FREE_KICK, 250, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StagedMatch s(WEATHER_CLEAR, 5, false);
        // Home attacks the goal at y 92: the spot straight out from it.
        float X = 394.0f, Y = 92.0f + c.goal_distance;
        // Some defenders crowd the ball.
        s.on(1, 2, X + 10, Y - 20);
        s.on(1, 3, X - 30, Y + 10);
        // A home midfielder stands 4 from the spot, far nearer than the rest
        // of his side (still in their kick-off places around halfway).
        if (!c.best_scorer_takes)
            s.on(0, 6, X + 4, Y);
        place_restart(s.m, c.phase, 0, X, Y, "FREE KICK");
        ASSERT_EQ(s.m->phase, c.phase);
        const FreeKickState& fk = s.m->free_kick;
        EXPECT_EQ(fk.shot_on, c.wall ? 1 : 0);
        EXPECT_EQ(fk.kick_type, c.wall ? 0 : 3);
        EXPECT_TRUE(ball_is_loose(&s.m->ball));
        int32_t taker = s.m->restart_taker;
        if (c.best_scorer_takes)
        {
            EXPECT_EQ(taker, pick_penalty_taker(&s.m->teams[0], 0));
        }
        else
        {
            EXPECT_EQ(taker, 6);
        }
        const PlayerState* tk = &s.m->teams[0].players[taker];
        EXPECT_FLOAT_EQ(tk->y, Y + 20.0f); // 20 behind the ball
        EXPECT_EQ(s.m->restart_whistled, c.wall ? 0 : 1);

        int in_wall = 0, in_box = 0, close = 0;
        for (int k = 1; k < MATCH_TEAM_PLAYERS; k++)
        {
            const PlayerState* d = &s.m->teams[1].players[k];
            float dx = d->x - X, dy = d->y - Y;
            float dd = sqrtf(dx * dx + dy * dy);
            if (c.wall && fabsf(d->y - (Y - 66.0f)) < 0.01f && fabsf(d->x - X) <= 14.01f)
            {
                in_wall++;
                EXPECT_FLOAT_EQ(d->facing_y, 1.0f); // facing the kick
            }
            else if (dd < 65.9f)
                close++;
            const PlayerState* a = &s.m->teams[0].players[k];
            if (k != taker && a->y < 214.0f && fabsf(a->x - 394.0f) <= 134.0f)
                in_box++;
        }
        EXPECT_EQ(in_wall, c.wall ? 3 : 0);
        EXPECT_EQ(close, 0); // ten yards
        if (c.runners)
        {
            EXPECT_GE(in_box, 3);
        }

        // Taken by the computer; the wall jumps in the run-up.
        float highest = 0.0f;
        int ticks = 0;
        while (s.m->phase == c.phase && ticks < 200)
        {
            kv_sim_update(s.m, nullptr, nullptr, DT);
            ticks++;
            for (int k = 1; k < MATCH_TEAM_PLAYERS; k++)
                highest = fmaxf(highest, s.m->teams[1].players[k].z);
        }
        ASSERT_EQ(s.m->phase, PHASE_PLAY);
        EXPECT_LE(ticks * DT, 1.35f + 0.35f + 0.11f);
        const BallState& b = s.m->ball;
        EXPECT_EQ(b.last_touch_team, 0);
        float speed = sqrtf(b.vx * b.vx + b.vy * b.vy);
        if (c.wall)
        {
            if (fk.kick_type != 2) // a driven kick may catch the wall on the ground
            {
                EXPECT_GT(highest, 0.0f);
            }
            EXPECT_GT(speed, 262.0f); // a shot
            EXPECT_GT(b.dip, 0.0f);
            EXPECT_LT(b.vy, 0.0f);
        }
        else
        {
            EXPECT_EQ(highest, 0.0f);
            EXPECT_GT(speed, 200.0f);
        }
    }
}

TEST(Restarts, DeadBallRollsAndTheRefereeWalks)
{
    StagedMatch s;
    s.ball(60, 582, 0, 0, 0, 0);
    call_stoppage(s.m, STOPPAGE_FOUL, PHASE_FREE_KICK, 1, 300, 400, nullptr, "FOUL CALLED!",
                  "FOUL BY SOMEONE", -1, -1, -1, -1, 0, 300, 400);
    EXPECT_EQ(s.m->phase, PHASE_STOPPAGE);
    EXPECT_STREQ(s.m->stoppage.label, "RESTART");
    EXPECT_FLOAT_EQ(s.m->stoppage.duration, 2.8f);
    float speed = sqrtf(s.m->ball.vx * s.m->ball.vx + s.m->ball.vy * s.m->ball.vy);
    EXPECT_GE(speed, 55.0f);
    EXPECT_LE(speed, 100.0f);
    EXPECT_STREQ(s.m->banner, "FOUL CALLED!");
    EXPECT_FLOAT_EQ(s.m->banner_timer, 3.4f);

    s.m->ball.vx = -300.0f; // into the boards
    s.m->ball.vy = 0.0f;
    s.m->officials.ref_x = 600.0f;
    s.m->officials.ref_y = 800.0f;
    float ref_d0 = hypotf(600.0f - 300.0f, 800.0f - 400.0f);
    for (int i = 0; i < 20; i++)
        run_stoppage(s.m, DT);
    EXPECT_GE(s.m->ball.x, 46.0f);
    EXPECT_GT(s.m->ball.vx, 0.0f); // back off the boards
    float ref_d = hypotf(s.m->officials.ref_x - 300.0f, s.m->officials.ref_y - 400.0f);
    EXPECT_LT(ref_d, ref_d0 - 40.0f);
    // The stoppage ends in the free kick.
    for (int i = 0; i < 60 && s.m->phase == PHASE_STOPPAGE; i++)
        run_stoppage(s.m, DT);
    EXPECT_EQ(s.m->phase, PHASE_FREE_KICK);
    EXPECT_EQ(s.m->restart_team, 1);
    EXPECT_STREQ(s.m->banner, "FOUL CALLED!"); // the call over the placed restart
    EXPECT_EQ(s.m->stoppage.kind, 0);
}

TEST(Restarts, BookingsAndTheEventLog)
{
    StagedMatch s(WEATHER_CLEAR, 5, false);
    char text[48];
    PlayerState* p = &s.m->teams[1].players[6];
    s.on(1, 3, 303, 296); // the away player nearest the foul at (300, 300)
    s.m->teams[1].controlled = 6;
    EXPECT_EQ(book_player(s.m, 1, 6, 0, 300, 300, text), 0);
    EXPECT_EQ(strncmp(text, "FOUL BY ", 8), 0);
    EXPECT_EQ(book_player(s.m, 1, 6, 1, 300, 300, text), 1);
    EXPECT_EQ(s.m->card.kind, 1);
    EXPECT_FLOAT_EQ(s.m->card.timer, 3.4f);
    EXPECT_EQ(s.m->officials.card_signal, 1);
    EXPECT_EQ(book_player(s.m, 1, 6, 1, 300, 300, text), 2); // the second yellow
    EXPECT_EQ(p->yellow_cards, 2);
    EXPECT_EQ(p->red_card, 1);
    EXPECT_EQ(p->off_pitch, 1);
    EXPECT_EQ(s.m->teams[1].yellow_cards, 1);
    EXPECT_EQ(s.m->teams[1].red_cards, 1);
    // Control passes to the outfield player nearest the foul.
    EXPECT_EQ(s.m->teams[1].controlled, 3);

    // Straight reds until the log is full: the 17th is not logged.
    for (int i = 0; i < 20; i++)
    {
        s.m->teams[0].players[1 + i % 10].off_pitch = 0;
        EXPECT_EQ(book_player(s.m, 0, 1 + i % 10, 2, 300, 300, text), 2);
    }
    EXPECT_EQ(s.m->event_count, MATCH_MAX_EVENTS);
    EXPECT_EQ(s.m->events[0].kind, 1);
    EXPECT_EQ(s.m->events[0].minute, (int32_t)s.m->clock + 1);
}
