// The palette file parser and the colour tables built from it.

#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <unistd.h>

#include "platform/palette.h"
#include "platform/video.h"
#include "tests/game_folder.h"

namespace
{

// Files go into the test's own game folder, removed with it even when a
// check stops the test.
std::string temp_path(const char* name)
{
    return std::string(game_folder_home()) + "/" + name;
}

std::string write_file(const char* name, const std::string& text)
{
    std::string path = temp_path(name);
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return path;
}

// A 0..255 file value that reads back as the 6-bit value p.
int to_file_value(int p)
{
    return (p * 255 + 31) / 63;
}

// Writes a whole palette as decimal lines and loads it.
void load_palette(const Palette& pal)
{
    std::string text;
    for (int i = 0; i < PAL_COLOURS; i++)
    {
        char line[64];
        snprintf(line, sizeof(line), "%d %d %d\n", to_file_value(pal.rgb[i][0]),
                 to_file_value(pal.rgb[i][1]), to_file_value(pal.rgb[i][2]));
        text += line;
    }
    std::string path = write_file("full.pal", text);
    ASSERT_EQ(palette_load_text(path.c_str()), 1);
    unlink(path.c_str());
    ASSERT_EQ(memcmp(&g_palette, &pal, sizeof(pal)), 0);
}

void set(Palette& p, int i, int r, int g, int b)
{
    p.rgb[i][0] = (uint8_t)r;
    p.rgb[i][1] = (uint8_t)g;
    p.rgb[i][2] = (uint8_t)b;
}

void expect_colour(int index, int r, int g, int b)
{
    EXPECT_EQ(g_palette.rgb[index][0], r) << "entry " << index;
    EXPECT_EQ(g_palette.rgb[index][1], g) << "entry " << index;
    EXPECT_EQ(g_palette.rgb[index][2], b) << "entry " << index;
}

} // namespace

TEST(PaletteFile, BothLineFormsAndTheirEdges)
{
    std::string long_pad(130, ' ');
    std::string text = "#FF8000\n"             // 0: (63, 32, 0)
                       "255 128 0\n"           // 1: the same in decimal
                       "#GG0000\n"             // 2: not hex reads as 0
                       "#12\n"                 // skipped: fewer than six characters
                       "#12ab56 and a note\n"  // 3: text after the sixth is ignored
                       "#FFFFF\n"              // 4: the line break is the sixth digit, a 0
                       "  \t\r#0000FF\n"       // 5: leading blanks skipped
                       "-1 200 200\n"          // skipped: negative red
                       "10 20\n"               // skipped: two numbers
                       "red green blue\n"      // skipped
                       "\n"                    // skipped
                       "\t 300 -5 128 extra\n" // 6: clamped to (63, 0, 32)
                       "99999999999999999999999 -99999999999999999999 4294967296\n" // 7
                       "2147483647 2147483647 34000000\n" // 8: would overflow v x 63 in 32 bits
                       "0 0 0\n" +                        // 9
                       long_pad +
                       "4 8 12\n" +                           // 10: the tail of a long line
                       "16 32 64" + long_pad + "128 255 0\n"; // 11 and 12
    std::string path = write_file("forms.pal", text);
    ASSERT_EQ(palette_load_text(path.c_str()), 1);
    unlink(path.c_str());

    expect_colour(0, 63, 32, 0);
    expect_colour(1, 63, 32, 0);
    expect_colour(2, 0, 0, 0);
    expect_colour(3, 4, 42, 21);  // 0x12 0xab 0x56
    expect_colour(4, 63, 63, 59); // 0xFF 0xFF 0xF0
    expect_colour(5, 0, 0, 63);
    expect_colour(6, 63, 0, 32);
    expect_colour(7, 63, 0, 63);
    expect_colour(8, 63, 63, 63);
    expect_colour(9, 0, 0, 0);
    expect_colour(10, 1, 2, 3);
    expect_colour(11, 4, 8, 16);
    expect_colour(12, 32, 63, 0);
    // Fewer than 256 colours: the last one fills the rest.
    for (int i = 13; i < PAL_COLOURS; i++)
        expect_colour(i, 32, 63, 0);
    // The presenter's float copy follows the load.
    EXPECT_FLOAT_EQ(g_video.palette[0], 1.0f);
    EXPECT_FLOAT_EQ(g_video.palette[1], 32.0f / 63.0f);
}

TEST(PaletteFile, ComponentConversionClampsBeforeArithmetic)
{
    struct
    {
        long long v;
        int six;
    } cases[] = {{0, 0},         {1, 0},          {2, 0},        {3, 1},  {128, 32},
                 {254, 63},      {255, 63},       {256, 63},     {-1, 0}, {34100000, 63},
                 {-34100000, 0}, {LLONG_MAX, 63}, {LLONG_MIN, 0}};
    for (auto& c : cases)
        EXPECT_EQ(pal_component_6bit(c.v), c.six) << c.v;
}

TEST(PaletteFile, OneColourFillsAllAndThe257thIsNotRead)
{
    std::string path = write_file("one.pal", "# a comment-looking line with text\n40 80 120\n");
    ASSERT_EQ(palette_load_text(path.c_str()), 1);
    unlink(path.c_str());
    // " a com" are six characters after the hash, so this is a colour: 0x0A, 0x0C, 0x00.
    expect_colour(0, 2, 3, 0);
    for (int i = 1; i < PAL_COLOURS; i++)
        expect_colour(i, 10, 20, 30);

    std::string text;
    for (int i = 0; i < 256; i++)
        text += std::to_string(i) + " 0 0\n";
    text += "255 255 255\n";
    path = write_file("257.pal", text);
    ASSERT_EQ(palette_load_text(path.c_str()), 1);
    unlink(path.c_str());
    expect_colour(255, 63, 0, 0);
}

// The reading step alone: the count of colours read, the palette filled the
// way the loader stores it, and nothing touched without a colour.
TEST(PaletteFile, ReadingStepCountsTheColoursAndFillsLikeTheLoader)
{
    struct Case
    {
        const char* text;
        int count;
        uint8_t first[3], last[3];
    } cases[] = {
        {"10 20 30\n", 1, {2, 5, 7}, {2, 5, 7}},
        {"#FF8000\nnoise\n255 128 0\n-1 2 3\n0 0 255\n", 3, {63, 32, 0}, {0, 0, 63}},
        {"#12\nhello\n-5 1 1\n\n", 0, {0xAA, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA}},
        {"", 0, {0xAA, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA}},
    };
    for (const Case& c : cases)
    {
        std::string path = write_file("read.pal", c.text);
        Palette read;
        memset(&read, 0xAA, sizeof(read));
        EXPECT_EQ(palette_read_text(path.c_str(), &read), c.count) << c.text;
        for (int ch = 0; ch < 3; ch++)
        {
            EXPECT_EQ(read.rgb[0][ch], c.first[ch]) << c.text;
            EXPECT_EQ(read.rgb[PAL_COLOURS - 1][ch], c.last[ch]) << c.text;
        }
        if (c.count > 0)
        {
            ASSERT_EQ(palette_load_text(path.c_str()), 1);
            EXPECT_EQ(memcmp(&read, &g_palette, sizeof(read)), 0) << c.text;
        }
        unlink(path.c_str());
    }
    Palette untouched;
    memset(&untouched, 0x11, sizeof(untouched));
    EXPECT_EQ(palette_read_text(temp_path("absent.pal").c_str(), &untouched), 0);
    EXPECT_EQ(untouched.rgb[0][0], 0x11);
}

TEST(PaletteFile, MissingOrUselessFileFailsAndChangesNothing)
{
    std::string path = write_file("good.pal", "10 20 30\n");
    ASSERT_EQ(palette_load_text(path.c_str()), 1);
    unlink(path.c_str());
    Palette before = g_palette;
    uint8_t shade_before = g_colour_tables.shade[0][5][7];

    EXPECT_EQ(palette_load_text(temp_path("absent.pal").c_str()), 0);
    path = write_file("useless.pal", "#12\nhello\n-5 1 1\n\n");
    EXPECT_EQ(palette_load_text(path.c_str()), 0);
    unlink(path.c_str());
    path = write_file("empty.pal", "");
    EXPECT_EQ(palette_load_text(path.c_str()), 0);
    unlink(path.c_str());

    EXPECT_EQ(memcmp(&before, &g_palette, sizeof(before)), 0);
    EXPECT_EQ(g_colour_tables.shade[0][5][7], shade_before);
}

TEST(PaletteNearest, TiesGoToTheLowerIndexAndRampsStayInside)
{
    Palette p = {};
    for (int i = 0; i < PAL_COLOURS; i++)
        set(p, i, 63, 63, 63 - (i % 7)); // far from the probes below
    set(p, 3, 20, 30, 40);
    set(p, 7, 20, 30, 40);
    set(p, 10, 21, 30, 40);
    set(p, 12, 19, 30, 40);
    set(p, 40, 20, 30, 41);
    load_palette(p);

    EXPECT_EQ(pal_nearest_colour(20, 30, 40), 3);
    EXPECT_EQ(pal_nearest_colour(21, 30, 40), 10);
    EXPECT_EQ(pal_nearest_colour(20, 30, 39), 3); // 3 and 7 tie one step away; 3 wins
    EXPECT_EQ(pal_nearest_colour(20, 31, 40), 3); // 3, 7, 10 ... equal distances
    EXPECT_EQ(pal_nearest_in_ramp(20, 30, 40, 32), 40);
    EXPECT_EQ(pal_nearest_in_ramp(20, 30, 40, 0), 3);
}

// The tables' fast search must give the plain scan's answer for every 6-bit
// colour, ties included: palettes with random entries, with only four levels
// per channel (ties everywhere, repeated colours at several indexes) and with
// all entries on one red.
TEST(PaletteNearest, IndexedSearchAgreesWithTheFullScanForEveryColour)
{
    Palette palettes[3] = {};
    uint32_t seed = 12345;
    for (int i = 0; i < PAL_COLOURS; i++)
        for (int c = 0; c < 3; c++)
        {
            seed = seed * 1664525u + 1013904223u;
            palettes[0].rgb[i][c] = (uint8_t)((seed >> 24) & 63);
            palettes[1].rgb[i][c] = (uint8_t)(((seed >> 20) & 3) * 21);
            palettes[2].rgb[i][c] = c == 0 ? 40 : (uint8_t)((seed >> 26) & 63);
        }
    for (int n = 0; n < 3; n++)
    {
        const Palette& p = palettes[n];
        PalSearchIndex ix;
        pal_index_build(&ix, &p);
        int mismatches = 0;
        for (int r = 0; r < 64; r++)
            for (int g = 0; g < 64; g++)
                for (int b = 0; b < 64; b++)
                {
                    int best = 0, best_d = 1 << 30;
                    for (int i = 0; i < PAL_COLOURS; i++)
                    {
                        int dr = r - p.rgb[i][0], dg = g - p.rgb[i][1], db = b - p.rgb[i][2];
                        int d = dr * dr + dg * dg + db * db;
                        if (d < best_d)
                        {
                            best_d = d;
                            best = i;
                        }
                    }
                    if (pal_index_nearest(&ix, r, g, b) != best && mismatches++ < 5)
                        ADD_FAILURE() << "palette " << n << " colour " << r << "," << g << ","
                                      << b << " wants " << best;
                }
        EXPECT_EQ(mismatches, 0) << "palette " << n;
    }
}

// One designed palette exercises every table: entries hold the exact colours
// the formulas must produce, so each lookup has one right answer.
TEST(PaletteTables, ShadeBlendWhitenAndHazeFollowTheirFormulas)
{
    Palette p = {};
    // Fill with a smooth ramp set so every search has plenty of decoys.
    for (int i = 0; i < 224; i++)
    {
        int s = (i % 32) * 2;
        switch (i / 32)
        {
        case 0:
            set(p, i, s, s, s);
            break;
        case 1:
            set(p, i, s / 4, s, s / 4);
            break;
        case 2:
            set(p, i, s / 4, s / 3, s);
            break;
        case 3:
            set(p, i, s, s, s / 5);
            break;
        case 4:
            set(p, i, s, s / 5, s / 5);
            break;
        case 5:
            set(p, i, s, s / 5, s);
            break;
        default:
            set(p, i, s, s * 2 / 3, s / 2);
            break;
        }
    }
    for (int i = 224; i < 256; i++)
        set(p, i, 1, 1, 1 + (i - 224) / 4);
    set(p, 0, 0, 0, 0);
    set(p, 255, 63, 63, 63);
    set(p, 240, 50, 0, 0); // colours to shade, tint and whiten
    set(p, 241, 40, 40, 40);
    set(p, 242, 10, 20, 30);
    // Exact answers, each the only entry of its colour.
    set(p, 224, 12, 11, 14); // haze 31 of black
    set(p, 225, 33, 31, 35); // haze 23 of white
    set(p, 226, 54, 53, 55); // haze 11 of white
    set(p, 228, 35, 40, 45); // whiten 15 of entry 242
    set(p, 230, 49, 0, 0);   // tint 1, level 10 of entry 240: 50 x 21 / 31 = 33, x 1.51 = 49
    set(p, 231, 38, 63, 38); // tint 2, level 0 of entry 241: 40 x 1.71 caps at 63
    set(p, 31, 33, 33, 33);  // level 5 of entry 241 exactly, but outside its ramp ...
    set(p, 232, 34, 34, 34); // ... so tint 0 takes this one, the nearest inside
    load_palette(p);

    const ColourTables& t = g_colour_tables;
    EXPECT_EQ(pal_nearest_colour(33, 33, 33), 31);
    EXPECT_EQ(t.shade[0][5][241], 232);
    EXPECT_EQ(t.shade[0][0][100], 100);
    for (int k = 0; k < 224; k++)
        EXPECT_EQ(t.shade[0][17][k] / 32, k / 32) << k;
    EXPECT_EQ(t.shade[1][10][240], 230);
    EXPECT_EQ(t.shade[2][0][241], 231);
    for (int tint = 1; tint < PAL_SHADE_TINTS; tint++)
        EXPECT_EQ(t.shade[tint][31][255], 0) << tint; // level 31 gives the entry nearest black

    // Blends of white over black at the four opacities: 16, 32, 47, 55.
    EXPECT_EQ(t.blend[1][0][255], pal_nearest_colour(32, 32, 32));
    EXPECT_EQ(t.blend[2][0][255], pal_nearest_colour(47, 47, 47));
    EXPECT_EQ(t.blend[3][0][255], pal_nearest_colour(55, 55, 55));
    EXPECT_EQ(t.blend[0][0][255], pal_nearest_colour(16, 16, 16));
    for (int k = 0; k < PAL_COLOURS; k += 17)
        for (int o = 0; o < PAL_OPACITIES; o++)
            EXPECT_EQ(t.blend[o][k][k], pal_nearest_colour(p.rgb[k][0], p.rgb[k][1], p.rgb[k][2]));
    // A sampled check of the whole blend formula against a plain search.
    for (int j = 3; j < PAL_COLOURS; j += 37)
        for (int k = 5; k < PAL_COLOURS; k += 29)
            for (int o = 0; o < PAL_OPACITIES; o++)
            {
                int a = g_blend_opacity[o], c[3];
                for (int n = 0; n < 3; n++)
                    c[n] = (a * p.rgb[k][n] + (256 - a) * p.rgb[j][n] + 128) >> 8;
                EXPECT_EQ(t.blend[o][j][k], pal_nearest_colour(c[0], c[1], c[2]));
            }

    EXPECT_EQ(t.whiten[15][242], 228);
    EXPECT_EQ(t.whiten[0][242], 242);
    EXPECT_EQ(t.whiten[31][0], 255);

    EXPECT_EQ(t.haze[31][0], 224);
    EXPECT_EQ(t.haze[23][255], 225);
    EXPECT_EQ(t.haze[11][255], 226);
    for (int k = 0; k < PAL_COLOURS; k++)
        EXPECT_EQ(t.haze[0][k], pal_nearest_colour(p.rgb[k][0], p.rgb[k][1], p.rgb[k][2]));
}
