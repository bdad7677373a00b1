// file_opens.h -- how often files of a folder were opened (inotify), so a test
// can tell when and how often the game read a file.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>

struct FileOpens
{
    int fd = -1;

    explicit FileOpens(const char* folder)
    {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0 && inotify_add_watch(fd, folder, IN_OPEN) < 0)
        {
            close(fd);
            fd = -1;
        }
    }
    ~FileOpens()
    {
        if (fd >= 0)
            close(fd);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // The opens of each file name since the last call.
    std::map<std::string, int> take()
    {
        std::map<std::string, int> opens;
        alignas(struct inotify_event) char events[4096];
        ssize_t n;
        while (fd >= 0 && (n = read(fd, events, sizeof(events))) > 0)
            for (ssize_t at = 0; at < n;)
            {
                const struct inotify_event* e = (const struct inotify_event*)(events + at);
                if (e->len > 0)
                    opens[e->name]++;
                at += (ssize_t)(sizeof(struct inotify_event) + e->len);
            }
        return opens;
    }
};
