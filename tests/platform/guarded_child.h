// guarded_child.h -- a call that may never return, run in a child process, so
// that a reader waiting on a pipe fails its test instead of holding it; and
// the bytes a process has read, to see that a refused file was not read.
#pragma once

#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs fn in a forked child and gives back its exit code (fn's result, 0 to
// 255), or -1 when it had not ended within limit_ms: the child is killed then.
// The limit only tells a call that never ends from one that does.
inline int run_guarded(const std::function<int()>& fn, int limit_ms = 60000)
{
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
        return -2;
    if (pid == 0)
        _exit(fn() & 0xFF);
    int status = 0;
    for (int waited = 0;; waited += 10)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (waited >= limit_ms)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(10 * 1000);
    }
}

#define NO_READ_COUNT UINT64_MAX

// Bytes this process has read through read calls so far (rchar in
// /proc/self/io; reading the counter itself adds a few hundred), or
// NO_READ_COUNT when the system does not tell.
inline uint64_t bytes_read_so_far()
{
    FILE* f = fopen("/proc/self/io", "r");
    if (!f)
        return NO_READ_COUNT;
    unsigned long long rchar = 0;
    int got = fscanf(f, "rchar: %llu", &rchar);
    fclose(f);
    return got == 1 ? (uint64_t)rchar : NO_READ_COUNT;
}

// Bytes read since BEFORE (a bytes_read_so_far() taken earlier), or
// NO_READ_COUNT when either count is missing: a check that little was read
// then fails rather than passes for want of a count.
inline uint64_t bytes_read_since(uint64_t before)
{
    const uint64_t now = bytes_read_so_far();
    if (before == NO_READ_COUNT || now == NO_READ_COUNT)
        return NO_READ_COUNT;
    return now - before;
}
