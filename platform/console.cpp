// console.cpp -- the log ring and console_print.
#include "platform/console.h"

#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

ConsoleRing g_console;

// Worker threads (physics, sound) may log while the main thread does; one
// lock keeps a slot from being written twice and the printed lines whole.
static pthread_mutex_t console_mutex = PTHREAD_MUTEX_INITIALIZER;

static int console_put_locked(const char* text)
{
    char* slot = g_console.lines[g_console.head];
    memcpy(slot, text, CONSOLE_LINE_CHARS);
    slot[CONSOLE_LINE_CHARS - 1] = 0;
    g_console.head = (g_console.head + 1) % CONSOLE_LINES;
    if (g_console.count < CONSOLE_LINES)
        g_console.count++;
    return printf("[CONSOLE] %s\n", slot);
}

static void console_format(char* out, size_t size, const char* fmt, va_list args)
{
    memset(out, 0, size);
    if (vsnprintf(out, size, fmt, args) < 0)
        out[0] = 0;
}

void console_reset(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    char title[CONSOLE_TITLE_CHARS];
    console_format(title, sizeof(title), fmt, args);
    va_end(args);

    pthread_mutex_lock(&console_mutex);
    memcpy(g_console.title, title, sizeof(title));
    memset(g_console.lines, 0, sizeof(g_console.lines));
    g_console.head = 0;
    g_console.count = 0;
    char line[CONSOLE_LINE_CHARS];
    memcpy(line, title, sizeof(line));
    line[CONSOLE_LINE_CHARS - 1] = 0;
    console_put_locked(line);
    pthread_mutex_unlock(&console_mutex);
}

int console_print(const char* fmt, ...)
{
    char line[CONSOLE_LINE_CHARS];
    va_list args;
    va_start(args, fmt);
    console_format(line, sizeof(line), fmt, args);
    va_end(args);

    pthread_mutex_lock(&console_mutex);
    int written = console_put_locked(line);
    pthread_mutex_unlock(&console_mutex);
    return written;
}

int console_copy_lines(char out[CONSOLE_LINES][CONSOLE_LINE_CHARS])
{
    pthread_mutex_lock(&console_mutex);
    int n = g_console.count;
    // Until the ring has filled, the oldest line is in slot 0.
    int first = n < CONSOLE_LINES ? 0 : g_console.head;
    for (int i = 0; i < n; i++)
        memcpy(out[i], g_console.lines[(first + i) % CONSOLE_LINES], CONSOLE_LINE_CHARS);
    pthread_mutex_unlock(&console_mutex);
    return n;
}
