// Whole ticks with the live ball: a human striker scores past the keeper,
// keepers catch and distribute, computer sides keep the ball moving.
#include "footballers_fixture.h"
#include "match/goalkeeper.h"

static const float DT = 1.0f / 60.0f;

struct FootballersPlay : OpenPlay
{
    PlayerInput home{};
    void SetUp() override
    {
        OpenPlay::SetUp();
        m->teams[0].control = CONTROL_PLAY_AND_COACH;
    }
    void tick()
    {
        kv_sim_update(m, &home, nullptr, DT);
        home.fire_pressed = 0;
        home.fire_released = 0;
    }
};

TEST_F(FootballersPlay, HumanChargesAndShootsPastTheKeeper)
{
    // Striker on the edge of the six-yard box, facing the far corner.
    PlayerState* s = pl(0, 9);
    park(s, 360, 190);
    float fx = 436 - 360, fy = 92 - 190, fl = sqrtf(fx * fx + fy * fy);
    s->facing_x = fx / fl;
    s->facing_y = fy / fl;
    s->skills[SKILL_SH] = 7;
    m->teams[0].controlled = 9;
    give_ball(0, 9);
    park(pl(1, 0), 380, 100);
    home.fire_pressed = 1;
    home.fire_held = 1;
    int frames = 0;
    while (m->phase == PHASE_PLAY && frames < 180)
    {
        tick();
        frames++;
    }
    EXPECT_EQ(m->teams[0].shots, 1);
    EXPECT_EQ(m->teams[0].goals, 1);
    EXPECT_EQ(m->phase, PHASE_GOAL_CELEBRATION);
    EXPECT_EQ(m->goal_count, 1);
}

TEST_F(FootballersPlay, KeeperCatchesAndDistributes)
{
    // A tame shot straight at the away keeper in his box.
    PlayerState* k = pl(1, 0);
    park(k, 394, 110);
    loose_ball(394, 200);
    m->ball.vy = -190;
    m->ball.last_touch_team = 0;
    m->ball.last_touch_player = 9;
    int frames = 0;
    while (!(m->ball.owner_team == 1 && m->ball.owner_player == 0) && frames < 120)
    {
        kv_sim_update(m, nullptr, nullptr, DT);
        frames++;
    }
    ASSERT_EQ(m->ball.owner_team, 1);
    EXPECT_EQ(k->keeper_mode, KEEPER_HOLDING);
    // Then he releases it up the pitch within a couple of seconds.
    frames = 0;
    while (m->ball.owner_player == 0 && m->ball.owner_team == 1 && frames < 300)
    {
        kv_sim_update(m, nullptr, nullptr, DT);
        frames++;
    }
    EXPECT_GE(frames * DT, 0.68f - DT);
    EXPECT_LT(frames, 300);
    EXPECT_GT(m->ball.vy, 0.0f);
}

TEST_F(FootballersPlay, ComputerSidesPassAndChallenge)
{
    // From the kick-off spot, ten seconds of open play between two computer sides.
    m->teams[0].control = CONTROL_CPU;
    setup_cpu_match(m, &world.db, 5, 0);
    start_kick_off(m);
    m->phase = PHASE_PLAY;
    int owner_changes = 0, last_owner = -2, passes = 0;
    for (int i = 0; i < 600 && m->phase == PHASE_PLAY; i++)
    {
        int32_t receiver = m->pass.receiver;
        kv_sim_update(m, nullptr, nullptr, DT);
        if (m->pass.receiver >= 0 && m->pass.receiver != receiver)
            passes++;
        int owner = m->ball.owner_team;
        if (owner >= 0 && owner != last_owner)
        {
            owner_changes++;
            last_owner = owner;
        }
    }
    EXPECT_GT(passes, 2);
    EXPECT_GT(owner_changes, 1);
}
