// input.h -- keyboard, mouse and window input.
//
// The game reads the keyboard as a DOS game would: by PC scan code set 1,
// with per-frame edges. The window callbacks feed small latches; io_update,
// once at the head of every frame, polls the window and turns latches and
// current state into this frame's edges. A few Alt combinations (fullscreen,
// canvas size) are taken by the engine and never reach the game.
#pragma once

#include <stdint.h>

#include "platform/scan_codes.h"

struct GLFWwindow;

#define SCANCODE_COUNT 128
#define KEYMAP_SIZE    512 // GLFW key codes 0..511

typedef uint8_t ScanCode; // 1..127, named in scan_codes.h

// The key state: seven arrays indexed by scan code, each byte 0 or 1.
typedef uint8_t KeyState[SCANCODE_COUNT];
extern KeyState g_key_down;          // physically down
extern KeyState g_key_press_latch;   // a press since the last io_update
extern KeyState g_key_release_latch; // a release since the last io_update
extern KeyState g_key_previous;      // down at the last io_update
extern KeyState g_key_pressed;       // pressed this frame
extern KeyState g_key_released;      // released this frame
extern KeyState g_key_held;          // down, or pressed and released, this frame

// GLFW key code -> scan code; 0 = ignored.
extern uint8_t g_key_map[KEYMAP_SIZE];

#define MOUSE_LEFT   1
#define MOUSE_RIGHT  2
#define MOUSE_MIDDLE 4

struct MouseState
{
    double x, y; // canvas pixels
    int32_t held;
    int32_t latch;
    int32_t frame;
    int32_t wheel;         // whole steps this frame
    double wheel_fraction; // remainder of the scroll offsets
    int32_t mode;          // 0 hidden cursor, 1 captured cursor
    int32_t reset;         // the next cursor event sets the position
};

extern MouseState g_mouse;

extern int32_t g_window_close; // a close request not yet delivered as Esc
extern int32_t g_quit_request; // the window was asked to close

// Zeroes the seven key arrays and both window flags.
void io_reset_keys(void);

// Fills the key map (done by vga_init).
void io_fill_key_map(void);

// Polls the window, then computes this frame's key edges.
void io_update(void);

// Sets the cursor mode and resets the mouse record.
void io_set_mouse_mode(int mode);

// The window callbacks, open so tests can drive them without a window.
void platfrm_key_callback(GLFWwindow* window, int key, int scancode, int action, int mods);
void platfrm_cursor_callback(GLFWwindow* window, double x, double y);
void platfrm_mouse_button_callback(GLFWwindow* window, int button, int action, int mods);
void platfrm_scroll_callback(GLFWwindow* window, double x_offset, double y_offset);
void platfrm_close_callback(GLFWwindow* window);
void platfrm_framebuffer_callback(GLFWwindow* window, int width, int height);

// Installs the callbacks above on the window.
void io_install_callbacks(GLFWwindow* window);

// The row of the resolution table the canvas size counts as: the equal row,
// else the first at least as wide and as high, else the last.
int platfrm_current_mode_row(void);
// Moves the canvas size one table row up (+1) or down (-1).
void platfrm_step_resolution(int direction);
// Switches between windowed and fullscreen.
void platfrm_toggle_fullscreen(void);
