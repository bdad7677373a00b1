// Ctrl+C and TERM while the built program is still starting: one ends it at
// the next step of its start-up, in order, with exit code 0; a second ends
// it at once, even in a call that would never return. The program is held
// at a file it opens while the signal goes, so each case lands at a known
// step whatever the machine's load; what it did afterwards (the files it
// went on to open, its output) shows where it stopped. The clock only
// catches a program that never ends.
#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.h"
#include "tests/game_folder.h"
#include "tests/open_watch.h"
#include "x_window.h"

static const int NEVER_ENDS_MS = 120000;

struct QuitSignals
{
    const char* name;
    std::vector<int> signals; // the first while the program is held, the others 20 ms apart
};

static const QuitSignals QUIT_CASES[] = {
    {"one TERM", {SIGTERM}},
    {"one Ctrl+C", {SIGINT}},
};

static double now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

// A copy of the program in a folder of its own: root/game/korvell beside
// root/game/ASSTS, whose data folders are links to the build's (only read),
// and whose KVDB is a copy without saves or options. root/ASSTS/KVDB is the
// place the program looks for a world when the first gave none.
// A game folder of its own, one down from its root, so that the root's
// ASSTS\KVDB is the second place the program looks for its world; a copy
// of the shipped world lies there.
struct GameCopy
{
    GameFolder folder;
    std::string root, game, program, kvdb, second_world;

    bool make()
    {
        if (!folder.make("game/korvell", "game"))
            return false;
        root = folder.root;
        game = folder.game;
        program = folder.program;
        kvdb = game + "/ASSTS/KVDB";
        second_world = root + "/ASSTS/KVDB/WORLD.KDB";
        const std::string cmd = "mkdir -p '" + root + "/ASSTS/KVDB' && cp '" KORVELL_BINARY_DIR
                                "/ASSTS/KVDB/WORLD.KDB' '" +
                                second_world + "'";
        return system(cmd.c_str()) == 0;
    }
};

struct QuitRun
{
    int code = -1;
    std::string out;
    bool held = false;               // the program asked for the gate file
    std::vector<std::string> opened; // every open it asked for after the first signal
};

// Runs the program and sends the signals when it asks to open the gate file:
// the first while its thread waits there (the signal is handled as the open
// returns), the others 20 ms apart after. at_gate runs while it is held.
static void run_quit_at(const std::string& program, const std::string& gate,
                        const std::vector<int>& signals, QuitRun* r,
                        const std::function<void(pid_t)>& at_gate = nullptr)
{
    OpenWatch w;
    std::string why;
    if (!open_watch_start(&w, program, {}, &why))
    {
        ADD_FAILURE() << why;
        return;
    }
    size_t sent = 0;
    double next_at = 0.0;
    const double start = now_ms();
    OpenRequest req;
    while (now_ms() - start < NEVER_ENDS_MS)
    {
        if (sent > 0 && sent < signals.size() && now_ms() >= next_at)
        {
            kill(w.pid, signals[sent++]);
            next_at = now_ms() + 20.0;
        }
        const int got = open_watch_next(&w, &req, 5);
        if (got == 0)
            break;
        if (got < 0)
            continue;
        if (sent > 0)
            r->opened.push_back(req.path);
        else if (req.path == gate)
        {
            r->held = true;
            if (at_gate)
                at_gate(w.pid);
            syscall(SYS_tgkill, w.pid, req.tid, signals[0]);
            sent = 1;
            next_at = now_ms() + 20.0;
        }
        open_watch_release(&w, req);
    }
    r->code = open_watch_finish(&w, 1000);
    r->out = read_all(w.out_path);
    remove(w.out_path.c_str());
}

// The start-up's first lines, then the closing banner of the engine: the
// program went through its shutdown.
static void expect_orderly_end(const std::string& out, const char* last_step_line)
{
    const char* lines[] = {"[BOOT] 3/3", last_step_line, "Engine have been shut down successfully",
                           "VORNEX is going bye bye!", "Thank you for using VORNEX v1.8.0"};
    size_t at = 0;
    for (const char* line : lines)
    {
        size_t pos = out.find(line, at);
        ASSERT_NE(pos, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = pos + strlen(line);
    }
}

static void expect_not_opened(const QuitRun& r, const std::vector<std::string>& prefixes,
                              const char* name)
{
    for (const std::string& path : r.opened)
        for (const std::string& p : prefixes)
            EXPECT_NE(path.compare(0, p.size(), p), 0)
                << name << ": went on to open " << path << " after the quit";
}

static void expect_no_line(const std::string& out, const std::vector<const char*>& texts,
                           const char* name)
{
    for (const char* t : texts)
        EXPECT_EQ(out.find(t), std::string::npos)
            << name << ": printed \"" << t << "\" after the quit\n"
            << out;
}

// The signals come once the window is up: in the engine's last steps (held
// at its palette, the first file it opens after the window) or on the
// loading screen (held at its first picture). Neither the rest of the
// engine's start-up nor the loading screen's later steps run.
TEST(ProgramQuit, SignalsAsTheWindowAppearsEndTheStartUpInOrder)
{
    SKIP_UNLESS_OPENS_CAN_BE_HELD();
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameCopy g;
    ASSERT_TRUE(g.make());
    XWindowSeek* x = x_window_open();
    ASSERT_NE(x, nullptr);
    const std::string palette = g.game + "/ASSTS/PAL/DARURO.PAL";
    const std::string picture = g.kvdb + "/KV_VRNX.RAW";
    struct Case
    {
        bool in_engine; // held at the palette, else at the first picture
        const QuitSignals& signals;
    } cases[] = {
        {true, QUIT_CASES[0]},
        {true, QUIT_CASES[1]},
        {false, QUIT_CASES[0]},
        {false, QUIT_CASES[1]},
    };
    for (const Case& c : cases)
    {
        const std::string& gate = c.in_engine ? palette : picture;
        const std::string name =
            std::string(c.in_engine ? "engine, " : "loading, ") + c.signals.name;
        bool shown = false;
        QuitRun r;
        run_quit_at(g.program, gate, c.signals.signals, &r,
                    [&](pid_t pid)
                    { shown = x_window_find(x, "Vornex - KORVELL", (unsigned long)pid) != 0; });
        ASSERT_TRUE(r.held) << name << ": never opened " << gate << "\n" << r.out;
        EXPECT_TRUE(shown) << name << ": no window";
        EXPECT_EQ(r.code, 0) << name << "\n" << r.out;
        // Sounds and options come after the pictures, the main loop after them.
        expect_not_opened(r, {g.game + "/ASSTS/SOUND/", g.kvdb + "/KV_OPTS.CFG"}, name.c_str());
        if (c.in_engine)
        {
            // The ray tracer starts as the engine's last step; the loading
            // screen's data are all in KVDB.
            expect_not_opened(r, {g.kvdb + "/"}, name.c_str());
            expect_no_line(r.out, {"RAY_X64:", "RAYTRC:"}, name.c_str());
        }
        expect_orderly_end(r.out, "VGA Init completed");
    }
    x_window_done(x);
}

// WORLD.KDB beside the copy: a long run of comment lines, then the shipped
// world. Read to its end, it gives a world, and the squads are looked for in
// PLAYERS.KDB beside it; left part-read, the program never opens that file.
static bool write_long_world(const GameCopy& g)
{
    // Made the test's own first: written through the link, it would be the build's.
    const std::string world = g.folder.own("ASSTS/KVDB/WORLD.KDB");
    const std::string shipped = read_all(KORVELL_BINARY_DIR "/ASSTS/KVDB/WORLD.KDB");
    FILE* f = fopen(world.c_str(), "wb");
    if (!f || shipped.empty())
        return false;
    static const char LINE[] = "# a world that comes late\n";
    // 56 MB of comments: the whole stays under the loader's 64 MB bound.
    const size_t lines = (56u << 20) / (sizeof(LINE) - 1);
    bool ok = true;
    for (size_t i = 0; i < lines && ok; i++)
        ok = fwrite(LINE, 1, sizeof(LINE) - 1, f) == sizeof(LINE) - 1;
    ok = ok && fwrite(shipped.data(), 1, shipped.size(), f) == shipped.size();
    return fclose(f) == 0 && ok;
}

// The signals come as the program opens its world file. The loader must
// stop part-way (the world at the file's end is never reached, so PLAYERS.KDB
// is never opened), the world is not looked for in the second place, and the
// loading screen goes no further.
TEST(ProgramQuit, SignalsDuringTheWorldLoadEndItSoonWithoutLoadingOn)
{
    SKIP_UNLESS_OPENS_CAN_BE_HELD();
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameCopy g;
    ASSERT_TRUE(g.make());
    ASSERT_TRUE(write_long_world(g));
    const std::string world = g.kvdb + "/WORLD.KDB";
    const std::string players = g.kvdb + "/PLAYERS.KDB";

    // Without a quit the whole file is read: the squads are looked for (the
    // quit then comes there, to end the run).
    {
        QuitRun r;
        run_quit_at(g.program, players, {SIGTERM}, &r);
        ASSERT_TRUE(r.held) << "the world at the end of the long file was not read\n" << r.out;
        EXPECT_EQ(r.code, 0) << r.out;
    }
    for (const QuitSignals& c : QUIT_CASES)
    {
        QuitRun r;
        run_quit_at(g.program, world, c.signals, &r);
        ASSERT_TRUE(r.held) << c.name << ": the world file was never opened\n" << r.out;
        EXPECT_EQ(r.code, 0) << c.name << "\n" << r.out;
        expect_not_opened(r, {players}, c.name);
        expect_not_opened(r, {g.second_world}, c.name);
        expect_not_opened(r, {g.kvdb + "/KV_", g.game + "/ASSTS/SOUND/"}, c.name);
        expect_orderly_end(r.out, "VGA Init completed");
    }
}

// The signals come as the engine's first stage loads its first texture
// folder: the engine stops after that step, before its material manager,
// sound and window, and the program ends in order.
TEST(ProgramQuit, SignalsDuringTheEnginesFirstStageEndItBeforeTheWindow)
{
    SKIP_UNLESS_OPENS_CAN_BE_HELD();
    GameCopy g;
    ASSERT_TRUE(g.make());
    const std::string albedo = g.game + "/ASSTS/TEXTR/ALBDO";
    for (const QuitSignals& c : QUIT_CASES)
    {
        QuitRun r;
        run_quit_at(g.program, albedo, c.signals, &r);
        ASSERT_TRUE(r.held) << c.name << ": the texture folder was never opened\n" << r.out;
        EXPECT_EQ(r.code, 0) << c.name << "\n" << r.out;
        expect_not_opened(
            r, {g.game + "/ASSTS/MATL", g.game + "/ASSTS/PAL", g.kvdb, g.game + "/ASSTS/SOUND"},
            c.name);
        expect_no_line(
            r.out,
            {"Initializing material manager", "Initializing Sound Blaster", "VGA Init completed"},
            c.name);
        expect_orderly_end(r.out, "Initializing texture manager...");
    }
}

// The sound library reads its settings from alsoft.conf in the program's own
// folder, among other places; a pipe there with no writer holds that read,
// and so the start-up, for ever. The first signal only raises the flag and
// the read goes on waiting (the program asks to open the pipe again); the
// second ends the program at once, killed by that signal.
TEST(ProgramQuit, ASecondSignalEndsAStartUpThatAReadHoldsForEver)
{
    SKIP_UNLESS_OPENS_CAN_BE_HELD();
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    const std::string conf = folder.root + "/alsoft.conf";
    ASSERT_EQ(mkfifo(conf.c_str(), 0644), 0);
    const QuitSignals cases[] = {
        {"two TERMs", {SIGTERM, SIGTERM}},
        {"Ctrl+C then TERM", {SIGINT, SIGTERM}},
    };
    for (const QuitSignals& c : cases)
    {
        OpenWatch w;
        std::string why;
        ASSERT_TRUE(open_watch_start(&w, folder.program, {}, &why)) << why;
        // Each open of the pipe is let go on, to wait there; a signal then
        // goes to the thread waiting in it.
        size_t asked = 0;
        const double start = now_ms();
        OpenRequest req;
        while (now_ms() - start < NEVER_ENDS_MS && asked <= c.signals.size())
        {
            const int got = open_watch_next(&w, &req, 100);
            if (got == 0)
                break;
            if (got < 0)
                continue;
            open_watch_release(&w, req);
            if (req.path != conf)
                continue;
            if (asked < c.signals.size())
                syscall(SYS_tgkill, w.pid, req.tid, c.signals[asked]);
            asked++;
        }
        const int code = open_watch_finish(&w, 1000);
        const std::string out = read_all(w.out_path);
        remove(w.out_path.c_str());
        EXPECT_EQ(asked, c.signals.size())
            << c.name
            << (asked > c.signals.size() ? ": still waiting after the last signal"
                                         : ": ended before the last signal");
        EXPECT_EQ(code, 128 + c.signals.back()) << c.name << "\n" << out;
    }
}

// Where a child's opens cannot be held, the quit tests above say why and
// skip: they neither fail nor end the test program. Each such system is made
// here by a filter set before this test program runs them again: no seccomp
// at all, a sandbox that kills whoever asks for a listener, and a listener
// that already watches the process.
enum NoWatch
{
    NO_SECCOMP,
    SECCOMP_KILLS,
    LISTENER_THERE,
};

// In the child, before it runs the tests: the system made one without the
// open watch. False when the filter could not be set.
static bool make_no_watch(NoWatch how)
{
    const uint32_t answer = how == NO_SECCOMP      ? SECCOMP_RET_ERRNO | ENOSYS
                            : how == SECCOMP_KILLS ? SECCOMP_RET_KILL_PROCESS
                                                   : SECCOMP_RET_ALLOW;
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_seccomp, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, answer),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog prog = {(unsigned short)(sizeof(filter) / sizeof(filter[0])), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    if (how != LISTENER_THERE)
        return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &prog) == 0;
    // The listener stays open in the tests' program: while it is, no
    // second one can be set.
    const int listener =
        (int)syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &prog);
    return listener >= 0 && fcntl(listener, F_SETFD, 0) == 0;
}

// The inner run's output as a failure shows it: its skip marks would make
// ctest count this test as skipped.
static std::string without_skip_marks(std::string text)
{
    for (size_t at = text.find("[  SKIPPED ]"); at != std::string::npos;
         at = text.find("[  SKIPPED ]", at))
        text.replace(at, 12, "[  skipped ]");
    return text;
}

TEST(ProgramQuit, WhereOpensCannotBeHeldTheQuitTestsSaySoAndSkip)
{
    SKIP_UNLESS_OPENS_CAN_BE_HELD();
    const char* quit_tests[] = {
        "SignalsAsTheWindowAppearsEndTheStartUpInOrder",
        "SignalsDuringTheWorldLoadEndItSoonWithoutLoadingOn",
        "SignalsDuringTheEnginesFirstStageEndItBeforeTheWindow",
        "ASecondSignalEndsAStartUpThatAReadHoldsForEver",
    };
    struct Case
    {
        const char* name;
        NoWatch how;
        const char* said;
    } cases[] = {
        {"no seccomp", NO_SECCOMP, "the kernel or a sandbox has no seccomp (ENOSYS)"},
        {"a policy that kills", SECCOMP_KILLS,
         "asking for a seccomp listener killed the child that asked (signal 31)"},
        {"a listener already there", LISTENER_THERE,
         "another seccomp listener already watches this process"},
    };
    for (const Case& c : cases)
    {
        char tmpl[] = "/tmp/korvell_skip_XXXXXX";
        const int out = mkstemp(tmpl);
        ASSERT_GE(out, 0);
        const std::string out_path = tmpl;
        fflush(stdout);
        fflush(stderr);
        const pid_t pid = fork();
        if (pid == 0)
        {
            dup2(out, 1);
            dup2(out, 2);
            if (!make_no_watch(c.how))
                _exit(125);
            char self[] = "/proc/self/exe";
            char filter[] = "--gtest_filter=ProgramQuit.*-ProgramQuit.WhereOpens*";
            char* argv[] = {self, filter, nullptr};
            execv(self, argv);
            _exit(127);
        }
        close(out);
        ASSERT_GT(pid, 0);
        ProgramRun run;
        run.pid = pid;
        const int code = wait_program(run, NEVER_ENDS_MS);
        const std::string text = read_all(out_path);
        const std::string shown = without_skip_marks(text);
        remove(out_path.c_str());
        ASSERT_NE(code, 125) << c.name << ": the filter could not be set";
        EXPECT_EQ(code, 0) << c.name << "\n" << shown;
        EXPECT_EQ(text.find("[  FAILED  ]"), std::string::npos) << c.name << "\n" << shown;
        for (const char* t : quit_tests)
        {
            const std::string line = std::string("[  SKIPPED ] ProgramQuit.") + t;
            EXPECT_NE(text.find(line), std::string::npos) << c.name << ": " << t << "\n" << shown;
        }
        size_t said = 0;
        for (size_t at = text.find(c.said); at != std::string::npos; at = text.find(c.said, at + 1))
            said++;
        EXPECT_EQ(said, std::size(quit_tests))
            << c.name << ": the reason, once for each test\n" << shown;
    }
}
