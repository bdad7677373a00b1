// The operating-system layer: paths, scans, events and threads.
#include "platform/sys.h"

#include <gtest/gtest.h>
#include <atomic>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "no_read_right.h"
#include "tests/open_watch.h"

TEST(SysPath, WildcardsMatchWithoutCase)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        int match;
    } cases[] = {
        {"*.raw", "GRASS.RAW", 1},   {"*.cml", "STEEL.CML", 1},    {"*.raw", "GRASS.RAWX", 0},
        {"kv_?.sav", "KV_1.SAV", 1}, {"kv_?.sav", "KV_12.SAV", 0}, {"*", "", 1},
        {"a*b*c", "AXXBYYC", 1},     {"a*b*c", "AXXBYY", 0},       {"", "x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sys_name_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(SysPath, ResolvesBackslashesAndCase)
{
    char root[] = "/tmp/korvell_sysXXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    std::string base = root;
    mkdir((base + "/ASSTS").c_str(), 0755);
    mkdir((base + "/ASSTS/PAL").c_str(), 0755);
    FILE* f = fopen((base + "/ASSTS/PAL/DARURO.PAL").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);

    char out[SYS_PATH_MAX];
    std::string asked = base + "\\assts\\pal\\daruro.pal";
    EXPECT_EQ(sys_path_resolve(asked.c_str(), out, sizeof(out)), 1);
    EXPECT_STREQ(out, (base + "/ASSTS/PAL/DARURO.PAL").c_str());
    EXPECT_TRUE(sys_file_exists(asked.c_str()));
    EXPECT_TRUE(sys_dir_exists((base + "\\assts").c_str()));
    EXPECT_FALSE(sys_file_exists((base + "\\assts\\pal\\none.pal").c_str()));

    std::vector<std::string> seen;
    int n = sys_scan_folder((base + "\\assts\\pal").c_str(), "*.pal",
                            [](const char*, const char* name, int is_dir, void* user) -> int
                            {
                                ((std::vector<std::string>*)user)->push_back(name);
                                return !is_dir;
                            },
                            &seen);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "DARURO.PAL");
    EXPECT_EQ(sys_scan_folder((base + "/missing").c_str(), "*", nullptr, nullptr), -1);

    // Written through a temporary file renamed into place.
    std::string saved = base + "/ASSTS/PAL/OUT.BIN";
    EXPECT_EQ(sys_write_file_atomic(saved.c_str(), "abc", 3), 1);
    struct stat st;
    ASSERT_EQ(stat(saved.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 3);
    EXPECT_NE(stat((saved + ".tmp").c_str(), &st), 0);
    EXPECT_EQ(sys_write_file_atomic((base + "/nowhere/x.bin").c_str(), "abc", 3), 0);

    std::string cmd = "rm -rf '" + base + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
}

// Saves name their folder in upper case; on disk it may be lower case, and a
// file may already be there under another case.
TEST(SysPath, AtomicWriteFindsTheFolderInAnyCase)
{
    char root[] = "/tmp/korvell_sysXXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    std::string base = root;
    ASSERT_EQ(mkdir((base + "/assts").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((base + "/assts/kvdb").c_str(), 0755), 0);
    FILE* old = fopen((base + "/assts/kvdb/car_1.sav").c_str(), "wb");
    ASSERT_NE(old, nullptr);
    fputs("old", old);
    fclose(old);

    auto size_of = [](const std::string& p) -> long
    {
        struct stat st;
        return stat(p.c_str(), &st) == 0 ? (long)st.st_size : -1;
    };
    // A first save: the file is made inside the lower-case folder.
    EXPECT_EQ(sys_write_file_atomic((base + "/ASSTS/KVDB/CAR_0.SAV").c_str(), "first", 5), 1);
    EXPECT_EQ(size_of(base + "/assts/kvdb/CAR_0.SAV"), 5);
    EXPECT_EQ(size_of(base + "/assts/kvdb/CAR_0.SAV.tmp"), -1);
    // A second save replaces the file under the name it already has.
    EXPECT_EQ(sys_write_file_atomic((base + "\\ASSTS\\KVDB\\CAR_1.SAV").c_str(), "second", 6), 1);
    EXPECT_EQ(size_of(base + "/assts/kvdb/car_1.sav"), 6);
    EXPECT_EQ(size_of(base + "/assts/kvdb/CAR_1.SAV"), -1);
    // No folder in any case: nothing is written.
    EXPECT_EQ(sys_write_file_atomic((base + "/ASSTS/NONE/X.SAV").c_str(), "x", 1), 0);
    EXPECT_EQ(size_of(base + "/ASSTS"), -1);

    std::string cmd = "rm -rf '" + base + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
}

// A data folder the game may not enter is told from one it may, in whatever
// case it lies on disk and whichever refusal the system gives: file modes
// give EACCES, a security module EPERM. The call runs in a child that has
// no rights beyond the modes, and whose stat of a name inside the folder the
// test may refuse with an error of its choice; any other refusal of that
// stat is not "no permission".
TEST(SysPath, AFolderThatMayNotBeEnteredIsDeniedInAnyCaseForEitherRefusal)
{
    SKIP_UNLESS_OPENS_CAN_BE_HELD();
    const int NEVER_ENDS_MS = 60000;
    enum Kind
    {
        FOLDER,
        FILE_,
        NONE
    };
    const struct
    {
        const char* name;
        const char* on_disk; // the folder asked for is always ASSTS/KVDB
        Kind kind;
        mode_t mode;
        int refusal; // the error the stat inside is refused with (0: as the system answers)
        int denied;
    } cases[] = {
        {"open folder", "ASSTS/KVDB", FOLDER, 0755, 0, 0},
        {"open folder, other case", "assts/kvdb", FOLDER, 0755, 0, 0},
        {"mode 000", "ASSTS/KVDB", FOLDER, 0000, 0, 1},
        {"mode 000, other case", "assts/kvdb", FOLDER, 0000, 0, 1},
        {"readable, not searchable, other case", "assts/kvdb", FOLDER, 0644, 0, 1},
        {"EACCES", "ASSTS/KVDB", FOLDER, 0755, EACCES, 1},
        {"EPERM", "ASSTS/KVDB", FOLDER, 0755, EPERM, 1},
        {"EPERM, other case", "assts/kvdb", FOLDER, 0755, EPERM, 1},
        {"EIO", "ASSTS/KVDB", FOLDER, 0755, EIO, 0},
        {"a file, mode 000", "assts/kvdb", FILE_, 0000, 0, 0},
        {"nothing there", "assts/kvdb", NONE, 0755, 0, 0},
    };
    for (const auto& c : cases)
    {
        char root[] = "/tmp/korvell_sysXXXXXX";
        ASSERT_NE(mkdtemp(root), nullptr);
        const std::string base = root;
        const std::string parent = base + "/" + std::string(c.on_disk, 5);
        const std::string folder = base + "/" + c.on_disk;
        ASSERT_EQ(mkdir(parent.c_str(), 0755), 0);
        if (c.kind == FOLDER)
        {
            ASSERT_EQ(mkdir(folder.c_str(), c.mode), 0);
        }
        if (c.kind == FILE_)
        {
            FILE* f = fopen(folder.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fclose(f);
        }
        if (c.kind != NONE)
        {
            ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        }
        const std::string asked = base + "/ASSTS/KVDB";

        OpenWatch w;
        w.stats = true;
        std::string why;
        ASSERT_TRUE(open_watch_call(&w,
                                    [&]
                                    {
                                        WithoutReadRight modes_only;
                                        return sys_dir_denied(asked.c_str());
                                    },
                                    &why))
            << why;
        // The stat that enters the folder: a name inside the folder as it
        // lies on disk.
        bool entered = false;
        OpenRequest req;
        while (open_watch_next(&w, &req, NEVER_ENDS_MS) == 1)
        {
            const bool inside =
                req.stat && req.path == folder && req.asked.size() > folder.size();
            entered = entered || inside;
            if (inside && c.refusal)
                open_watch_refuse(&w, req, c.refusal);
            else
                open_watch_release(&w, req);
        }
        const int code = open_watch_finish(&w, NEVER_ENDS_MS);
        EXPECT_EQ(code, c.denied) << c.name << " (-1: the call never ended)";
        if (c.kind == FOLDER)
        {
            EXPECT_TRUE(entered) << c.name << ": the folder as it lies on disk was never entered";
        }

        chmod(folder.c_str(), 0755);
        const std::string cmd = "rm -rf '" + base + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
}

TEST(SysEvents, AutoResetReleasesOneWaitManualStaysSet)
{
    SysEvent autoe, manual;
    ASSERT_TRUE(sys_event_create(&autoe, 0, 0));
    ASSERT_TRUE(sys_event_create(&manual, 1, 0));
    EXPECT_EQ(sys_event_wait(&autoe, 5), 0);
    sys_event_set(&autoe);
    EXPECT_EQ(sys_event_wait(&autoe, 0), 1);
    EXPECT_EQ(sys_event_wait(&autoe, 5), 0); // cleared by the first wait
    sys_event_set(&manual);
    EXPECT_EQ(sys_event_wait(&manual, 0), 1);
    EXPECT_EQ(sys_event_wait(&manual, 0), 1); // stays set
    sys_event_reset(&manual);
    EXPECT_EQ(sys_event_wait(&manual, 1), 0);
    sys_event_destroy(&autoe);
    sys_event_destroy(&manual);
}

struct Worker
{
    SysEvent start;
    SysEvent done;
    std::atomic<int> runs{0};
    std::atomic<int> keep{1};
};

static unsigned worker_body(void* p)
{
    Worker* w = (Worker*)p;
    for (;;)
    {
        sys_event_wait(&w->start, SYS_WAIT_INFINITE);
        if (!w->keep)
            return 0;
        w->runs++;
        sys_event_set(&w->done);
    }
}

TEST(SysThreads, WorkerWakesOnItsEventAndJoins)
{
    Worker w;
    ASSERT_TRUE(sys_event_create(&w.start, 0, 0));
    ASSERT_TRUE(sys_event_create(&w.done, 0, 0));
    SysThread t;
    ASSERT_TRUE(sys_thread_start(&t, worker_body, &w));
    sys_thread_raise_priority(&t); // may be refused; must not matter
    for (int i = 0; i < 50; i++)
    {
        sys_event_set(&w.start);
        ASSERT_EQ(sys_event_wait(&w.done, 2000), 1);
    }
    w.keep = 0;
    sys_event_set(&w.start);
    sys_thread_join(&t);
    EXPECT_EQ(w.runs.load(), 50);
    sys_thread_join(&t); // a second join is a no-op
    sys_event_destroy(&w.start);
    sys_event_destroy(&w.done);
}

TEST(SysThreads, RecursiveLockNests)
{
    SysLock lock;
    ASSERT_TRUE(sys_lock_init(&lock));
    sys_lock_enter(&lock);
    sys_lock_enter(&lock);
    sys_lock_leave(&lock);
    sys_lock_leave(&lock);
    sys_lock_destroy(&lock);
    EXPECT_GE(sys_cpu_count(), 1);
    char exe[SYS_PATH_MAX];
    EXPECT_EQ(sys_exe_path(exe, sizeof(exe)), 1);
    EXPECT_NE(strstr(exe, "test_platform"), nullptr);
}

TEST(SysMemory, ExecutableBlockRuns)
{
    // mov eax, 42 ; ret
    static const unsigned char code[] = {0xB8, 42, 0, 0, 0, 0xC3};
    void* block = sys_exec_alloc(4096);
    ASSERT_NE(block, nullptr);
    memcpy(block, code, sizeof(code));
    sys_flush_icache(block, sizeof(code));
    int (*fn)(void) = (int (*)(void))block;
    EXPECT_EQ(fn(), 42);
    sys_exec_free(block, 4096);
    void* lib = sys_lib_open("libm.so.6");
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(sys_lib_symbol(lib, "cos"), nullptr);
    sys_lib_close(lib);
    EXPECT_EQ(sys_lib_open("no_such_library.so"), nullptr);
}
