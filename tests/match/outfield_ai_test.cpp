// The computer's outfield players on the ball and off it.
#include "footballers_fixture.h"
#include "match/live_ball.h"
#include "match/outfield_ai.h"
#include "match/team_shape.h"

static const float DT = 1.0f / 60.0f;

using OutfieldAi = OpenPlay;

TEST_F(OutfieldAi, IntentRedrawIsRepeatableAndDefendersDrawOneLess)
{
    m->clock = 12.3f;
    loose_ball(394, 300);
    for (int slot : {6, 2})
    {
        PlayerState* p = pl(0, slot);
        p->intent_timer = 0.0f;
        uint8_t cursor = g_ai_noise_cursor;
        update_outfield_ai(m, 0, slot, 0, 0, 0, DT);
        uint8_t used = (uint8_t)(g_ai_noise_cursor - cursor);
        uint8_t intent = p->intent;
        float ox = p->shape_offset_x, oy = p->shape_offset_y, timer = p->intent_timer;
        EXPECT_EQ(used, slot == 2 ? 3 : 4);
        EXPECT_GE(timer, 1.35f);
        EXPECT_LE(timer, 3.0f);
        if (slot == 2)
        {
            EXPECT_EQ(oy, 0.0f);
        }
        // Same side, slot, minute and cursor: the same plan.
        g_ai_noise_cursor = cursor;
        p->intent_timer = 0.0f;
        update_outfield_ai(m, 0, slot, 0, 0, 0, DT);
        EXPECT_EQ(p->intent, intent);
        EXPECT_EQ(p->shape_offset_x, ox);
        EXPECT_EQ(p->shape_offset_y, oy);
    }
}

// A home presser right beside an away man on the ball.
static int ticks_until_slide(OpenPlay* f, int human_side, int booked, int budget)
{
    MatchRecord* m = f->m;
    for (int i = 0; i < budget; i++)
    {
        OpenPlay::park(f->pl(1, 7), 394, 600);
        f->give_ball(1, 7);
        OpenPlay::park(f->pl(0, 6), 394, 620);
        f->pl(0, 6)->card_prone = 7;
        f->pl(0, 6)->yellow_cards = (uint8_t)booked;
        m->teams[0].mentality = MENTALITY_PRESSURE;
        update_outfield_ai(m, 0, 6, 1, 0, human_side, DT);
        if (f->pl(0, 6)->slide_timer > 0.0f)
            return i;
    }
    return -1;
}

TEST_F(OutfieldAi, FirstChaserTacklesOnlyOnAComputerSide)
{
    int n = ticks_until_slide(this, 0, 0, 2000);
    EXPECT_GE(n, 0);
    EXPECT_NEAR(pl(0, 6)->stamina, 1.0f - 0.028f, 1e-6f);
    EXPECT_EQ(ticks_until_slide(this, 1, 0, 2000), -1);
    // Booked, he goes in far less often.
    int free_count = 0, booked_count = 0;
    for (int r = 0; r < 20; r++)
    {
        int a = ticks_until_slide(this, 0, 0, 600);
        int b = ticks_until_slide(this, 0, 1, 600);
        free_count += a >= 0;
        booked_count += b >= 0;
    }
    EXPECT_GT(free_count, booked_count);
}

TEST_F(OutfieldAi, CarrierShootsNearGoal)
{
    park(pl(0, 9), 394, 200);
    pl(0, 9)->facing_y = -1;
    pl(0, 9)->skills[SKILL_SH] = 6;
    give_ball(0, 9);
    update_outfield_ai(m, 0, 9, 0, 0, 0, DT);
    EXPECT_EQ(m->teams[0].shots, 1);
    EXPECT_EQ(m->ball.owner_team, -1);
    EXPECT_LT(m->ball.vy, -200.0f);
    // The shot flies (bend, dip and all) with nobody in its way: it crosses
    // the goal line inside the goal mouth, between the posts at 345 and 443
    // and under the bar at 28.
    m->teams[1].players[0].off_pitch = 1;
    float px = m->ball.x, py = m->ball.y, pz = m->ball.z;
    for (int i = 0; i < 120 && m->ball.y > 92.0f; i++)
    {
        px = m->ball.x;
        py = m->ball.y;
        pz = m->ball.z;
        update_live_ball(m, DT);
    }
    ASSERT_LE(m->ball.y, 92.0f) << "the shot never reached the goal line";
    const float f = (py - 92.0f) / (py - m->ball.y);
    const float x_at_line = px + (m->ball.x - px) * f;
    const float z_at_line = pz + (m->ball.z - pz) * f;
    EXPECT_GT(x_at_line, 345.0f);
    EXPECT_LT(x_at_line, 443.0f);
    EXPECT_LE(z_at_line, 28.0f);
}

TEST_F(OutfieldAi, PressedCarrierPassesToAFreeMan)
{
    park(pl(0, 6), 394, 650);
    give_ball(0, 6);
    park(pl(1, 5), 394, 625); // pressing him
    park(pl(0, 9), 250, 500); // free ahead
    update_outfield_ai(m, 0, 6, 0, 0, 0, DT);
    EXPECT_EQ(m->ball.owner_team, -1);
    EXPECT_EQ(m->pass.team, 0);
    EXPECT_GE(m->pass.receiver, 1);
    EXPECT_EQ(m->teams[0].last_passer, 6);
    EXPECT_EQ(m->teams[0].shots, 0);
}

TEST_F(OutfieldAi, DefenderUnderPressureClearsHisLines)
{
    // Home defends y 1072; every team-mate is far or covered.
    for (int s = 1; s < 11; s++)
        park(pl(0, s), 100 + 5 * s, 150);
    park(pl(0, 0), 394, 1062);
    park(pl(1, 0), 394, 102);
    park(pl(0, 2), 394, 960);
    give_ball(0, 2);
    park(pl(1, 9), 394, 985);
    update_outfield_ai(m, 0, 2, 0, 0, 0, DT);
    EXPECT_EQ(m->ball.owner_team, -1);
    EXPECT_FLOAT_EQ(m->ball.vz, 126.0f);
    EXPECT_NEAR(ball_speed(), 328.0f, 0.01f);
    EXPECT_LT(m->ball.vy, 0.0f); // upfield
}

TEST_F(OutfieldAi, HeadersAtGoalOrClear)
{
    // A midfielder near their goal heads at it even out of possession.
    park(pl(0, 6), 394, 200);
    loose_ball(394, 190, 14);
    m->ball.last_touch_team = 1;
    update_outfield_ai(m, 0, 6, 0, 0, 0, DT);
    EXPECT_EQ(m->teams[0].shots, 1);
    EXPECT_LT(m->ball.vy, 0.0f);
    // A defender by his own goal clears it high instead.
    park(pl(0, 2), 394, 1000);
    loose_ball(394, 990, 14);
    m->ball.last_touch_team = 1;
    update_outfield_ai(m, 0, 2, 0, 0, 0, DT);
    EXPECT_FLOAT_EQ(m->ball.vz, 92.0f);
    EXPECT_LT(m->ball.vy, 0.0f);
    EXPECT_EQ(m->teams[0].shots, 1);
}

TEST_F(OutfieldAi, ReceiverRunsFlatOutToTheBall)
{
    loose_ball(394, 400);
    m->ball.vx = 200;
    m->pass.team = 0;
    m->pass.receiver = 9;
    m->pass.timer = 1.0f;
    m->pass.target_x = 480;
    m->pass.target_y = 400;
    park(pl(0, 9), 480, 460);
    for (int i = 0; i < 40; i++)
        update_outfield_ai(m, 0, 9, 0, 0, 0, DT);
    float V = 4 * 7.6f + 68.0f;
    float sp = sqrtf(pl(0, 9)->vx * pl(0, 9)->vx + pl(0, 9)->vy * pl(0, 9)->vy);
    EXPECT_GT(sp, 0.9f * V);
}

TEST_F(OutfieldAi, MarkerStaysGoalSideOfHisMan)
{
    // Away (attacking toward 1072) has a forward near the home box.
    park(pl(1, 9), 300, 900);
    park(pl(1, 7), 394, 760);
    give_ball(1, 7);
    park(pl(0, 2), 340, 820);
    park(pl(0, 5), 394, 770); // the chaser
    park(pl(0, 3), 394, 822); // the cover
    update_team_shape(m, 0, 0);
    ASSERT_EQ(m->teams[0].marking[2], 9);
    for (int i = 0; i < 120; i++)
    {
        update_team_shape(m, 0, 0);
        update_outfield_ai(m, 0, 2, m->teams[0].chaser == 2, m->teams[0].second_chaser == 2, 0, DT);
    }
    EXPECT_GT(pl(0, 2)->y, 900.0f); // between his man and the goal
    EXPECT_NEAR(pl(0, 2)->x, 300.0f, 30.0f);
}

// Every home outfield player under the AI for a few seconds.
static void run_side(OpenPlay* f, int seconds)
{
    for (int i = 0; i < seconds * 60; i++)
    {
        update_team_shape(f->m, 0, 0);
        for (int s = 1; s < 11; s++)
            update_outfield_ai(f->m, 0, s, f->m->teams[0].chaser == s,
                               f->m->teams[0].second_chaser == s, 0, DT);
    }
}

TEST_F(OutfieldAi, KeeperHoldingTheBallShapesBothSides)
{
    // Their keeper holds: nobody within 150 of their goal line.
    for (int s = 1; s < 11; s++)
        park(pl(0, s), 120 + 50 * s, 200);
    m->ball.owner_team = 1;
    m->ball.owner_player = 0;
    m->ball.x = 394;
    m->ball.y = 110;
    run_side(this, 4);
    for (int s = 1; s < 11; s++)
        EXPECT_GT(pl(0, s)->y, 92.0f + 150.0f - 12.0f) << s;
    // Their own keeper holds: everybody moves out from their goal.
    for (int s = 1; s < 11; s++)
        park(pl(0, s), 120 + 50 * s, 1040);
    m->ball.owner_team = 0;
    m->ball.owner_player = 0;
    m->ball.x = 394;
    m->ball.y = 1050;
    run_side(this, 4);
    for (int s = 1; s < 11; s++)
        EXPECT_LT(pl(0, s)->y, 1072.0f - 88.0f) << s;
}

TEST_F(OutfieldAi, SideHoldsItsShapeAndLine)
{
    // Out of possession with the ball in midfield: the back four line up.
    m->teams[0].formation = 0;
    apply_formation(&m->teams[0]);
    loose_ball(394, 560);
    m->ball.owner_team = 1;
    m->ball.owner_player = 6;
    park(pl(1, 6), 394, 560);
    run_side(this, 6);
    float line = m->teams[0].line_y;
    for (int s = 1; s <= 4; s++)
    {
        if (s == m->teams[0].chaser || s == m->teams[0].second_chaser)
            continue;
        EXPECT_NEAR(pl(0, s)->y, line, 60.0f) << s;
    }
    // Full backs wide, centre backs central.
    EXPECT_LT(pl(0, 1)->x, pl(0, 2)->x);
    EXPECT_LT(pl(0, 3)->x, pl(0, 4)->x);
    // In possession forwards push up but stay onside.
    give_ball(0, 6);
    park(pl(1, 2), 394, 300);
    park(pl(1, 3), 300, 300);
    run_side(this, 3);
    float L = offside_line_y(m, 1);
    for (int s = 9; s <= 10; s++)
        EXPECT_GE(pl(0, s)->y, L - 4.0f) << s;
}

// An attacker on the ball in their box with a defender close by.
static int ticks_until_dive(OpenPlay* f, int referee, int budget)
{
    MatchRecord* m = f->m;
    m->referee_mode = referee;
    for (int i = 0; i < budget; i++)
    {
        OpenPlay::park(f->pl(0, 9), 394, 180);
        f->pl(0, 9)->decision_cooldown = 5.0f; // keeps him on the ball
        f->give_ball(0, 9);
        OpenPlay::park(f->pl(1, 2), 394, 160);
        update_outfield_ai(m, 0, 9, 0, 0, 0, DT);
        if (f->pl(0, 9)->fallen_timer > 0.0f)
            return i;
    }
    return -1;
}

TEST_F(OutfieldAi, StagedDiveOnlyForTheUserReferee)
{
    EXPECT_EQ(ticks_until_dive(this, 0, 3000), -1);
    int n = ticks_until_dive(this, 1, 3000);
    ASSERT_GE(n, 0);
    const Incident& in = m->incident;
    EXPECT_EQ(in.pending, 1);
    EXPECT_EQ(in.kind, 5);
    EXPECT_EQ(in.offender_team, 0);
    EXPECT_EQ(in.offender_player, 9);
    EXPECT_EQ(in.victim_team, 1);
    EXPECT_EQ(in.victim_player, 2);
    EXPECT_FLOAT_EQ(in.decision_timer, 3.3f);
    EXPECT_EQ(m->ball.owner_team, -1);
    EXPECT_NEAR(m->ball.vy, -85.0f, 0.01f);
    EXPECT_FLOAT_EQ(pl(0, 9)->stagger_timer, 0.72f);
    EXPECT_EQ(pl(0, 9)->fell_forward, 1);
    // Never while an incident is pending.
    pl(0, 9)->fallen_timer = 0.0f;
    EXPECT_EQ(ticks_until_dive(this, 1, 3000), -1);
}

TEST_F(OutfieldAi, SecondChaserCoversAndSupportFindsSpace)
{
    // Out of possession: the cover man heads for the point between ball and goal.
    park(pl(1, 7), 394, 600);
    give_ball(1, 7);
    park(pl(0, 5), 394, 640); // pressing
    park(pl(0, 3), 200, 900);
    float cx = 0.74f * 394 + 102.44f, cy = 0.76f * 600 + 0.24f * 1072;
    float d0 =
        sqrtf((pl(0, 3)->x - cx) * (pl(0, 3)->x - cx) + (pl(0, 3)->y - cy) * (pl(0, 3)->y - cy));
    for (int i = 0; i < 60; i++)
        update_outfield_ai(m, 0, 3, 0, 1, 0, DT);
    float d1 =
        sqrtf((pl(0, 3)->x - cx) * (pl(0, 3)->x - cx) + (pl(0, 3)->y - cy) * (pl(0, 3)->y - cy));
    EXPECT_LT(d1, d0 - 50.0f);
    // In possession a forward picks a support spot away from team-mates and
    // keeps it for 0.2..0.28 s.
    park(pl(0, 6), 394, 600);
    give_ball(0, 6);
    pl(0, 9)->support_timer = 0.0f;
    update_outfield_ai(m, 0, 9, 0, 0, 0, DT);
    EXPECT_GE(pl(0, 9)->support_timer, 0.2f);
    EXPECT_LE(pl(0, 9)->support_timer, 0.28f);
    float sx = pl(0, 9)->support_x, sy = pl(0, 9)->support_y;
    EXPECT_GE(sx, 106.0f);
    EXPECT_LE(sx, 682.0f);
    EXPECT_LT(sy, 600.0f); // ahead of the ball for a side attacking toward y 92
    for (int s = 1; s < 11; s++)
    {
        if (s == 9)
            continue;
        EXPECT_GT(sqrtf((pl(0, s)->x - sx) * (pl(0, s)->x - sx) +
                        (pl(0, s)->y - sy) * (pl(0, s)->y - sy)),
                  20.0f)
            << s;
    }
}

TEST_F(OutfieldAi, ChaserReachesABallAtRestByEveryLine)
{
    // A ball that stopped just inside a touchline or a goal line is still in
    // play: whole ticks of a computer side whose chaser has it to himself
    // (the other side's outfield players are off, so nobody bumps him
    // nearer), and he must get to it.
    struct Case
    {
        const char* name;
        float x, y;
    } cases[] = {
        {"by the right touchline", 705, 500},
        {"by the left touchline", 83, 700},
        {"by the bottom goal line, wide", 600, 1074},
        {"by the top goal line, wide", 200, 89},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        random.restart(); // every case from the same start
        SetUp();
        for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
            pl(1, s)->off_pitch = 1;
        loose_ball(c.x, c.y);
        m->ball.last_touch_team = -1;
        m->ball.last_touch_player = -1;
        int ticks = 0;
        while (ticks < 8 * 30 && m->ball.last_touch_team < 0)
        {
            kv_sim_update(m, nullptr, nullptr, 1.0f / 30.0f);
            ticks++;
        }
        EXPECT_EQ(m->ball.last_touch_team, 0) << "nobody reached it in 8 s";
        EXPECT_EQ(m->phase, PHASE_PLAY);
    }
}
