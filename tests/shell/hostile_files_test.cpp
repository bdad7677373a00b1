// The built program started on a copy of its data where the world file and
// the pad mapping files are no files of a sane size: it starts without
// waiting on them, says so for the pad mappings, and plays in the built-in
// world.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "program_run.h"
#include "tests/game_folder.h"

// The bytes given, then a hole up to `size` bytes: no disk is used.
static void sparse_file(const std::string& path, const std::string& head, off_t size)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, head.data(), head.size()), (ssize_t)head.size());
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

TEST(HostileFiles, TheGameStartsInTheBuiltInWorldWithoutPadMappings)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    const std::string dir = folder.root;

    // A world of three clubs at the head of 4 GB: read whole, it would be
    // the world of the match below, after minutes.
    const std::string world = "C|0|Europe|EUR\nN|0|0|Norland|NRL|1\nL|0|0|1|First Division\n"
                              "T|0|0|AAA|Alpha Town|1|2|3|4|5|0|50|100|70\n"
                              "T|1|0|BBB|Beta City|1|2|3|4|5|0|50|100|70\n"
                              "T|2|0|CCC|Gamma Rovers|1|2|3|4|5|0|50|100|70\n";
    sparse_file(folder.own("ASSTS/KVDB/WORLD.KDB"), world, (off_t)4 << 30);
    // The mapping file beside the game is a folder; the data folder's is 4 GB.
    ASSERT_EQ(mkdir((dir + "/gamecontrollerdb.txt").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/ASSTS/SYS").c_str(), 0755), 0);
    sparse_file(dir + "/ASSTS/SYS/GAMEPAD.TXT",
                "030000005e0400008e02000014010000,Test Pad,a:b0,platform:Linux,\n", (off_t)4 << 30);

    ProgramRun run = start_program(folder.program, {"-bench", "10", "-home", "0", "-away", "1"});
    ASSERT_GT(run.pid, 0);
    int code = wait_program(run, 120000);
    const std::string out = read_all(run.out_path);
    remove(run.out_path.c_str());

    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("[CONSOLE] Skipped gamepad mappings gamecontrollerdb.txt: not a file\n"),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find("[CONSOLE] Skipped gamepad mappings ASSTS\\SYS\\GAMEPAD.TXT: over 1024 KB\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("Loaded gamepad mappings"), std::string::npos) << out;
    const size_t fixture = out.find("Fixture:          ");
    ASSERT_NE(fixture, std::string::npos) << out;
    const std::string line = out.substr(fixture, out.find('\n', fixture) - fixture);
    EXPECT_EQ(line.rfind("Fixture:          Brovik United (", 0), 0u) << line;
    EXPECT_NE(line.find(" vs Talmy Athletic ("), std::string::npos) << line;
}
