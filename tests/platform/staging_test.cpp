// The staging canvas transfer, the two rectangle routines and the boot
// progress screen's fixed layout, checked on canvas bytes.
#include "platform/font.h"
#include "platform/staging.h"
#include "platform/video.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string.h>
#include <vector>

namespace
{
// Swaps the engine's global canvas size for the scope of one test and puts the old size back on
// destruction, so a failing assertion cannot leave a changed size behind for later tests.
struct EngineCanvasSize
{
    // These initialisers run before the constructor body, so they capture the size in force before
    // it is overwritten.
    int w = g_canvas_width, h = g_canvas_height;
    EngineCanvasSize(int nw, int nh)
    {
        g_canvas_width = nw;
        g_canvas_height = nh;
    }
    ~EngineCanvasSize()
    {
        g_canvas_width = w;
        g_canvas_height = h;
    }
};

// A staging picture whose every pixel names its source position.
void fill_pattern(uint8_t* px)
{
    // Each value is 1 + (0..254), so it lies in 1..255 and is never 0. A cleared pixel or a black
    // bar can therefore never match a pattern pixel by chance.
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            px[y * 320 + x] = (uint8_t)(1 + (x * 7 + y * 13) % 255);
}

TEST(Staging, BeginClearsAndEndCopies)
{
    uint8_t* px = vga_begin_staging();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(g_staging.active, 1);
    EXPECT_EQ(g_staging.capacity, 76800);
    fill_pattern(px);
    // Marked by hand so that the second begin can be seen to clear the mask as well as the
    // picture.
    g_staging.mask[5] = 1;
    // A 320 x 240 engine canvas means the end transfer is a one-to-one copy, which the memcmp
    // below relies on.
    EngineCanvasSize size(320, 240);
    std::vector<uint8_t> dst(320 * 240, 0xEE);
    vga_end_staging(dst.data());
    EXPECT_EQ(g_staging.active, 0);
    EXPECT_EQ(memcmp(dst.data(), px, 76800), 0);
    // A new frame starts from a cleared picture and mask.
    EXPECT_EQ(vga_begin_staging(), px);
    EXPECT_EQ(std::count(px, px + 76800, 0), 76800);
    EXPECT_EQ(g_staging.mask[5], 0);
    // Ending twice, or with no destination, transfers nothing.
    vga_end_staging(nullptr);
    std::vector<uint8_t> untouched(320 * 240, 0xEE);
    vga_end_staging(untouched.data());
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 0xEE), 320 * 240);
}

TEST(Staging, ScalesKeepingFourThreeWithBlackBars)
{
    std::vector<uint8_t> src(76800);
    fill_pattern(src.data());
    struct Case
    {
        int W, H, ox, oy, w, h;
    };
    // Each case lists the canvas, then the picture's offset and size. For 1280 x 720 the height
    // limits: 720 * 4 / 3 = 960 wide, and (1280 - 960) / 2 = 160. For 320 x 200: 200 * 4 / 3 gives
    // 266, and (320 - 266) / 2 = 27. For 320 x 400 the width limits: 240 rows, and (400 - 240) / 2
    // = 80.
    const Case cases[] = {
        {640, 480, 0, 0, 640, 480},
        {1280, 720, 160, 0, 960, 720},
        {320, 200, 27, 0, 266, 200},
        {320, 400, 0, 80, 320, 240},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> dst((size_t)c.W * c.H, 0xEE);
        staging_transfer(src.data(), dst.data(), c.W, c.H);
        for (int y = 0; y < c.H; y++)
            for (int x = 0; x < c.W; x++)
            {
                uint8_t want = 0;
                if (x >= c.ox && x < c.ox + c.w && y >= c.oy && y < c.oy + c.h)
                    want = src[(240 * (y - c.oy) / c.h) * 320 + 320 * (x - c.ox) / c.w];
                ASSERT_EQ(dst[(size_t)y * c.W + x], want)
                    << c.W << "x" << c.H << " " << x << "," << y;
            }
    }
    // 640 x 480: every staging pixel becomes a 2 x 2 block.
    std::vector<uint8_t> dst(640 * 480);
    staging_transfer(src.data(), dst.data(), 640, 480);
    // Destination (67, 35) maps to row 240 * 35 / 480 = 17 and column 320 * 67 / 640 = 33.
    EXPECT_EQ(dst[(2 * 17 + 1) * 640 + 2 * 33 + 1], src[17 * 320 + 33]);
}

TEST(StagingRect, FillOrdersCornersAndClips)
{
    EngineCanvasSize size(40, 30);
    std::vector<uint8_t> a(40 * 30, 0), b(40 * 30, 0);
    // Both calls describe the same rectangle with its corners in opposite order. Both ends are
    // included, so 5..10 is 6 pixels and the fill covers 6 * 6 = 36.
    vga_fill_rect(a.data(), 10, 10, 5, 5, 4);
    vga_fill_rect(b.data(), 5, 5, 10, 10, 4);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::count(a.begin(), a.end(), 4), 36);
    std::vector<uint8_t> c(40 * 30, 0);
    // Clipped to 0..2 on each axis, which leaves 9 pixels. The next fill is clipped to 38..39 by
    // 28..29, which leaves 4.
    vga_fill_rect(c.data(), -5, -5, 2, 2, 4);
    vga_fill_rect(c.data(), 38, 28, 90, 90, 5);
    vga_fill_rect(c.data(), 41, 0, 60, 10, 6); // wholly off
    EXPECT_EQ(std::count(c.begin(), c.end(), 4), 9);
    EXPECT_EQ(std::count(c.begin(), c.end(), 5), 4);
    EXPECT_EQ(std::count(c.begin(), c.end(), 6), 0);
    // A null canvas must simply return.
    vga_fill_rect(nullptr, 0, 0, 5, 5, 1);
}

TEST(StagingRect, OutlineKeepsTheVisibleEdges)
{
    EngineCanvasSize size(60, 30);
    std::vector<uint8_t> c(60 * 30, 0);
    // On a 60-wide canvas the top and bottom rows are visible for x 0..50, which is 51 pixels
    // each. The right column covers rows 11..19, which is 9 pixels. The left column at x = -3 is
    // off the canvas, giving 111 in all.
    vga_draw_rect(c.data(), -3, 10, 50, 20, 7);
    for (int x = 0; x <= 50; x++)
    {
        EXPECT_EQ(c[10 * 60 + x], 7);
        EXPECT_EQ(c[20 * 60 + x], 7);
    }
    for (int y = 11; y < 20; y++)
    {
        EXPECT_EQ(c[y * 60 + 50], 7);
        EXPECT_EQ(c[y * 60 + 0], 0) << "no left column";
    }
    EXPECT_EQ(std::count(c.begin(), c.end(), 7), 51 * 2 + 9);
}

TEST(StagingRect, StagingSizeAndMaskOnlyForTheStagingBlock)
{
    // A large engine canvas must never be applied to the 320 x 240 block,
    // open or not (ASan reports the overflow otherwise).
    EngineCanvasSize size(1920, 1080);
    uint8_t* px = vga_begin_staging();
    ASSERT_NE(px, nullptr);
    // Clipped to the 320 x 240 block rather than the engine's 1920 x 1080: x 300..319 by y
    // 230..239 gives 20 * 10 pixels. While staging is open, drawn pixels are also marked in the
    // mask.
    vga_fill_rect(px, 300, 230, 1900, 1000, 3);
    EXPECT_EQ(px[239 * 320 + 319], 3);
    EXPECT_EQ(g_staging.mask[239 * 320 + 319], 1);
    EXPECT_EQ(g_staging.mask[0], 0);
    EXPECT_EQ(std::count(px, px + 76800, 3), 20 * 10);
    std::vector<uint8_t> dst(1920 * 1080);
    vga_end_staging(dst.data());
    // Closed: still 320 x 240, and the mask is left alone.
    memset(g_staging.mask, 0, 76800);
    vga_draw_rect(px, 0, 0, 1900, 1000, 4);
    EXPECT_EQ(px[319], 4);       // top row
    EXPECT_EQ(px[239 * 320], 4); // left column; right and bottom are off
    EXPECT_EQ(px[239 * 320 + 5], 0);
    EXPECT_EQ(std::count(g_staging.mask, g_staging.mask + 76800, 1), 0);
}

// ---- boot progress screen -------------------------------------------------------------
struct BootScreen
{
    int W, H;
    std::vector<uint8_t> px;
    // The canvas is pre-filled with 0xEE, so the background checks below show that the drawer
    // itself paints every pixel. The spinner is reset so that each screen shows its first frame.
    BootScreen(int w, int h, int percent, const char* status, const char* detail)
        : W(w), H(h), px((size_t)w * h, 0xEE)
    {
        g_boot_spinner = 0;
        boot_screen_draw(px.data(), W, H, percent, status, detail);
    }
    uint8_t at(int x, int y) const
    {
        return px[(size_t)y * W + x];
    }
    // Counts pixels of colour v in a rectangle, with both corners included.
    int count(int x0, int y0, int x1, int y1, uint8_t v) const
    {
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                n += at(x, y) == v;
        return n;
    }
    // Whether a text of one face is drawn at (x, y), step and colour given.
    bool has_text(int x, int y, const char* text, int type, int step, uint8_t colour) const
    {
        // Draws the text on a blank canvas with the same font routine. Then, within the text's
        // box, it compares only whether each pixel has the given colour, so other colours drawn
        // underneath do not matter.
        std::vector<uint8_t> ref((size_t)W * H, 0);
        for (int i = 0; text[i]; i++)
            font_draw_char_on(ref.data(), W, H, x + i * step, y, text[i], type, colour);
        // Indexed by the face value itself, so the heights follow the order of the face constants.
        static const int rows[4] = {4, 5, 8, 10};
        int cols = type == FONT_4X4 ? 4 : type == FONT_5X5 ? 5 : 8;
        for (int yy = y; yy < y + rows[type]; yy++)
            for (int xx = x; xx < x + step * (int)strlen(text) && xx < W; xx++)
            {
                (void)cols;
                bool want = ref[(size_t)yy * W + xx] == colour;
                if (want != (at(xx, yy) == colour))
                    return false;
            }
        return true;
    }
};

TEST(BootProgress, FixedLayoutAt320x240)
{
    // The title is a global read by the drawer, and is set before the screen is built.
    strcpy(g_boot_title, "KORVELL");
    BootScreen s(320, 240, 50, "LOADING WORLD", "WORLD.KDB");
    // The panel is 260 wide and centred: (320 - 260) / 2 = 30. It spans rows 90..159.
    const int x0 = 30;
    // Seven characters at step 10 are 70 wide, and (320 - 70) / 2 = 125. The 36-character line
    // below is 180 wide, which gives 70.
    EXPECT_TRUE(s.has_text(125, 58, "KORVELL", FONT_8X10, 10, 255));
    EXPECT_TRUE(s.has_text(70, 72, "[ PENTIUM PROFILE - 320x240 MODE X ]", FONT_5X5, 5, 108));
    // Panel: outline 108, inner outline 102, body colour 1.
    EXPECT_EQ(s.at(x0, 90), 108);
    EXPECT_EQ(s.at(x0 + 259, 159), 108);
    EXPECT_EQ(s.at(x0 + 1, 91), 102);
    EXPECT_EQ(s.at(x0 + 258, 158), 102);
    EXPECT_EQ(s.at(x0 + 2, 150), 1);
    EXPECT_EQ(s.at(x0 - 1, 90), 0);
    EXPECT_TRUE(s.has_text(x0 + 10, 98, "LOADING WORLD", FONT_8X8, 8, 255));
    // The spinner's first frame, drawn in colour 87 at x 271.
    EXPECT_TRUE(s.has_text(x0 + 241, 98, "|", FONT_8X8, 8, 87));
    // Bar box 108 from (40, 114) to (279, 126); at 50 % the bar runs to
    // x 42 + 117 with its top row in the highlight colour.
    EXPECT_EQ(s.at(40, 114), 108);
    EXPECT_EQ(s.at(279, 126), 108);
    EXPECT_EQ(s.at(42, 116), 92);
    EXPECT_EQ(s.at(159, 116), 92);
    EXPECT_EQ(s.at(160, 116), 0);
    // Rows 117..124, 8 of them, by the 118 bar columns. The percentage text overlaps here, so each
    // pixel is either bar colour 85 or text colour 255.
    EXPECT_EQ(s.count(42, 117, 159, 124, 85) + s.count(42, 117, 159, 124, 255), 118 * 8);
    EXPECT_EQ(s.count(160, 115, 278, 125, 85), 0);
    // The text is centred in the bar: "50%" is 15 wide, so 30 + 112 + 10 = 152.
    EXPECT_TRUE(s.has_text(x0 + (239 - 15) / 2 + 10, 118, "50%", FONT_5X5, 5, 255));
    EXPECT_TRUE(s.has_text(x0 + 10, 132, "WORLD.KDB", FONT_5X5, 5, 245));
    EXPECT_GT(s.count(94, 169, 225, 172, 240), 20) << "the notice line";
    // Nothing outside the canvas' own background but what the layout draws.
    EXPECT_EQ(s.count(0, 0, 319, 50, 0), 320 * 51);
    EXPECT_EQ(s.count(0, 180, 319, 239, 0), 320 * 60);
}

TEST(BootProgress, BarAtZeroHalfFullAndClamped)
{
    struct Case
    {
        int percent;
        int bar_end; // last bar column, or -1 for no bar
        const char* text;
    };
    // Percentages outside 0..100 are clamped. At 100 % the bar spans columns 42..277, which is 236
    // columns, and 50 % gives half of that, 118.
    const Case cases[] = {{0, -1, "0%"},    {-5, -1, "0%"},     {1, 44, "1%"},
                          {50, 159, "50%"}, {100, 277, "100%"}, {150, 277, "100%"}};
    for (const Case& c : cases)
    {
        BootScreen s(320, 240, c.percent, "", "");
        int bar = s.count(41, 116, 279, 116, 92);
        EXPECT_EQ(bar, c.bar_end < 0 ? 0 : c.bar_end - 42 + 1) << c.percent;
        int n = (int)strlen(c.text);
        EXPECT_TRUE(s.has_text(30 + (239 - 5 * n) / 2 + 10, 118, c.text, FONT_5X5, 5, 255))
            << c.percent;
        // An empty status draws no status text: only the spinner in that row.
        EXPECT_EQ(s.count(40, 98, 260, 105, 255), 0);
    }
}

TEST(BootProgress, SpinnerTurnsAndShortCanvasMovesUp)
{
    g_boot_spinner = 0;
    // The fifth entry is the first one again, so the spinner cycles through four frames and
    // advances once per draw.
    const char spin[] = "|/-\\|";
    for (int i = 0; i < 5; i++)
    {
        std::vector<uint8_t> px(320 * 240);
        boot_screen_draw(px.data(), 320, 240, 10, "", "");
        std::vector<uint8_t> ref(320 * 240, 0);
        font_draw_char_on(ref.data(), 320, 240, 271, 98, spin[i], FONT_8X8, 87);
        for (int y = 98; y < 106; y++)
            for (int x = 271; x < 279; x++)
                ASSERT_EQ(px[y * 320 + x] == 87, ref[y * 320 + x] == 87) << i;
    }
    // A 320 x 200 canvas: everything 16 rows higher.
    BootScreen s(320, 200, 100, "", "");
    // Both the panel top and the bar move from 90 and 116 to 74 and 100.
    EXPECT_EQ(s.at(30, 74), 108);
    EXPECT_EQ(s.at(42, 100), 92);
    // A wide canvas centres the panel.
    BootScreen w(1280, 720, 100, "", "");
    // A panel 260 wide centred in 1280: (1280 - 260) / 2 = 510.
    EXPECT_EQ(w.at(510, 90), 108);
    EXPECT_EQ(w.at(509, 90), 0);
}

TEST(BootProgress, DetailIsCutTo47Characters)
{
    std::string detail(60, 'X');
    BootScreen s(640, 480, 0, "", detail.c_str());
    int x0 = (640 - 260) / 2;
    // At 640, x0 is 190 and 47 characters at step 5 end at x 435. Nothing in the detail colour may
    // appear from there to the right edge.
    EXPECT_TRUE(s.has_text(x0 + 10, 132, std::string(47, 'X').c_str(), FONT_5X5, 5, 245));
    EXPECT_EQ(s.count(x0 + 10 + 47 * 5, 132, 639, 137, 245), 0);
}
} // namespace
