// input.cpp -- keyboard, mouse and window callbacks and the per-frame edges.
#include "platform/input.h"

#include <GLFW/glfw3.h>

#include <string.h>

#include "platform/video.h"

// Raw state written by the key callback between frames: g_key_down follows the last press or
// release, and the two latches keep edges the next io_update has not yet seen.
KeyState g_key_down;
KeyState g_key_press_latch;
KeyState g_key_release_latch;
KeyState g_key_previous;
// Derived state that io_update rewrites for every scan code and the callbacks never touch, so it
// stays constant for the whole frame.
KeyState g_key_pressed;
KeyState g_key_released;
KeyState g_key_held;
// Until io_fill_key_map runs every entry is 0, so the key callback ignores every key.
uint8_t g_key_map[KEYMAP_SIZE];

MouseState g_mouse;
// Both flags are set together by platfrm_close_callback; io_update consumes g_window_close, while
// in this file g_quit_request is cleared only by io_reset_keys.
int32_t g_window_close = 0;
int32_t g_quit_request = 0;

// Leaves the key map and the mouse record untouched.
void io_reset_keys(void)
{
    memset(g_key_down, 0, sizeof(g_key_down));
    memset(g_key_press_latch, 0, sizeof(g_key_press_latch));
    memset(g_key_release_latch, 0, sizeof(g_key_release_latch));
    memset(g_key_previous, 0, sizeof(g_key_previous));
    memset(g_key_pressed, 0, sizeof(g_key_pressed));
    memset(g_key_released, 0, sizeof(g_key_released));
    memset(g_key_held, 0, sizeof(g_key_held));
    g_window_close = 0;
    g_quit_request = 0;
}

// Several GLFW keys may share one scan code, as both Control keys and both Alt keys do here, so
// the game sees each pair as one key.
void io_fill_key_map(void)
{
    static const struct
    {
        int key;
        uint8_t code;
    } map[] = {
        {GLFW_KEY_ESCAPE, 1},
        {GLFW_KEY_1, 2},
        {GLFW_KEY_2, 3},
        {GLFW_KEY_3, 4},
        {GLFW_KEY_4, 5},
        {GLFW_KEY_5, 6},
        {GLFW_KEY_6, 7},
        {GLFW_KEY_7, 8},
        {GLFW_KEY_8, 9},
        {GLFW_KEY_9, 10},
        {GLFW_KEY_0, 11},
        {GLFW_KEY_MINUS, 12},
        {GLFW_KEY_EQUAL, 13},
        {GLFW_KEY_BACKSPACE, 14},
        {GLFW_KEY_TAB, 15},
        {GLFW_KEY_Q, 16},
        {GLFW_KEY_W, 17},
        {GLFW_KEY_E, 18},
        {GLFW_KEY_R, 19},
        {GLFW_KEY_T, 20},
        {GLFW_KEY_Y, 21},
        {GLFW_KEY_U, 22},
        {GLFW_KEY_I, 23},
        {GLFW_KEY_O, 24},
        {GLFW_KEY_P, 25},
        {GLFW_KEY_LEFT_BRACKET, 26},
        {GLFW_KEY_RIGHT_BRACKET, 27},
        {GLFW_KEY_ENTER, 28},
        {GLFW_KEY_LEFT_CONTROL, 29},
        {GLFW_KEY_RIGHT_CONTROL, 29},
        {GLFW_KEY_A, 30},
        {GLFW_KEY_S, 31},
        {GLFW_KEY_D, 32},
        {GLFW_KEY_F, 33},
        {GLFW_KEY_G, 34},
        {GLFW_KEY_H, 35},
        {GLFW_KEY_J, 36},
        {GLFW_KEY_K, 37},
        {GLFW_KEY_L, 38},
        {GLFW_KEY_SEMICOLON, 39},
        {GLFW_KEY_APOSTROPHE, 40},
        {GLFW_KEY_GRAVE_ACCENT, 41},
        {GLFW_KEY_LEFT_SHIFT, 42},
        {GLFW_KEY_BACKSLASH, 43},
        {GLFW_KEY_Z, 44},
        {GLFW_KEY_X, 45},
        {GLFW_KEY_C, 46},
        {GLFW_KEY_V, 47},
        {GLFW_KEY_B, 48},
        {GLFW_KEY_N, 49},
        {GLFW_KEY_M, 50},
        {GLFW_KEY_COMMA, 51},
        {GLFW_KEY_PERIOD, 52},
        {GLFW_KEY_SLASH, 53},
        {GLFW_KEY_RIGHT_SHIFT, 54},
        {GLFW_KEY_LEFT_ALT, 56},
        {GLFW_KEY_RIGHT_ALT, 56},
        {GLFW_KEY_SPACE, 57},
        {GLFW_KEY_F1, 59},
        {GLFW_KEY_F2, 60},
        {GLFW_KEY_F3, 61},
        {GLFW_KEY_F4, 62},
        {GLFW_KEY_F5, 63},
        {GLFW_KEY_F6, 64},
        {GLFW_KEY_F7, 65},
        {GLFW_KEY_F8, 66},
        {GLFW_KEY_F9, 67},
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
    };
    // Clearing first maps every key missing from the table to 0, which the key callback ignores.
    memset(g_key_map, 0, sizeof(g_key_map));
    for (const auto& m : map)
        g_key_map[m.key] = m.code;
}

void io_update(void)
{
    // Polling runs the installed callbacks, which fill g_key_down and the latches; without a
    // window only state set directly, as tests do, is used.
    if (g_video.window)
        glfwPollEvents();
    if (g_window_close)
    {
        // A close request reaches the game as an Esc press this frame.
        g_key_press_latch[SC_ESC] = 1;
        g_window_close = 0;
    }
    for (int k = 0; k < SCANCODE_COUNT; k++)
    {
        // Worked case: a key pressed and released between two updates leaves latch 1, rel 1, d 0
        // and p 0, so this frame reports pressed, released and held as 1 and the next frame
        // reports nothing.
        uint8_t latch = g_key_press_latch[k];
        uint8_t rel = g_key_release_latch[k];
        uint8_t d = g_key_down[k];
        uint8_t p = g_key_previous[k];
        // Latches are cleared as they are read, so each event gives exactly one frame's edge.
        g_key_press_latch[k] = 0;
        g_key_release_latch[k] = 0;
        g_key_pressed[k] = latch || (d && !p);
        g_key_released[k] = rel || (!d && p);
        g_key_held[k] = d || latch;
        g_key_previous[k] = d;
    }
}

// ---- mouse ----------------------------------------------------------------------

// The letterbox is symmetric, so the viewport's offset from the bottom
// serves as its offset from the top.
static void window_to_canvas(double wx, double wy, double* cx, double* cy)
{
    *cx = (wx - g_video.vp_x) / g_video.mouse_scale_x;
    *cy = (wy - g_video.vp_y) / g_video.mouse_scale_y;
}

// Mode 1 disables the cursor and any other mode hides it. Only mode 0 reads the pointer at once:
// one on the canvas border or outside it is warped to the centre, e.g. (160,100) on a 320x200
// canvas, and reset is cleared because the position is already known.
void io_set_mouse_mode(int mode)
{
    g_mouse.reset = 1;
    g_mouse.mode = mode;
    g_mouse.held = g_mouse.latch = g_mouse.frame = 0;
    g_mouse.wheel = 0;
    g_mouse.wheel_fraction = 0.0;
    // Without a window, or in mode 1, the record keeps this centre and reset stays 1, so the first
    // cursor event sets the position.
    g_mouse.x = (double)(g_canvas_width / 2);
    g_mouse.y = (double)(g_canvas_height / 2);
    if (!g_video.window)
        return;
    glfwSetInputMode(g_video.window, GLFW_CURSOR,
                     mode == 1 ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_HIDDEN);
    if (mode != 0)
        return;
    double wx = 0.0, wy = 0.0, cx = 0.0, cy = 0.0;
    glfwGetCursorPos(g_video.window, &wx, &wy);
    window_to_canvas(wx, wy, &cx, &cy);
    if (cx <= 0.0 || cy <= 0.0 || cx >= g_canvas_width - 1 || cy >= g_canvas_height - 1)
    {
        cx = (double)(g_canvas_width / 2);
        cy = (double)(g_canvas_height / 2);
        // The warp inverts window_to_canvas, so the pointer lands on the canvas centre.
        glfwSetCursorPos(g_video.window, g_video.vp_x + cx * g_video.mouse_scale_x,
                         g_video.vp_y + cy * g_video.mouse_scale_y);
    }
    g_mouse.x = cx;
    g_mouse.y = cy;
    g_mouse.reset = 0;
}

void platfrm_cursor_callback(GLFWwindow* window, double x, double y)
{
    (void)window;
    double cx = 0.0, cy = 0.0;
    window_to_canvas(x, y, &cx, &cy);
    // Mode 0 clamps the position to 0..size-1 on both axes; mode 1 leaves it unclamped.
    if (g_mouse.mode == 0)
    {
        if (cx < 0.0)
            cx = 0.0;
        if (cx > g_canvas_width - 1)
            cx = g_canvas_width - 1;
        if (cy < 0.0)
            cy = 0.0;
        if (cy > g_canvas_height - 1)
            cy = g_canvas_height - 1;
    }
    // The position follows the first event after a reset, then stays.
    if (g_mouse.reset)
    {
        g_mouse.x = cx;
        g_mouse.y = cy;
        g_mouse.reset = 0;
    }
}

void platfrm_mouse_button_callback(GLFWwindow* window, int button, int action, int mods)
{
    (void)window;
    (void)mods;
    // Buttons other than left, right and middle give 0, so the bit operations below change
    // nothing.
    int bit = button == GLFW_MOUSE_BUTTON_LEFT     ? MOUSE_LEFT
              : button == GLFW_MOUSE_BUTTON_RIGHT  ? MOUSE_RIGHT
              : button == GLFW_MOUSE_BUTTON_MIDDLE ? MOUSE_MIDDLE
                                                   : 0;
    if (action == GLFW_PRESS)
    {
        // A press sets all three masks and a release clears only held, so latch and frame still
        // show a click released before it was read.
        g_mouse.held |= bit;
        g_mouse.latch |= bit;
        g_mouse.frame |= bit;
    }
    else if (action == GLFW_RELEASE)
        g_mouse.held &= ~bit;
}

void platfrm_scroll_callback(GLFWwindow* window, double x_offset, double y_offset)
{
    (void)window;
    (void)x_offset;
    // The (int) cast truncates toward zero: 0.4 three times gives wheel +1 with about 0.2 left,
    // and -1.5 gives -1 with -0.5 left.
    g_mouse.wheel_fraction += y_offset;
    int whole = (int)g_mouse.wheel_fraction;
    if (whole != 0)
    {
        g_mouse.wheel += whole;
        g_mouse.wheel_fraction -= whole;
    }
}

// ---- window ---------------------------------------------------------------------

void platfrm_close_callback(GLFWwindow* window)
{
    // The next io_update turns this into an Esc press.
    g_window_close = 1;
    g_quit_request = 1;
    // The window stays open until the shell ends the program.
    if (window)
        glfwSetWindowShouldClose(window, GLFW_FALSE);
}

void platfrm_framebuffer_callback(GLFWwindow* window, int width, int height)
{
    (void)window;
    // Zero or negative sizes are skipped, and the previous layout stays.
    if (width > 0 && height > 0)
        platfrm_layout_viewport(width, height);
}

// ---- engine keys ------------------------------------------------------------------

int platfrm_current_mode_row(void)
{
    for (int i = 0; i < RESOLUTION_MODE_COUNT; i++)
        if (g_resolution_modes[i].width == g_canvas_width &&
            g_resolution_modes[i].height == g_canvas_height)
            return i;
    for (int i = 0; i < RESOLUTION_MODE_COUNT; i++)
        if (g_resolution_modes[i].width >= g_canvas_width &&
            g_resolution_modes[i].height >= g_canvas_height)
            return i;
    // Reached when no row is at least as wide and as high as the canvas.
    return RESOLUTION_MODE_COUNT - 1;
}

void platfrm_step_resolution(int direction)
{
    int current = platfrm_current_mode_row();
    int target = current + direction;
    // Clamping to the table makes a step past either end a no-op: at row 0 with direction -1 the
    // target is 0 again and the call returns.
    if (target < 0)
        target = 0;
    if (target > RESOLUTION_MODE_COUNT - 1)
        target = RESOLUTION_MODE_COUNT - 1;
    if (target == current)
        return;
    platfrm_set_resolution(g_resolution_modes[target].width, g_resolution_modes[target].height);
}

void platfrm_toggle_fullscreen(void)
{
    GLFWwindow* win = g_video.window;
    if (!win)
        return;
    if (!g_video.fullscreen)
    {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        // Without a primary monitor or video mode the call returns before the flag changes.
        if (!mode)
            return;
        // Saved before switching so the way back can restore them.
        glfwGetWindowPos(win, &g_video.saved_x, &g_video.saved_y);
        glfwGetWindowSize(win, &g_video.saved_w, &g_video.saved_h);
        glfwSetWindowMonitor(win, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    }
    else
    {
        int w = g_video.saved_w, h = g_video.saved_h;
        // A saved size of 0 or less falls back to the canvas times the chosen window scale.
        if (w <= 0 || h <= 0)
        {
            int scale = platfrm_pick_window_scale();
            w = g_canvas_width * scale;
            h = g_canvas_height * scale;
        }
        glfwSetWindowMonitor(win, nullptr, g_video.saved_x, g_video.saved_y, w, h, 0);
    }
    // The flag flips only after a switch, and the viewport is then laid out from the new
    // framebuffer size.
    g_video.fullscreen = !g_video.fullscreen;
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(win, &fw, &fh);
    if (fw > 0 && fh > 0)
        platfrm_layout_viewport(fw, fh);
}

void platfrm_key_callback(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    (void)window;
    (void)scancode;
    // Engine combinations act only on the Alt press and return before the key map, so the game
    // never sees those presses.
    if ((mods & GLFW_MOD_ALT) && action == GLFW_PRESS)
    {
        if (key == GLFW_KEY_ENTER || key == GLFW_KEY_F11)
        {
            platfrm_toggle_fullscreen();
            return;
        }
        if (key == GLFW_KEY_MINUS || key == GLFW_KEY_PAGE_DOWN || key == GLFW_KEY_KP_SUBTRACT)
        {
            platfrm_step_resolution(-1);
            return;
        }
        if (key == GLFW_KEY_EQUAL || key == GLFW_KEY_PAGE_UP || key == GLFW_KEY_KP_ADD)
        {
            platfrm_step_resolution(+1);
            return;
        }
    }
    // GLFW reports keys it cannot name as a negative code, which this check drops.
    if (key < 0 || key >= KEYMAP_SIZE)
        return;
    uint8_t code = g_key_map[key];
    if (code == 0 || code >= SCANCODE_COUNT)
        return;
    // Auto-repeat only keeps g_key_down at 1 without a latch, so io_update sees d and p both 1 and
    // reports no new press.
    if (action == GLFW_PRESS)
    {
        g_key_down[code] = 1;
        g_key_press_latch[code] = 1;
    }
    else if (action == GLFW_RELEASE)
    {
        g_key_down[code] = 0;
        g_key_release_latch[code] = 1;
    }
    else if (action == GLFW_REPEAT)
        g_key_down[code] = 1;
}

static void close_trampoline(GLFWwindow* window)
{
    platfrm_close_callback(window);
}

// GLFW runs these callbacks while processing events, which io_update triggers through
// glfwPollEvents.
void io_install_callbacks(GLFWwindow* window)
{
    glfwSetKeyCallback(window, platfrm_key_callback);
    glfwSetCursorPosCallback(window, platfrm_cursor_callback);
    glfwSetMouseButtonCallback(window, platfrm_mouse_button_callback);
    glfwSetScrollCallback(window, platfrm_scroll_callback);
    glfwSetWindowCloseCallback(window, close_trampoline);
    glfwSetFramebufferSizeCallback(window, platfrm_framebuffer_callback);
}
