// Console log: the 63-character cut, the ring of 24 and logging from threads.
#include "platform/console.h"
#include "platform/sys.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>

TEST(Console, CutsLongLinesInRingAndOutput)
{
    // console_reset logs the title into slot 0, so the two messages land in slots 1 and 2.
    console_reset("%s", "Vornex test");
    std::string long_text(100, 'x');
    long_text.replace(0, 3, "abc");
    testing::internal::CaptureStdout();
    int written = console_print("%s", long_text.c_str());
    console_print("%d%%\n", 50); // a message's own line break stays in the line
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();

    std::string cut = long_text.substr(0, 63);
    // The return value counts the "[CONSOLE] " prefix, the 63 kept characters and the added
    // newline: 10 + 63 + 1 = 74.
    EXPECT_EQ(written, (int)strlen("[CONSOLE] \n") + 63);
    // A newline is added after every message, even one ending in its own, so "50%\n" prints as a
    // line followed by an empty one.
    EXPECT_EQ(out, "[CONSOLE] " + cut + "\n[CONSOLE] 50%\n\n");
    EXPECT_STREQ(g_console.lines[1], cut.c_str());
    EXPECT_STREQ(g_console.lines[2], "50%\n");
    EXPECT_EQ(g_console.count, 3);
    // The ring holds three lines (the title and two messages), and head, the next slot to write,
    // is 3.
    EXPECT_EQ(g_console.head, 3);
}

TEST(Console, ResetKeepsTitleAndLogsItFirst)
{
    console_print("old line");
    std::string title(300, 'T');
    testing::internal::CaptureStdout();
    console_reset("%s", title.c_str());
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    // The title buffer keeps 255 of the 300 characters, but the logged copy is cut to 63 like any
    // other line.
    EXPECT_EQ(strlen(g_console.title), 255u);
    EXPECT_EQ(out, "[CONSOLE] " + title.substr(0, 63) + "\n");
    EXPECT_EQ(g_console.count, 1);
    // Reset empties the earlier slots and logs only the title, so "old line" is gone and count is
    // 1.
    EXPECT_EQ(g_console.lines[1][0], 0); // older slots were emptied
}

TEST(Console, RingKeepsTheLast24OldestFirst)
{
    struct Case
    {
        int logged, held, first;
    } cases[] = {{0, 0, 0}, {5, 5, 1}, {24, 24, 1}, {30, 24, 7}, {48, 24, 25}};
    for (const Case& c : cases)
    {
        console_reset("title");
        testing::internal::CaptureStdout();
        for (int i = 1; i < c.logged; i++) // the title is line 1
            console_print("message %d", i + 1);
        testing::internal::GetCapturedStdout();

        char lines[CONSOLE_LINES][CONSOLE_LINE_CHARS];
        // console_copy_lines copies the held lines oldest first and returns how many it copied.
        int n = console_copy_lines(lines);
        // Reset always logs the title, so even the case of 0 lines holds one; the c.logged > 0
        // condition skips the text check for that case.
        int expect_held = c.logged == 0 ? 1 : c.held;
        ASSERT_EQ(n, expect_held) << c.logged;
        for (int i = 0; i < n && c.logged > 0; i++)
        {
            int number = c.first + i;
            char want[32];
            if (number == 1)
                snprintf(want, sizeof(want), "title");
            else
                snprintf(want, sizeof(want), "message %d", number);
            EXPECT_STREQ(lines[i], want) << c.logged << " line " << i;
        }
    }
}

namespace
{
struct LogWorker
{
    int id;
    SysThread thread;
};

// Every formatted line runs past 63 characters ("worker N line NNNN " plus the padding), so each
// stored and printed line must come out exactly 63 long.
unsigned log_worker(void* arg)
{
    const LogWorker* w = (const LogWorker*)arg;
    for (int i = 0; i < 2000; i++)
        console_print("worker %d line %04d %s", w->id, i,
                      "padding padding padding padding padding padding");
    return 0;
}
} // namespace

// Physics and sound workers log too: no slot may be lost, doubled or torn.
TEST(Console, ThreadsLogWholeLines)
{
    console_reset("threads");
    // stdout is pointed at a temporary file with dup2 so that every printed line can be counted;
    // the dup kept in saved restores it afterwards.
    char path[] = "/tmp/korvell_consoleXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    fflush(stdout);
    FILE* saved = fdopen(dup(fileno(stdout)), "w");
    ASSERT_NE(saved, nullptr);
    dup2(fd, fileno(stdout));

    LogWorker workers[4];
    for (int i = 0; i < 4; i++)
    {
        workers[i].id = i;
        ASSERT_TRUE(sys_thread_start(&workers[i].thread, log_worker, &workers[i]));
    }
    char snapshot[CONSOLE_LINES][CONSOLE_LINE_CHARS];
    // The main thread copies the ring 200 times while the workers write, so reading runs alongside
    // logging.
    for (int i = 0; i < 200; i++)
        console_copy_lines(snapshot); // the overlay reads while workers log
    for (LogWorker& w : workers)
        sys_thread_join(&w.thread);
    fflush(stdout);
    dup2(fileno(saved), fileno(stdout));
    fclose(saved);

    EXPECT_EQ(g_console.count, CONSOLE_LINES);
    // 8001 lines were logged in all (the title plus 4 x 2000), and 8001 mod 24 = 9 is where head
    // must stand if no write was lost or doubled.
    EXPECT_EQ(g_console.head, (1 + 4 * 2000) % CONSOLE_LINES);
    for (int i = 0; i < CONSOLE_LINES; i++)
    {
        int id = -1, n = -1;
        EXPECT_EQ(sscanf(g_console.lines[i], "worker %d line %d", &id, &n), 2)
            << g_console.lines[i];
        EXPECT_EQ(strlen(g_console.lines[i]), 63u);
    }

    FILE* f = fopen(path, "r");
    ASSERT_NE(f, nullptr);
    char line[256];
    int lines = 0, whole = 0;
    while (fgets(line, sizeof(line), f))
    {
        lines++;
        int id, n;
        // A whole printed line is the 10-character prefix, 63 characters and a newline, 74 bytes;
        // text from two threads mixed into one line would fail the length or the parse.
        if (strncmp(line, "[CONSOLE] ", 10) == 0 && strlen(line) == 10 + 63 + 1 &&
            sscanf(line + 10, "worker %d line %d", &id, &n) == 2)
            whole++;
    }
    fclose(f);
    close(fd);
    unlink(path);
    // The title was printed before the redirect, so the file holds only the 8000 worker lines, and
    // every one of them must be whole.
    EXPECT_EQ(lines, 4 * 2000);
    EXPECT_EQ(whole, 4 * 2000);
}
