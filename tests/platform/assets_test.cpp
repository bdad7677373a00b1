// The data folder the build makes: the palette and the twelve pictures load
// through the game's own loaders and hold what the screens expect of them.

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/palette.h"
#include "platform/raw_image.h"
#include "tests/game_folder.h"

namespace
{

class BuiltAssets : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The game runs beside its data folder; so do these tests, in a
        // folder of their own with the built data linked.
        ASSERT_EQ(chdir(game_folder_home()), 0);
    }
};

int lum(int i)
{
    return g_palette.rgb[i][0] * 3 + g_palette.rgb[i][1] * 6 + g_palette.rgb[i][2];
}

int r(int i)
{
    return g_palette.rgb[i][0];
}
int g(int i)
{
    return g_palette.rgb[i][1];
}
int b(int i)
{
    return g_palette.rgb[i][2];
}

} // namespace

TEST_F(BuiltAssets, PaletteLoadsAndKeepsItsRoles)
{
    ASSERT_EQ(palette_load_text("ASSTS\\PAL\\DARURO.PAL"), 1);

    EXPECT_EQ(lum(0), 0);
    EXPECT_EQ(r(255) + g(255) + b(255), 3 * 63);

    // Ramps run dark to light, so shading and the darker map step down them.
    const int runs[][2] = {{0, 31},    {32, 63},   {64, 95},   {96, 127}, {128, 159},
                           {160, 191}, {192, 223}, {224, 232}, {233, 255}};
    for (auto& run : runs)
        for (int i = run[0]; i < run[1]; i++)
            EXPECT_LE(lum(i), lum(i + 1)) << "entry " << i;

    // Hues the screens name.
    EXPECT_GT(g(50), r(50) + 10); // green: promotion rows, good bars, keeper kit
    EXPECT_GT(g(50), b(50) + 10);
    EXPECT_GT(g(38), r(38)); // grass stripes, two distinct tones
    EXPECT_NE(lum(38), lum(43));
    EXPECT_GT(b(71), r(71) + 5);    // menu background blue
    EXPECT_GT(b(88), r(88) + 10);   // light blue text
    EXPECT_GT(r(143), g(143) + 20); // red: red cards, bad bars
    EXPECT_GT(r(143), b(143) + 20);
    EXPECT_GT(r(148), g(148)); // orange
    EXPECT_GT(g(148), b(148));
    EXPECT_GT(r(121), b(121) + 20); // yellow: titles and yellow cards
    EXPECT_GT(g(121), b(121) + 20);
    EXPECT_GT(r(177), g(177)); // purple keeper kit
    EXPECT_GT(b(177), g(177));
    for (int skin : {197, 207, 217})
    {
        EXPECT_GT(r(skin), g(skin));
        EXPECT_GT(g(skin), b(skin));
    }

    // Text colours stand out on the black, blue and slate backgrounds.
    for (int text : {50, 88, 93, 117, 121, 125, 143, 148, 240, 245, 247, 255})
        for (int back : {0, 71, 227})
            EXPECT_GT(lum(text), lum(back) + 80) << text << " on " << back;
    // Kit colours 244 and up count as white on the boards and badges.
    for (int i = 244; i < 256; i++)
        EXPECT_GT(lum(i), 6 * lum(255) / 10) << i;
    EXPECT_LT(lum(240), lum(244) * 8 / 10);
}

TEST_F(BuiltAssets, TwelvePicturesLoadAtTheirSizes)
{
    for (int i = 0; i < RAW_IMAGE_COUNT; i++)
    {
        const RawImageFile& file = g_raw_image_files[i];
        std::string path = std::string("ASSTS/KVDB/") + file.name;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
        EXPECT_EQ(st.st_size, (off_t)file.width * file.height) << path;

        RawImage img;
        ASSERT_EQ(load_raw_image(&img, file.name, file.width, file.height), 1) << file.name;
        EXPECT_EQ(img.width, file.width);
        EXPECT_EQ(img.height, file.height);
        std::set<int> colours(img.pixels, img.pixels + file.width * file.height);
        EXPECT_GE(colours.size(), 3u) << file.name;
        g_raw_images[i] = img;
    }

    // The full screens are drawn edge to edge in many colours.
    for (int slot : {RAW_SPLASH, RAW_TITLE})
    {
        const RawImage& img = g_raw_images[slot];
        std::set<int> colours(img.pixels, img.pixels + 320 * 240);
        EXPECT_GE(colours.size(), 16u) << slot;
    }

    // The logo is laid over a black band with index 0 transparent: clear
    // corners, and a solid wordmark.
    const RawImage& logo = g_raw_images[RAW_LOGO];
    EXPECT_EQ(logo.pixels[0], 0);
    EXPECT_EQ(logo.pixels[95], 0);
    EXPECT_EQ(logo.pixels[41 * 96], 0);
    EXPECT_EQ(logo.pixels[41 * 96 + 95], 0);
    int solid = 0;
    for (int k = 0; k < 96 * 42; k++)
        solid += logo.pixels[k] != 0;
    EXPECT_GT(solid, 96 * 42 / 5);

    // The radar is copied whole: no hole anywhere, halfway row where the
    // game's own fallback draws it (row 32 of the box), on a green field.
    const RawImage& radar = g_raw_images[RAW_RADAR];
    for (int k = 0; k < 42 * 64; k++)
        ASSERT_NE(radar.pixels[k], 0) << k;
    EXPECT_EQ(radar.pixels[32 * 42 + 20], 240);
    EXPECT_EQ(radar.pixels[5 * 42 + 30], 36);

    for (auto& img : g_raw_images)
        raw_image_free(&img);
}
