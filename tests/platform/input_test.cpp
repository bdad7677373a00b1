// Keyboard edges, engine keys and the mouse record, driven through the
// callbacks without a window.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "platform/input.h"
#include "platform/video.h"
#include "tests/platform/video_globals.h"

namespace
{

class InputTest : public ::testing::Test
{
  protected:
    // Its lifetime spans each test, so canvas changes do not outlive the test.
    FreshVideo video; // the Alt keys choose canvas sizes

    void SetUp() override
    {
        // The key map is filled before the reset so each test starts with mapped keys and no key
        // state.
        io_fill_key_map();
        io_reset_keys();
        g_canvas_width = 320;
        // Canvas size matters: the mouse reset centres on it, and the Alt keys step from it.
        g_canvas_height = 240;
    }
    // Calls the keyboard callback directly with no window and scancode 0, as the callback receives
    // events.
    void key(int k, int action, int mods = 0)
    {
        platfrm_key_callback(nullptr, k, 0, action, mods);
    }
};

// Keypad, lock, Print Screen, Super, F13 and Menu keys map to 0, meaning unmapped; both Control
// keys share code 29.
TEST_F(InputTest, KeyMap)
{
    struct
    {
        int key;
        int code;
    } cases[] = {{GLFW_KEY_ESCAPE, 1},
                 {GLFW_KEY_1, 2},
                 {GLFW_KEY_0, 11},
                 {GLFW_KEY_MINUS, 12},
                 {GLFW_KEY_TAB, 15},
                 {GLFW_KEY_Q, 16},
                 {GLFW_KEY_P, 25},
                 {GLFW_KEY_ENTER, 28},
                 {GLFW_KEY_LEFT_CONTROL, 29},
                 {GLFW_KEY_RIGHT_CONTROL, 29},
                 {GLFW_KEY_A, 30},
                 {GLFW_KEY_L, 38},
                 {GLFW_KEY_GRAVE_ACCENT, 41},
                 {GLFW_KEY_BACKSLASH, 43},
                 {GLFW_KEY_Z, 44},
                 {GLFW_KEY_M, 50},
                 {GLFW_KEY_RIGHT_SHIFT, 54},
                 {GLFW_KEY_RIGHT_ALT, 56},
                 {GLFW_KEY_SPACE, 57},
                 {GLFW_KEY_F1, 59},
                 {GLFW_KEY_F10, 68},
                 {GLFW_KEY_HOME, 71},
                 {GLFW_KEY_UP, 72},
                 {GLFW_KEY_PAGE_UP, 73},
                 {GLFW_KEY_LEFT, 75},
                 {GLFW_KEY_RIGHT, 77},
                 {GLFW_KEY_END, 79},
                 {GLFW_KEY_DOWN, 80},
                 {GLFW_KEY_PAGE_DOWN, 81},
                 {GLFW_KEY_INSERT, 82},
                 {GLFW_KEY_DELETE, 83},
                 {GLFW_KEY_F11, 87},
                 {GLFW_KEY_F12, 88},
                 {GLFW_KEY_KP_ENTER, 0},
                 {GLFW_KEY_KP_5, 0},
                 {GLFW_KEY_CAPS_LOCK, 0},
                 {GLFW_KEY_NUM_LOCK, 0},
                 {GLFW_KEY_PRINT_SCREEN, 0},
                 {GLFW_KEY_LEFT_SUPER, 0},
                 {GLFW_KEY_F13, 0},
                 {GLFW_KEY_MENU, 0}};
    for (auto& c : cases)
        EXPECT_EQ(g_key_map[c.key], c.code) << "key " << c.key;
    // Counts every nonzero entry, so adding or dropping a mapping anywhere changes the total of
    // 80.
    int mapped = 0;
    for (int k = 0; k < KEYMAP_SIZE; k++)
        mapped += g_key_map[k] != 0;
    EXPECT_EQ(mapped, 80);
}

// Every scan code the screens name is the one the keyboard delivers for
// that key.
TEST_F(InputTest, NamedScanCodesAreTheMappedKeys)
{
    struct
    {
        int key;
        int code;
    } cases[] = {
        {GLFW_KEY_ESCAPE, SC_ESC},
        {GLFW_KEY_1, SC_1},
        {GLFW_KEY_2, SC_2},
        {GLFW_KEY_3, SC_3},
        {GLFW_KEY_4, SC_4},
        {GLFW_KEY_5, SC_5},
        {GLFW_KEY_MINUS, SC_MINUS},
        {GLFW_KEY_EQUAL, SC_EQUAL},
        {GLFW_KEY_BACKSPACE, SC_BACKSPACE},
        {GLFW_KEY_TAB, SC_TAB},
        {GLFW_KEY_Q, SC_Q},
        {GLFW_KEY_W, SC_W},
        {GLFW_KEY_E, SC_E},
        {GLFW_KEY_R, SC_R},
        {GLFW_KEY_T, SC_T},
        {GLFW_KEY_Y, SC_Y},
        {GLFW_KEY_I, SC_I},
        {GLFW_KEY_O, SC_O},
        {GLFW_KEY_P, SC_P},
        {GLFW_KEY_A, SC_A},
        {GLFW_KEY_S, SC_S},
        {GLFW_KEY_D, SC_D},
        {GLFW_KEY_F, SC_F},
        {GLFW_KEY_G, SC_G},
        {GLFW_KEY_H, SC_H},
        {GLFW_KEY_J, SC_J},
        {GLFW_KEY_K, SC_K},
        {GLFW_KEY_L, SC_L},
        {GLFW_KEY_Z, SC_Z},
        {GLFW_KEY_X, SC_X},
        {GLFW_KEY_C, SC_C},
        {GLFW_KEY_V, SC_V},
        {GLFW_KEY_N, SC_N},
        {GLFW_KEY_M, SC_M},
        {GLFW_KEY_ENTER, SC_ENTER},
        {GLFW_KEY_LEFT_CONTROL, SC_LCTRL},
        {GLFW_KEY_GRAVE_ACCENT, SC_GRAVE},
        {GLFW_KEY_LEFT_SHIFT, SC_LSHIFT},
        {GLFW_KEY_RIGHT_SHIFT, SC_RSHIFT},
        {GLFW_KEY_LEFT_ALT, SC_ALT},
        {GLFW_KEY_SPACE, SC_SPACE},
        {GLFW_KEY_F1, SC_F1},
        {GLFW_KEY_F2, SC_F2},
        {GLFW_KEY_F3, SC_F3},
        {GLFW_KEY_F4, SC_F4},
        {GLFW_KEY_F5, SC_F5},
        {GLFW_KEY_F6, SC_F6},
        {GLFW_KEY_F7, SC_F7},
        {GLFW_KEY_F8, SC_F8},
        {GLFW_KEY_F9, SC_F9},
        {GLFW_KEY_F10, SC_F10},
        {GLFW_KEY_F11, SC_F11},
        {GLFW_KEY_F12, SC_F12},
        {GLFW_KEY_UP, SC_UP},
        {GLFW_KEY_PAGE_UP, SC_PAGE_UP},
        {GLFW_KEY_LEFT, SC_LEFT},
        {GLFW_KEY_RIGHT, SC_RIGHT},
        {GLFW_KEY_DOWN, SC_DOWN},
        {GLFW_KEY_PAGE_DOWN, SC_PAGE_DOWN},
    };
    for (auto& c : cases)
        EXPECT_EQ(g_key_map[c.key], c.code) << "key " << c.key;
}

// Press and release both land before one update, so that frame shows pressed, released and held
// while `down` is already 0. One more update clears them all.
TEST_F(InputTest, TapBetweenFramesGivesAllThreeEdges)
{
    key(GLFW_KEY_A, GLFW_PRESS);
    key(GLFW_KEY_A, GLFW_RELEASE);
    io_update();
    // 30 is the code A maps to.
    EXPECT_EQ(g_key_pressed[30], 1);
    EXPECT_EQ(g_key_released[30], 1);
    EXPECT_EQ(g_key_held[30], 1);
    EXPECT_EQ(g_key_down[30], 0);
    io_update();
    EXPECT_EQ(g_key_pressed[30], 0);
    EXPECT_EQ(g_key_released[30], 0);
    EXPECT_EQ(g_key_held[30], 0);
}

// Repeat events neither make a new press edge nor drop the held state; only the release ends it.
TEST_F(InputTest, HeldKeyOverSeveralFrames)
{
    key(GLFW_KEY_SPACE, GLFW_PRESS);
    io_update();
    EXPECT_EQ(g_key_pressed[57], 1);
    EXPECT_EQ(g_key_held[57], 1);
    for (int i = 0; i < 3; i++)
    {
        key(GLFW_KEY_SPACE, GLFW_REPEAT);
        io_update();
        EXPECT_EQ(g_key_pressed[57], 0);
        EXPECT_EQ(g_key_held[57], 1);
        EXPECT_EQ(g_key_released[57], 0);
    }
    key(GLFW_KEY_SPACE, GLFW_RELEASE);
    io_update();
    EXPECT_EQ(g_key_released[57], 1);
    EXPECT_EQ(g_key_held[57], 0);
    io_update();
    EXPECT_EQ(g_key_released[57], 0);
}

// -1 and 600 are out of the map's range and must be rejected before indexing; keypad keys and Caps
// Lock are in range but map to 0.
TEST_F(InputTest, UnmappedAndOutOfRangeKeysChangeNothing)
{
    for (int k : {GLFW_KEY_KP_1, GLFW_KEY_KP_SUBTRACT, GLFW_KEY_CAPS_LOCK, -1, 600})
        key(k, GLFW_PRESS);
    io_update();
    for (int i = 0; i < SCANCODE_COUNT; i++)
    {
        EXPECT_EQ(g_key_down[i], 0);
        EXPECT_EQ(g_key_pressed[i], 0);
        EXPECT_EQ(g_key_held[i], 0);
    }
}

// Enter pressed with Alt is taken by the callback and not recorded, while Alt itself is. Enter's
// later release still reaches the key state.
TEST_F(InputTest, AltEnterIsNotRecordedButItsReleaseIs)
{
    key(GLFW_KEY_LEFT_ALT, GLFW_PRESS);
    key(GLFW_KEY_ENTER, GLFW_PRESS, GLFW_MOD_ALT);
    io_update();
    EXPECT_EQ(g_key_pressed[28], 0);
    EXPECT_EQ(g_key_pressed[56], 1);
    key(GLFW_KEY_ENTER, GLFW_RELEASE, GLFW_MOD_ALT);
    io_update();
    EXPECT_EQ(g_key_released[28], 1);
    // A plain press of Enter still arrives.
    key(GLFW_KEY_ENTER, GLFW_PRESS);
    io_update();
    EXPECT_EQ(g_key_pressed[28], 1);
}

// Each row sets a canvas size, presses a key with Alt, and checks the size straight after the
// callback, before any update.
TEST_F(InputTest, AltStepsTheResolutionTable)
{
    // Without a window the new size is only recorded.
    struct
    {
        int w, h, key, dir_w, dir_h;
    } cases[] = {
        {320, 240, GLFW_KEY_EQUAL, 640, 480},
        {320, 240, GLFW_KEY_MINUS, 320, 240}, // already the first row
        {2048, 1536, GLFW_KEY_EQUAL, 426, 240},
        {2048, 1536, GLFW_KEY_PAGE_UP, 426, 240},
        {426, 240, GLFW_KEY_PAGE_DOWN, 2048, 1536},
        {700, 500, GLFW_KEY_EQUAL, 960, 720}, // 800 x 600 is the row covering it
        {700, 500, GLFW_KEY_KP_SUBTRACT, 640, 480},
        {5000, 2000, GLFW_KEY_EQUAL, 5000, 2000}, // counts as the last row
        {5000, 2000, GLFW_KEY_MINUS, 2560, 1080},
        {640, 480, GLFW_KEY_KP_ADD, 800, 600},
    };
    for (auto& c : cases)
    {
        g_canvas_width = c.w;
        g_canvas_height = c.h;
        key(c.key, GLFW_PRESS, GLFW_MOD_ALT);
        EXPECT_EQ(g_canvas_width, c.dir_w) << c.w << "x" << c.h << " key " << c.key;
        EXPECT_EQ(g_canvas_height, c.dir_h) << c.w << "x" << c.h << " key " << c.key;
    }
    io_update();
    // Keys 13 and 12 are = and -; with Alt they step sizes and are not recorded as presses.
    EXPECT_EQ(g_key_pressed[13], 0);
    EXPECT_EQ(g_key_pressed[12], 0);
    // A repeat with Alt is an ordinary key.
    key(GLFW_KEY_EQUAL, GLFW_REPEAT, GLFW_MOD_ALT);
    // `down` is set at once by the callback, without an update.
    EXPECT_EQ(g_key_down[13], 1);
}

// A close request sets the quit flag and queues one Esc press for the next update.
TEST_F(InputTest, WindowCloseDeliversEscOnce)
{
    platfrm_close_callback(nullptr);
    EXPECT_EQ(g_quit_request, 1);
    io_update();
    EXPECT_EQ(g_key_pressed[SC_ESC], 1);
    EXPECT_EQ(g_key_held[SC_ESC], 1);
    io_update();
    EXPECT_EQ(g_key_pressed[SC_ESC], 0);
    EXPECT_EQ(g_quit_request, 1); // the engine never clears it
    io_reset_keys();
    EXPECT_EQ(g_quit_request, 0);
}

// Mode 0 resets the pointer to the canvas centre: 320 × 240 gives 160, 120.
TEST_F(InputTest, MouseButtonsWheelAndReset)
{
    io_set_mouse_mode(0);
    EXPECT_EQ(g_mouse.reset, 1);
    EXPECT_EQ(g_mouse.x, 160.0);
    EXPECT_EQ(g_mouse.y, 120.0);
    platfrm_mouse_button_callback(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    platfrm_mouse_button_callback(nullptr, GLFW_MOUSE_BUTTON_4, GLFW_PRESS, 0);
    platfrm_mouse_button_callback(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
    // Right button pressed and released between frames leaves `held` at 0, and `latch` keeps the
    // press. Button 4 adds no bit.
    EXPECT_EQ(g_mouse.held, 0);
    EXPECT_EQ(g_mouse.latch, MOUSE_RIGHT);
    platfrm_scroll_callback(nullptr, 0.0, 0.6);
    // Scroll builds up: 0.6 gives no step, 1.2 gives one step with 0.2 left over, and 1.2 − 2.5 =
    // −1.3 gives −1.
    EXPECT_EQ(g_mouse.wheel, 0);
    platfrm_scroll_callback(nullptr, 0.0, 0.6);
    EXPECT_EQ(g_mouse.wheel, 1);
    EXPECT_NEAR(g_mouse.wheel_fraction, 0.2, 1e-9);
    platfrm_scroll_callback(nullptr, 0.0, -2.5);
    EXPECT_EQ(g_mouse.wheel, -1);

    // The position follows the first cursor event after a reset, then stays.
    g_video.vp_x = 0;
    g_video.vp_y = 0;
    g_video.vp_w = 1280;
    g_video.vp_h = 960;
    g_video.mouse_scale_x = 4.0f;
    g_video.mouse_scale_y = 4.0f;
    // Cursor x goes through the viewport offset and the 4× scale: 400 / 4 = 100. The next event,
    // at 800, is ignored because only the first event after a reset moves the pointer.
    platfrm_cursor_callback(nullptr, 400.0, 80.0);
    EXPECT_EQ(g_mouse.x, 100.0);
    platfrm_cursor_callback(nullptr, 800.0, 80.0);
    EXPECT_EQ(g_mouse.x, 100.0);
    // A new reset clears the latch and lets the next cursor event through: 9000 / 4 = 2250 is
    // clamped to 319, and −50 / 4 is clamped to 0.
    io_set_mouse_mode(0);
    platfrm_cursor_callback(nullptr, 9000.0, -50.0); // clamped in mode 0
    EXPECT_EQ(g_mouse.x, 319.0);
    EXPECT_EQ(g_mouse.y, 0.0);
    EXPECT_EQ(g_mouse.latch, 0);
}

} // namespace
