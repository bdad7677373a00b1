// The goalkeeper: positioning, reading shots, dives, claims, closing down,
// and distribution by the computer and by a human.
#include "footballers_fixture.h"
#include "match/goalkeeper.h"

static const float DT = 1.0f / 60.0f;

// The away keeper guards the goal on y 92 (away attacks toward 1072).
struct Keeper : OpenPlay
{
    PlayerState* k = nullptr;
    void SetUp() override
    {
        OpenPlay::SetUp();
        k = pl(1, 0);
        park(k, 394, 100);
        k->facing_x = 0;
        k->facing_y = 1;
    }
    void shot_from(float x, float y, float vx, float vy, float z = 0, float vz = 0)
    {
        loose_ball(x, y, z);
        m->ball.vx = vx;
        m->ball.vy = vy;
        m->ball.vz = vz;
    }
    void tick()
    {
        update_goalkeeper(m, 1, nullptr, DT);
    }
};

TEST_F(Keeper, ReactionDelayThenDive)
{
    for (int ct : {2, 6})
    {
        SetUp();
        k->skills[SKILL_CT] = (uint8_t)ct;
        // From 120 out toward the far post; the live ball is left still so
        // the read is of one moment.
        shot_from(394, 212, 60, -300);
        float delay = fmaxf(0.335f - 0.016f * ct, 0.165f - 0.009f * ct);
        int frames = 0;
        while (k->dive_timer <= 0.0f && frames < 120)
        {
            tick();
            frames++;
        }
        EXPECT_NEAR(frames * DT, delay, DT + 1e-4f) << ct;
        EXPECT_EQ(k->keeper_mode, KEEPER_DIVING);
        EXPECT_GT(k->dive_target_x, 394.0f);
    }
    // A set keeper saves 0.025 s.
    SetUp();
    k->keeper_set = 100;
    shot_from(394, 212, 60, -300);
    int frames = 0;
    while (k->dive_timer <= 0.0f && frames < 120)
    {
        tick();
        frames++;
    }
    EXPECT_NEAR(frames * DT, 0.335f - 0.016f * 4 - 0.025f, DT + 1e-4f);
}

TEST_F(Keeper, WideOrHighShotsAreLeftAlone)
{
    shot_from(394, 212, 250, -300); // far wide
    for (int i = 0; i < 40; i++)
        tick();
    EXPECT_EQ(k->dive_timer, 0.0f);
    SetUp();
    shot_from(394, 212, 0, -300, 30, 200); // over the bar
    for (int i = 0; i < 40; i++)
        tick();
    EXPECT_EQ(k->dive_timer, 0.0f);
}

TEST_F(Keeper, LowBallAtHimIsSmothered)
{
    k->reaction_timer = 1.0f; // already read
    shot_from(398, 160, 0, -300);
    tick();
    EXPECT_EQ(k->dive_kind, DIVE_SMOTHER);
    EXPECT_FLOAT_EQ(k->dive_duration, 0.32f);
    // The dive plays out and stays in the mouth.
    for (int i = 0; i < 30; i++)
        tick();
    EXPECT_EQ(k->dive_timer, 0.0f);
    EXPECT_GT(k->dive_recovery_timer + k->getup_timer, 0.0f);
    EXPECT_GE(k->x, 345.0f);
    EXPECT_LE(k->x, 443.0f);
}

TEST_F(Keeper, DivesStayInTheMouthButACatchJumpMayLeaveIt)
{
    k->dive_kind = DIVE_MID_DIVE;
    k->dive_timer = k->dive_duration = 0.44f;
    k->dive_target_x = 500;
    k->dive_target_y = 100;
    for (int i = 0; i < 30; i++)
        tick();
    EXPECT_LE(k->x, 443.0f);
    SetUp();
    k->dive_kind = DIVE_CATCH_JUMP;
    k->dive_timer = k->dive_duration = 0.36f;
    k->dive_target_x = 470;
    k->dive_target_y = 120;
    for (int i = 0; i < 30; i++)
        tick();
    EXPECT_GT(k->x, 443.0f);
    EXPECT_FLOAT_EQ(k->landing_squash, 0.45f);
}

TEST_F(Keeper, ClaimsAHighBall)
{
    // A cross dropping into his six-yard box, nobody near.
    shot_from(420, 130, -20, -60, 20, 20);
    tick();
    EXPECT_EQ(k->keeper_mode, KEEPER_CLAIMING); // he comes for it
    EXPECT_EQ(k->dive_timer, 0.0f);
    // Within reach he jumps to catch.
    shot_from(405, 115, -20, -60, 20, 20);
    tick();
    EXPECT_EQ(k->keeper_mode, KEEPER_CLAIMING);
    EXPECT_EQ(k->dive_kind, DIVE_CATCH_JUMP);
    EXPECT_GT(k->vz, 100.0f);
}

TEST_F(Keeper, ThroughOnGoalClosesDownUnlessCovered)
{
    // A home forward through on goal with the ball, running at it.
    PlayerState* f = pl(0, 9);
    park(f, 400, 180);
    f->facing_y = -1;
    f->vy = -120;
    give_ball(0, 9);
    for (int s = 1; s < 11; s++)
        park(pl(1, s), 100 + 10 * s, 700);
    tick();
    EXPECT_EQ(k->keeper_mode, KEEPER_CLOSING_DOWN);
    // A defender goal-side within 38 in x keeps him on his line.
    park(pl(1, 3), 420, 150);
    tick();
    EXPECT_EQ(k->keeper_mode, KEEPER_POSITIONING);
    // Close in at the feet: a smother.
    park(pl(1, 3), 100, 700);
    park(k, 400, 160);
    tick();
    EXPECT_EQ(k->dive_kind, DIVE_SMOTHER);
}

TEST_F(Keeper, PositionsBetweenTheBallAndTheGoal)
{
    for (float bx : {150.0f, 394.0f, 650.0f})
    {
        SetUp();
        loose_ball(bx, 400);
        m->ball.owner_team = 0;
        m->ball.owner_player = 6;
        for (int i = 0; i < 180; i++)
            tick();
        EXPECT_GE(k->x, 345.0f);
        EXPECT_LE(k->x, 443.0f);
        if (bx < 394)
        {
            EXPECT_LT(k->x, 394.0f);
        }
        else if (bx > 394)
        {
            EXPECT_GT(k->x, 394.0f);
        }
        EXPECT_GT(k->y, 92.0f);
        EXPECT_LT(k->y, 130.0f);
        EXPECT_EQ(k->keeper_mode, KEEPER_POSITIONING);
    }
    // An opponent on the ball near the box sets him.
    loose_ball(394, 300);
    m->ball.owner_team = 0;
    m->ball.owner_player = 6;
    for (int i = 0; i < 60; i++)
        tick();
    EXPECT_GE(k->keeper_set, 41);
}

TEST_F(Keeper, CollectsALooseBallHeReachesFirst)
{
    shot_from(380, 150, 0, -20);
    tick();
    EXPECT_EQ(k->keeper_mode, KEEPER_COLLECTING);
}

TEST_F(Keeper, ComputerKeeperDistributes)
{
    m->ball.owner_team = 1;
    m->ball.owner_player = 0;
    int frames = 0;
    while (m->ball.owner_team == 1 && frames < 600)
    {
        tick();
        frames++;
    }
    EXPECT_GE(frames * DT, 0.68f);
    EXPECT_LT(frames, 600);
    EXPECT_EQ(k->keeper_mode, KEEPER_POSITIONING);
    EXPECT_EQ(m->ball.last_touch_player, 0);
    EXPECT_EQ(m->ball.aftertouch_timer, 0.0f);
    EXPECT_EQ(m->offside.armed, 0);
    EXPECT_GT(m->ball.vy, 0.0f); // up the pitch
    EXPECT_GE(m->pass.receiver, -1);
}

TEST_F(Keeper, HumanKeeperThrowsAfterWaitingAndPuntsOnAFullCharge)
{
    PlayerInput in{};
    m->ball.owner_team = 1;
    m->ball.owner_player = 0;
    park(pl(1, 4), 500, 250); // a team-mate up and to the right
    int frames = 0;
    while (m->ball.owner_team == 1 && frames < 600)
    {
        update_goalkeeper(m, 1, &in, DT);
        frames++;
    }
    EXPECT_NEAR(frames * DT, 5.5f, DT + 1e-4f);
    EXPECT_LT(ball_speed(), 330.0f); // a throw, not a punt
    // Full charge: a punt of power 1.
    SetUp();
    m->ball.owner_team = 1;
    m->ball.owner_player = 0;
    in.fire_pressed = 1;
    in.fire_held = 1;
    update_goalkeeper(m, 1, &in, DT);
    in.fire_pressed = 0;
    frames = 0;
    while (m->ball.owner_team == 1 && frames < 100)
    {
        update_goalkeeper(m, 1, &in, DT);
        frames++;
    }
    EXPECT_NEAR(ball_speed(), 4 * 6 + 430.0f, 3.0f);
    EXPECT_NEAR(m->ball.vz, 177.0f, 2.0f);
    EXPECT_GT(m->ball.vy, 0.0f);
    // His box keeps him, and the stick turns him with a unit facing.
    SetUp();
    m->ball.owner_team = 1;
    m->ball.owner_player = 0;
    in = PlayerInput{};
    in.x = 0.3f;
    for (int i = 0; i < 120; i++)
        update_goalkeeper(m, 1, &in, DT);
    EXPECT_NEAR(k->facing_x * k->facing_x + k->facing_y * k->facing_y, 1.0f, 1e-5f);
    EXPECT_LE(k->y, 204.0f);
    EXPECT_LE(k->x, 511.92f);
}
