// menu_input.cpp -- key edges and the menu pad.
#include "shell/menu_input.h"

#include <string.h>

#include "platform/gamepad.h"
#include "platform/input.h"

MenuPadState g_menu_pad;

void reset_pad_axes(void)
{
    // Zeroing clears directions, sticks, fire state and the second-player fields; present is then
    // set from whether the engine counts any pad.
    memset(&g_menu_pad, 0, sizeof(g_menu_pad));
    g_menu_pad.present = g_pad_count > 0;
}

// One stick axis: a direction beyond the dead zone, the value kept to -1..1.
static void pad_axis(float v, int32_t* dir, float* stick)
{
    // Inside the dead zone neither output is written, so this relies on menu_pad_update zeroing
    // both beforehand.
    if (v < -MENU_PAD_DEAD_ZONE)
    {
        *dir = -1;
        *stick = v < -1.0f ? -1.0f : v;
    }
    else if (v > MENU_PAD_DEAD_ZONE)
    {
        *dir = 1;
        *stick = v > 1.0f ? 1.0f : v;
    }
}

void menu_pad_update(void)
{
    MenuPadState* m = &g_menu_pad;
    // Last frame's values are kept before clearing, so the edge tests in the menu_*_pressed
    // functions compare this frame with the one before.
    m->dir_x_prev = m->dir_x;
    m->dir_y_prev = m->dir_y;
    m->fire_down_prev = m->fire_down;
    m->dir_x = m->dir_y = 0;
    m->fire_down = 0;
    m->stick_x = m->stick_y = 0;

    if (g_pad_active >= 0 && g_pad_active < PAD_MAX && g_pads[g_pad_active].connected)
    {
        const GamepadState* pad = &g_pads[g_pad_active];
        m->present = 1;
        // Any of A, B or X counts as fire.
        m->fire_down = pad->down[PAD_A] || pad->down[PAD_B] || pad->down[PAD_X];
        m->fire_pressed = m->fire_down && !m->fire_down_prev;
        m->fire_released = !m->fire_down && m->fire_down_prev;
        // Axes are divided by 65536 to bring them near -1..1; pad_axis clamps anything beyond.
        float x = pad->axes[0] / 65536.0f;
        float y = pad->axes[1] / 65536.0f;
        // A held d-pad button overrides the stick on its axis.
        if (pad->down[PAD_DPAD_LEFT])
            x = -1.0f;
        else if (pad->down[PAD_DPAD_RIGHT])
            x = 1.0f;
        if (pad->down[PAD_DPAD_UP])
            y = -1.0f;
        else if (pad->down[PAD_DPAD_DOWN])
            y = 1.0f;
        pad_axis(x, &m->dir_x, &m->stick_x);
        pad_axis(y, &m->dir_y, &m->stick_y);
    }
    else
    {
        // With no active pad, a fire that was down last frame is reported as released, so a hold
        // does not stay open when the pad goes away.
        m->present = 0;
        m->fire_pressed = 0;
        m->fire_released = m->fire_down_prev;
    }
}

int menu_up_pressed(void)
{
    // Key presses are already edges; the pad counts only in the frame its direction first leaves
    // the centre or turns to this side.
    return g_key_pressed[SC_UP] || g_key_pressed[SC_W] ||
           (g_menu_pad.present && g_menu_pad.dir_y < 0 && g_menu_pad.dir_y_prev >= 0);
}

int menu_down_pressed(void)
{
    return g_key_pressed[SC_DOWN] || g_key_pressed[SC_S] ||
           (g_menu_pad.present && g_menu_pad.dir_y > 0 && g_menu_pad.dir_y_prev <= 0);
}

int menu_left_pressed(void)
{
    return g_key_pressed[SC_LEFT] || g_key_pressed[SC_A] ||
           (g_menu_pad.present && g_menu_pad.dir_x < 0 && g_menu_pad.dir_x_prev >= 0);
}

int menu_right_pressed(void)
{
    return g_key_pressed[SC_RIGHT] || g_key_pressed[SC_D] ||
           (g_menu_pad.present && g_menu_pad.dir_x > 0 && g_menu_pad.dir_x_prev <= 0);
}

int menu_confirm_pressed(void)
{
    return g_key_pressed[SC_ENTER] || g_key_pressed[SC_SPACE] || g_key_pressed[SC_LCTRL] ||
           g_key_pressed[SC_Z] || (g_menu_pad.present && g_menu_pad.fire_pressed);
}

int32_t step_match_minutes(int32_t minutes, int32_t delta)
{
    static const int32_t cycle[4] = {3, 5, 7, 10};
    // Index 1, five minutes, is the fallback; for example 3 with delta -1 gives ((0 - 1) % 4 + 4)
    // % 4 = 3, so 10.
    int index = 1;
    if (minutes == 3)
        index = 0;
    else if (minutes == 7)
        index = 2;
    else if (minutes == 10)
        index = 3;
    return cycle[(((index + delta) % 4) + 4) % 4];
}
