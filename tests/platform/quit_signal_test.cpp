// Ctrl+C and TERM caught: the first only raises the flag, a second ends the
// program at once, killed by that signal; a second that comes while a save
// is being written waits until the save has landed. Each case runs in a
// forked child, which tells the test over a pipe how far it got.
#include "platform/sys.h"

#include "file_bytes.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace
{

void say(int fd, char c)
{
    if (write(fd, &c, 1) != 1)
        _exit(9);
}

// Everything the child said, up to its end.
std::string heard(int fd)
{
    std::string s;
    char buf[64];
    ssize_t n;
    while ((n = read(fd, buf, sizeof(buf))) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            s.append(buf, (size_t)n);
    return s;
}

// How the child ended: "exit N", "killed by SIG" or "?".
std::string ending(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return "?";
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "?";
}

std::string killed_by(int sig)
{
    return std::string("killed by ") + strsignal(sig);
}

int entries(const std::string& folder, const char* pattern)
{
    return sys_scan_folder(
        folder.c_str(), pattern, [](const char*, const char*, int, void*) -> int { return 1; },
        nullptr);
}

struct SignalPair
{
    int first, second;
};

const SignalPair PAIRS[] = {{SIGTERM, SIGTERM}, {SIGINT, SIGTERM}, {SIGTERM, SIGINT}};

} // namespace

// Saves that landed or failed before leave nothing that would hold a later
// signal back -- one whose file could not be put in place, and one whose
// temporary could not even be made (its name is too long for the folder) --
// the first signal raises the flag and the program goes on, the second kills
// it there.
TEST(QuitSignals, TheFirstRaisesTheFlagASecondEndsTheProgramAtOnce)
{
    const std::string no_temporary = std::string(250, 'S') + ".SAV";
    for (const SignalPair& p : PAIRS)
    {
        int pipe_fd[2];
        ASSERT_EQ(pipe(pipe_fd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipe_fd[0]);
            const int out = pipe_fd[1];
            const char* slot = "KV_OPTS.CFG";
            if (!sys_catch_quit_signals() || !sys_write_file_atomic(slot, "opts", 4))
                _exit(2);
            SysAtomicFile failed;
            if (!sys_atomic_begin(slot, &failed) || sys_atomic_end(&failed, 0))
                _exit(3);
            SysAtomicFile unmade;
            if (sys_atomic_begin(no_temporary.c_str(), &unmade))
                _exit(4);
            raise(p.first);
            say(out, sys_quit_signalled() ? 'f' : 'n'); // the flag, and still running
            raise(p.second);
            say(out, 'x'); // still running after the second
            _exit(0);
        }
        close(pipe_fd[1]);
        const std::string said = heard(pipe_fd[0]);
        close(pipe_fd[0]);
        const std::string end = ending(child);
        EXPECT_EQ(said, "f") << strsignal(p.first) << ", then " << strsignal(p.second);
        EXPECT_EQ(end, killed_by(p.second))
            << strsignal(p.first) << ", then " << strsignal(p.second);
    }
}

// The second signal comes while the save is half written: the save goes on,
// lands whole under its own name, and only then the program is killed.
TEST(QuitSignals, ASecondSignalDuringASaveEndsTheProgramOnceTheSaveHasLanded)
{
    // The test program works in a game folder of its own.
    const std::string slot = "CAR_0.SAV";
    const std::string first_half(40000, 'A'), second_half(40000, 'B');
    for (const SignalPair& p : PAIRS)
    {
        remove(slot.c_str()); // the last case's save
        ASSERT_NE(access(slot.c_str(), F_OK), 0);
        int told[2], go[2];
        ASSERT_EQ(pipe(told), 0);
        ASSERT_EQ(pipe(go), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(told[0]);
            close(go[1]);
            if (!sys_catch_quit_signals())
                _exit(2);
            raise(p.first);
            SysAtomicFile save;
            FILE* f = sys_atomic_begin(slot.c_str(), &save);
            if (!f || fwrite(first_half.data(), 1, first_half.size(), f) != first_half.size() ||
                fflush(f) != 0)
                _exit(3);
            say(told[1], 'h'); // half written
            // The test sends the second signal before it lets this read
            // return, so the handler has run by the time it does.
            char c;
            while (read(go[0], &c, 1) < 0 && errno == EINTR)
            {
            }
            say(told[1], 'w'); // still writing after the second signal
            const int ok =
                fwrite(second_half.data(), 1, second_half.size(), f) == second_half.size();
            sys_atomic_end(&save, ok);
            say(told[1], 'x'); // still running after the save landed
            _exit(0);
        }
        close(told[1]);
        close(go[0]);
        char c = 0;
        ASSERT_EQ(read(told[0], &c, 1), 1);
        ASSERT_EQ(c, 'h');
        ASSERT_EQ(kill(child, p.second), 0);
        ASSERT_EQ(write(go[1], "g", 1), 1);
        const std::string said = heard(told[0]);
        close(told[0]);
        close(go[1]);
        const std::string end = ending(child);
        const std::string name = std::string(strsignal(p.first)) + ", then " + strsignal(p.second);
        EXPECT_EQ(said, "w") << name;
        EXPECT_EQ(end, killed_by(p.second)) << name;
        EXPECT_TRUE(file_holds(slot, first_half + second_half))
            << name << ": the save is not whole";
        EXPECT_EQ(entries(".", "*.tmp"), 0) << name;
    }
}

// A pipe planted at the temporary's name of a save (its name carries the
// process id, so the child plants it at its own): the save neither waits on
// it nor goes into it but lands, and a second signal after it ends the
// program. The limit only catches a save, or a program, that never ends.
TEST(QuitSignals, APipeAtASaveTemporaryNameHoldsNeitherTheSaveNorTheQuit)
{
    const int NEVER_ENDS_MS = 60000;
    const std::string slot = "KV_OPTS.CFG";
    remove(slot.c_str());
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(told[0]);
        if (!sys_catch_quit_signals())
            _exit(2);
        raise(SIGTERM);
        const std::string temp = slot + "." + std::to_string(getpid()) + ".tmp";
        if (mkfifo(temp.c_str(), 0644) != 0)
            _exit(3);
        say(told[1], sys_write_file_atomic(slot.c_str(), "opts", 4) ? 's' : 'n');
        for (;;)
            pause(); // until the second signal
    }
    close(told[1]);
    struct pollfd p = {told[0], POLLIN, 0};
    int ready;
    do
        ready = poll(&p, 1, NEVER_ENDS_MS);
    while (ready < 0 && errno == EINTR);
    char c = 0;
    const bool said = ready == 1 && read(told[0], &c, 1) == 1;
    close(told[0]);
    EXPECT_TRUE(said) << "the save never ended";
    EXPECT_EQ(c, 's') << "the save failed";
    ASSERT_EQ(kill(child, SIGINT), 0);
    int status = 0;
    bool ended = false;
    for (int waited = 0; !ended && waited < NEVER_ENDS_MS; waited += 10)
    {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended)
            usleep(10 * 1000);
    }
    if (!ended)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "a second signal did not end the program";
    EXPECT_TRUE(ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_TRUE(file_holds(slot, "opts"));
    struct stat st;
    EXPECT_TRUE(lstat(slot.c_str(), &st) == 0 && S_ISREG(st.st_mode));
    EXPECT_EQ(entries(".", "*.tmp"), 0);
}
