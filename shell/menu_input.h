// menu_input.h -- what the menus read: key edges and the active gamepad as a
// menu pad, and the match-length step.
#pragma once

#include <stdint.h>

struct MenuPadState
{
    int32_t present; // an active pad is connected
    float stick_x;   // -1..1, 0 inside the dead zone
    float stick_y;
    int32_t fire_down;
    int32_t fire_down_prev;
    int32_t fire_pressed;
    int32_t fire_released;
    int32_t dir_x; // -1, 0, +1
    int32_t dir_y; // -1 up
    int32_t dir_x_prev;
    int32_t dir_y_prev;
    // Second player's pad override, read by the match screen's input.
    int32_t p2_present;
    float p2_stick_x;
    float p2_stick_y;
    int32_t p2_fire_down;
    int32_t p2_fire_pressed;
    int32_t p2_fire_released;
};

extern MenuPadState g_menu_pad;

#define MENU_PAD_DEAD_ZONE 0.25f

// Clears the record; present follows the engine's pad count.
void reset_pad_axes(void);

// Once a frame, after the engine step.
void menu_pad_update(void);

// Edges of this frame: keys by scan code, pad directions that just left the
// dead zone, the pad's fire button that just went down.
int menu_up_pressed(void);
int menu_down_pressed(void);
int menu_left_pressed(void);
int menu_right_pressed(void);
int menu_confirm_pressed(void);

// 3, 5, 7, 10 cyclic; any other length counts as 5.
int32_t step_match_minutes(int32_t minutes, int32_t delta);
