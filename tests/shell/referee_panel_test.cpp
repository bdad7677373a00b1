// referee_panel_test.cpp -- a quick refereed match through the whistle, the
// decision panel and the VAR monitor, and the panel's keys case by case.
#include "match_day_fixture.h"

#include "match/referee_mode.h"

class RefereePanel : public MatchDay
{
  protected:
    // The match frozen on the referee's whistle with the panel in a state.
    void frozen(int32_t context, int32_t step_, int32_t selection, int32_t board)
    {
        g_match.phase = PHASE_DECISION_FREEZE;
        g_match.incident.pending = 0;
        g_match.incident.context = context;
        g_match.incident.panel_step = step_;
        g_match.incident.selection = selection;
        g_match.board_stage = board;
    }
};

TEST_F(RefereePanel, QuickRefereeMatchWhistleVarAndACard)
{
    enter_referee_match();
    ASSERT_EQ(g_match.referee_mode, 1);
    kick_off();
    EXPECT_STREQ(g_match.banner, "YOU ARE REFEREE!");
    // The kick-off waits for the whistle: player 1's fire.
    for (int i = 0; i < 10; i++)
        step();
    EXPECT_EQ(g_match.phase, PHASE_KICK_OFF_WAIT);
    step({K_SPACE});
    ASSERT_EQ(g_match.phase, PHASE_PLAY);
    for (int i = 0; i < 60; i++)
        frame({}, 0.05f);
    ASSERT_EQ(g_match.phase, PHASE_PLAY);

    // The whistle in play freezes the match on the decision panel.
    step({K_SPACE});
    ASSERT_EQ(g_match.phase, PHASE_DECISION_FREEZE);
    const int32_t logged = g_match.assessment_count;

    // V opens the VAR monitor; Enter takes it back to the panel as it was.
    step({K_V});
    ASSERT_EQ(g_match.phase, PHASE_VAR_REVIEW);
    step({K_ENTER});
    ASSERT_EQ(g_match.phase, PHASE_DECISION_FREEZE);

    // A foul by the home side: the card step, Backspace back, FIRE again.
    g_match.incident.selection = 0;
    step({K_2});
    EXPECT_EQ(g_match.incident.panel_step, 1);
    EXPECT_EQ(g_match.incident.chosen_offender_team, 0);
    step({K_BACKSPACE});
    EXPECT_EQ(g_match.incident.panel_step, 0);
    EXPECT_EQ(g_match.incident.selection, 1);
    step({K_ENTER});
    EXPECT_EQ(g_match.incident.panel_step, 1);
    ASSERT_EQ(g_match.phase, PHASE_DECISION_FREEZE);
    step({K_Y});
    EXPECT_NE(g_match.phase, PHASE_DECISION_FREEZE);
    EXPECT_EQ(g_match.assessment_count, logged + 1);

    // Quitting from the pause menu goes back to the referee menu.
    for (int i = 0; i < 200 && g_match.phase != PHASE_PLAY; i++)
        frame({}, 0.05f);
    step({K_ESC});
    ASSERT_EQ(g_paused, 1);
    step({K_Q});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_MODE);
}

TEST_F(RefereePanel, RefereeKeysInPlay)
{
    enter_referee_match();
    kick_off();
    step({K_SPACE});
    for (int i = 0; i < 40; i++)
        frame({}, 0.05f);
    ASSERT_EQ(g_match.phase, PHASE_PLAY);

    // P over a ball that went out: the fourth official insists on a whistle.
    g_match.incident.pending = 1;
    g_match.incident.kind = INCIDENT_THROW_IN;
    step({K_P});
    EXPECT_STREQ(g_match.fourth_line, "4TH: BALL DEAD! MUST WHISTLE [SPC]");
    EXPECT_STREQ(g_match.banner, "BALL OUT OF PLAY!");
    EXPECT_STREQ(g_match.banner_sub, "BLOW WHISTLE TO DECIDE");

    // P over a foul waves play on.
    g_match.phase = PHASE_PLAY;
    g_match.incident.pending = 1;
    g_match.incident.kind = INCIDENT_CARELESS_FOUL;
    g_match.incident.offender_team = 1;
    step({K_P});
    EXPECT_STREQ(g_match.banner, "PLAY ON!");
    EXPECT_STREQ(g_match.banner_sub, "ADVANTAGE WAVED");
}

TEST_F(RefereePanel, CallStepChoices)
{
    enter_referee_match();
    kick_off();

    // Board not up: four choices, key 5 and T do nothing.
    frozen(0, 0, 0, 0);
    step({K_LEFT});
    EXPECT_EQ(g_match.incident.selection, 3);
    step({K_RIGHT});
    EXPECT_EQ(g_match.incident.selection, 0);
    step({K_5});
    step({K_T});
    EXPECT_EQ(g_match.phase, PHASE_DECISION_FREEZE);
    EXPECT_EQ(g_match.incident.selection, 0);

    // Board up: five choices.
    frozen(0, 0, 0, 1);
    step({K_A});
    EXPECT_EQ(g_match.incident.selection, 4);

    // FIRE on the away foul opens its card step.
    frozen(0, 0, 2, 0);
    step({K_ENTER});
    EXPECT_EQ(g_match.incident.panel_step, 1);
    EXPECT_EQ(g_match.incident.chosen_offender_team, 1);
    EXPECT_EQ(g_match.incident.selection, 0);
    EXPECT_EQ(g_match.phase, PHASE_DECISION_FREEZE);

    // Key 1 (or P) plays on: a whistle over nothing is logged as such.
    frozen(0, 0, 3, 0);
    const int32_t logged = g_match.assessment_count;
    step({K_1});
    EXPECT_EQ(g_match.phase, PHASE_PLAY);
    ASSERT_EQ(g_match.assessment_count, logged + 1);
    EXPECT_STREQ(g_match.assessment[logged].text, "PHANTOM WHISTLE -> RESUMED");
}

TEST_F(RefereePanel, BallOutAndGoalCheckSelections)
{
    enter_referee_match();
    kick_off();

    frozen(1, 0, 0, 0);
    step({K_RIGHT});
    EXPECT_EQ(g_match.incident.selection, 1);
    step({K_LEFT});
    EXPECT_EQ(g_match.incident.selection, 0);
    EXPECT_EQ(g_match.phase, PHASE_DECISION_FREEZE);

    frozen(2, 0, 0, 0);
    step({K_LEFT});
    EXPECT_EQ(g_match.incident.selection, 2);
    step({K_RIGHT});
    step({K_RIGHT});
    EXPECT_EQ(g_match.incident.selection, 1);
    EXPECT_EQ(g_match.phase, PHASE_DECISION_FREEZE);
    // Keys that are not the panel's change nothing.
    step({K_Y, K_N, K_4});
    EXPECT_EQ(g_match.phase, PHASE_DECISION_FREEZE);
    EXPECT_EQ(g_match.incident.selection, 1);
}
