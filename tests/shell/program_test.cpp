// The built program end to end under the X server the suite runs on: its
// standard output and exit code for a window close and for a missing palette.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "world/world_db.h"
#include "program_run.h"
#include "tests/game_folder.h"
#include "window_picture.h"
#include "x_window.h"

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
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    XWindowSeek* x = x_window_open();
    ASSERT_NE(x, nullptr);

    ProgramRun run = start_program(folder.program, {});
    ASSERT_GT(run.pid, 0);
    // Ask the window to close until the program has ended: the first window
    // may be a trial one, and a close at any moment must end the same way.
    int code = -1;
    for (int waited = 0; waited < 90000; waited += 250)
    {
        int status;
        if (waitpid(run.pid, &status, WNOHANG) == run.pid)
        {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        unsigned long w = x_window_find(x, "Vornex - KORVELL", (unsigned long)run.pid);
        if (w && waited >= 1000)
            x_window_close(x, w);
        usleep(250 * 1000);
    }
    if (code == -1)
        code = wait_program(run, 1);
    x_window_done(x);
    std::string out = read_all(run.out_path);
    remove(run.out_path.c_str());

    EXPECT_EQ(code, 0) << out;
    expect_in_order(out,
                    {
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

// The log is read while the program runs, from a file (not a terminal), and
// Ctrl+C or TERM in the main loop then ends the program the way a closed
// window does. The window shows the splash only once the main loop runs.
TEST(Program, LogLinesArriveAsPrintedAndQuitSignalsEndInOrder)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    const std::vector<uint8_t> splash =
        canvas_picture_file(folder.game + "/ASSTS/KVDB/KV_VRNX.RAW");
    ASSERT_FALSE(splash.empty());
    std::unique_ptr<XWindowSeek, void (*)(XWindowSeek*)> x(x_window_open(), x_window_done);
    ASSERT_NE(x, nullptr);
    for (int sig : {SIGINT, SIGTERM})
    {
        ProgramRun run = start_program(folder.program, {});
        ASSERT_GT(run.pid, 0);
        // The engine logs its start through the console ("[CONSOLE] ..."):
        // those lines must be in the file while the program still runs.
        bool seen = false, alive = true;
        for (int waited = 0; waited < 60000 && !seen && alive; waited += 100)
        {
            usleep(100 * 1000);
            int status;
            alive = waitpid(run.pid, &status, WNOHANG) == 0;
            seen = read_all(run.out_path).find("[CONSOLE] ") != std::string::npos;
        }
        ASSERT_TRUE(alive) << "the program ended by itself\n" << read_all(run.out_path);
        EXPECT_TRUE(seen) << "no console line while running (signal " << sig << ")";

        // Once the loop runs, the signal must end it through the shutdown.
        bool in_loop = false;
        OwnWindow own;
        own.x = x.get();
        for (int waited = 0; waited < 60000 && !in_loop && alive; waited += 100)
        {
            const unsigned long w =
                x_window_find(x.get(), "Vornex - KORVELL", (unsigned long)run.pid);
            in_loop = shows_picture(own.look(w), splash);
            if (!in_loop)
                usleep(100 * 1000);
            alive = waitpid(run.pid, nullptr, WNOHANG) == 0;
        }
        if (!in_loop && alive)
            wait_program(run, 1);
        ASSERT_TRUE(in_loop) << "no splash (signal " << sig << ")\n" << read_all(run.out_path);
        kill(run.pid, sig);
        int code = wait_program(run, 30000);
        std::string out = read_all(run.out_path);
        remove(run.out_path.c_str());
        EXPECT_EQ(code, 0) << "signal " << sig << "\n" << out;
        expect_in_order(out, {
                                 "[BOOT] 3/3",
                                 "[CONSOLE] ",
                                 "Engine have been shut down successfully",
                                 "VORNEX is going bye bye!",
                             });
    }
}

TEST(Program, WithoutAPaletteTheEngineStartFailsWithExitCodeOne)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    // The program looks for its data beside itself, then one folder up:
    // a copy in a folder tree without any data.
    GameFolder folder;
    ASSERT_TRUE(folder.make("bin/korvell", nullptr));

    ProgramRun run = start_program(folder.program, {});
    ASSERT_GT(run.pid, 0);
    int code = wait_program(run, 60000);
    std::string out = read_all(run.out_path);
    remove(run.out_path.c_str());

    EXPECT_EQ(code, 1) << out;
    expect_in_order(out, {
                             "[BOOT] 1/3 Checking working directory & runtime assets...\n",
                             "[BOOT] 3/3 Building DARURO.PAL color, light & blend tables...\n",
                             "[BOOT] ERROR: Vornex engine_init() failed!\n",
                         });
}

// The report block: from its first rule of 70 '=' to its closing rule.
static std::string report_block(const std::string& out)
{
    const std::string eq(70, '=');
    size_t start = out.find(eq + "\n");
    if (start == std::string::npos)
        return "";
    size_t total = out.find("TOTAL FRAME TIME:", start);
    if (total == std::string::npos)
        return "";
    size_t end = out.find(eq + "\n", total);
    if (end == std::string::npos)
        return "";
    return out.substr(start, end + eq.size() + 1 - start);
}

static std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line))
        lines.push_back(line);
    return lines;
}

TEST(Program, BenchmarkPrintsItsReportAndWritesTheSameLinesToTheLog)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    const std::string log = folder.root + "/b.log";

    ProgramRun run = start_program(
        folder.program, {"-bench", "60", "-out", log, "-weather", "rain", "-hour", "20"});
    ASSERT_GT(run.pid, 0);
    int code = wait_program(run, 120000);
    std::string out = read_all(run.out_path);
    remove(run.out_path.c_str());
    std::string written = read_all(log);

    EXPECT_EQ(code, 0) << out;
    const std::string block = report_block(out);
    ASSERT_FALSE(block.empty()) << out;
    EXPECT_EQ(written, block) << "the log holds the same lines, and nothing else";
    std::vector<std::string> lines = lines_of(block);
    ASSERT_EQ(lines.size(), 31u) << block;
    EXPECT_EQ(lines[1], "             KORVELL IN-MATCH 2D RENDERER BENCHMARK");
    EXPECT_EQ(lines[3], "Platform:         Linux x86-64 | OpenGL 320x240 palette canvas");
    EXPECT_EQ(lines[6], "Environment:      RAINY | 20:00 | Attendance: 95%");
    EXPECT_EQ(lines[8], "Benchmark Frames: 60 frames (warmup: 10)");
    EXPECT_EQ(lines[16], "IN-MATCH BREAKDOWN (Per-frame average & % of total frame):");
    EXPECT_EQ(lines[22].rfind("   - Match Lighting (C-", 0), 0u) << "lit: C-2M or C-4K";
    EXPECT_EQ(lines[29].rfind("TOTAL FRAME TIME:", 0), 0u);
    // No menu was opened: the report comes between the start-up and the
    // engine's closing banner.
    expect_in_order(out, {"[BOOT] 3/3", "Benchmark Frames: 60", "VORNEX is going bye bye!"});
}

TEST(Program, BenchmarkFixtureFromTheCommandLine)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    // The names come from the world the build made.
    ASSERT_TRUE(world_db_alloc(&g_world_db));
    ASSERT_EQ(load_world(&g_world_db, KORVELL_BINARY_DIR "/ASSTS/KVDB/WORLD.KDB"), 1);
    ASSERT_GE(g_world_db.club_count, 7);
    const std::string home = g_world_db.clubs[5].name;
    const std::string away = g_world_db.clubs[6].name;
    world_db_free(&g_world_db);

    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    ProgramRun run =
        start_program(folder.program, {"-bench", "10", "-home", "5", "-away", "5", "-hour", "5",
                                       "-weather", "snow", "-nolight", "-out", "/"});
    ASSERT_GT(run.pid, 0);
    int code = wait_program(run, 120000);
    std::string out = read_all(run.out_path);
    remove(run.out_path.c_str());

    EXPECT_EQ(code, 0) << out;
    std::vector<std::string> lines = lines_of(report_block(out));
    ASSERT_EQ(lines.size(), 31u) << out;
    EXPECT_EQ(lines[4].rfind("Fixture:          " + home + " (", 0), 0u) << lines[4];
    EXPECT_NE(lines[4].find(" vs " + away + " ("), std::string::npos) << lines[4];
    EXPECT_EQ(lines[6], "Environment:      SNOWY | 12:00 | Attendance: 95%") << "as played";
    EXPECT_EQ(lines[8], "Benchmark Frames: 30 frames (warmup: 10)") << "at least 30";
    EXPECT_EQ(lines[22].rfind("   - Match Lighting (OFF     ):", 0), 0u) << lines[22];
}

// A log the benchmark cannot write is said on standard error, one line
// naming the path; the report is on standard output all the same. The hour
// shown is the one the match was played at.
TEST(Program, BenchmarkLogThatCannotBeWrittenIsSaidOnStandardError)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    const std::string dir = folder.root + "/logs";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    auto cannot_write = [](const std::string& path, const char* reason)
    {
        return "-out: cannot write " + path + " (" + reason +
               "); the report went to standard output only";
    };
    const std::string too_long = dir + "/" + std::string(64, 'p') + ".log";
    struct Case
    {
        std::string path;
        std::string said; // empty: the log is written, nothing said
    } cases[] = {
        {dir + "/missing/b.log", cannot_write(dir + "/missing/b.log", "No such file or directory")},
        {dir, cannot_write(dir, "Is a directory")},
        {"/dev/full", cannot_write("/dev/full", "No space left on device")},
        // Refused as the command line is read, never cut into another name.
        {too_long, "-out: the path is longer than 63 characters; the report goes to standard "
                   "output only"},
        {dir + "/b.log", ""},
    };
    for (const Case& c : cases)
    {
        ProgramRun run =
            start_program(folder.program, {"-bench", "30", "-hour", "99", "-out", c.path}, true);
        ASSERT_GT(run.pid, 0);
        int code = wait_program(run, 120000);
        std::string out = read_all(run.out_path);
        std::string err = read_all(run.err_path);
        remove(run.out_path.c_str());
        remove(run.err_path.c_str());

        EXPECT_EQ(code, 0) << c.path << "\n" << out << err;
        std::vector<std::string> lines = lines_of(report_block(out));
        ASSERT_EQ(lines.size(), 31u) << c.path << "\n" << out;
        EXPECT_EQ(lines[6], "Environment:      CLEAR | 22:00 | Attendance: 95%") << c.path;
        EXPECT_EQ(lines[8], "Benchmark Frames: 30 frames (warmup: 10)") << c.path;
        // A whole run never says it was cut short.
        EXPECT_EQ(err.find("-bench:"), std::string::npos) << c.path << "\n" << err;
        if (!c.said.empty())
        {
            size_t at = err.find("-out:");
            ASSERT_NE(at, std::string::npos) << c.path << "\n" << err;
            EXPECT_EQ(err.substr(at, err.find('\n', at) - at), c.said);
            EXPECT_EQ(err.find("-out:", at + 1), std::string::npos) << "one line\n" << err;
            EXPECT_EQ(out.find("-out:"), std::string::npos) << "not on standard output\n" << out;
        }
        else
        {
            EXPECT_EQ(err.find("-out:"), std::string::npos) << err;
            EXPECT_EQ(read_all(c.path), report_block(out));
        }
    }
    // The long path wrote nothing, under its own name or a cut one.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"b.log"});
}

// A pipe as the log: with no reader it is refused at once, as a folder is,
// where an open that waited for a reader would hold the game for ever; with
// a reader it gets the report, also a reader that falls behind: its pipe is
// one page, mostly full, and read only once the report is on standard
// output, so the log's writes must wait for it. The log named by "-out" and
// the default one in the game's folder alike.
TEST(Program, BenchmarkLogThatIsAPipeNeverHoldsTheGame)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    const std::string named = folder.root + "/b.fifo";
    const std::string fixed = folder.root + "/KV_BENCH.LOG"; // the game works in its folder
    ASSERT_EQ(mkfifo(named.c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(fixed.c_str(), 0644), 0);
    struct Case
    {
        const std::string& pipe;
        bool named;  // given with "-out"
        bool reader; // the test reads the pipe
        bool behind; // ... only once the pipe is full
    } cases[] = {{named, true, false, false},
                 {fixed, false, false, false},
                 {named, true, true, false},
                 {named, true, true, true}};
    for (const Case& c : cases)
    {
        const std::string name =
            c.pipe + (c.behind ? ", read late" : c.reader ? ", read" : ", no reader");
        // Opened without waiting, the reader is there before the program.
        const int reader = c.reader ? open(c.pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        ASSERT_EQ(reader >= 0, c.reader) << name;
        std::string before; // in the pipe before the program writes
        if (c.behind)
        {
            ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, 4096), 4096) << name;
            while (before.size() < 3072)
                before += "the reader has yet to come\n";
            const int filler = open(c.pipe.c_str(), O_WRONLY | O_NONBLOCK);
            ASSERT_GE(filler, 0) << name;
            ASSERT_EQ(write(filler, before.data(), before.size()), (ssize_t)before.size());
            close(filler);
        }
        std::vector<std::string> args = {"-bench", "30"};
        if (c.named)
            args.insert(args.end(), {"-out", c.pipe});
        ProgramRun run = start_program(folder.program, args, true);
        ASSERT_GT(run.pid, 0);
        std::string piped;
        if (c.behind)
        {
            // The report on standard output comes just before the log's.
            bool shown = false, ended = false;
            for (int waited = 0; waited < 120000 && !shown && !ended; waited += 50)
            {
                siginfo_t info;
                memset(&info, 0, sizeof(info));
                ended = waitid(P_PID, (id_t)run.pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                        info.si_pid == run.pid;
                shown = !report_block(read_all(run.out_path)).empty();
                if (!shown && !ended)
                    usleep(50 * 1000);
            }
            ASSERT_EQ(fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK), 0);
            char buf[1024];
            ssize_t n;
            while ((n = read(reader, buf, sizeof(buf))) > 0) // to the program's close
                piped.append(buf, (size_t)n);
        }
        const int code = wait_program(run, 120000);
        const std::string out = read_all(run.out_path);
        const std::string err = read_all(run.err_path);
        remove(run.out_path.c_str());
        remove(run.err_path.c_str());
        if (reader >= 0 && !c.behind)
        {
            char buf[4096];
            ssize_t n;
            while ((n = read(reader, buf, sizeof(buf))) > 0)
                piped.append(buf, (size_t)n);
        }
        if (reader >= 0)
            close(reader);

        ASSERT_EQ(code, 0) << name << "\n" << out << err;
        const std::string block = report_block(out);
        ASSERT_EQ(lines_of(block).size(), 31u) << name << "\n" << out;
        if (c.reader)
        {
            EXPECT_EQ(piped, before + block) << name;
            EXPECT_EQ(err.find("-out:"), std::string::npos) << name << "\n" << err;
            continue;
        }
        const std::string said = "-out: cannot write " + (c.named ? c.pipe : "KV_BENCH.LOG") +
                                 " (No such device or address); the report went to standard "
                                 "output only";
        const size_t at = err.find("-out:");
        ASSERT_NE(at, std::string::npos) << name << "\n" << err;
        EXPECT_EQ(err.substr(at, err.find('\n', at) - at), said) << name;
    }
}

// The share of the window that is the pitch's green: most of it while the
// match is on, none on the loading screen. -1 when nothing of the program's
// own has been seen in it yet.
static double pitch_share(const Picture& look)
{
    if (look.scale <= 0)
        return -1.0;
    size_t green = 0, samples = 0;
    for (int y = 0; y < look.h; y += 8)
        for (int x0 = 0; x0 < look.w; x0 += 8)
        {
            const uint8_t* p = &look.rgb[((size_t)y * look.w + x0) * 3];
            samples++;
            if (p[1] > p[0] + 24 && p[1] > p[2] + 24)
                green++;
        }
    return (double)green / (double)samples;
}

// The share of near-black pixels in the band where the kick-off banners
// stand (x 40..260, y 198..210): their black boxes cover it from the first
// frame of the match until the kick-off has waited its second and more,
// some thirty frames at the benchmark's step. -1 while nothing of the
// program's own has been seen.
static double banner_share(const Picture& look)
{
    if (look.scale <= 0)
        return -1.0;
    size_t dark = 0, samples = 0;
    for (int y = 198; y <= 210; y += 2)
        for (int x0 = 40; x0 <= 260; x0 += 4)
        {
            const uint8_t* p = look.at(x0, y);
            samples++;
            if (p[0] < 24 && p[1] < 24 && p[2] < 24)
                dark++;
        }
    return (double)dark / (double)samples;
}

// TERM, or the window closed, while the benchmark's frames are being drawn:
// the run stops there and reports the frames it measured (a full run of 2048
// takes half a minute and more under a software renderer), standard error
// says it was cut short, and the program shuts down as usual.
TEST(Program, QuitDuringTheBenchmarkEndsItWithTheFramesMeasured)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    const std::string log = folder.root + "/b.log";
    XWindowSeek* x = x_window_open();
    ASSERT_NE(x, nullptr);
    for (bool by_signal : {true, false})
    {
        const char* name = by_signal ? "TERM" : "window closed";
        remove(log.c_str());
        ProgramRun run = start_program(folder.program, {"-bench", "2048", "-out", log}, true);
        ASSERT_GT(run.pid, 0);
        // The match on the screen with its kick-off banners gone is the sign
        // that the frames run and the warm-up is over.
        bool on = false, alive = true;
        unsigned long window = 0;
        OwnWindow own;
        own.x = x;
        for (int waited = 0; waited < 120000 && !on && alive; waited += 100)
        {
            int status;
            alive = waitpid(run.pid, &status, WNOHANG) == 0;
            window = x_window_find(x, "Vornex - KORVELL", (unsigned long)run.pid);
            const Picture look = own.look(window);
            on = alive && pitch_share(look) > 0.33 && banner_share(look) >= 0.0 &&
                 banner_share(look) < 0.2;
            if (!on)
                usleep(100 * 1000);
        }
        if (on && by_signal)
            kill(run.pid, SIGTERM);
        else if (on)
            x_window_close(x, window);
        const int code = on ? wait_program(run, 120000) : -1;
        if (!on && alive)
            wait_program(run, 1);
        const std::string out = read_all(run.out_path);
        const std::string err = read_all(run.err_path);
        remove(run.out_path.c_str());
        remove(run.err_path.c_str());

        ASSERT_TRUE(on) << name << ": the match never showed\n" << out << err;
        EXPECT_EQ(code, 0) << name << "\n" << out << err;
        const std::string block = report_block(out);
        const std::vector<std::string> lines = lines_of(block);
        ASSERT_EQ(lines.size(), 31u) << name << "\n" << out;
        int frames = -1;
        ASSERT_EQ(sscanf(lines[8].c_str(), "Benchmark Frames: %d frames (warmup: 10)", &frames), 1)
            << lines[8];
        EXPECT_GE(frames, 1) << name << ": quit past the warm-up";
        EXPECT_LT(frames, 2048) << name << ": the run went on to its end";
        // The figures are of those frames: average FPS x time = frames.
        double seconds = 0.0, fps = 0.0;
        ASSERT_EQ(sscanf(lines[9].c_str(), "Benchmark Time:   %lf seconds", &seconds), 1)
            << lines[9];
        ASSERT_EQ(sscanf(lines[10].c_str(), "Average FPS:      %lf FPS", &fps), 1) << lines[10];
        EXPECT_GT(seconds, 0.0) << name;
        EXPECT_NEAR(fps * seconds, frames, 0.006 * (fps + seconds) + 0.01) << name;
        EXPECT_EQ(read_all(log), block) << name << ": the log holds the report all the same";
        const std::string said = "-bench: cut short by a quit after " + std::to_string(frames) +
                                 " of 2048 measured frames; the report is of those";
        EXPECT_NE(err.find(said), std::string::npos) << name << "\n" << err;
        EXPECT_EQ(out.find("-bench:"), std::string::npos) << name << ": not on standard output";
        expect_in_order(out, {"TOTAL FRAME TIME:", "Engine have been shut down successfully",
                              "VORNEX is going bye bye!"});
    }
    x_window_done(x);
}

// The window closed while the game still loads: the close waits for the
// benchmark's first frame, which is a warm-up one, so the run ends with no
// frame measured. No figure is printed or logged, a log already there is
// left as it was and none is made, standard error says why, and the program
// shuts down as usual.
TEST(Program, QuitBeforeTheFirstMeasuredFrameReportsNothing)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    const std::string log = folder.root + "/b.log";
    const std::string earlier = "the report of an earlier run\n";
    std::unique_ptr<XWindowSeek, void (*)(XWindowSeek*)> x(x_window_open(), x_window_done);
    ASSERT_NE(x, nullptr);
    for (bool log_there : {true, false})
    {
        const char* name = log_there ? "a log there" : "no log";
        remove(log.c_str());
        if (log_there)
            std::ofstream(log, std::ios::binary) << earlier;
        // The close must come while the loading screen is up: the program is
        // held still to look, and a run that was already past it is tried
        // again.
        ProgramRun run;
        bool closed = false;
        for (int tries = 0; tries < 5 && !closed; tries++)
        {
            run = start_program(folder.program, {"-bench", "2048", "-out", log}, true);
            ASSERT_GT(run.pid, 0);
            OwnWindow own;
            own.x = x.get();
            unsigned long window = 0;
            bool drawn = false, alive = true;
            for (int waited = 0; waited < 120000 && !drawn && alive; waited += 10)
            {
                alive = waitpid(run.pid, nullptr, WNOHANG) == 0;
                window = x_window_find(x.get(), "Vornex - KORVELL", (unsigned long)run.pid);
                drawn = alive && own.look(window).scale > 0;
                if (!drawn)
                    usleep(10 * 1000);
            }
            // Held still: waitpid says when it has stopped (or ended).
            int status = 0;
            const bool held = drawn && kill(run.pid, SIGSTOP) == 0 &&
                              waitpid(run.pid, &status, WUNTRACED) == run.pid;
            alive = alive && (!held || WIFSTOPPED(status));
            if (held && alive)
            {
                const double pitch = pitch_share(own.look(window));
                if (pitch >= 0.0 && pitch < 0.33)
                {
                    x_window_close(x.get(), window);
                    own.look(window); // a round trip: the server holds the close
                    closed = true;
                }
                kill(run.pid, SIGCONT);
            }
            if (closed)
                break;
            if (alive)
                wait_program(run, 1);
            remove(run.out_path.c_str());
            remove(run.err_path.c_str());
        }
        ASSERT_TRUE(closed) << name << ": never caught loading";
        const int code = wait_program(run, 120000);
        const std::string out = read_all(run.out_path);
        const std::string err = read_all(run.err_path);
        remove(run.out_path.c_str());
        remove(run.err_path.c_str());

        EXPECT_EQ(code, 0) << name << "\n" << out << err;
        for (const char* figure : {"RENDERER BENCHMARK", "Benchmark Frames:", "Average FPS:",
                                   "Avg Frame Time:", "TOTAL FRAME TIME:"})
            EXPECT_EQ(out.find(figure), std::string::npos) << name << ": " << figure;
        const std::string said = "-bench: cut short by a quit before any of 2048 frames was "
                                 "measured; no report and no log written\n";
        EXPECT_NE(err.find(said), std::string::npos) << name << "\n" << err;
        EXPECT_EQ(err.find("after 0 of"), std::string::npos) << name << "\n" << err;
        struct stat st;
        if (log_there)
            EXPECT_EQ(read_all(log), earlier) << name;
        else
            EXPECT_NE(stat(log.c_str(), &st), 0) << name << ": a log was made";
        expect_in_order(out, {"[BOOT] 3/3", "Engine have been shut down successfully",
                              "VORNEX is going bye bye!"});
    }
}

// The whole trailer reel from a copy of the program and its data: all three
// shorts play through to the first one again, the window closes with exit
// code 0, and the save slots there before are byte for byte as they were.
TEST(Program, TrailerReelRunsAllThreeShortsAndLeavesTheSaveSlotsAlone)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
#if defined(__SANITIZE_ADDRESS__)
    // A minute of play at the frame rate of the unoptimised sanitizer build
    // takes several; the trailer's in-process tests run there instead.
    GTEST_SKIP() << "a minute of real-time play, too slow for the sanitizer build";
#endif
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    const std::string dir = folder.root;
    const char* slots[] = {"CAR_0.SAV", "CAR_2.SAV", "REF_1.SAV", "REF_3.SAV"};
    for (const char* name : slots)
    {
        std::ofstream f(dir + "/ASSTS/KVDB/" + name, std::ios::binary);
        f << "the player's own " << name << std::string(200, '\x7f');
    }

    XWindowSeek* x = x_window_open();
    ASSERT_NE(x, nullptr);
    ProgramRun run = start_program(folder.program, {"-trailer", "all"});
    ASSERT_GT(run.pid, 0);
    // Round the reel: short 1, 2, 3 and short 1 again.
    bool round = false;
    for (int waited = 0; waited < 250000 && !round; waited += 500)
    {
        const std::string out = read_all(run.out_path);
        const size_t third = out.find("[TRAILER] SHORT 3");
        round =
            third != std::string::npos && out.find("[TRAILER] SHORT 1", third) != std::string::npos;
        if (waitpid(run.pid, nullptr, WNOHANG) == run.pid)
            break;
        usleep(500 * 1000);
    }
    int code = -1;
    for (int waited = 0; round && waited < 30000; waited += 250)
    {
        int status;
        if (waitpid(run.pid, &status, WNOHANG) == run.pid)
        {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        unsigned long w = x_window_find(x, "Vornex - KORVELL", (unsigned long)run.pid);
        if (w)
            x_window_close(x, w);
        usleep(250 * 1000);
    }
    if (code == -1)
        code = wait_program(run, 1);
    x_window_done(x);
    const std::string out = read_all(run.out_path);
    remove(run.out_path.c_str());

    EXPECT_TRUE(round) << out;
    EXPECT_EQ(code, 0) << out;
    expect_in_order(out, {"[TRAILER] SHORT 1: S1 0:00 REF BUILDUP (DIVE)",
                          "[TRAILER] SHORT 2: S2 0:00 211 FIFA NATIONS",
                          "[TRAILER] SHORT 3: S3 0:00 VORNEX BOOT", "[TRAILER] SHORT 1",
                          "VORNEX is going bye bye!"});
    for (const char* name : slots)
    {
        std::string expected = std::string("the player's own ") + name + std::string(200, '\x7f');
        EXPECT_EQ(read_all(dir + "/ASSTS/KVDB/" + name), expected) << name;
    }
    for (const char* name : {"CAR_1.SAV", "CAR_3.SAV", "REF_0.SAV", "REF_2.SAV"})
    {
        struct stat st;
        EXPECT_NE(stat((dir + "/ASSTS/KVDB/" + name).c_str(), &st), 0) << name << " written";
    }
}
