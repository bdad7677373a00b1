// The menu pad: the active gamepad seen as edges, once per frame.
#include <gtest/gtest.h>

#include <string.h>

#include "platform/gamepad.h"
#include "platform/input.h"
#include "shell/menu_input.h"

namespace
{

// Fixture with one connected pad, pad 0, as the active pad. Pads and keys are cleared before and
// after each test so no press carries over.
class MenuPad : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        memset(g_pads, 0, sizeof(g_pads));
        memset(g_key_pressed, 0, sizeof(g_key_pressed));
        g_pad_count = 1;
        g_pad_active = 0;
        g_pads[0].connected = 1;
        // Also resets the menu pad record, since g_menu_pad already reports a pad before any
        // update.
        reset_pad_axes();
    }
    void TearDown() override
    {
        memset(g_pads, 0, sizeof(g_pads));
        g_pad_count = 0;
    }
    // Axes hold 16.16 fixed point, so 1.0 is 65536 and -0.5 is -32768.
    static void stick(float x, float y)
    {
        g_pads[0].axes[0] = (Fixed)(x * 65536);
        g_pads[0].axes[1] = (Fixed)(y * 65536);
    }
};

TEST_F(MenuPad, AStickHeldOverGivesOneEdgeUntilItComesBack)
{
    EXPECT_EQ(g_menu_pad.present, 1);
    stick(-1.0f, 0.0f);
    int edges = 0;
    // A stick held left for twenty updates gives one left edge. Right never fires.
    for (int i = 0; i < 20; i++)
    {
        menu_pad_update();
        edges += menu_left_pressed();
        EXPECT_EQ(menu_right_pressed(), 0);
    }
    EXPECT_EQ(edges, 1);
    EXPECT_FLOAT_EQ(g_menu_pad.stick_x, -1.0f);
    // At -0.2 the stick is inside the dead zone: the direction and the stick value both read 0,
    // which re-arms the edge for -0.5. Outside the zone the value is kept as it is, -0.5.
    stick(-0.2f, 0.0f); // back inside the dead zone
    menu_pad_update();
    EXPECT_EQ(g_menu_pad.dir_x, 0);
    EXPECT_FLOAT_EQ(g_menu_pad.stick_x, 0.0f);
    stick(-0.5f, 0.0f);
    menu_pad_update();
    EXPECT_EQ(menu_left_pressed(), 1);
    EXPECT_FLOAT_EQ(g_menu_pad.stick_x, -0.5f);

    // Down and up on the y axis, y negative being up.
    stick(0.0f, 0.9f);
    menu_pad_update();
    EXPECT_EQ(menu_down_pressed(), 1);
    EXPECT_EQ(menu_up_pressed(), 0);
    stick(0.0f, -0.9f);
    menu_pad_update();
    EXPECT_EQ(menu_up_pressed(), 1);
}

TEST_F(MenuPad, TheDpadWinsOverTheStick)
{
    // The stick points down-right, but the held D-pad left and up set both directions and their
    // edges.
    stick(0.8f, 0.8f);
    g_pads[0].down[PAD_DPAD_LEFT] = 1;
    g_pads[0].down[PAD_DPAD_UP] = 1;
    menu_pad_update();
    EXPECT_EQ(g_menu_pad.dir_x, -1);
    EXPECT_EQ(g_menu_pad.dir_y, -1);
    EXPECT_EQ(menu_left_pressed(), 1);
    EXPECT_EQ(menu_up_pressed(), 1);
}

TEST_F(MenuPad, FireEdgesFromABOrXAndAReleaseAfterThePadIsGone)
{
    // A, B and X each give one confirm edge, then nothing while held, then a release flag when let
    // go.
    for (int button : {PAD_A, PAD_B, PAD_X})
    {
        reset_pad_axes();
        g_pads[0].down[button] = 1;
        menu_pad_update();
        EXPECT_EQ(menu_confirm_pressed(), 1) << button;
        menu_pad_update();
        EXPECT_EQ(menu_confirm_pressed(), 0) << "held is no new press";
        g_pads[0].down[button] = 0;
        menu_pad_update();
        EXPECT_EQ(g_menu_pad.fire_released, 1);
    }
    // Y is not a fire button.
    g_pads[0].down[PAD_Y] = 1;
    menu_pad_update();
    EXPECT_EQ(menu_confirm_pressed(), 0);

    // The pad goes away while fire is held: a release still comes.
    g_pads[0].down[PAD_A] = 1;
    menu_pad_update();
    // Disconnecting while A is held gives one update with a release and no press, and the next
    // update clears the release.
    g_pads[0].connected = 0;
    menu_pad_update();
    EXPECT_EQ(g_menu_pad.present, 0);
    EXPECT_EQ(g_menu_pad.fire_released, 1);
    EXPECT_EQ(g_menu_pad.fire_pressed, 0);
    menu_pad_update();
    EXPECT_EQ(g_menu_pad.fire_released, 0);
}

TEST_F(MenuPad, WithoutAPadOnlyTheKeysCount)
{
    g_pads[0].connected = 0;
    g_pad_count = 0;
    reset_pad_axes();
    EXPECT_EQ(g_menu_pad.present, 0);
    // Stale directions left in the record count for nothing without a pad.
    g_menu_pad.dir_y = -1;
    g_menu_pad.dir_y_prev = 0;
    EXPECT_EQ(menu_up_pressed(), 0);
    struct Case
    {
        int key;
        int (*test)(void);
    } cases[] = {{72, menu_up_pressed},    {17, menu_up_pressed},    {80, menu_down_pressed},
                 {31, menu_down_pressed},  {75, menu_left_pressed},  {30, menu_left_pressed},
                 {77, menu_right_pressed}, {32, menu_right_pressed}, {28, menu_confirm_pressed},
                 {57, menu_confirm_pressed}, {29, menu_confirm_pressed}, {44, menu_confirm_pressed}};
    // Each key code gives its function 0 while unpressed and 1 once its g_key_pressed entry is
    // set.
    for (const Case& c : cases)
    {
        memset(g_key_pressed, 0, sizeof(g_key_pressed));
        EXPECT_EQ(c.test(), 0) << c.key;
        g_key_pressed[c.key] = 1;
        EXPECT_EQ(c.test(), 1) << c.key;
    }
    memset(g_key_pressed, 0, sizeof(g_key_pressed));
}

TEST(MatchMinutes, StepsRoundTheCycleBothWays)
{
    struct Case
    {
        int32_t from, delta, to;
    } cases[] = {{3, 1, 5}, {5, 1, 7}, {7, 1, 10}, {10, 1, 3}, {6, 1, 7},
                 {6, -1, 3}, {3, -1, 10}, {10, -1, 7}, {0, 1, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(step_match_minutes(c.from, c.delta), c.to) << c.from << " " << c.delta;
}

} // namespace
