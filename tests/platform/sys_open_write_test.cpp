// Opening a file to write that may be a pipe: the open never waits for a
// reader, but the writes do, so a reader that falls behind loses nothing.
#include "platform/sys.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

struct PipeFolder
{
    std::string root;
    PipeFolder()
    {
        char pattern[] = "/tmp/korvell_openw_XXXXXX";
        if (mkdtemp(pattern))
            root = pattern;
    }
    ~PipeFolder()
    {
        std::error_code ec;
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
    }
};

// The reader starts only once the pipe is full, or once the writer has
// given up: a writer left non-blocking then fails where it should wait.
TEST(SysOpenWrite, PipeWithAReaderThatFallsBehindGetsEveryByte)
{
    PipeFolder folder;
    ASSERT_FALSE(folder.root.empty());
    const std::string pipe = folder.root + "/log.fifo";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // Opened without waiting, then reads that wait for the writer.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK), 0);
    // The smallest pipe there is: one page holds far less than is written.
    const int capacity = fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_EQ(capacity, 4096);

    FILE* f = sys_open_write(pipe.c_str());
    ASSERT_NE(f, nullptr) << strerror(errno);
    std::string sent;
    for (int i = 0; sent.size() < 64 * 1024; i++)
        sent += "line " + std::to_string(i) + " of the report\n";

    std::atomic<int> done{0};
    int written_ok = 0;
    std::thread writer(
        [&]
        {
            const bool all = fwrite(sent.data(), 1, sent.size(), f) == sent.size();
            const bool flushed = fflush(f) == 0;
            written_ok = fclose(f) == 0 && all && flushed;
            done = 1;
        });
    // Wait for the writer to fill the pipe (or to fail); "never ends" only.
    int queued = 0;
    for (int waited = 0; waited < 60000 && !done && queued < capacity; waited++)
    {
        if (ioctl(reader, FIONREAD, &queued) != 0)
            queued = 0;
        if (!done && queued < capacity)
            usleep(1000);
    }
    std::string got;
    char buf[1024];
    ssize_t n;
    while ((n = read(reader, buf, sizeof(buf))) > 0)
        got.append(buf, (size_t)n);
    writer.join();
    close(reader);

    EXPECT_TRUE(written_ok) << "the writer gave up on a full pipe";
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent) << "the bytes arrived changed";
}

} // namespace
