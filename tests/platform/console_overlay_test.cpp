// The console overlay's box, border and lines on canvas bytes.
#include "platform/console.h"
#include "platform/console_overlay.h"
#include "platform/font.h"
#include "platform/video.h"
#include "shell/shell_state.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <vector>

namespace
{
// A private W x H canvas, pre-filled with 0x33 so that any pixel the overlay leaves alone can be
// told apart from the 0 and 8 it writes.
struct Overlay
{
    int W, H;
    std::vector<uint8_t> px;
    Overlay(int w, int h) : W(w), H(h), px((size_t)w * h, 0x33) {}
    uint8_t at(int x, int y) const
    {
        return px[(size_t)y * W + x];
    }
    // console_draw_overlay takes its size from the globals, so draw swaps in W and H for the call
    // and puts the old values back, leaving other tests the size they expect.
    void draw()
    {
        int sw = g_canvas_width, sh = g_canvas_height;
        g_canvas_width = W;
        g_canvas_height = H;
        console_draw_overlay(px.data());
        g_canvas_width = sw;
        g_canvas_height = sh;
    }
    // Draws the expected text in the 5x5 font into a blank reference, one glyph every 5 pixels
    // from x 5, then compares only whether each pixel is 255 over five rows and the text's width
    // plus 5, clipped at W.
    bool line_text(int y, const char* text) const
    {
        std::vector<uint8_t> ref((size_t)W * H, 0);
        for (int i = 0; text[i]; i++)
            font_draw_char_on(ref.data(), W, H, 5 + 5 * i, y, text[i], FONT_5X5, 255);
        for (int yy = y; yy < y + 5; yy++)
            for (int x = 5; x < 5 + 5 * (int)strlen(text) + 5 && x < W; x++)
                if ((ref[(size_t)yy * W + x] == 255) != (at(x, yy) == 255))
                    return false;
        return true;
    }
};

struct ConsoleOverlayTest : ::testing::Test
{
    void SetUp() override
    {
        // Every test starts from a console holding only the title line.
        console_reset("TEST CONSOLE");
        g_console_visible = 1;
    }
    void TearDown() override
    {
        g_console_visible = 0;
    }
};

TEST_F(ConsoleOverlayTest, HiddenDrawsNothing)
{
    g_console_visible = 0;
    Overlay o(320, 240);
    o.draw();
    EXPECT_EQ(std::count(o.px.begin(), o.px.end(), 0x33), 320 * 240);
}

TEST_F(ConsoleOverlayTest, BoxAndBorderFollowTheLineCount)
{
    // console_reset logged the title: one line, so the bottom edge is y 14.
    Overlay o(320, 240);
    o.draw();
    // The border is index 8 from x 2 and y 2 to the right and bottom edges and the inside is 0,
    // while x 1 and y 15 keep the fill.
    EXPECT_EQ(o.at(2, 2), 8);
    EXPECT_EQ(o.at(319, 2), 8);
    EXPECT_EQ(o.at(319, 14), 8);
    EXPECT_EQ(o.at(2, 14), 8);
    EXPECT_EQ(o.at(2, 9), 8);
    EXPECT_EQ(o.at(3, 13), 0);
    EXPECT_EQ(o.at(2, 15), 0x33);
    EXPECT_EQ(o.at(1, 5), 0x33);
    EXPECT_TRUE(o.line_text(5, "TEST CONSOLE"));
    // Wider canvases stop the box at x 328.
    Overlay w(640, 480);
    w.draw();
    // On a 640-wide canvas the right edge stays at x 328 instead of following the canvas width.
    EXPECT_EQ(w.at(328, 2), 8);
    EXPECT_EQ(w.at(328, 14), 8);
    EXPECT_EQ(w.at(329, 2), 0x33);
}

TEST_F(ConsoleOverlayTest, ShowsTheLast24LinesOldestFirst)
{
    for (int i = 1; i <= 29; i++)
        console_print("MESSAGE %d", i); // with the title: 30 lines
    Overlay o(640, 480);
    o.draw();
    // The bottom edge is 6 x lines + 8: one line gives 14, and 24 lines give 152.
    int b = 6 * 24 + 8;
    EXPECT_EQ(o.at(100, b), 8);
    for (int i = 0; i < 24; i++)
    {
        char want[32];
        // Of 30 lines, the oldest six (the title and MESSAGE 1..5) have left the view; row i shows
        // MESSAGE i + 6 at y 5 + 6i.
        snprintf(want, sizeof want, "MESSAGE %d", i + 6); // lines 7..30
        EXPECT_TRUE(o.line_text(5 + 6 * i, want)) << want;
    }
}

TEST_F(ConsoleOverlayTest, ShortCanvasCutsTheBoxAndTheLines)
{
    for (int i = 0; i < 10; i++)
        console_print("LINE %d", i);
    // 11 lines want a bottom edge at 74; the canvas ends at 39, so only the
    // lines whose top + 5 stays within the box are started.
    Overlay o(200, 40);
    o.draw();
    EXPECT_EQ(o.at(199, 39), 8);
    EXPECT_TRUE(o.line_text(5, "TEST CONSOLE"));
    EXPECT_TRUE(o.line_text(29, "LINE 3"));
    for (int x = 3; x < 199; x++)
        EXPECT_NE(o.at(x, 35), 255) << "no line starts at y 35";
}

TEST(VgaDrawLine, AlwaysIndexEightAndClipped)
{
    std::vector<uint8_t> c(30 * 20, 0);
    int sw = g_canvas_width, sh = g_canvas_height;
    g_canvas_width = 30;
    g_canvas_height = 20;
    vga_draw_line(c.data(), -10, -10, 40, 40, 200);
    g_canvas_width = sw;
    g_canvas_height = sh;
    // The colour argument 200 is ignored in favour of index 8, and clipping to 30 x 20 leaves
    // exactly the 20 diagonal pixels (i, i).
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(c[i * 30 + i], 8);
    EXPECT_EQ(std::count(c.begin(), c.end(), 8), 20);
}
} // namespace
