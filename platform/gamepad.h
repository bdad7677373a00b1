// gamepad.h -- up to four gamepads in the standard layout.
//
// Pads are read once a frame through GLFW's gamepad interface (15 buttons,
// two sticks, two triggers). The engine applies the dead zones, converts
// the axes to Fixed, computes button edges and picks the active pad, the one
// the menus and the human player follow.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"

#define PAD_MAX     4
#define PAD_JIDS    16
#define PAD_BUTTONS 15
#define PAD_AXES    6

// Button indexes of the standard layout.
enum PadButton
{
    PAD_A = 0,
    PAD_B = 1,
    PAD_X = 2,
    PAD_Y = 3,
    PAD_LEFT_BUMPER = 4,
    PAD_RIGHT_BUMPER = 5,
    PAD_BACK = 6,
    PAD_START = 7,
    PAD_GUIDE = 8,
    PAD_LEFT_THUMB = 9,
    PAD_RIGHT_THUMB = 10,
    PAD_DPAD_UP = 11,
    PAD_DPAD_RIGHT = 12,
    PAD_DPAD_DOWN = 13,
    PAD_DPAD_LEFT = 14,
};

// Axis order: left x, left y, right x, right y, left trigger, right trigger.
struct GamepadState
{
    int32_t connected; // 1 for a filled record
    int32_t jid;       // 0..15, -1 for an empty record
    char name[64];
    Fixed axes[PAD_AXES]; // sticks -1..1 after the dead zone, triggers 0..1
    Fixed axes_copy[PAD_AXES];
    uint8_t down[PAD_BUTTONS];
    uint8_t pressed[PAD_BUTTONS];
    uint8_t released[PAD_BUTTONS];
    uint16_t buttons; // bit b set while button b is down
    int32_t rumble_low;
    int32_t rumble_high;
};

extern GamepadState g_pads[PAD_MAX];
extern int32_t g_pad_count;  // 0..4
extern int32_t g_pad_active; // index of the pad last touched

// Clears the records; with a window also installs the joystick callback,
// loads the mapping file once per run and polls once.
void pad_init(void);
// The per-frame read.
void pad_poll(void);
// Stops rumble (a no-op here: no motor speed is ever stored) and clears all
// pad state.
void pad_shutdown(void);
void platfrm_joystick_callback(int jid, int event);

// Dead zones: raw stick components and trigger values (-1..1) to Fixed.
void pad_stick_to_fixed(float x, float y, Fixed* out_x, Fixed* out_y);
Fixed pad_trigger_to_fixed(float value);

// The seam to the joystick layer. The default goes to GLFW; tests install
// their own to feed pads.
struct PadReading
{
    uint8_t buttons[PAD_BUTTONS]; // 1 pressed
    float axes[PAD_AXES];         // -1..1 as read
};

struct PadBackend
{
    int (*window_ready)(void);                 // 0: no window, pads are not read
    int (*is_gamepad)(int jid);                // a gamepad is on this joystick id
    int (*read_state)(int jid, PadReading* r); // 0 when unreadable
    const char* (*name)(int jid);              // null when unnamed
    int (*update_mappings)(const char* text);  // 1 when accepted
    void (*install_callback)(void (*cb)(int jid, int event));
};

// Null restores the GLFW backend.
void pad_set_backend(const PadBackend* backend);

// Joystick events as GLFW numbers them.
#define PAD_EVENT_CONNECTED    0x00040001
#define PAD_EVENT_DISCONNECTED 0x00040002
