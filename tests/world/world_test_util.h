// Shared fixture of the world tests: a fresh g_world_db, a scratch folder
// for data files, and a recorder on the loading hook.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../platform/no_read_right.h"
#include "shell/shell_state.h"
#include "world/rosters.h"
#include "world/world_db.h"

struct ProgressCall
{
    int percent;
    std::string title;
    std::string detail;
};

inline std::vector<ProgressCall> g_progress_calls;

inline void record_progress(int percent, const char* title, const char* detail)
{
    g_progress_calls.push_back({percent, title ? title : "", detail ? detail : ""});
}

struct WorldFiles : ::testing::Test
{
    char dir[64];

    void SetUp() override
    {
        snprintf(dir, sizeof(dir), "/tmp/kvworld_XXXXXX");
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_EQ(world_db_alloc(&g_world_db), 1);
        g_progress_calls.clear();
        g_progress_cb = record_progress;
    }

    void TearDown() override
    {
        g_progress_cb = nullptr;
        world_db_free(&g_world_db);
        std::string cmd = std::string("rm -rf ") + dir;
        (void)!system(cmd.c_str());
    }

    std::string path(const char* name) const
    {
        return std::string(dir) + "/" + name;
    }

    std::string write(const char* name, const std::string& text) const
    {
        std::string p = path(name);
        FILE* f = fopen(p.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f)
        {
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
        }
        return p;
    }

    // Something in a data file's place that is no file of a sane size.
    enum Hostile
    {
        HOSTILE_FOLDER,
        HOSTILE_PIPE,   // opening it would wait for a writer
        HOSTILE_SPARSE, // `head`, then a hole up to `size` bytes (no disk used)
        HOSTILE_DEVICE, // a link to /dev/zero, which reads for ever
        HOSTILE_LOOP,   // a link to NAME.B, a link back to it
        HOSTILE_DENIED, // `head` in a file of mode 000: read it under a WithoutReadRight
        HOSTILE_NONE,   // nothing at all
    };

    std::string place_hostile(const char* name, Hostile kind, const std::string& head = "",
                              off_t size = 0) const
    {
        std::string p = path(name);
        if (kind == HOSTILE_FOLDER)
            EXPECT_EQ(mkdir(p.c_str(), 0755), 0);
        else if (kind == HOSTILE_PIPE)
            EXPECT_EQ(mkfifo(p.c_str(), 0644), 0);
        else if (kind == HOSTILE_DEVICE)
            EXPECT_EQ(symlink("/dev/zero", p.c_str()), 0);
        else if (kind == HOSTILE_LOOP)
        {
            EXPECT_EQ(symlink((std::string(name) + ".B").c_str(), p.c_str()), 0);
            EXPECT_EQ(symlink(name, (p + ".B").c_str()), 0);
        }
        else if (kind == HOSTILE_DENIED)
        {
            write(name, head);
            EXPECT_TRUE(take_read_right(p));
        }
        else if (kind == HOSTILE_SPARSE)
        {
            int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            EXPECT_GE(fd, 0);
            EXPECT_EQ(::write(fd, head.data(), head.size()), (ssize_t)head.size());
            EXPECT_EQ(ftruncate(fd, size), 0);
            close(fd);
        }
        return p;
    }

    int load(const std::string& text)
    {
        return load_world(&g_world_db, write("WORLD.KDB", text).c_str());
    }
};

// A small valid world: one region, nation and league, and `clubs` clubs.
inline std::string small_world(int clubs)
{
    std::string s = "C|0|Europe|EUR\nN|0|0|Norland|NRL|1\nL|0|0|1|First Division\n";
    for (int i = 0; i < clubs; i++)
    {
        char line[128];
        snprintf(line, sizeof(line), "T|%d|0|C%02d|Club %d|10|20|30|40|50|%d|60|1000|70\n", i,
                 i % 100, i, i % 5);
        s += line;
    }
    return s;
}
