// display_hold.cpp -- one X connection held for the whole test program.
//
// An X server started with its default options (xvfb-run's) resets each time
// its last client leaves. A program run whole opens and closes many windows
// one after another; each close can leave the server without a client, and
// a window opened during the reset that follows finds no display ("GLFW
// init failed") or loses its connection mid-test, which ends the process.
// Holding one quiet connection from the first test to the last keeps the
// server from ever being left alone, so it never resets under the tests.
//
// Without DISPLAY nothing is held (the window tests skip). When a display
// is named but cannot be reached, nothing is held either: the window tests
// then fail, each under its own name.
#include "tests/display_hold.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static Display* g_held;

namespace
{

class DisplayHold : public testing::Environment
{
    pid_t holder = 0;

  public:
    void SetUp() override
    {
        const char* name = getenv("DISPLAY");
        if (!name || !name[0])
            return;
        g_held = XOpenDisplay(nullptr);
        if (!g_held)
        {
            fprintf(stderr, "display hold: cannot open display \"%s\"; window tests will fail\n",
                    name);
            return;
        }
        // A program the tests start must not inherit the connection.
        int fd = ConnectionNumber(g_held);
        fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
        holder = getpid();
    }
    void TearDown() override
    {
        // A forked child shares the socket: only the holder may close it,
        // or the parent's request count would no longer match the server's.
        if (g_held && getpid() == holder)
            XCloseDisplay(g_held);
        g_held = nullptr;
    }
};

testing::Environment* const DISPLAY_HOLD = testing::AddGlobalTestEnvironment(new DisplayHold);

} // namespace

testing::AssertionResult display_held(void)
{
    if (g_held)
        return testing::AssertionSuccess();
    const char* name = getenv("DISPLAY");
    return testing::AssertionFailure() << "the display \"" << (name ? name : "")
                                       << "\" could not be opened when the tests started";
}
