// x_window.h -- finding a program's window on the X server and asking it to
// close, the way a window manager does. Kept apart from the test sources
// because Xlib's macros clash with GoogleTest.
#pragma once

#include <stdint.h>

#include <vector>

struct XWindowSeek;

XWindowSeek* x_window_open(void); // null without an X server
// The window of process pid whose title starts with the text; 0 when none.
unsigned long x_window_find(XWindowSeek* x, const char* title_start, unsigned long pid);
void x_window_close(XWindowSeek* x, unsigned long window);
void x_window_done(XWindowSeek* x);

// The window's own picture as the X server holds it (the window is kept in
// an off-screen pixmap of its own from the first call, so other windows on
// the shared server never cover it): rgb rows top to bottom; 0 when it
// could not be read.
int x_window_picture(XWindowSeek* x, unsigned long window, int* width, int* height,
                     std::vector<uint8_t>* rgb);
