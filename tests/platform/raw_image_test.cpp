// The raw picture loader: exact, short and long files, and the fallback to
// the data folder one level up.

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/raw_image.h"

namespace
{

// Runs each test in a fresh folder tree:  root/ASSTS/KVDB  and  root/run/ASSTS/KVDB.
class RawImageTest : public ::testing::Test
{
  protected:
    std::string root;
    char old_cwd[1024];

    void SetUp() override
    {
        ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
        char tmpl[] = "/tmp/korvell_raw_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        for (const char* d : {"/ASSTS", "/ASSTS/KVDB", "/run", "/run/ASSTS", "/run/ASSTS/KVDB"})
            mkdir((root + d).c_str(), 0755);
        ASSERT_EQ(chdir((root + "/run").c_str()), 0);
    }

    void TearDown() override
    {
        ASSERT_EQ(chdir(old_cwd), 0);
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    // Writes size bytes of a pattern (byte i = i mod 251) to a file under root.
    void write(const std::string& rel, size_t size)
    {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; i++)
            data[i] = (uint8_t)(i % 251);
        FILE* f = fopen((root + "/" + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (size)
            fwrite(data.data(), 1, size, f);
        fclose(f);
    }
};

void fill_garbage(RawImage* img)
{
    img->pixels = (uint8_t*)1;
    img->width = 7;
    img->height = 9;
}

void expect_empty(const RawImage& img)
{
    EXPECT_EQ(img.pixels, nullptr);
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(img.height, 0);
}

} // namespace

TEST_F(RawImageTest, ExactAndLongerFilesLoadShortOnesFail)
{
    struct
    {
        const char* name;
        size_t size;
        int ok;
    } cases[] = {
        {"EXACT.RAW", 76800, 1},
        {"LONGER.RAW", 76801, 1}, // bytes past width x height are ignored
        {"SHORT.RAW", 76799, 0},
        {"EMPTY.RAW", 0, 0},
    };
    for (auto& c : cases)
    {
        write(std::string("run/ASSTS/KVDB/") + c.name, c.size);
        RawImage img;
        fill_garbage(&img);
        EXPECT_EQ(load_raw_image(&img, c.name, 320, 240), c.ok) << c.name;
        if (c.ok)
        {
            ASSERT_NE(img.pixels, nullptr);
            EXPECT_EQ(img.width, 320);
            EXPECT_EQ(img.height, 240);
            EXPECT_EQ(img.pixels[0], 0);
            EXPECT_EQ(img.pixels[1000], 1000 % 251);
            EXPECT_EQ(img.pixels[76799], 76799 % 251);
            raw_image_free(&img);
        }
        expect_empty(img);
    }

    RawImage img;
    fill_garbage(&img);
    EXPECT_EQ(load_raw_image(&img, "ABSENT.RAW", 8, 8), 0);
    expect_empty(img);
}

TEST_F(RawImageTest, FallsBackToTheParentDataFolder)
{
    write("ASSTS/KVDB/KV_BALL.RAW", 64); // only one level up
    RawImage img;
    ASSERT_EQ(load_raw_image(&img, "KV_BALL.RAW", 8, 8), 1);
    EXPECT_EQ(img.width, 8);
    EXPECT_EQ(img.pixels[63], 63);
    raw_image_free(&img);

    // A short file here does not send the loader up: it fails.
    write("run/ASSTS/KVDB/KV_BALL.RAW", 10);
    fill_garbage(&img);
    EXPECT_EQ(load_raw_image(&img, "KV_BALL.RAW", 8, 8), 0);
    expect_empty(img);

    // The nearer file wins when both exist.
    write("run/ASSTS/KVDB/KV_BALL.RAW", 100);
    write("ASSTS/KVDB/KV_BALL.RAW", 64);
    ASSERT_EQ(load_raw_image(&img, "KV_BALL.RAW", 10, 10), 1);
    EXPECT_EQ(img.pixels[99], 99);
    raw_image_free(&img);
}

TEST_F(RawImageTest, NamesMatchWithoutRegardToCase)
{
    mkdir((root + "/run/assts/kvdb").c_str(), 0755); // ignored: the upper-case folder exists
    write("run/ASSTS/KVDB/kv_turf.raw", 64 * 68);
    RawImage img;
    ASSERT_EQ(load_raw_image(&img, "KV_TURF.RAW", 64, 68), 1);
    raw_image_free(&img);
}

TEST(RawImageTable, TwelvePicturesInLoadOrder)
{
    EXPECT_STREQ(g_raw_image_files[RAW_SPLASH].name, "KV_VRNX.RAW");
    EXPECT_STREQ(g_raw_image_files[RAW_LOGO].name, "KV_LOGO.RAW");
    EXPECT_EQ(g_raw_image_files[RAW_LOGO].width, 96);
    EXPECT_EQ(g_raw_image_files[RAW_LOGO].height, 42);
    EXPECT_STREQ(g_raw_image_files[RAW_POWER_BAR].name, "KV_PBAR.RAW");
    EXPECT_EQ(g_raw_image_files[RAW_POWER_BAR].width, 136);
    EXPECT_EQ(g_raw_image_files[RAW_POWER_BAR].height, 14);
}
