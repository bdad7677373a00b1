// Canvas size limits, the viewport layout, the icon reader and the direct
// path's colour table: no window needed.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "platform/video.h"
#include "platform/le_bytes.h"
#include "tests/game_folder.h"
#include "tests/platform/video_globals.h"

namespace
{

// Rejected sizes leave the canvas as it was. Sizes of zero or below are refused silently, while a
// height above 2560 is refused with a message on stderr.
TEST(CanvasSize, LimitsBeforeTheWindowExists)
{
    FreshVideo video;
    testing::internal::CaptureStderr();
    // A width of zero is refused with no message; the check below confirms stderr stayed empty.
    EXPECT_EQ(platfrm_set_resolution(0, 240), 0);
    EXPECT_EQ(platfrm_set_resolution(320, -1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    EXPECT_EQ(platfrm_set_resolution(320, 2561), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "platfrm_set_resolution: Height 2561 exceeds MAX_SCREEN_H (2560)\n");
    // Still the 240 that FreshVideo set, so the refused height was not stored.
    EXPECT_EQ(g_canvas_height, 240);

    // Before the window only the size is recorded; nothing is allocated.
    EXPECT_EQ(platfrm_set_resolution(320, 2560), 1);
    // Before the window exists, an accepted size only sets the two globals and size_chosen. The
    // buffers below stay null until the window opens.
    EXPECT_EQ(g_canvas_width, 320);
    EXPECT_EQ(g_canvas_height, 2560);
    EXPECT_EQ(g_video.size_chosen, 1);
    EXPECT_EQ(g_canvas, nullptr);
    EXPECT_EQ(g_rgba_buffer, nullptr);
    EXPECT_EQ(g_depth_buffer, nullptr);
}

// A name is given only when the ratio is very close to a known one. 1366 x 768 is 1.7786 against
// 16:9's 1.7778 and is already "Custom", while 2100 x 900 is exactly 21:9.
TEST(CanvasSize, AspectNames)
{
    struct
    {
        int w, h;
        const char* name;
    } cases[] = {{320, 240, "4:3"},
                 {1280, 720, "16:9"},
                 {1366, 768, "Custom"},
                 {320, 200, "16:10"},
                 {2100, 900, "21:9"},
                 {500, 500, "Custom"},
                 // The tolerances are tight: these table rows log "Custom".
                 {854, 480, "Custom"},
                 {2560, 1080, "Custom"},
                 {3440, 1440, "Custom"}};
    for (auto& c : cases)
        EXPECT_STREQ(platfrm_aspect_name(c.w, c.h), c.name) << c.w << "x" << c.h;
}

// Traced for 320 x 240 in 1920 x 1080: the full height of 1080 gives a width of 1440 and x = (1920
// - 1440) / 2 = 240. For 1280 x 1024, the width of 1280 gives a height of 959 and y = (1024 - 959)
// / 2 = 32.
TEST(Viewport, LetterboxAndPillarbox)
{
    FreshVideo video;
    struct
    {
        int cw, ch, fw, fh;
        int x, y, w, h;
    } cases[] = {
        {320, 240, 1920, 1080, 240, 0, 1440, 1080}, // pillarbox
        {320, 240, 640, 480, 0, 0, 640, 479},       // the aspect in float, divided in double
        {320, 240, 1280, 960, 0, 0, 1280, 959},
        {320, 240, 1280, 1024, 0, 32, 1280, 959}, // letterbox
        {1280, 720, 1280, 960, 0, 120, 1280, 719},
        {320, 240, 800, 0, 0, -299, 800, 599}, // no height: letterbox path
    };
    for (auto& c : cases)
    {
        g_canvas_width = c.cw;
        g_canvas_height = c.ch;
        // Reads the canvas size from the globals set just above, so each case is laid out for its
        // own canvas.
        platfrm_layout_viewport(c.fw, c.fh);
        EXPECT_EQ(g_video.vp_x, c.x) << c.fw << "x" << c.fh;
        // In the case with no height, y = (0 - 599) / 2 truncates toward zero to -299.
        EXPECT_EQ(g_video.vp_y, c.y) << c.fw << "x" << c.fh;
        EXPECT_EQ(g_video.vp_w, c.w) << c.fw << "x" << c.fh;
        EXPECT_EQ(g_video.vp_h, c.h) << c.fw << "x" << c.fh;
    }
    // Puts back the 320 x 240 canvas before checking the mouse scale, because the loop left the
    // last case's size in place.
    g_canvas_width = 320;
    g_canvas_height = 240;
    platfrm_layout_viewport(1920, 1080);
    // The scale is 1440 / 320 = 1080 / 240 = 4.5 on both axes, from the pillarboxed viewport of
    // the first case.
    EXPECT_FLOAT_EQ(g_video.mouse_scale_x, 4.5f);
    EXPECT_FLOAT_EQ(g_video.mouse_scale_y, 4.5f);
}

// The chosen scale depends only on the canvas size globals. The table pins, for example, 426 x 240
// at 3 and 640 x 480 at 2.
TEST(Viewport, WindowScale)
{
    FreshVideo video;
    struct
    {
        int w, h, scale;
    } cases[] = {{320, 240, 4}, {320, 200, 4}, {426, 240, 3},
                 {640, 480, 2}, {800, 600, 1}, {1920, 1080, 1}};
    for (auto& c : cases)
    {
        g_canvas_width = c.w;
        g_canvas_height = c.h;
        EXPECT_EQ(platfrm_pick_window_scale(), c.scale) << c.w << "x" << c.h;
    }
}

// StartSizeInputs puts the environment and the command line back when the test ends. FreshVideo
// does the same for the canvas size and size_chosen.
TEST(StartSize, EnvironmentAndCommandLine)
{
    FreshVideo video;
    StartSizeInputs inputs;
    unsetenv("VRNX_RES");
    unsetenv("VORNEX_RES");
    // The size is found even with a double dash and among other words.
    platfrm_set_command_line("korvell -window --1280x720");
    platfrm_parse_resolution();
    EXPECT_EQ(g_canvas_width, 1280);
    EXPECT_EQ(g_canvas_height, 720);

    // Spaces around "=" and a "*" between the numbers are accepted as well.
    platfrm_set_command_line("korvell -res = 800*600");
    platfrm_parse_resolution();
    EXPECT_EQ(g_canvas_width, 800);
    EXPECT_EQ(g_canvas_height, 600);

    // The variable wins over the command line, which still says 800 x 600.
    setenv("VORNEX_RES", "1024x768", 1);
    platfrm_parse_resolution();
    EXPECT_EQ(g_canvas_width, 1024);
    // With both variables set, VRNX_RES wins over VORNEX_RES.
    setenv("VRNX_RES", "640*400", 1);
    platfrm_parse_resolution();
    EXPECT_EQ(g_canvas_width, 640);
    EXPECT_EQ(g_canvas_height, 400);
    unsetenv("VRNX_RES");
    unsetenv("VORNEX_RES");

    // These globals are reset first, so a refused size is seen as no change at all.
    g_video.size_chosen = 0;
    g_canvas_width = 320;
    // A zero width is not a size, so neither the flag nor the width changes.
    platfrm_set_command_line("korvell -res 0x5");
    platfrm_parse_resolution();
    EXPECT_EQ(g_video.size_chosen, 0);
    EXPECT_EQ(g_canvas_width, 320);
}

// A size whose number is beyond the int32 range is no size: "%d" would have
// wrapped 2^32 + 640 into 640.
TEST(StartSize, NumbersBeyondTheIntegerRangeAreNoSize)
{
    // Both guards put the globals, the environment and the command line back after the loop, so
    // later tests do not see these cases.
    FreshVideo video;
    StartSizeInputs inputs;
    struct Case
    {
        const char* env;
        const char* command_line;
        int chosen, width, height;
    } cases[] = {
        {"4294967936x480", "korvell", 0, 320, 240},
        {"640x4294967776", "korvell", 0, 320, 240},
        {"99999999999999999999x240", "korvell", 0, 320, 240},
        {"-640x480", "korvell", 0, 320, 240},
        {"640x0", "korvell", 0, 320, 240},
        {nullptr, "korvell -res 4294967936*480", 0, 320, 240},
        {nullptr, "korvell -res=2147483648x480", 0, 320, 240},
        {"2147483647x2", "korvell", 1, INT32_MAX, 2},
        {" 640x 480 and more", "korvell", 1, 640, 480},
        {"640*400", "korvell", 1, 640, 400},
        // A refused variable leaves the command line its say.
        {"4294967936x480", "korvell -res 800x600", 1, 800, 600},
    };
    for (const Case& c : cases)
    {
        // Only VRNX_RES carries a case. VORNEX_RES is cleared each time so that a value left over
        // cannot answer instead.
        unsetenv("VORNEX_RES");
        if (c.env)
            setenv("VRNX_RES", c.env, 1);
        else
            unsetenv("VRNX_RES");
        platfrm_set_command_line(c.command_line);
        // Each case starts from 320 x 240 with nothing chosen, so a refusal shows as exactly those
        // values.
        g_video.size_chosen = 0;
        g_canvas_width = 320;
        g_canvas_height = 240;
        platfrm_parse_resolution();
        // The message names whichever input the case used.
        const char* what = c.env ? c.env : c.command_line;
        EXPECT_EQ(g_video.size_chosen, c.chosen) << what;
        EXPECT_EQ(g_canvas_width, c.width) << what;
        EXPECT_EQ(g_canvas_height, c.height) << what;
    }
    // Clears what the last case set, so the destructors of the guards restore from a known state.
    unsetenv("VRNX_RES");
    g_video.size_chosen = 0;
    g_canvas_width = 320;
    g_canvas_height = 240;
}

// ---- icon reader ----------------------------------------------------------------

void put16(std::vector<uint8_t>& v, int x)
{
    // Grows the vector first, then writes the value little-endian into the two new bytes at its
    // end.
    v.resize(v.size() + 2);
    le_write_u16(&v[v.size() - 2], (uint16_t)x);
}
void put32(std::vector<uint8_t>& v, uint32_t x)
{
    v.resize(v.size() + 4);
    le_write_u32(&v[v.size() - 4], x);
}

// A one-entry icon of w x h at the given depth; the image follows the directory.
std::vector<uint8_t> make_icon(int w, int h, int bits)
{
    std::vector<uint8_t> v;
    // This is the ICO directory: a reserved 0, type 1 and one entry.
    put16(v, 0);
    put16(v, 1);
    put16(v, 1);
    // The width and height fields are one byte each, so 0 stands for 256, as the depth test shows.
    v.push_back((uint8_t)w);
    v.push_back((uint8_t)h);
    v.push_back(0);
    v.push_back(0);
    // The entry's plane count and bit depth.
    put16(v, 1);
    put16(v, bits);
    put32(v, 0);  // size, not read
    // The image starts at 22, right after the 6-byte header and the 16-byte entry.
    put32(v, 22); // offset
    // This is a 40-byte bitmap header, with the height doubled as icon images store it.
    put32(v, 40);
    put32(v, (uint32_t)w);
    put32(v, (uint32_t)h * 2);
    put16(v, 1);
    put16(v, bits);
    // 24 zero bytes finish the 40-byte header, after the 16 bytes written above.
    for (int i = 0; i < 24; i++)
        v.push_back(0);
    return v;
}

std::string write_temp(const std::vector<uint8_t>& data, const char* name)
{
    // Files go into game_folder_home(), the folder whose paths the icon tests pass to the loader.
    std::string path = std::string(game_folder_home()) + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    return path;
}

// The colours the palette program shows with neutral parameters, worked
// out by hand from its formula: linear light, YIQ and back, x 1.5, sRGB.
TEST(ColourTable, EntriesShowAsThePaletteProgramGivesThem)
{
    static const struct
    {
        uint8_t pal[3]; // 6-bit palette entry
        uint8_t rgb[3]; // presented colour
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},          {{1, 1, 1}, {6, 6, 6}},
        {{8, 8, 8}, {41, 41, 41}},       {{16, 16, 16}, {79, 79, 79}},
        {{32, 32, 32}, {156, 156, 156}}, {{48, 48, 48}, {233, 233, 233}},
        {{63, 63, 63}, {255, 255, 255}}, {{63, 0, 0}, {255, 0, 2}}, // the YIQ round trip leaks blue
        {{0, 63, 0}, {0, 255, 0}},       {{0, 0, 63}, {0, 0, 255}},
        {{20, 40, 10}, {98, 194, 50}},
    };
    const int n = (int)(sizeof(cases) / sizeof(cases[0]));
    // All other entries stay at 0, so they must come out black.
    float palette[768] = {};
    // Each case goes at index i x 17 + 3, so there are black entries between the cases. The last
    // case, i = 10, lands at 173.
    for (int i = 0; i < n; i++)
        for (int c = 0; c < 3; c++)
            palette[(i * 17 + 3) * 3 + c] = (float)cases[i].pal[c] / 63.0f;
    uint8_t table[1024];
    // The 0x5A filler makes any entry that vga_build_colour_table leaves unwritten show up in the
    // checks.
    memset(table, 0x5A, sizeof(table));
    vga_build_colour_table(palette, table);
    for (int i = 0; i < n; i++)
    {
        // The table has four bytes per entry, in R, G, B, A order.
        const uint8_t* e = table + (i * 17 + 3) * 4;
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(e[c], cases[i].rgb[c]) << "case " << i << " channel " << c;
        EXPECT_EQ(e[3], 255);
    }
    // Entries left at black stay black, not the filler.
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[255 * 4 + 2], 0);
    EXPECT_EQ(table[255 * 4 + 3], 255);
}

TEST(ColourTable, OnlyNeutralParametersAllowTheDirectPath)
{
    // These are the neutral values. Each of the eight floats listed below, moved by 0.25 on its
    // own, must turn the direct path off.
    const PresentParams neutral = {{0.0f, 0.0f}, 1.0f, 1.0f, {0.0f, 0.0f}, 0.0f, 0.0f};
    EXPECT_EQ(vga_params_neutral(&neutral), 1);
    // Each stage moved on its own turns the shortcut off.
    for (int k = 0; k < 8; k++)
    {
        PresentParams p = neutral;
        float* f[8] = {&p.warp[0],        &p.warp[1],        &p.mask_dark,   &p.mask_light,
                       &p.aberr_shift[0], &p.aberr_shift[1], &p.scan_weight, &p.smear};
        *f[k] += 0.25f;
        EXPECT_EQ(vga_params_neutral(&p), 0) << "field " << k;
    }
}

TEST(Icon, ThirtyTwoBitRowsAreFlippedAndSwizzled)
{
    // Pixel rows are stored bottom row first, with bytes in B, G, R, A order. The loader returns
    // the top row first in R, G, B, A order.
    std::vector<uint8_t> v = make_icon(2, 2, 32);
    // Bottom row first: B, G, R, A.
    uint8_t bottom[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t top[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    v.insert(v.end(), bottom, bottom + 8);
    v.insert(v.end(), top, top + 8);
    std::string path = write_temp(v, "icon32_test.ico");
    uint8_t* px = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(platfrm_load_icon(path.c_str(), &px, &w, &h), 1);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    // The first pixel of the top row, stored as 10, 20, 30, 40, comes out as 30, 20, 10, 40. The
    // bottom row follows.
    uint8_t want[16] = {30, 20, 10, 40, 70, 60, 50, 80, 3, 2, 1, 4, 7, 6, 5, 8};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(px[i], want[i]) << i;
    free(px);
    remove(path.c_str());
}

TEST(Icon, EightBitUsesTheColourTableAndPaddedRows)
{
    std::vector<uint8_t> v = make_icon(3, 1, 8);
    // The colour table has 256 entries, with blue = i and red = 255 - i, so each index can be read
    // back from the output.
    for (int i = 0; i < 256; i++)
    {
        v.push_back((uint8_t)i); // B
        v.push_back(0);          // G
        v.push_back((uint8_t)(255 - i));
        v.push_back(0);
    }
    // Three index bytes are padded to a row of 4. The 99 is padding and must not appear in the
    // output.
    uint8_t row[4] = {0, 1, 200, 99}; // padded to 4
    v.insert(v.end(), row, row + 4);
    std::string path = write_temp(v, "icon8_test.ico");
    uint8_t* px = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(platfrm_load_icon(path.c_str(), &px, &w, &h), 1);
    // Index 0 gives red 255 and index 200 gives red 55 with blue 200. Alpha is 255 for every pixel
    // at this depth.
    uint8_t want[12] = {255, 0, 0, 255, 254, 0, 1, 255, 55, 0, 200, 255};
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(px[i], want[i]) << i;
    free(px);
    remove(path.c_str());
}

// The icon is a data file like any other: its name matches in any case.
TEST(Icon, FoundWhateverTheCaseOfItsName)
{
    std::vector<uint8_t> v = make_icon(1, 1, 32);
    uint8_t pixel[4] = {9, 8, 7, 6};
    v.insert(v.end(), pixel, pixel + 4);
    std::string path = write_temp(v, "vrnx_case_test.ico");
    uint8_t* px = nullptr;
    int w = 0, h = 0;
    // The file was written in lower case but is opened by its upper-case name.
    const std::string upper = std::string(game_folder_home()) + "/VRNX_CASE_TEST.ICO";
    ASSERT_EQ(platfrm_load_icon(upper.c_str(), &px, &w, &h), 1);
    EXPECT_EQ(w, 1);
    // The stored bytes B, G, R, A = 9, 8, 7, 6 come back with red 7 first and alpha 6 last.
    EXPECT_EQ(px[0], 7);
    EXPECT_EQ(px[3], 6);
    free(px);
    remove(path.c_str());
}

TEST(Icon, OtherDepthsAreTransparentAndZeroMeans256)
{
    // Width and height bytes of 0 give 256 x 256. A depth of 24 has no pixel data here and still
    // loads, as a fully transparent image.
    std::vector<uint8_t> v = make_icon(0, 0, 24);
    std::string path = write_temp(v, "icon24_test.ico");
    uint8_t* px = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(platfrm_load_icon(path.c_str(), &px, &w, &h), 1);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    int any = 0;
    for (int i = 0; i < 256 * 256 * 4; i++)
        any |= px[i];
    EXPECT_EQ(any, 0);
    free(px);
    remove(path.c_str());
}

TEST(Icon, DamagedOrMissingFilesGiveNoIcon)
{
    uint8_t* px = nullptr;
    int w = 0, h = 0;
    // A file that does not exist gives 0.
    EXPECT_EQ(platfrm_load_icon("no_such_icon.ico", &px, &w, &h), 0);

    std::vector<uint8_t> full = make_icon(16, 16, 32);
    // Stops one byte short of the 16 x 16 x 4 pixel bytes.
    for (int i = 0; i < 16 * 16 * 4 - 1; i++) // one byte short
        full.push_back(7);
    // Offset 10 is inside the 16-byte directory entry, and 40 is inside the bitmap header, which
    // runs from 22 to 61.
    std::vector<uint8_t> cases[] = {
        std::vector<uint8_t>(full.begin(), full.begin() + 10), // cut in the directory
        std::vector<uint8_t>(full.begin(), full.begin() + 40), // cut in the header
        full,                                                  // cut in the pixels
    };
    // An image offset past the end of the file.
    std::vector<uint8_t> far = make_icon(16, 16, 32);
    // Bytes 18 and 19 are the low half of the little-endian offset field, so the image would start
    // at 65535, past the end of the file.
    far[18] = 0xFF;
    far[19] = 0xFF;
    // An 8-bit image needs a 256-entry colour table after its header, and this file ends right
    // after the header.
    std::vector<uint8_t> eight = make_icon(4, 4, 8); // no colour table
    int n = 0;
    for (auto* v : {&cases[0], &cases[1], &cases[2], &far, &eight})
    {
        std::string path = write_temp(*v, "icon_bad_test.ico");
        // Reset before each case, so the check shows whether a failed load leaves the pointer
        // null.
        px = nullptr;
        EXPECT_EQ(platfrm_load_icon(path.c_str(), &px, &w, &h), 0) << "case " << n;
        EXPECT_EQ(px, nullptr);
        remove(path.c_str());
        n++;
    }
}

} // namespace
