// open_watch.h -- a child process whose every file open is shown to the test
// first: the built program, or a call made in a forked child. The thread that
// opens waits until the test lets it go on, so the test acts at a known point
// of the child's run however busy the machine is (a seccomp user
// notification; Linux 5.19 or later).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct OpenWatch
{
    bool stats = false;   // set before the start: the child's stat calls are shown too
    pid_t pid = -1;       // the child
    std::string out_path; // the file that holds the program's output
    int listener = -1;    // where the child's opens arrive
    bool ended = false;   // the child has ended and was waited for
    int code = -1;        // its exit code then (128 + signal when killed)
    void* request = nullptr;
    void* response = nullptr;
    size_t request_size = 0;
    size_t response_size = 0;
};

// One open (or, when asked for, one stat) the child asked for; its thread
// waits in it.
struct OpenRequest
{
    uint64_t id = 0;
    pid_t tid = 0;
    bool stat = false; // a stat call rather than an open
    std::string path;  // made absolute as the child names it (links not followed)
    std::string asked; // the path word for word as the child gave it
};

// Whether a child's opens can be held here; false with the reason when the
// kernel lacks the notifications, a sandbox refuses them, or another listener
// already watches this process. Asked in a child of its own, so that a
// policy that kills whoever asks ends only that child.
bool open_watch_available(std::string* why);

// In a test: skips it, saying why, where a child's opens cannot be held.
#define SKIP_UNLESS_OPENS_CAN_BE_HELD()                                                            \
    do                                                                                             \
    {                                                                                              \
        std::string open_watch_why_;                                                               \
        if (!open_watch_available(&open_watch_why_))                                               \
            GTEST_SKIP() << open_watch_why_;                                                       \
    } while (0)

// Starts the program with its output in a file, as start_program does.
// False with the reason when the opens cannot be shown.
bool open_watch_start(OpenWatch* w, const std::string& program,
                      const std::vector<std::string>& args, std::string* why);

// Runs fn in a forked child whose exit code is fn's result (0 to 255).
bool open_watch_call(OpenWatch* w, const std::function<int()>& fn, std::string* why);

// The next open the child asks for: 1 with *req filled (it waits until
// open_watch_release), 0 once the child has ended, -1 when neither came
// within timeout_ms.
int open_watch_next(OpenWatch* w, OpenRequest* req, int timeout_ms);

// Lets the open go on as the child asked it.
void open_watch_release(OpenWatch* w, const OpenRequest& req);

// Fails the open with the error given (an errno value), as the system would
// when it refuses it: EPERM, say, which a security module or a sealed file
// gives where file modes give EACCES.
void open_watch_refuse(OpenWatch* w, const OpenRequest& req, int error);

// Lets every further open go on until the child ends and returns its exit
// code; kills it and returns -1 when it has not ended within timeout_ms.
int open_watch_finish(OpenWatch* w, int timeout_ms);
