// The debug PNG writer: a file any viewer opens, checked byte by byte.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/png_write.h"
#include "tests/game_folder.h"

namespace
{

// Gives back an empty vector when the file cannot be opened, so a missing file shows up as a size
// mismatch in the checks below.
std::vector<uint8_t> read_all(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        out.insert(out.end(), buf, buf + n);
    fclose(f);
    return out;
}

// A path in the test's own game folder, removed with it even when a check
// stops the test.
std::string own_path(const char* name)
{
    return std::string(game_folder_home()) + "/" + name;
}

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Reads four bytes as a big-endian number, the order PNG uses for lengths and sizes; bytes 00 00
// 00 0D give 13.
uint32_t be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

TEST(PngWrite, ChecksumOfTheStandardCheckString)
{
    EXPECT_EQ(png_crc32(0, (const uint8_t*)"123456789", 9), 0xCBF43926u);
    EXPECT_EQ(png_crc32(0, (const uint8_t*)"IEND", 4), 0xAE426082u);
}

TEST(PngWrite, TwoByTwoIndexedPictureLaidOutByteForByte)
{
    const std::string path = own_path("indexed.png");
    Palette pal = {};
    pal.rgb[1][0] = 63; // red at full intensity
    // Palette values run 0..63, so 32 is a dim blue for entry 4.
    pal.rgb[4][2] = 32;
    const uint8_t pixels[4] = {1, 2, 3, 4};
    ASSERT_EQ(png_write_indexed(path.c_str(), pixels, 2, 2, &pal), 1);
    const std::vector<uint8_t> f = read_all(path);

    // Each chunk adds 12 bytes of length, type and CRC to its data: IHDR 13, PLTE 768 for 256
    // entries of 3, IDAT 2 zlib + 5 block header + 6 row bytes + 4 Adler-32, IEND none.
    ASSERT_EQ(f.size(), 8u + (12 + 13) + (12 + 768) + (12 + 2 + 5 + 6 + 4) + 12);
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(memcmp(f.data(), sig, 8), 0);
    const uint8_t* ihdr = f.data() + 8;
    EXPECT_EQ(be32(ihdr), 13u);
    EXPECT_EQ(memcmp(ihdr + 4, "IHDR", 4), 0);
    EXPECT_EQ(be32(ihdr + 8), 2u);
    EXPECT_EQ(be32(ihdr + 12), 2u);
    EXPECT_EQ(ihdr[16], 8);
    EXPECT_EQ(ihdr[17], 3);
    // PLTE starts 25 bytes after IHDR, that is 12 bytes of framing plus 13 of data.
    const uint8_t* plte = ihdr + 25;
    EXPECT_EQ(memcmp(plte + 4, "PLTE", 4), 0);
    EXPECT_EQ(plte[8 + 3], 255);         // entry 1 red
    EXPECT_EQ(plte[8 + 4 * 3 + 2], 129); // 32 of 63 is 129 of 255
    const uint8_t* idat = plte + 12 + 768;
    // 17 = 2 + 5 + 6 + 4, the IDAT data counted in the size check.
    EXPECT_EQ(be32(idat), 17u);
    EXPECT_EQ(memcmp(idat + 4, "IDAT", 4), 0);
    // zlib header, one final stored block of 6 bytes, the rows behind their
    // filter bytes, and the Adler-32 worked by hand: a = 11, b = 29.
    const uint8_t z[17] = {0x78, 0x01, 1, 6, 0,    0xF9, 0xFF, 0,   1,
                           2,    0,    3, 4, 0x00, 0x1D, 0x00, 0x0B};
    // The stored block's length 6 is followed by its one's complement, 0xFFF9, little-endian; the
    // Adler-32 is big-endian b then a.
    EXPECT_EQ(memcmp(idat + 8, z, 17), 0);
    const uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_EQ(memcmp(f.data() + f.size() - 12, iend, 12), 0);
    // Each chunk's CRC covers its type and data.
    EXPECT_EQ(be32(ihdr + 21), png_crc32(0, ihdr + 4, 17));
}

TEST(PngWrite, OneByTwoRgbaPictureWithoutPalette)
{
    const std::string path = own_path("rgba.png");
    const uint8_t px[8] = {10, 20, 30, 255, 1, 2, 3, 4};
    ASSERT_EQ(png_write_rgba(path.c_str(), px, 1, 2), 1);
    const std::vector<uint8_t> f = read_all(path);
    // Two rows, each a filter byte plus one 4-byte pixel, make the 10 row bytes.
    ASSERT_EQ(f.size(), 8u + (12 + 13) + (12 + 2 + 5 + 10 + 4) + 12);
    const uint8_t* ihdr = f.data() + 8;
    EXPECT_EQ(be32(ihdr + 8), 1u);
    EXPECT_EQ(be32(ihdr + 12), 2u);
    EXPECT_EQ(ihdr[16], 8);
    EXPECT_EQ(ihdr[17], 6); // RGBA
    // No PLTE is written for RGBA, so IDAT follows IHDR directly.
    const uint8_t* idat = ihdr + 25;
    EXPECT_EQ(memcmp(idat + 4, "IDAT", 4), 0);
    const uint8_t rows[10] = {0, 10, 20, 30, 255, 0, 1, 2, 3, 4};
    // Skips the chunk's length and type, the zlib header and the stored block header to reach the
    // rows.
    EXPECT_EQ(memcmp(idat + 8 + 2 + 5, rows, 10), 0);
    const std::string never = own_path("never.png");
    EXPECT_EQ(png_write_rgba(never.c_str(), nullptr, 1, 1), 0);
    EXPECT_EQ(png_write_rgba(never.c_str(), px, 1, 0), 0);
    EXPECT_FALSE(exists(never));
}

TEST(PngWrite, RefusesBadArgumentsAndAnUnwritablePath)
{
    Palette pal = {};
    const uint8_t px[1] = {0};
    EXPECT_EQ(png_write_indexed("/nonexistent-dir/x.png", px, 1, 1, &pal), 0);
    const std::string never = own_path("never.png");
    EXPECT_EQ(png_write_indexed(never.c_str(), nullptr, 1, 1, &pal), 0);
    EXPECT_EQ(png_write_indexed(never.c_str(), px, 0, 1, &pal), 0);
    EXPECT_EQ(png_write_indexed(never.c_str(), px, 1, 1, nullptr), 0);
    EXPECT_FALSE(exists(never));
}

} // namespace
