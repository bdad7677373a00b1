// hostile_place.h -- what can take a file's place that is no file of its
// kind: a pipe, a folder, a device, a sparse file of 4 GB, links in a loop;
// and the file itself, which the game may not read.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "no_read_right.h"
#include "platform/console.h"

enum Kind
{
    PLAIN,   // the good file itself
    PIPE,    // no writer: opening it to read would wait for one
    FOLDER,
    ZERO,    // a link to /dev/zero
    URANDOM, // a link to /dev/urandom
    SPARSE,  // the good file at the head of 4 GB that take no disk
    LOOP,    // a link to PATH.B, a link back to it
    DENIED,  // the good file, of mode 000: read it under a WithoutReadRight
};

// The bytes given, then a hole up to `size` bytes: no disk is used.
inline void write_file(const std::string& path, const std::string& bytes, off_t size)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

// Whatever was at PATH (and PATH.B) before goes first.
inline void put_in_place(const std::string& path, Kind kind, const std::string& good)
{
    namespace fs = std::filesystem;
    const std::string other = path + ".B";
    fs::remove_all(path);
    fs::remove_all(other);
    const std::string name = fs::path(path).filename();
    switch (kind)
    {
    case PLAIN: write_file(path, good, (off_t)good.size()); break;
    case PIPE: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case FOLDER: ASSERT_EQ(mkdir(path.c_str(), 0755), 0); break;
    case ZERO: ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); break;
    case URANDOM: ASSERT_EQ(symlink("/dev/urandom", path.c_str()), 0); break;
    case SPARSE: write_file(path, good, (off_t)4 << 30); break;
    case LOOP:
        ASSERT_EQ(symlink((name + ".B").c_str(), path.c_str()), 0);
        ASSERT_EQ(symlink(name.c_str(), other.c_str()), 0);
        break;
    case DENIED:
        write_file(path, good, (off_t)good.size());
        ASSERT_TRUE(take_read_right(path));
        break;
    }
}

// The log lines that name a file passed over, oldest first.
inline std::vector<std::string> skipped_lines()
{
    char lines[CONSOLE_LINES][CONSOLE_LINE_CHARS];
    const int n = console_copy_lines(lines);
    std::vector<std::string> skipped;
    for (int i = 0; i < n; i++)
        if (strncmp(lines[i], "Skipped ", 8) == 0)
            skipped.push_back(lines[i]);
    return skipped;
}
