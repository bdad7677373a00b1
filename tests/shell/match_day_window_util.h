// match_day_window_util.h -- the X side of the match day window test (its
// X11 headers clash with the world's names): key events sent to the game's
// window and the window's picture read back.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct WindowPicture
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgb; // rows top to bottom
    // The window pixel over the centre of a canvas pixel (4x scale).
    const uint8_t* shown(int x, int y) const
    {
        return &rgb[((size_t)(y * 4 + 2) * w + (x * 4 + 2)) * 3];
    }
};

// The window keeps its own off-screen picture.
void window_redirect(void);
// xdotool ACTION --window WINDOW KEY; 1 when it ran.
int window_xdo(const char* action, const char* key);
// The picture as the X server shows it; with KORVELL_SHOT_DIR set it is also
// written there as NAME.ppm.
WindowPicture window_read(const char* name);
// Keeps the GL driver's modules loaded for the leak checker's names.
void window_pin_driver(void);
