// The game folder a test works in: the built data reads through it, and
// what a test writes there, over a data file or as a save, never reaches
// the build's data folder, nor does removing the folder.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/sys.h"
#include "program_run.h"
#include "tests/game_folder.h"

namespace
{

std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

// A file of the build's data folder, put back as it was should a write go
// through: a broken folder fails this test once, not the build for good.
struct BuildFile
{
    std::string path, bytes;
    explicit BuildFile(const char* relative)
        : path(std::string(KORVELL_BINARY_DIR "/ASSTS/") + relative), bytes(read_all(path))
    {
    }
    bool unchanged() const
    {
        return read_all(path) == bytes;
    }
    ~BuildFile()
    {
        if (bytes.empty() || unchanged())
            return;
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

} // namespace

TEST(GameFolder, TestsStartInAFolderOfTheirOwnWithTheBuiltData)
{
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_STREQ(cwd, game_folder_home());
    EXPECT_NE(std::filesystem::canonical(cwd), std::filesystem::canonical(KORVELL_BINARY_DIR));
    EXPECT_EQ(read_all("ASSTS/PAL/DARURO.PAL"),
              read_all(KORVELL_BINARY_DIR "/ASSTS/PAL/DARURO.PAL"));
    EXPECT_EQ(read_all("ASSTS/KVDB/WORLD.KDB"),
              read_all(KORVELL_BINARY_DIR "/ASSTS/KVDB/WORLD.KDB"));
}

TEST(GameFolder, WritesOverDataFilesAndSavesStayInTheFolder)
{
    const char* mask = "TEXTR/TERRN/WORLD/BLEND0000_64x64.RAW"; // three linked folders deep
    BuildFile blend(mask), height("TEXTR/TERRN/WORLD/HEIGHT0000_64x64.RAW"),
        world("KVDB/WORLD.KDB");
    ASSERT_FALSE(blend.bytes.empty());
    ASSERT_FALSE(height.bytes.empty());
    ASSERT_FALSE(world.bytes.empty());
    const std::set<std::string> saves_before = names_in(KORVELL_BINARY_DIR "/ASSTS/KVDB");
    std::string root;
    {
        GameFolder folder;
        ASSERT_TRUE(folder.make());
        root = folder.root;
        for (const std::string& relative :
             {std::string("ASSTS/") + mask, std::string("ASSTS/KVDB/WORLD.KDB")})
        {
            SCOPED_TRACE(relative);
            const std::string path = folder.own(relative.c_str());
            EXPECT_EQ(path, folder.game + "/" + relative);
            FILE* f = fopen(path.c_str(), "wb"); // in place, as a plain writer would
            ASSERT_NE(f, nullptr);
            fputs("the test's own", f);
            fclose(f);
            EXPECT_EQ(read_all(path), "the test's own");
        }
        // The rest of the folder made the test's own still reads as built.
        EXPECT_EQ(read_all(folder.game + "/ASSTS/TEXTR/TERRN/WORLD/HEIGHT0000_64x64.RAW"),
                  height.bytes);
        // A save as the game makes one.
        ASSERT_EQ(sys_write_file_atomic((folder.game + "/ASSTS/KVDB/HGL_0.SAV").c_str(), "reel", 4),
                  1);
        EXPECT_EQ(read_all(folder.game + "/ASSTS/KVDB/HGL_0.SAV"), "reel");
    }
    EXPECT_FALSE(std::filesystem::exists(root)) << "removed with the object";
    EXPECT_TRUE(blend.unchanged());
    EXPECT_TRUE(height.unchanged());
    EXPECT_TRUE(world.unchanged());
    EXPECT_EQ(names_in(KORVELL_BINARY_DIR "/ASSTS/KVDB"), saves_before);
}

TEST(GameFolder, ProgramCopiedWhereAsked)
{
    GameFolder folder;
    ASSERT_TRUE(folder.make("bin/korvell", nullptr));
    EXPECT_EQ(folder.program, folder.root + "/bin/korvell");
    EXPECT_EQ(access(folder.program.c_str(), X_OK), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(folder.program))
        << "a copy: the program moves to its own folder";
    EXPECT_FALSE(std::filesystem::exists(folder.root + "/ASSTS")) << "no data folder asked for";
}

// A death test's child ends through exit(), running the destructors of the
// statics it inherited: the program's folder stays for the process that
// made it.
TEST(GameFolder, AForkedChildEndingThroughExitLeavesTheFolder)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(std::filesystem::exists(std::string(game_folder_home()) + "/ASSTS/KVDB"));
}
