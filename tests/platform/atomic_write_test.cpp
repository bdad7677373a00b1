// Saves through sys_write_file_atomic from several games at once, the
// temporary files that saves killed half-way leave behind, and what else may
// stand at a temporary's name.
#include "platform/sys.h"

#include "guarded_child.h"
#include "file_bytes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

const size_t SAVE_BYTES = 64 * 1024;
const int SAVES_PER_GAME = 150;

struct TempFolder
{
    std::string path;
    TempFolder()
    {
        char root[] = "/tmp/korvell_atomicXXXXXX";
        if (mkdtemp(root))
            path = root;
    }
    ~TempFolder()
    {
        if (!path.empty())
        {
            std::string cmd = "rm -rf '" + path + "'";
            if (system(cmd.c_str()) != 0)
                fprintf(stderr, "could not remove %s\n", path.c_str());
        }
    }
};

bool exists(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

void touch(const std::string& p)
{
    FILE* f = fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr) << p;
    fputs("half a save", f);
    fclose(f);
}

// A save of game `game` (1 or 2), number `n`: every byte the same, so a file
// made of two saves, or cut short, shows at once.
std::vector<unsigned char> save_image(int game, int n)
{
    return std::vector<unsigned char>(SAVE_BYTES, (unsigned char)((game << 4) | (n & 15)));
}

// Runs in a forked child: saves many times, exits with the number of saves
// reported failed (capped at 255).
[[noreturn]] void run_saving_game(const std::string& path, int game)
{
    int failed = 0;
    for (int n = 0; n < SAVES_PER_GAME; n++)
    {
        std::vector<unsigned char> image = save_image(game, n);
        if (!sys_write_file_atomic(path.c_str(), image.data(), image.size()))
            failed++;
    }
    _exit(failed > 255 ? 255 : failed);
}

// 1: the file is one whole save of game 1 or 2; 0: torn or cut short; -1: unreadable.
int read_back_whole(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    std::vector<unsigned char> buf(SAVE_BYTES + 1);
    size_t got = fread(buf.data(), 1, buf.size(), f);
    fclose(f);
    if (got != SAVE_BYTES)
        return 0;
    const unsigned char first = buf[0];
    if ((first >> 4) != 1 && (first >> 4) != 2)
        return 0;
    for (size_t i = 1; i < SAVE_BYTES; i++)
        if (buf[i] != first)
            return 0;
    return 1;
}

int count_entries(const std::string& folder, const char* pattern)
{
    return sys_scan_folder(
        folder.c_str(), pattern, [](const char*, const char*, int, void*) -> int { return 1; },
        nullptr);
}

// The full paths of the temporaries' names in the folder.
std::vector<std::string> temporaries(const std::string& folder)
{
    std::vector<std::string> found;
    sys_scan_folder(
        folder.c_str(), "*.tmp",
        [](const char* path, const char*, int, void* user) -> int
        {
            ((std::vector<std::string>*)user)->push_back(path);
            return 1;
        },
        &found);
    return found;
}

pid_t dead_pid()
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

} // namespace

TEST(AtomicWrite, TwoGamesSavingOneSlotBothSucceedAndTheSlotStaysWhole)
{
    TempFolder dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string slot = dir.path + "/CAR_0.SAV";
    std::vector<unsigned char> first = save_image(1, 0);
    ASSERT_EQ(sys_write_file_atomic(slot.c_str(), first.data(), first.size()), 1);

    pid_t games[2];
    for (int g = 0; g < 2; g++)
    {
        games[g] = fork();
        ASSERT_GE(games[g], 0);
        if (games[g] == 0)
            run_saving_game(slot, g + 1);
    }

    // Read the slot back over and over while both games save into it.
    int reads = 0, torn = 0;
    int running = 2;
    int failed_saves[2] = {-1, -1};
    while (running > 0)
    {
        int whole = read_back_whole(slot);
        reads++;
        if (whole != 1)
            torn++;
        for (int g = 0; g < 2; g++)
        {
            int status = 0;
            if (failed_saves[g] < 0 && waitpid(games[g], &status, WNOHANG) == games[g])
            {
                failed_saves[g] = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
                running--;
            }
        }
    }
    EXPECT_EQ(failed_saves[0], 0) << "saves of game 1 reported failed";
    EXPECT_EQ(failed_saves[1], 0) << "saves of game 2 reported failed";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(read_back_whole(slot), 1);

    // Nothing of either game is left beside the slot.
    EXPECT_EQ(count_entries(dir.path, "*"), 1);
}

TEST(AtomicWrite, StaleTemporariesOfThatFileGoWithItsNextSave)
{
    TempFolder dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string file = dir.path + "/KV_OPTS.CFG";
    const pid_t gone = dead_pid();
    ASSERT_GT(gone, 0);

    // A live game's temporary stays: it may be writing it right now.
    pid_t alive = fork();
    ASSERT_GE(alive, 0);
    if (alive == 0)
    {
        pause();
        _exit(0);
    }

    struct Temp
    {
        std::string name;
        bool stays;
    } temps[] = {
        {"KV_OPTS.CFG.tmp", false},                              // the fixed name of older builds
        {"KV_OPTS.CFG." + std::to_string(gone) + ".tmp", false}, // a game that has died
        {"KV_OPTS.CFG." + std::to_string(gone) + ".2.tmp", false}, // its name when that was held
        {"KV_OPTS.CFG." + std::to_string(alive) + ".tmp", true}, // a game still running
        {"CAR_0.SAV." + std::to_string(gone) + ".tmp", true},    // another file's
        {"KV_OPTS.CFG.bak", true},                               // not a temporary
    };
    for (const Temp& t : temps)
        touch(dir.path + "/" + t.name);

    EXPECT_EQ(sys_write_file_atomic(file.c_str(), "opts", 4), 1);
    for (const Temp& t : temps)
        EXPECT_EQ(exists(dir.path + "/" + t.name), t.stays) << t.name;
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 4);

    kill(alive, SIGKILL);
    int status = 0;
    waitpid(alive, &status, 0);
}

// The file is there under another case of its name: it is written under
// that name, and the stale temporaries of that name go with the save.
TEST(AtomicWrite, StaleTemporariesOfAFileNamedInAnotherCaseGoToo)
{
    TempFolder dir;
    ASSERT_FALSE(dir.path.empty());
    const pid_t gone = dead_pid();
    ASSERT_GT(gone, 0);
    touch(dir.path + "/kv_opts.cfg");
    touch(dir.path + "/kv_opts.cfg.tmp");
    touch(dir.path + "/kv_opts.cfg." + std::to_string(gone) + ".tmp");

    EXPECT_EQ(sys_write_file_atomic((dir.path + "/KV_OPTS.CFG").c_str(), "opts", 4), 1);
    EXPECT_EQ(count_entries(dir.path, "*"), 1);
    struct stat st;
    ASSERT_EQ(stat((dir.path + "/kv_opts.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 4);
}

// Saves that cannot land: the folder is a file, or a folder holds the name.
// Both fail as root too, and leave no temporary behind.
TEST(AtomicWrite, AFailedSaveReportsFailureAndLeavesNoTemporary)
{
    TempFolder dir;
    ASSERT_FALSE(dir.path.empty());
    touch(dir.path + "/NOTADIR");
    ASSERT_EQ(mkdir((dir.path + "/HGL_0.SAV").c_str(), 0755), 0);
    touch(dir.path + "/HGL_0.SAV/inside");

    EXPECT_EQ(sys_write_file_atomic((dir.path + "/NOTADIR/X.SAV").c_str(), "x", 1), 0);
    EXPECT_EQ(sys_write_file_atomic((dir.path + "/HGL_0.SAV").c_str(), "x", 1), 0);
    EXPECT_EQ(count_entries(dir.path, "*.tmp"), 0);
}

// Something already at the temporary's name when a save starts (the name is
// "<file>.<pid>.tmp", so each case runs in a child of its own, which plants
// it at its own name): the save is never written through a link, never
// waits on a pipe, and lands as a plain file under the real name; a link's
// target is left as it was, and a folder is left where it stands.
TEST(AtomicWrite, WhatHoldsTheTemporaryNameIsNeitherWrittenThroughNorWaitedOn)
{
    enum Planted
    {
        LINK_TO_FILE,
        LINK_TO_NOTHING,
        PIPE,
        OLD_FILE,
        FOLDER
    };
    const struct
    {
        const char* what;
        Planted planted;
    } cases[] = {
        {"a link to another file", LINK_TO_FILE},
        {"a link to a file not there", LINK_TO_NOTHING},
        {"a pipe nobody reads", PIPE},
        {"a file of an earlier game of that id", OLD_FILE},
        {"a folder", FOLDER},
    };
    const std::string saved = "the options, new";
    for (const auto& c : cases)
    {
        TempFolder dir;
        ASSERT_FALSE(dir.path.empty());
        const std::string file = dir.path + "/KV_OPTS.CFG";
        const std::string victim = dir.path + "/VICTIM.TXT";
        const std::string nowhere = dir.path + "/NOWHERE.TXT";
        const std::string victim_bytes = "the victim's own bytes";
        FILE* v = fopen(victim.c_str(), "wb");
        ASSERT_NE(v, nullptr);
        fputs(victim_bytes.c_str(), v);
        fclose(v);

        // A save that waited on the pipe would never end: the limit says so.
        const int code = run_guarded(
            [&]
            {
                const std::string temp = file + "." + std::to_string(getpid()) + ".tmp";
                int planted = -1;
                switch (c.planted)
                {
                case LINK_TO_FILE: planted = symlink(victim.c_str(), temp.c_str()); break;
                case LINK_TO_NOTHING: planted = symlink(nowhere.c_str(), temp.c_str()); break;
                case PIPE: planted = mkfifo(temp.c_str(), 0644); break;
                case OLD_FILE:
                {
                    FILE* f = fopen(temp.c_str(), "wb");
                    planted = f && fputs("half a save of long ago", f) >= 0 ? 0 : -1;
                    if (f)
                        fclose(f);
                    break;
                }
                case FOLDER:
                    planted = mkdir(temp.c_str(), 0755);
                    if (planted == 0)
                    {
                        FILE* f = fopen((temp + "/inside").c_str(), "wb");
                        planted = f ? 0 : -1;
                        if (f)
                            fclose(f);
                    }
                    break;
                }
                if (planted != 0)
                    return 2;
                return sys_write_file_atomic(file.c_str(), saved.data(), saved.size()) ? 0 : 1;
            });
        ASSERT_NE(code, 2) << c.what << ": could not be planted";
        EXPECT_EQ(code, 0) << c.what << " (1 the save failed, -1 it never ended)";

        struct stat st;
        ASSERT_EQ(lstat(file.c_str(), &st), 0) << c.what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what << ": the saved name is no plain file";
        EXPECT_TRUE(file_holds(file, saved)) << c.what;
        EXPECT_TRUE(file_holds(victim, victim_bytes)) << c.what << ": the link's target changed";
        EXPECT_FALSE(exists(nowhere)) << c.what << ": the link made its target";
        // Nothing is left at a temporary's name but the folder, whole.
        const std::vector<std::string> left = temporaries(dir.path);
        if (c.planted == FOLDER)
        {
            ASSERT_EQ(left.size(), 1u) << c.what;
            EXPECT_TRUE(exists(left[0] + "/inside")) << c.what;
        }
        else
            EXPECT_TRUE(left.empty()) << c.what << ": " << left[0];
    }
}
