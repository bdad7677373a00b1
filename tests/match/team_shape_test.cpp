// The side's line, chasers and markers, and the shared geometric queries.
#include "footballers_fixture.h"
#include "match/team_shape.h"

using Shape = OpenPlay;

TEST_F(Shape, FormationOutsideTheTableIsTheFirstRow)
{
    TeamState* t = &m->teams[0];
    t->formation = 9;
    apply_formation(t);
    EXPECT_FLOAT_EQ(t->players[1].form_x, 0.16f);
    EXPECT_EQ(t->players[9].role, ROLE_FW);
}

TEST_F(Shape, TenMenSpreadTheirRole)
{
    TeamState* t = &m->teams[0];
    t->formation = 0;
    apply_formation(t);
    t->red_cards = 1;
    t->players[2].off_pitch = 1;
    float fx, fy;
    float want[] = {0.18f, 0.0f, 0.5f, 0.82f};
    for (int s : {1, 3, 4})
    {
        role_spread_factor(t, s, &fx, &fy);
        EXPECT_NEAR(fx, want[s - 1], 1e-6f) << s;
    }
    t->players[9].off_pitch = 1;
    role_spread_factor(t, 10, &fx, &fy);
    EXPECT_FLOAT_EQ(fx, 0.5f);
    EXPECT_FLOAT_EQ(fy, t->players[10].form_y);
    // Without a red card the spots stay.
    t->red_cards = 0;
    role_spread_factor(t, 10, &fx, &fy);
    EXPECT_FLOAT_EQ(fx, t->players[10].form_x);
}

TEST_F(Shape, OffsideLineAndBox)
{
    // Away defends y 92.
    park(pl(1, 0), 394, 100);
    park(pl(1, 3), 300, 250);
    EXPECT_FLOAT_EQ(offside_line_y(m, 1), 250.0f);
    pl(1, 0)->off_pitch = 1;
    EXPECT_FLOAT_EQ(offside_line_y(m, 1), 460.0f);
    for (int s = 1; s < 11; s++)
        pl(1, s)->off_pitch = s != 3;
    EXPECT_FLOAT_EQ(offside_line_y(m, 1), 582.0f);
    EXPECT_EQ(in_penalty_box(m, 1, 394, 214), 1);
    EXPECT_EQ(in_penalty_box(m, 1, 394, 990), 0);
    EXPECT_EQ(in_penalty_box(m, 0, 529, 990), 0);
    EXPECT_EQ(in_penalty_box(m, 0, 528, 950), 1);
    m->teams[0].attack_dir = 0;
    EXPECT_EQ(in_penalty_box(m, 0, 394, 1000), 0);
}

TEST_F(Shape, DefensiveLineLimits)
{
    // Away attacks toward 1072, own goal y 92; out of possession, ball 30 off its line.
    m->teams[1].mentality = MENTALITY_BALANCED;
    loose_ball(394, 122);
    update_team_shape(m, 1, 0);
    EXPECT_FLOAT_EQ(m->teams[1].line_y, 148.0f);
    // Home defends 1072: the line never passes 1016.
    loose_ball(394, 1060);
    update_team_shape(m, 0, 0);
    EXPECT_FLOAT_EQ(m->teams[0].line_y, 1016.0f);
    // In midfield, out of possession, the line keeps 42 goal-side of the ball.
    loose_ball(394, 700);
    m->teams[0].mentality = MENTALITY_PRESSURE;
    update_team_shape(m, 0, 0);
    EXPECT_GE(m->teams[0].line_y, 742.0f);
}

TEST_F(Shape, ChasersAndMarkers)
{
    // Ball in the home half; away forwards near the home goal.
    loose_ball(394, 800);
    park(pl(0, 6), 390, 780);
    park(pl(0, 2), 380, 900);
    park(pl(1, 9), 330, 950);
    park(pl(1, 10), 460, 960);
    park(pl(1, 7), 394, 870);
    park(pl(0, 3), 340, 930);
    park(pl(0, 4), 450, 940);
    m->ball.owner_team = 1;
    m->ball.owner_player = 7;
    update_team_shape(m, 0, 0);
    EXPECT_EQ(m->teams[0].chaser, 6);
    EXPECT_NE(m->teams[0].second_chaser, 6);
    EXPECT_GE(m->teams[0].second_chaser, 1);
    int marked = 0;
    for (int s = 0; s < 11; s++)
        if (m->teams[0].marking[s] >= 0)
        {
            marked++;
            EXPECT_NE(m->teams[0].marking[s], 7); // never the ball owner
            EXPECT_NE(s, m->teams[0].chaser);
            EXPECT_NE(pl(0, s)->role, ROLE_FW);
        }
    EXPECT_GT(marked, 0);
    EXPECT_EQ(m->teams[0].marking[0], -1);
    // Deep in the other half nobody marks.
    loose_ball(394, 200);
    update_team_shape(m, 0, 0);
    for (int s = 0; s < 11; s++)
        EXPECT_EQ(m->teams[0].marking[s], -1);
}

TEST_F(Shape, HumanChaseHandOverMargin)
{
    loose_ball(394, 582);
    park(pl(0, 6), 394, 600); // 18 from the ball
    park(pl(0, 9), 394, 637); // 55 from the ball: 37 farther
    m->teams[0].controlled = 9;
    update_team_shape(m, 0, 1);
    EXPECT_EQ(m->teams[0].chaser, 6);
    park(pl(0, 9), 394, 635); // 35 farther: he keeps it
    update_team_shape(m, 0, 1);
    EXPECT_EQ(m->teams[0].chaser, 9);
    // While an opponent owns the ball the human's man always chases.
    park(pl(0, 9), 394, 700);
    m->ball.owner_team = 1;
    m->ball.owner_player = 5;
    update_team_shape(m, 0, 1);
    EXPECT_EQ(m->teams[0].chaser, 9);
}

TEST_F(Shape, BestAttackerAndWidestDefenders)
{
    TeamState* t = &m->teams[0];
    t->formation = 0;
    apply_formation(t);
    int32_t lo, hi;
    defender_extremes(t, &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 4);
    for (int s = 2; s <= 4; s++)
        t->players[s].off_pitch = 1;
    defender_extremes(t, &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, -1);
    for (int s = 5; s < 11; s++)
        t->players[s].height_scale = 1.0f;
    t->players[6].skills[SKILL_HD] = 7;
    EXPECT_EQ(pick_best_attacker(t), 6);
    for (int s = 5; s < 11; s++)
        t->players[s].off_pitch = 1;
    EXPECT_EQ(pick_best_attacker(t), -1);
}
