// console_state.h -- the engine log emptied for one test and put back after
// it, so that what the test reads from the ring is its own.
#pragma once

#include "platform/console.h"

// Made and gone while no other thread logs.
struct EmptyConsole
{
    ConsoleRing saved = g_console;

    EmptyConsole()
    {
        g_console = ConsoleRing{};
    }
    ~EmptyConsole()
    {
        g_console = saved;
    }
    EmptyConsole(const EmptyConsole&) = delete;
    EmptyConsole& operator=(const EmptyConsole&) = delete;
};
