// no_read_right.h -- a file the game may not read, made real for a test run
// by root. Root reads a file of mode 000 all the same: the rights that let it
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) are taken from the calling thread
// while a WithoutReadRight lives, and given back when it goes. Run by a plain
// user, the test has no such rights and the mode alone refuses the file.
// Threads started meanwhile start without them too; threads already running
// keep theirs, so the reading must happen on the thread that holds the guard.
// A program started from a child can be kept from them too.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

class WithoutReadRight
{
  public:
    WithoutReadRight()
    {
        if (syscall(SYS_capget, &head_, saved_) != 0)
            return;
        __user_cap_data_struct less[_LINUX_CAPABILITY_U32S_3];
        memcpy(less, saved_, sizeof(less));
        less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        held_ = syscall(SYS_capset, &head_, less) == 0;
    }
    ~WithoutReadRight()
    {
        if (held_)
            syscall(SYS_capset, &head_, saved_);
    }
    WithoutReadRight(const WithoutReadRight&) = delete;
    WithoutReadRight& operator=(const WithoutReadRight&) = delete;

  private:
    __user_cap_header_struct head_ = {_LINUX_CAPABILITY_VERSION_3, 0}; // 0: this thread
    __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3] = {};
    bool held_ = false;
};

// For a child about to start a program (after fork, before exec): the
// program, run by root, starts without the rights to read what the mode
// refuses. Taken from the bounding and inheritable sets, they cannot come
// back with the exec. A plain user has none to take. False when they could
// not be taken.
inline bool keep_read_right_from_programs()
{
    if (geteuid() != 0)
        return true;
    const int rights[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
    for (int right : rights)
        if (prctl(PR_CAPBSET_READ, right) == 1 && prctl(PR_CAPBSET_DROP, right) != 0)
            return false;
    __user_cap_header_struct head = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &head, caps) != 0)
        return false;
    caps[0].inheritable &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    return syscall(SYS_capset, &head, caps) == 0;
}

// Whether this thread is refused the file at path for reading, as the game
// would be: the check that the test's file really is one it may not read.
inline bool read_refused(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0)
    {
        close(fd);
        return false;
    }
    return errno == EACCES;
}

// Takes every right of reading from the file at path (mode 000).
inline bool take_read_right(const std::string& path)
{
    return chmod(path.c_str(), 0) == 0;
}
