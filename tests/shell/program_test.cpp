// The built program end to end under the X server the suite runs on: its
// standard output and exit code for a window close and for a missing palette.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

static const char* PROGRAM = KORVELL_BINARY_DIR "/korvell";

struct Run
{
    pid_t pid = -1;
    std::string out_path;
};

// Starts the program with standard output and error in a file.
static Run start_program(const std::string& program, const std::vector<std::string>& args)
{
    Run run;
    char tmpl[] = "/tmp/korvell_run_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0)
        return run;
    run.out_path = tmpl;
    run.pid = fork();
    if (run.pid == 0)
    {
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv;
        argv.push_back((char*)program.c_str());
        for (auto& a : args)
            argv.push_back((char*)a.c_str());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fd);
    return run;
}

// Waits for the program to end; -1 when it had to be killed.
static int wait_program(Run& run, int timeout_ms)
{
    int status = 0;
    for (int waited = 0; waited < timeout_ms; waited += 50)
    {
        pid_t r = waitpid(run.pid, &status, WNOHANG);
        if (r == run.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(50 * 1000);
    }
    kill(run.pid, SIGKILL);
    waitpid(run.pid, &status, 0);
    return -1;
}

static std::string read_all(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The program's top-level window, found by its title under the root.
static Window find_window(Display* d, Window w, const char* title_start)
{
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name)
    {
        bool match = strncmp(name, title_start, strlen(title_start)) == 0;
        XFree(name);
        if (match)
            return w;
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; i++)
        found = find_window(d, children[i], title_start);
    if (children)
        XFree(children);
    return found;
}

// Asks the window to close the way a window manager does.
static void send_close(Display* d, Window w)
{
    XEvent ev;
    memset(&ev, 0, sizeof(ev));
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
}

// Each expected line appears, in this order.
static void expect_in_order(const std::string& out, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (auto& line : lines)
    {
        size_t pos = out.find(line, at);
        ASSERT_NE(pos, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = pos + line.size();
    }
}

static const std::string RULE(60, '=');

TEST(Program, ClosingTheWindowQuitsInOrderWithExitCodeZero)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);

    Run run = start_program(PROGRAM, {});
    ASSERT_GT(run.pid, 0);
    Window w = 0;
    for (int waited = 0; waited < 60000 && !w; waited += 100)
    {
        int status;
        if (waitpid(run.pid, &status, WNOHANG) == run.pid)
            FAIL() << "the program ended early:\n" << read_all(run.out_path);
        w = find_window(d, DefaultRootWindow(d), "Vornex - KORVELL");
        if (!w)
            usleep(100 * 1000);
    }
    ASSERT_NE(w, 0u) << read_all(run.out_path);
    // Closing at any moment after the window exists must end the same way;
    // a short wait mostly lets the main loop take the close.
    usleep(1500 * 1000);
    send_close(d, w);
    int code = wait_program(run, 60000);
    XCloseDisplay(d);
    std::string out = read_all(run.out_path);
    remove(run.out_path.c_str());

    EXPECT_EQ(code, 0) << out;
    expect_in_order(out, {
                             RULE + "\n",
                             "  KORVELL - Vornex 2.5D Football Simulation\n",
                             RULE + "\n",
                             "[BOOT] 1/3 Checking working directory & runtime assets...\n",
                             "[BOOT] 2/3 Initializing Vornex Engine (Mode X 320x240, SB16, IO)...\n",
                             "[BOOT] 3/3 Building DARURO.PAL color, light & blend tables...\n",
                         });
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    // The engine's closing banner comes after the start-up, in CR LF lines.
    expect_in_order(out, {
                             "[BOOT] 3/3",
                             std::string(79, '=') + "\r\n",
                             "Engine have been shut down successfully",
                             "VORNEX is going bye bye!",
                             "Thank you for using VORNEX v1.8.0",
                             std::string(79, '=') + "\r\n",
                         });
}

TEST(Program, WithoutAPaletteTheEngineStartFailsWithExitCodeOne)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    // The program looks for its data beside itself, then one folder up:
    // a copy in a folder tree without any data.
    char tmpl[] = "/tmp/korvell_nodata_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl;
    std::string bin = root + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    std::string copy = bin + "/korvell";
    std::string cmd = std::string("cp '") + PROGRAM + "' '" + copy + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);

    Run run = start_program(copy, {});
    ASSERT_GT(run.pid, 0);
    int code = wait_program(run, 60000);
    std::string out = read_all(run.out_path);
    remove(run.out_path.c_str());
    cmd = "rm -rf '" + root + "'";
    (void)system(cmd.c_str());

    EXPECT_EQ(code, 1) << out;
    expect_in_order(out, {
                             "[BOOT] 1/3 Checking working directory & runtime assets...\n",
                             "[BOOT] 3/3 Building DARURO.PAL color, light & blend tables...\n",
                             "[BOOT] ERROR: Vornex engine_init() failed!\n",
                         });
}
