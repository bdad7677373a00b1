// The nine menu-music tracks our sound tool writes into the build's data
// folder, loaded through the game's own loader: long loops at the game's
// rate, at a common level, seamless where the end runs back into the start,
// and the same bytes on every run of the tool.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "presentation/sound_bank.h"
#include "temp_dir.h"
#include "tests/game_folder.h"

namespace
{

const int TRACKS = 9;

std::string track_name(int t)
{
    return "KV_BGM" + std::to_string(t) + ".WAV";
}

// The tracks as the game loads them, from the build's data folder.
struct MenuMusicData : ::testing::Test
{
    std::vector<uint8_t> tracks[TRACKS];
    std::filesystem::path old_cwd;

    void SetUp() override
    {
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(game_folder_home());
        for (int t = 0; t < TRACKS; t++)
        {
            WavSample w;
            ASSERT_EQ(load_sound_asset(&w, track_name(t).c_str()), 1) << track_name(t);
            EXPECT_EQ(w.sample_rate, 22050u) << t;
            EXPECT_EQ(w.channels, 1u) << t;
            EXPECT_EQ(w.bits_per_sample, 8u) << t;
            tracks[t].assign(w.data, w.data + w.length);
            free(w.data);
        }
    }
    void TearDown() override
    {
        std::filesystem::current_path(old_cwd);
    }
};

double rms(const std::vector<uint8_t>& v, size_t from, size_t count)
{
    double sum = 0.0;
    for (size_t i = from; i < from + count; i++)
        sum += (v[i] - 128.0) * (v[i] - 128.0);
    return sqrt(sum / (double)count);
}

TEST_F(MenuMusicData, NineLoopsOfHalfAMinuteOrSoAtOneLevel)
{
    for (int t = 0; t < TRACKS; t++)
    {
        const std::vector<uint8_t>& v = tracks[t];
        SCOPED_TRACE(track_name(t));
        EXPECT_GE(v.size(), 30u * 22050u);
        EXPECT_LE(v.size(), 60u * 22050u) << "a menu loop, not an album";
        // Loud enough to hear over the menus, never clipped flat: music, not
        // silence, not a square wall.
        double level = rms(v, 0, v.size());
        EXPECT_GT(level, 128.0 * 0.12);
        EXPECT_LT(level, 128.0 * 0.45);
        size_t rails = 0;
        for (uint8_t b : v)
            rails += b == 0 || b == 255;
        EXPECT_LT(rails, v.size() / 1000);
        // No hole in the score: something plays in every second.
        for (size_t s = 0; s + 22050 <= v.size(); s += 22050)
            EXPECT_GT(rms(v, s, 22050), 2.0) << "second " << s / 22050;
    }
    for (int a = 0; a < TRACKS; a++)
        for (int b = a + 1; b < TRACKS; b++)
            EXPECT_NE(tracks[a], tracks[b]) << a << " and " << b << " are one track";
}

// Played as a loop, the last sample is followed by the first. That step is no
// bigger than the steps around it, and the level carries on across it.
TEST_F(MenuMusicData, EveryLoopRunsOnWithoutAJumpAtTheSeam)
{
    const size_t NEAR = 256;
    for (int t = 0; t < TRACKS; t++)
    {
        const std::vector<uint8_t>& v = tracks[t];
        SCOPED_TRACE(track_name(t));
        ASSERT_GT(v.size(), 4 * NEAR);
        size_t n = v.size();
        int seam = abs((int)v[0] - (int)v[n - 1]);
        int around = 0;
        for (size_t i = n - NEAR; i + 1 < n; i++)
            around = std::max(around, abs((int)v[i + 1] - (int)v[i]));
        for (size_t i = 0; i + 1 < NEAR; i++)
            around = std::max(around, abs((int)v[i + 1] - (int)v[i]));
        EXPECT_LE(seam, around) << "the seam steps by " << seam;

        // A quarter of a second either side of the seam: the music goes on,
        // no gap of silence where the loop turns round.
        const size_t SPAN = 22050 / 4;
        double whole = rms(v, 0, n);
        EXPECT_GT(rms(v, n - SPAN, SPAN), whole / 10.0) << "the loop ends in silence";
        EXPECT_GT(rms(v, 0, SPAN), whole / 10.0) << "the loop starts with silence";
    }
}

std::vector<uint8_t> file_bytes(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The tool runs at every clean build; the data must not change between runs.
TEST(MenuMusicTool, WritesTheSameBytesOnEveryRun)
{
    TempDir dir;
    ASSERT_FALSE(dir.root.empty());
    std::filesystem::path built = std::filesystem::path(KORVELL_BINARY_DIR) / "ASSTS" / "SOUND";
    std::filesystem::path tool =
        std::filesystem::path(KORVELL_BINARY_DIR) / "tools" / "sounds" / "make_sounds";
    std::filesystem::path out = dir.run / "SOUND";
    std::filesystem::create_directories(out);
    std::string cmd = "'" + tool.string() + "' '" + out.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
    for (int t = 0; t < TRACKS; t++)
    {
        std::vector<uint8_t> again = file_bytes(out / track_name(t));
        std::vector<uint8_t> first = file_bytes(built / track_name(t));
        ASSERT_GT(first.size(), 44u) << track_name(t);
        EXPECT_TRUE(again == first) << track_name(t) << " differs between two runs";
    }
}

} // namespace
