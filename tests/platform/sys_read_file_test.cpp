// The bounded whole-file reader: what it reads back, and what it refuses
// before reading any of it (folders, pipes, files over the caller's bound,
// sparse files of gigabytes that take no disk).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/sys.h"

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

TEST_F(SysReadFile, RefusesWhatIsNoFileOfItsSize)
{
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0); // opening it would wait for a writer
    file("four_gb", "abc", (off_t)4 << 30);
    file("one_over", "abc", 1025);
    struct
    {
        const char* name;
        SysReadResult result;
    } cases[] = {
        {"folder", SYS_READ_NOT_FILE},   {"pipe", SYS_READ_NOT_FILE},
        {"four_gb", SYS_READ_TOO_LARGE}, {"one_over", SYS_READ_TOO_LARGE},
        {"missing", SYS_READ_MISSING},
    };
    for (auto& c : cases)
    {
        std::string p = dir + "/" + c.name;
        uint8_t* data = (uint8_t*)&c; // must come back null
        size_t size = 99;
        EXPECT_EQ(sys_read_file(p.c_str(), 1024, &data, &size), c.result) << c.name;
        EXPECT_EQ(data, nullptr) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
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

} // namespace
