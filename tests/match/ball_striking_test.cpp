// Kicks, the offside picture of a pass, the tap pass and the pass questions.
#include <string>

#include "footballers_fixture.h"
#include "match/ball_striking.h"

using Striking = OpenPlay;

TEST_F(Striking, KickDirectionFallsBackToFacingThenAttack)
{
    PlayerState* p = pl(0, 5);
    p->facing_x = 1.0f;
    p->facing_y = 0.0f;
    kick_ball(m, 0, 5, 0.0f, 0.0f, 200.0f, 10.0f, 0, 0);
    EXPECT_FLOAT_EQ(m->ball.vx, 200.0f);
    EXPECT_FLOAT_EQ(m->ball.vy, 0.0f);
    EXPECT_FLOAT_EQ(m->ball.dip, -5.0f);
    EXPECT_EQ(m->ball.aftertouch_timer, 0.0f);
    p->facing_x = p->facing_y = 0.0f;
    kick_ball(m, 0, 5, 0.0f, 0.0f, 200.0f, 50.0f, 1, 0);
    EXPECT_FLOAT_EQ(m->ball.vy, -200.0f); // home attacks toward y 92
    EXPECT_FLOAT_EQ(m->ball.dip, 10.0f);
    EXPECT_FLOAT_EQ(m->ball.aftertouch_timer, 0.42f);
    EXPECT_EQ(m->teams[0].shots, 1);
    EXPECT_FLOAT_EQ(p->touch_cooldown, 0.3f);
    EXPECT_FLOAT_EQ(p->kick_timer, 0.2f);
    EXPECT_FLOAT_EQ(p->decision_cooldown, 0.4f);
    EXPECT_EQ(m->ball.owner_team, -1);
    EXPECT_GT(m->momentum, 0.1f);
}

TEST_F(Striking, AssistBookkeepingAndTheKeeper)
{
    kick_ball(m, 0, 5, 0, -1, 200, 10, 0, 0);
    kick_ball(m, 0, 9, 0, -1, 300, 10, 1, 0);
    EXPECT_EQ(m->ball.assist_team, 0);
    EXPECT_EQ(m->ball.assist_player, 5);
    // An opponent's touch in between clears the candidate.
    kick_ball(m, 1, 4, 0, 1, 200, 10, 0, 0);
    kick_ball(m, 0, 7, 0, -1, 200, 10, 0, 0);
    EXPECT_EQ(m->ball.assist_team, -1);
    // A goalkeeper's kick leaves the toucher alone and opens no aftertouch.
    kick_ball(m, 0, 0, 0, -1, 300, 120, 0, 0);
    EXPECT_EQ(m->ball.prev_toucher_player, 7);
    EXPECT_EQ(m->ball.aftertouch_timer, 0.0f);
    EXPECT_EQ(m->ball.last_touch_player, 0);
}

// Each rule of the offside picture decides its own case: the others would
// flag the man. Written for the home side, which attacks toward y 92, and
// played mirrored for the away side, which attacks toward y 1072.
TEST_F(Striking, OffsideSnapshotFlags)
{
    const struct
    {
        const char* what;
        float line, ball, mate; // y: the defenders' second-last man, the ball, the team-mate
        bool mate_kicks;        // the team-mate is the kicker himself
        bool mate_off;          // the team-mate is off the pitch
        int offside, tight;
    } cases[] = {
        {"5 beyond the line", 300, 500, 295, false, false, 1, 0},
        {"4 beyond: tight", 300, 500, 296, false, false, 0, 1},
        {"9.5 short: tight", 300, 500, 309.5f, false, false, 0, 1},
        {"10 short: nothing", 300, 500, 310, false, false, 0, 0},
        {"20 short: nothing", 300, 500, 320, false, false, 0, 0},
        // The line past halfway, the man well beyond it and ahead of the ball.
        {"in his own half", 620, 700, 600, false, false, 0, 0},
        {"on the halfway line", 620, 700, 582, false, false, 0, 0},
        {"a unit into their half", 620, 700, 581, false, false, 1, 0},
        // The ball itself beyond the line.
        {"level with the ball", 300, 280, 280, false, false, 0, 0},
        {"2 ahead of the ball", 300, 280, 278, false, false, 0, 0},
        {"2.5 ahead of the ball", 300, 280, 277.5f, false, false, 1, 0},
        {"behind the ball", 300, 280, 290, false, false, 0, 0},
        {"the kicker", 300, 280, 270, true, false, 0, 0},
        {"off the pitch", 300, 500, 295, false, true, 0, 0},
    };
    for (int t = 0; t < 2; t++)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (t == 0 ? ", home" : ", away"));
            // Away positions mirror the home ones about the halfway line.
            auto y = [t](float home_y) { return t == 0 ? home_y : 1164.0f - home_y; };
            const int d = 1 - t;
            park(pl(d, 0), 394, y(100));
            for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
                park(pl(d, s), 100.0f + 50.0f * (float)s, y(c.line));
            for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
                park(pl(t, s), 100.0f + 50.0f * (float)s, y(1000));
            loose_ball(394, y(c.ball));
            park(pl(t, 9), 350, y(c.mate));
            pl(t, 9)->off_pitch = c.mate_off;
            int kicker = 9;
            if (!c.mate_kicks)
            {
                kicker = 5;
                park(pl(t, 5), 394, y(c.ball + 5));
            }
            kick_ball(m, t, kicker, 0, t == 0 ? -1.0f : 1.0f, 250, 10, 0, 1);
            const OffsideSnapshot& o = m->offside;
            EXPECT_EQ(o.armed, 1);
            EXPECT_EQ(o.passing_team, t);
            EXPECT_FLOAT_EQ(o.line_y, y(c.line));
            EXPECT_EQ(o.offside[9], c.offside);
            EXPECT_EQ(o.tight[9], c.tight);
            EXPECT_EQ(o.offside[kicker] + o.tight[kicker], 0);
        }
    // Outside the phases of open play no picture is taken.
    m->phase = PHASE_CORNER;
    kick_ball(m, 0, 5, 0, -1, 250, 10, 0, 1);
    EXPECT_EQ(m->offside.armed, 0);
}

TEST_F(Striking, TravelTimeAndSegments)
{
    EXPECT_FLOAT_EQ(ball_travel_time(100, 100, 0.92f), 9.9f);
    EXPECT_NEAR(ball_travel_time(100, 100, 0.66f), 1.585f, 0.002f);
    EXPECT_EQ(ball_travel_time(0.5f, 100, 0.66f), 0.0f);
    EXPECT_FLOAT_EQ(ball_travel_time(10, 0.5f, 0.66f), 9.9f);
    EXPECT_FLOAT_EQ(point_segment_dist2(3, 4, 0, 0, 0.001f, 0), 25.0f);
    EXPECT_FLOAT_EQ(point_segment_dist2(5, 3, 0, 0, 10, 0), 9.0f);
    EXPECT_FLOAT_EQ(point_segment_dist2(13, 4, 0, 0, 10, 0), 25.0f);
}

TEST_F(Striking, LaneAndSafety)
{
    for (int s = 1; s < 11; s++)
        park(pl(1, s), 90 + 5 * s, 1060);
    park(pl(1, 3), 394, 400);
    EXPECT_EQ(pass_lane_clear(m, 1, 394, 500, 394, 300, 15), 0);
    EXPECT_EQ(pass_lane_clear(m, 1, 300, 500, 300, 300, 15), 1);
    // The keeper is never in a lane.
    park(pl(1, 3), 100, 100);
    park(pl(1, 0), 300, 400);
    EXPECT_EQ(pass_lane_clear(m, 1, 300, 500, 300, 300, 15), 1);
    EXPECT_EQ(pass_is_safe(m, 1, 300, 500, 302, 497, 200, 10), 1); // under 6 units
    // A keeper outside his box and far from the path never blocks it.
    park(pl(1, 0), 394, 700);
    EXPECT_EQ(pass_is_safe(m, 1, 600, 500, 600, 300, 250, 10), 1);
    // A defender standing on the path does.
    park(pl(1, 4), 600, 400);
    EXPECT_EQ(pass_is_safe(m, 1, 600, 500, 600, 300, 250, 10), 0);
}

TEST_F(Striking, TapPassPicksTheManAlongTheStick)
{
    park(pl(0, 5), 394, 600);
    pl(0, 5)->facing_x = 0;
    pl(0, 5)->facing_y = -1;
    give_ball(0, 5);
    park(pl(0, 9), 394, 450);
    park(pl(0, 10), 550, 600);
    choose_pass(m, 0, 5, 1, 0);
    EXPECT_EQ(m->pass.receiver, 10);
    EXPECT_EQ(m->pass.team, 0);
    EXPECT_EQ(m->teams[0].controlled, 10);
    EXPECT_EQ(m->teams[0].last_passer, 5);
    EXPECT_GT(m->ball.vx, 200.0f);
    EXPECT_LT(m->pass.timer, 1.36f);
    EXPECT_EQ(m->offside.armed, 1);
}

TEST_F(Striking, TapPassWithNobodyIsAClearance)
{
    park(pl(0, 5), 394, 600);
    pl(0, 5)->skills[SKILL_PA] = 6;
    for (int s = 0; s < 11; s++)
        if (s != 5)
            park(pl(0, s), 394, 1000);
    give_ball(0, 5);
    choose_pass(m, 0, 5, 0, -1);
    EXPECT_EQ(m->pass.receiver, -1);
    EXPECT_NEAR(ball_speed(), 248.0f + 8.5f * 6.0f, 0.01f);
    EXPECT_FLOAT_EQ(m->ball.vz, 16.0f);
}
