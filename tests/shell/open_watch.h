// open_watch.h -- starting the built program so that each file it opens is
// shown to the test first. The thread that opens waits until the test lets
// it go on, so the test acts at a known point of the program's run however
// busy the machine is (a seccomp user notification; Linux 5.19 or later).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "program_run.h"

struct OpenWatch
{
    ProgramRun run;     // the program and the file that holds its output
    int listener = -1;  // where the program's opens arrive
    bool ended = false; // the program has ended and was waited for
    int code = -1;      // its exit code then (128 + signal when killed)
    void* request = nullptr;
    void* response = nullptr;
    size_t request_size = 0;
    size_t response_size = 0;
};

// One open the program asked for; its thread waits in it.
struct OpenRequest
{
    uint64_t id = 0;
    pid_t tid = 0;
    std::string path; // made absolute as the program names it (links not followed)
};

// Starts the program with its output in a file, as start_program does.
// False with the reason when the kernel cannot show the opens.
bool open_watch_start(OpenWatch* w, const std::string& program,
                      const std::vector<std::string>& args, std::string* why);

// The next open the program asks for: 1 with *req filled (it waits until
// open_watch_release), 0 once the program has ended, -1 when neither came
// within timeout_ms.
int open_watch_next(OpenWatch* w, OpenRequest* req, int timeout_ms);

// Lets the open go on as the program asked it.
void open_watch_release(OpenWatch* w, const OpenRequest& req);

// Lets every further open go on until the program ends and returns its exit
// code; kills it and returns -1 when it has not ended within timeout_ms.
int open_watch_finish(OpenWatch* w, int timeout_ms);
