// console.h -- the engine log.
//
// Every log line goes to standard output as "[CONSOLE] text" and into a ring
// of the last 24 lines, which the overlay shows while g_console_visible (in
// shell/shell_state.h) is set. Lines are cut to 63 characters. Any thread may
// log: the ring and the printed line are taken under one lock.
#pragma once

#include <stdint.h>

#define CONSOLE_LINES       24
#define CONSOLE_LINE_CHARS  64 // 63 characters and the terminating NUL
#define CONSOLE_TITLE_CHARS 256

struct ConsoleRing
{
    char lines[CONSOLE_LINES][CONSOLE_LINE_CHARS];
    int32_t head;  // slot the next line goes into
    int32_t count; // lines held, 0..24
    char title[CONSOLE_TITLE_CHARS];
};

// Read it from other threads only through console_copy_lines.
extern ConsoleRing g_console;

// Sets the title, empties the ring and logs the title.
void console_reset(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Logs one line; returns what printf returned for the printed line.
int console_print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Copies the held lines, oldest first, and returns how many (0..24).
int console_copy_lines(char out[CONSOLE_LINES][CONSOLE_LINE_CHARS]);
