// The guarded open and the bounded whole-file reader built on it: what they
// read back, and what they refuse before reading any of it (folders, pipes,
// devices, links in a loop, files over the caller's bound, sparse files of
// gigabytes that take no disk, files the game may not read), without ever
// waiting.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "guarded_child.h"
#include "no_read_right.h"
#include "platform/sys.h"
#include "tests/open_watch.h"

namespace
{

struct SysReadFile : ::testing::Test
{
    std::string dir;

    void SetUp() override
    {
        char tmpl[] = "/tmp/kvread_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!system(cmd.c_str());
    }

    // The bytes given, then the file held at `size` bytes (the rest a hole).
    std::string file(const char* name, const std::string& bytes, off_t size) const
    {
        std::string p = dir + "/" + name;
        int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
        EXPECT_EQ(ftruncate(fd, size), 0);
        close(fd);
        return p;
    }
};

// Bytes that differ from one block of the reader to the next.
std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = (char)((i * 131u + (i >> 20) * 7u) & 0xFF);
    return s;
}

TEST_F(SysReadFile, ReadsTheWholeFileAndEndsItWithANul)
{
    const std::string big = pattern((3u << 20) + 17); // several reader blocks
    struct
    {
        const char* name;
        std::string bytes;
        size_t bound;
    } cases[] = {
        {"empty.txt", "", 16},
        {"text.txt", "one line\nand another", 64},
        {"exact.bin", std::string(100, 'x'), 100}, // at the bound is allowed
        {"big.bin", big, 4u << 20},
    };
    for (auto& c : cases)
    {
        std::string p = file(c.name, c.bytes, (off_t)c.bytes.size());
        uint8_t* data = nullptr;
        size_t size = 12345;
        ASSERT_EQ(sys_read_file(p.c_str(), c.bound, &data, &size), SYS_READ_OK) << c.name;
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(size, c.bytes.size()) << c.name;
        EXPECT_TRUE(memcmp(data, c.bytes.data(), c.bytes.size()) == 0) << c.name;
        EXPECT_EQ(data[size], 0) << c.name;
        free(data);
    }
}

TEST_F(SysReadFile, DataPathsResolveAsTheyDoForOpening)
{
    ASSERT_EQ(mkdir((dir + "/SYS").c_str(), 0755), 0);
    file("SYS/PADS.TXT", "abc", 3);
    std::string asked = dir + "\\sys\\pads.txt";
    uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(sys_read_file(asked.c_str(), 16, &data, &size), SYS_READ_OK);
    EXPECT_EQ(std::string((const char*)data, size), "abc");
    free(data);
}

// Things in a file's place that no reader may take, made in the fixture's
// folder: each with the answer the guarded open gives.
struct Hostile
{
    const char* name;
    SysReadResult result;
};

const Hostile HOSTILE[] = {
    {"folder", SYS_READ_NOT_FILE},   {"pipe", SYS_READ_NOT_FILE},
    {"zero", SYS_READ_NOT_FILE},     {"urandom", SYS_READ_NOT_FILE},
    {"four_gb", SYS_READ_TOO_LARGE}, {"one_over", SYS_READ_TOO_LARGE},
    {"loop", SYS_READ_MISSING},      {"dangling", SYS_READ_MISSING},
    {"missing", SYS_READ_MISSING},   {"denied", SYS_READ_DENIED},
};

void make_hostile(const SysReadFile& t)
{
    const std::string& d = t.dir;
    ASSERT_EQ(mkdir((d + "/folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((d + "/pipe").c_str(), 0644), 0); // opening it would wait for a writer
    ASSERT_EQ(symlink("/dev/zero", (d + "/zero").c_str()), 0);
    ASSERT_EQ(symlink("/dev/urandom", (d + "/urandom").c_str()), 0);
    t.file("four_gb", "abc", (off_t)4 << 30);
    t.file("one_over", "abc", 1025);
    ASSERT_EQ(symlink("loop_b", (d + "/loop").c_str()), 0);
    ASSERT_EQ(symlink("loop", (d + "/loop_b").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (d + "/dangling").c_str()), 0);
    ASSERT_TRUE(take_read_right(t.file("denied", "abc", 3)));
}

// The children read as a player would (root reads a file of mode 000 all
// the same): true when the file that should be refused to them is not, and
// the case would prove nothing.
bool still_readable(const Hostile& c, const std::string& path)
{
    return c.result == SYS_READ_DENIED && !read_refused(path);
}

TEST_F(SysReadFile, RefusesWhatIsNoFileOfItsSize)
{
    make_hostile(*this);
    for (auto& c : HOSTILE)
    {
        std::string p = dir + "/" + c.name;
        // In a child: a reader that waited for the pipe's writer would never end.
        const int code = run_guarded(
            [&]
            {
                WithoutReadRight as_a_player;
                if (still_readable(c, p))
                    return 102;
                uint8_t* data = (uint8_t*)&c; // must come back null
                size_t size = 99;
                const SysReadResult r = sys_read_file(p.c_str(), 1024, &data, &size);
                return data == nullptr && size == 0 ? (int)r : 100;
            });
        EXPECT_EQ(code, (int)c.result)
            << c.name << " (100 data came back, 102 the test could still read it)";
    }
}

// A file that holds more bytes when it is read than its size said when it
// was opened (one that grows meanwhile) fails, rather than coming back cut
// at a size nobody asked for. A /proc file is such a file every time: its
// size says 0 and it holds its text.
TEST_F(SysReadFile, AFileThatHoldsMoreThanItsSizeAtOpeningFails)
{
    struct stat st;
    ASSERT_EQ(stat("/proc/self/status", &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    ASSERT_EQ(st.st_size, 0);
    uint8_t* data = (uint8_t*)&st; // must come back null
    size_t size = 99;
    EXPECT_EQ(sys_read_file("/proc/self/status", 1u << 20, &data, &size), SYS_READ_FAILED);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(SysReadFile, GuardedOpenGivesTheStreamAtTheStartWithTheSize)
{
    std::string p = file("SAVE.BIN", "0123456789", 10);
    for (uint64_t bound : {(uint64_t)10, (uint64_t)1 << 40}) // at the bound is allowed
    {
        SysReadResult r = SYS_READ_FAILED;
        uint64_t size = 0;
        FILE* f = sys_open_read(p.c_str(), bound, &r, &size);
        ASSERT_NE(f, nullptr) << bound;
        EXPECT_EQ(r, SYS_READ_OK);
        EXPECT_EQ(size, 10u);
        char got[16] = {};
        EXPECT_EQ(fread(got, 1, sizeof(got), f), 10u);
        EXPECT_STREQ(got, "0123456789");
        fclose(f);
    }
    // Through a link, and under a name of another case with backslashes.
    ASSERT_EQ(symlink("SAVE.BIN", (dir + "/LINK.BIN").c_str()), 0);
    for (std::string asked : {dir + "/LINK.BIN", dir + "\\save.bin"})
    {
        FILE* f = sys_open_read(asked.c_str(), 10, nullptr, nullptr);
        EXPECT_NE(f, nullptr) << asked;
        if (f)
            fclose(f);
    }
    // One byte over the bound: refused, and the out values say so.
    SysReadResult r = SYS_READ_OK;
    uint64_t size = 77;
    EXPECT_EQ(sys_open_read(p.c_str(), 9, &r, &size), nullptr);
    EXPECT_EQ(r, SYS_READ_TOO_LARGE);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(sys_read_result_text(SYS_READ_TOO_LARGE), "too large");
    EXPECT_STREQ(sys_read_result_text(SYS_READ_NOT_FILE), "not a file");
}

TEST_F(SysReadFile, GuardedOpenRefusesAtOnceWithoutReading)
{
    make_hostile(*this);
    for (auto& c : HOSTILE)
    {
        std::string p = dir + "/" + c.name;
        const int code = run_guarded(
            [&]
            {
                WithoutReadRight as_a_player;
                if (still_readable(c, p))
                    return 102;
                const uint64_t before = bytes_read_so_far();
                SysReadResult r = SYS_READ_OK;
                uint64_t size = 99;
                FILE* f = sys_open_read(p.c_str(), 1024, &r, &size);
                const uint64_t read = bytes_read_since(before);
                if (f || size != 0)
                    return 100;
                if (read > 4096)
                    return 101; // something was read
                return (int)r;
            });
        EXPECT_EQ(code, (int)c.result)
            << c.name << " (100 a stream came back, 101 it read, 102 the test could still read it)";
    }

    // A pipe refused even while a writer holds it open.
    const std::string pipe = dir + "/pipe";
    int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK); // never waits on Linux
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "x", 1), 1);
    SysReadResult r = SYS_READ_OK;
    EXPECT_EQ(sys_open_read(pipe.c_str(), 1024, &r, nullptr), nullptr);
    EXPECT_EQ(r, SYS_READ_NOT_FILE);
    close(writer);
}

// Both readers, each run in a child whose opens a test holds: the result,
// or 100 for data handed back with a refusal.
struct ChildReader
{
    const char* name;
    int (*read)(const char* path);
};
const ChildReader CHILD_READERS[] = {
    {"whole-file reader",
     [](const char* path)
     {
         uint8_t* data = nullptr;
         size_t size = 0;
         const SysReadResult r = sys_read_file(path, 1u << 20, &data, &size);
         return r != SYS_READ_OK && data ? 100 : (int)r;
     }},
    {"guarded open",
     [](const char* path)
     {
         SysReadResult r = SYS_READ_OK;
         FILE* f = sys_open_read(path, 1u << 20, &r, nullptr);
         return r != SYS_READ_OK && f ? 100 : (int)r;
     }},
};

// The file swapped for a pipe between the look before opening and the open
// itself: the open is held while the pipe takes the file's place, then let
// go. The open must not wait for a writer, and the second look, at what was
// opened, refuses the pipe: one nobody writes to, and one that holds bytes
// with its writer still there. Each reader runs in a child; the clock only
// catches one that never ends.
TEST_F(SysReadFile, AFileSwappedForAPipeAsItIsOpenedIsRefusedAtOnce)
{
    SKIP_UNLESS_OPENS_CAN_BE_HELD();
    const int NEVER_ENDS_MS = 60000;
    for (const ChildReader& reader : CHILD_READERS)
        for (const bool written : {false, true})
        {
            const std::string name =
                std::string(reader.name) + (written ? ", a pipe with bytes" : ", an idle pipe");
            const std::string path = file("DATA.BIN", pattern(4096), 4096);
            const std::string pipe = dir + "/swap.fifo";
            ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0) << name;
            int writer = -1;
            if (written)
            {
                writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK); // never waits on Linux
                ASSERT_GE(writer, 0) << name;
                ASSERT_EQ(write(writer, "the pipe's bytes", 16), 16) << name;
            }
            OpenWatch w;
            std::string why;
            ASSERT_TRUE(open_watch_call(&w, [&] { return reader.read(path.c_str()); }, &why))
                << why;
            bool swapped = false;
            OpenRequest req;
            while (!swapped && open_watch_next(&w, &req, NEVER_ENDS_MS) == 1)
            {
                if (req.path == path)
                    swapped = rename(pipe.c_str(), path.c_str()) == 0;
                open_watch_release(&w, req);
            }
            const int code = open_watch_finish(&w, NEVER_ENDS_MS);
            if (writer >= 0)
                close(writer);
            EXPECT_TRUE(swapped) << name << ": the file was never opened";
            EXPECT_NE(code, -1) << name << ": still waiting";
            EXPECT_EQ(code, (int)SYS_READ_NOT_FILE) << name;
            ASSERT_EQ(unlink(path.c_str()), 0) << name;
        }
}

// A file whose opening the system refuses: with EACCES, as file modes do,
// and with EPERM, as a security module, a sealed file or a policy does.
// Both are a file the game may not read, told from a missing one. The open
// of that file alone is refused, in a child whose opens the test holds.
TEST_F(SysReadFile, AnOpenRefusedWithEitherErrorIsNoPermission)
{
    SKIP_UNLESS_OPENS_CAN_BE_HELD();
    const int NEVER_ENDS_MS = 60000;
    const std::string path = file("SAVE.BIN", "0123456789", 10);
    const struct
    {
        int error;
        const char* name;
    } errors[] = {{EACCES, "EACCES"}, {EPERM, "EPERM"}};
    for (const ChildReader& reader : CHILD_READERS)
        for (const auto& e : errors)
        {
            const std::string name = std::string(reader.name) + ", " + e.name;
            OpenWatch w;
            std::string why;
            ASSERT_TRUE(open_watch_call(&w, [&] { return reader.read(path.c_str()); }, &why))
                << why;
            bool refused = false;
            OpenRequest req;
            while (open_watch_next(&w, &req, NEVER_ENDS_MS) == 1)
                if (req.path == path)
                {
                    open_watch_refuse(&w, req, e.error);
                    refused = true;
                }
                else
                    open_watch_release(&w, req);
            const int code = open_watch_finish(&w, NEVER_ENDS_MS);
            EXPECT_TRUE(refused) << name << ": the file was never opened";
            EXPECT_EQ(code, (int)SYS_READ_DENIED) << name << " (-1 still waiting, 100 data came back)";
        }
}

} // namespace
