// console_overlay.h -- the debug console drawn over the presented picture.
#pragma once

#include <stdint.h>

// Draws the last console lines in a black box at the top left of the engine
// canvas while g_console_visible is set; nothing otherwise.
void console_draw_overlay(uint8_t* pixels);

// The overlay on a canvas of the given size, from lines oldest first.
void console_overlay_draw(uint8_t* pixels, int w, int h, const char (*lines)[64], int count);

// A line on the engine canvas, each pixel clipped on its own, always in
// palette index 8 (the colour argument is not used).
void vga_draw_line(uint8_t* pixels, int x0, int y0, int x1, int y1, uint8_t colour);
