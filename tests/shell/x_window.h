// x_window.h -- finding a program's window on the X server and asking it to
// close, the way a window manager does. Kept apart from the test sources
// because Xlib's macros clash with GoogleTest.
#pragma once

struct XWindowSeek;

XWindowSeek* x_window_open(void); // null without an X server
// The window of process pid whose title starts with the text; 0 when none.
unsigned long x_window_find(XWindowSeek* x, const char* title_start, unsigned long pid);
void x_window_close(XWindowSeek* x, unsigned long window);
void x_window_done(XWindowSeek* x);
