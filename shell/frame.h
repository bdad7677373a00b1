// frame.h -- one frame of the main loop and the screen machine.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"
#include "platform/video.h"

#define FRAME_DT_MAX 0.05f // seconds; a longer frame counts as this much

// The presented canvas as the screens see it, refreshed at the top of every
// frame (the canvas may change size at any time).
extern Canvas g_shell_canvas;

// The whole frame: the engine step with the listener, then shell_frame_step
// with the measured frame time.
void shell_run_frame(const Camera* listener);

// Everything of a frame after the engine step, on the key state and frame
// time of this frame: window close, menu pad, global keys, music, UI clock,
// trailer, the current screen's input, then its drawing, staged and
// presented. Tests call it with their own key states and dt.
void shell_frame_step(float frame_seconds);

// The current screen's input branch and draw function.
void shell_screen_input(int32_t screen, float dt);
void shell_screen_draw(uint8_t* target, int32_t screen);
