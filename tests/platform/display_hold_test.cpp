// A test program run whole keeps the X server from resetting between the
// windows its tests open and close (tests/display_hold.cpp).
//
// The suite's own server never resets (test.sh starts it with -noreset), so
// the test starts a server of its own with the default options, as
// xvfb-run -a does: it resets each time its last client leaves. A copy of
// this program runs the probe on it. The probe makes an atom through one
// connection, closes that connection, and looks the atom up through a new
// one: a reset in between would have emptied the server's atom table.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/guarded_child.h"

namespace
{

const char PROBE_ATOM[] = "KORVELL_DISPLAY_HOLD_PROBE";
const int NEVER_ENDS_MS = 60000;

// Run by the test below in a copy of the program, on the server it started.
TEST(DisplayHoldProbe, DISABLED_AnAtomOutlivesTheConnectionThatMadeIt)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Atom made = XInternAtom(d, PROBE_ATOM, False);
    ASSERT_NE(made, (Atom)None);
    XCloseDisplay(d);
    // A server left without a client resets as soon as it sees the close;
    // the pause lets it get there before the next connection arrives.
    usleep(300 * 1000);
    d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "no display after the first connection closed";
    EXPECT_EQ(XInternAtom(d, PROBE_ATOM, True), made) << "the server reset";
    XCloseDisplay(d);
}

// An X server of the test's own, with the default options.
struct PrivateServer
{
    pid_t pid = -1;
    std::string display;

    bool start()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        fflush(stdout);
        fflush(stderr);
        pid = fork();
        if (pid == 0)
        {
            close(ready[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            // -displayfd: the server takes the first free display number
            // and writes it there once it accepts connections.
            std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24",
                   "-nolisten", "tcp", (char*)nullptr);
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        pollfd p{ready[0], POLLIN, 0};
        char c;
        while (pid > 0 && poll(&p, 1, NEVER_ENDS_MS) == 1 && read(ready[0], &c, 1) == 1 &&
               c != '\n')
            number += c;
        close(ready[0]);
        if (number.empty())
            return false;
        display = ":" + number;
        return true;
    }
    ~PrivateServer()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(DisplayHold, AServerThatResetsOnItsLastClientKeepsWhatTheProgramMade)
{
    PrivateServer server;
    ASSERT_TRUE(server.start()) << "Xvfb could not be started";
    const std::string out = "display_hold_probe.txt";
    const int code = run_guarded(
        [&]
        {
            int f = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(f, 1);
            dup2(f, 2);
            setenv("DISPLAY", server.display.c_str(), 1);
            char self[] = "/proc/self/exe";
            char all[] = "--gtest_also_run_disabled_tests";
            char filter[] = "--gtest_filter=DisplayHoldProbe.*";
            char* argv[] = {self, all, filter, nullptr};
            execv(self, argv);
            return 127;
        },
        NEVER_ENDS_MS);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    remove(out.c_str());
    EXPECT_EQ(code, 0) << text.str();
    EXPECT_NE(text.str().find("[  PASSED  ] 1 test."), std::string::npos) << text.str();
}

} // namespace
