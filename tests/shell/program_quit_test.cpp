// Ctrl+C and TERM while the built program is still starting: it ends soon,
// in order, with exit code 0, however many signals come.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "tests/game_folder.h"
#include "x_window.h"

struct QuitSignals
{
    const char* name;
    std::vector<int> signals; // sent one after another, 20 ms apart
};

static const QuitSignals QUIT_CASES[] = {
    {"one TERM", {SIGTERM}},
    {"one Ctrl+C", {SIGINT}},
    {"two TERMs", {SIGTERM, SIGTERM}},
    {"Ctrl+C then TERM", {SIGINT, SIGTERM}},
};

static double now_s()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

static void send_all(pid_t pid, const std::vector<int>& signals)
{
    for (size_t i = 0; i < signals.size(); i++)
    {
        if (i)
            usleep(20 * 1000);
        kill(pid, signals[i]);
    }
}

// The closing banner of the engine after the start-up's first lines: the
// program went through its shutdown.
static void expect_orderly_end(const std::string& out)
{
    const char* lines[] = {"[BOOT] 3/3", "Engine have been shut down successfully",
                           "VORNEX is going bye bye!", "Thank you for using VORNEX v1.8.0"};
    size_t at = 0;
    for (const char* line : lines)
    {
        size_t pos = out.find(line, at);
        ASSERT_NE(pos, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = pos + strlen(line);
    }
}

// The signals go the moment the program's window is there: the engine is
// still starting or the loading screen is up.
TEST(ProgramQuit, SignalsAsTheWindowAppearsEndTheStartUpInOrder)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    XWindowSeek* x = x_window_open();
    ASSERT_NE(x, nullptr);
    for (const QuitSignals& c : QUIT_CASES)
    {
        ProgramRun run = start_program(folder.program, {});
        ASSERT_GT(run.pid, 0);
        bool shown = false, alive = true;
        for (int waited = 0; waited < 60000 && !shown && alive; waited += 10)
        {
            shown = x_window_find(x, "Vornex - KORVELL", (unsigned long)run.pid) != 0;
            int status;
            alive = waitpid(run.pid, &status, WNOHANG) == 0;
            if (!shown && alive)
                usleep(10 * 1000);
        }
        ASSERT_TRUE(alive) << c.name << ": ended by itself\n" << read_all(run.out_path);
        EXPECT_TRUE(shown) << c.name << ": no window";

        send_all(run.pid, c.signals);
        const double sent = now_s();
        int code = wait_program(run, 30000);
        const double took = now_s() - sent;
        std::string out = read_all(run.out_path);
        remove(run.out_path.c_str());

        EXPECT_EQ(code, 0) << c.name << "\n" << out;
        EXPECT_LT(took, 5.0) << c.name << ": did not end soon";
        expect_orderly_end(out);
    }
    x_window_done(x);
}

// A data folder beside a copy of the program, its WORLD.KDB as large a file
// as the loader takes (comment lines, no club in them). Its parent holds a
// second world file, where the program looks when the first gave no world.
struct SlowWorld
{
    GameFolder folder;
    std::string root;    // the parent: ASSTS/KVDB/WORLD.KDB, the second place
    std::string game;    // the program and its data
    std::string program; // the copy
    std::string world;   // the file the program reads first
    std::string second;  // the file it would read next
};

static bool make_slow_world(SlowWorld* w)
{
    if (!w->folder.make("game/korvell", "game"))
        return false;
    w->root = w->folder.root;
    w->game = w->folder.game;
    w->program = w->folder.program;
    w->world = w->folder.own("ASSTS/KVDB/WORLD.KDB");
    w->second = w->root + "/ASSTS/KVDB/WORLD.KDB";
    std::string cmd = "mkdir -p '" + w->root +
                      "/ASSTS/KVDB' && cp '" KORVELL_BINARY_DIR "/ASSTS/KVDB/WORLD.KDB' '" +
                      w->second + "'";
    if (system(cmd.c_str()) != 0)
        return false;
    FILE* f = fopen(w->world.c_str(), "wb");
    if (!f)
        return false;
    static const char LINE[] = "# a world that never comes\n";
    const size_t lines = (60u << 20) / (sizeof(LINE) - 1);
    bool ok = true;
    for (size_t i = 0; i < lines && ok; i++)
        ok = fwrite(LINE, 1, sizeof(LINE) - 1, f) == sizeof(LINE) - 1;
    return fclose(f) == 0 && ok;
}

static void remove_slow_world(const SlowWorld& w)
{
    std::string cmd = "rm -rf '" + w.root + "'";
    (void)system(cmd.c_str());
}

// The signals go the moment the program opens its world file: they land in
// the world load. The program must end soon and in order, without looking
// for the world in the second place.
TEST(ProgramQuit, SignalsDuringTheWorldLoadEndItSoonWithoutLoadingOn)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    for (const QuitSignals& c : QUIT_CASES)
    {
        SlowWorld w;
        ASSERT_TRUE(make_slow_world(&w)) << c.name;
        int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        int first_wd = inotify_add_watch(watch, w.world.c_str(), IN_OPEN);
        int second_wd = inotify_add_watch(watch, w.second.c_str(), IN_OPEN);
        ASSERT_GE(first_wd, 0);
        ASSERT_GE(second_wd, 0);
        ProgramRun run = start_program(w.program, {});
        ASSERT_GT(run.pid, 0);

        double sent = 0.0;
        bool second_opened = false;
        int code = -1;
        const double start = now_s();
        while (now_s() - start < 60.0)
        {
            int status;
            pid_t r = waitpid(run.pid, &status, WNOHANG);
            if (r == run.pid)
            {
                code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            alignas(struct inotify_event) char events[4096];
            ssize_t n = read(watch, events, sizeof(events));
            for (ssize_t at = 0; n > 0 && at < n;)
            {
                const struct inotify_event* e = (const struct inotify_event*)(events + at);
                if (e->wd == first_wd && sent == 0.0)
                {
                    send_all(run.pid, c.signals);
                    sent = now_s();
                }
                if (e->wd == second_wd)
                    second_opened = true;
                at += (ssize_t)(sizeof(struct inotify_event) + e->len);
            }
            usleep(1000);
        }
        const double took = now_s() - sent;
        close(watch);
        if (code == -1)
            code = wait_program(run, 1);
        std::string out = read_all(run.out_path);
        remove(run.out_path.c_str());
        remove_slow_world(w);

        EXPECT_NE(sent, 0.0) << c.name << ": the world file was never opened";
        EXPECT_EQ(code, 0) << c.name << "\n" << out;
        EXPECT_LT(took, 5.0) << c.name << ": did not end soon";
        EXPECT_FALSE(second_opened) << c.name << ": went on to the next world file";
        expect_orderly_end(out);
    }
}
