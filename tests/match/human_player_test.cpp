// The human's player driven by a scripted PlayerInput frame by frame.
#include "footballers_fixture.h"
#include "match/human_player.h"
#include "match/player_body.h"

static const float DT = 1.0f / 60.0f;

struct Human : OpenPlay
{
    PlayerInput in{};
    void SetUp() override
    {
        OpenPlay::SetUp();
        m->teams[0].controlled = 9;
        park(pl(0, 9), 394, 300);
        pl(0, 9)->facing_x = 0.0f;
        pl(0, 9)->facing_y = -1.0f;
        loose_ball(394, 320);
    }
    void frame(float x, float y, bool held, bool pressed, bool released)
    {
        in.x = x;
        in.y = y;
        in.fire_held = held;
        in.fire_pressed = pressed;
        in.fire_released = released;
        update_human_player(m, 0, &in, DT);
    }
    // Press, hold for n more frames, release; returns whether the ball left him.
    void charge_and_release(int held_frames, float x = 0, float y = 0)
    {
        frame(x, y, true, true, false);
        for (int i = 0; i < held_frames && m->ball.owner_team == 0; i++)
            frame(x, y, true, false, false);
        if (m->ball.owner_team == 0)
            frame(x, y, false, false, true);
    }
};

TEST_F(Human, RunsAlongTheStick)
{
    for (int i = 0; i < 60; i++)
        frame(1, 0, false, false, false);
    float sp = 4.0f;
    float V = sp * 7.6f + 72.0f;
    EXPECT_NEAR(pl(0, 9)->vx, V, 1.0f);
    EXPECT_GT(pl(0, 9)->x, 394.0f + 0.6f * V);
    EXPECT_GT(pl(0, 9)->facing_x, 0.95f); // the facing follows the run
}

TEST_F(Human, ChargeTable)
{
    struct Row
    {
        int frames;
        bool pass;
        float speed, lift;
    } rows[] = {
        {6, true, 0, 0}, // 0.1 s: a tap pass
        {18, false, 4 * 11 + 108 * (0.3f - 0.19f) / 0.33f + 255, 66 * (0.3f - 0.19f) / 0.33f + 24},
        {200, false, 4 * 12 + 338, 86}, // held: full shot at 0.52 s
    };
    for (const Row& r : rows)
    {
        SetUp();
        park(pl(0, 10), 394, 200); // straight ahead
        give_ball(0, 9);
        charge_and_release(r.frames);
        EXPECT_EQ(m->ball.owner_team, -1);
        EXPECT_EQ(m->teams[0].charging, 0);
        EXPECT_EQ(m->teams[0].charge_time, 0.0f);
        if (r.pass)
        {
            EXPECT_EQ(m->pass.receiver, 10);
            EXPECT_EQ(m->teams[0].controlled, 10);
            EXPECT_EQ(m->teams[0].shots, 0);
        }
        else
        {
            EXPECT_NEAR(ball_speed(), r.speed, 0.5f) << r.frames;
            EXPECT_NEAR(m->ball.vz, r.lift, 0.5f) << r.frames;
            EXPECT_EQ(m->teams[0].shots, 1);
            EXPECT_LT(m->ball.vy, 0.0f); // along the facing
        }
    }
}

TEST_F(Human, ShotGoesWhereHeFacesNotWhereTheStickPoints)
{
    give_ball(0, 9);
    frame(0, 0, true, true, false);
    for (int i = 0; i < 17; i++)
        frame(0, 0, true, false, false);
    frame(1, 0, false, false, true); // the stick flicks right on release
    EXPECT_EQ(m->teams[0].shots, 1);
    EXPECT_LT(m->ball.vy, -200.0f);
    EXPECT_LT(fabsf(m->ball.vx), 0.2f * fabsf(m->ball.vy));
}

TEST_F(Human, SwitchMargin)
{
    loose_ball(394, 500);
    for (float gap : {45.0f, 47.0f})
    {
        m->teams[0].controlled = 9;
        park(pl(0, 9), 394, 600); // 100 from the ball
        park(pl(0, 6), 394, 600 - gap);
        frame(0, 0, false, false, false);
        EXPECT_EQ(m->teams[0].controlled, gap > 46.0f ? 6 : 9) << gap;
    }
    // Never while his side has the ball.
    m->teams[0].controlled = 9;
    park(pl(0, 9), 394, 600);
    park(pl(0, 5), 394, 490);
    give_ball(0, 5);
    m->ball.owner_player = 5;
    frame(0, 0, false, false, false);
    EXPECT_EQ(m->teams[0].controlled, 5); // the owner himself
}

TEST_F(Human, AftertouchBendsOnlyTheSidesKick)
{
    give_ball(0, 9);
    charge_and_release(40);
    ASSERT_GT(m->ball.aftertouch_timer, 0.0f);
    float spin0 = m->ball.spin;
    for (int i = 0; i < 10; i++)
        frame(1, 0, false, false, false); // sideways to a ball going up the screen
    EXPECT_NEAR(m->ball.spin - spin0, 460.0f * DT * 10, 0.5f); // curls to the right
    // Pushing along the path makes it dip.
    float dip0 = m->ball.dip;
    frame(0, -1, false, false, false);
    EXPECT_NEAR(m->ball.dip - dip0, 200.0f * DT, 0.01f);
    // The other side cannot touch it, nor anybody once it is slow.
    m->ball.aftertouch_team = 1;
    float s = m->ball.spin;
    frame(1, 0, false, false, false);
    EXPECT_EQ(m->ball.spin, s);
    m->ball.aftertouch_team = 0;
    m->ball.vx = 0;
    m->ball.vy = -30;
    frame(1, 0, false, false, false);
    EXPECT_EQ(m->ball.spin, s);
}

TEST_F(Human, HeaderSlideAndSwitchWithoutTheBall)
{
    // A ball at head height in reach: header toward where he faces.
    loose_ball(394, 290, 20);
    frame(0, 0, true, true, false);
    EXPECT_NEAR(ball_speed(), 4 * 13 + 278, 0.5f);
    EXPECT_FLOAT_EQ(m->ball.vz, 38.0f);
    EXPECT_NEAR(pl(0, 9)->vz, 4 * 7.5f + 115, 0.01f);
    EXPECT_EQ(m->teams[0].shots, 1);
    // Running at a ball on the ground: a slide.
    SetUp();
    loose_ball(394, 240);
    pl(0, 9)->vy = -100.0f;
    frame(0, -1, true, true, false);
    EXPECT_FLOAT_EQ(pl(0, 9)->slide_timer, 0.34f);
    EXPECT_NEAR(pl(0, 9)->stamina, 1.0f - 0.028f, 1e-6f);
    // Standing far away: fire switches to the man nearest the ball.
    SetUp();
    loose_ball(200, 500);
    park(pl(0, 3), 210, 505);
    frame(0, 0, true, true, false);
    EXPECT_EQ(m->teams[0].controlled, 3);
}

TEST_F(Human, RunsToMeetAPassWithoutInput)
{
    loose_ball(394, 400);
    m->ball.vy = -200.0f;
    m->pass.team = 0;
    m->pass.receiver = 9;
    m->pass.timer = 1.0f;
    for (int i = 0; i < 10; i++)
        frame(0, 0, false, false, false);
    EXPECT_GT(pl(0, 9)->vy, 30.0f); // toward the ball
}
