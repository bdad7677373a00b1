// program_run.h -- starting the built program with its output in a file,
// and waiting for it to end (the end-to-end tests of the program).
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramRun
{
    pid_t pid = -1;
    std::string out_path;
    std::string err_path; // empty: standard error went to out_path too
};

// Starts the program with standard output and error in a file, or with
// standard error in a file of its own. IN_CHILD, when given, runs in the
// forked child just before the program starts; when it fails, the program
// does not start and the run ends with exit code 126.
inline ProgramRun start_program(const std::string& program, const std::vector<std::string>& args,
                                bool error_apart = false, bool (*in_child)() = nullptr)
{
    ProgramRun run;
    char tmpl[] = "/tmp/korvell_run_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0)
        return run;
    run.out_path = tmpl;
    int err_fd = fd;
    if (error_apart)
    {
        char err_tmpl[] = "/tmp/korvell_err_XXXXXX";
        err_fd = mkstemp(err_tmpl);
        if (err_fd < 0)
        {
            close(fd);
            return run;
        }
        run.err_path = err_tmpl;
    }
    run.pid = fork();
    if (run.pid == 0)
    {
        // Under the leak checker: the GL driver is unloaded when the window
        // goes, so its leftovers at exit can no longer be named for the
        // suppressions. The shell's own releases are checked in process.
        std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        asan += asan.empty() ? "detect_leaks=0" : ":detect_leaks=0";
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        dup2(fd, 1);
        dup2(err_fd, 2);
        if (in_child && !in_child())
            _exit(126);
        std::vector<char*> argv;
        argv.push_back((char*)program.c_str());
        for (auto& a : args)
            argv.push_back((char*)a.c_str());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fd);
    if (err_fd != fd)
        close(err_fd);
    return run;
}

// Waits for the program to end; -1 when it had to be killed.
inline int wait_program(ProgramRun& run, int timeout_ms)
{
    int status = 0;
    for (int waited = 0; waited < timeout_ms; waited += 50)
    {
        pid_t r = waitpid(run.pid, &status, WNOHANG);
        if (r == run.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(50 * 1000);
    }
    kill(run.pid, SIGKILL);
    waitpid(run.pid, &status, 0);
    return -1;
}

inline std::string read_all(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
