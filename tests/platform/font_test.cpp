// UTF-8 decoding, glyph lookup, glyph clipping and draw_text layout, checked
// on canvas bytes.
#include "platform/font.h"
#include "platform/video.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <string.h>
#include <vector>

namespace
{
const int W = 320, H = 240;

struct Buf
{
    std::vector<uint8_t> px = std::vector<uint8_t>(W * H, 0);
    uint8_t at(int x, int y) const
    {
        return px[y * W + x];
    }
    bool operator==(const Buf& o) const
    {
        return px == o.px;
    }
    int ink() const
    {
        int n = 0;
        for (uint8_t v : px)
            n += v != 0;
        return n;
    }
};

// The layout the general rules describe, built from single glyphs.
Buf reference_layout(int x, int y, const char* text, int style, uint8_t colour)
{
    static const int adv[7] = {4, 5, 8, 10, 8, 10, 16};
    Buf b;
    int x0 = x;
    const char* s = text;
    for (uint32_t cp; (cp = utf8_next_codepoint(&s)) != 0;)
    {
        if (cp == '\n')
        {
            x = x0;
            y += adv[style];
            continue;
        }
        int w = text_char_width(cp, style);
        if (x + w > 319)
            break;
        font_draw_glyph(b.px.data(), W, H, x, y, cp, style, colour);
        x += w;
    }
    return b;
}

TEST(Utf8, GoodAndBrokenSequences)
{
    struct Case
    {
        const char* text;
        std::vector<uint32_t> cps;
        std::vector<int> consumed;
    };
    const Case cases[] = {
        {"A", {'A'}, {1}},
        {"\xC3\xA9", {0xE9}, {2}},
        {"\xE2\x80\x94", {0x2014}, {3}},
        {"\xED\x95\x9C", {0xD55C}, {3}},
        {"\xF0\x9F\x98\x80", {0x1F600}, {4}},
        {"\xC0\xAF", {0x2F}, {2}},       // overlong forms are not rejected
        {"\xED\xA0\x80", {0xD800}, {3}}, // nor surrogates
        {"\xC3"
         "A",
         {'?', 'A'},
         {1, 1}},
        {"\xE2\x80"
         "A",
         {'?', 'A'},
         {2, 1}},
        {"\xE2"
         "A",
         {'?', 'A'},
         {1, 1}},
        {"\xF0\x9F\x98"
         "A",
         {'?', 'A'},
         {3, 1}},
        {"\xF0\x9F\x98", {'?'}, {3}},
        {"\x80"
         "A",
         {'?', 'A'},
         {1, 1}},
        {"\xBF\xBF", {'?', '?'}, {1, 1}},
        {"\xF8\x80", {'?', '?'}, {1, 1}},
        {"\xFF"
         "A",
         {'?', 'A'},
         {1, 1}},
        {"\xE2\x80\x94\x80", {0x2014, '?'}, {3, 1}},
    };
    for (const Case& c : cases)
    {
        const char* s = c.text;
        for (size_t i = 0; i < c.cps.size(); i++)
        {
            const char* before = s;
            EXPECT_EQ(utf8_next_codepoint(&s), c.cps[i]) << "case " << c.text << " step " << i;
            EXPECT_EQ(s - before, c.consumed[i]) << "case " << c.text << " step " << i;
        }
        const char* end = s;
        EXPECT_EQ(utf8_next_codepoint(&s), 0u);
        EXPECT_EQ(s, end) << "the cursor stays on the NUL";
    }
    EXPECT_EQ(utf8_next_codepoint(nullptr), 0u);
    const char* null_text = nullptr;
    EXPECT_EQ(utf8_next_codepoint(&null_text), 0u);
}

TEST(GlyphSet, CoverageAndOrder)
{
    struct Range
    {
        uint32_t lo, hi;
        int count;
    };
    const Range ranges[] = {{0xA0, 0x17F, 224},    {0x400, 0x45F, 96},   {0x2014, 0x2014, 1},
                            {0x3000, 0x30FF, 256}, {0x3130, 0x318F, 96}, {0x4E00, 0x9FFF, 497},
                            {0xAC00, 0xD7A3, 310}, {0xFF01, 0xFF60, 96}};
    int total = 0;
    for (const Range& r : ranges)
    {
        int n = 0;
        for (int i = 0; i < GLYPH_SET_COUNT; i++)
            n += g_glyph_codes[i] >= r.lo && g_glyph_codes[i] <= r.hi;
        EXPECT_EQ(n, r.count) << std::hex << r.lo;
        total += n;
    }
    EXPECT_EQ(total, GLYPH_SET_COUNT);
    for (int i = 1; i < GLYPH_SET_COUNT; i++)
        ASSERT_LT(g_glyph_codes[i - 1], g_glyph_codes[i]);
    for (int i = 0; i < GLYPH_SET_COUNT; i++)
        ASSERT_EQ(glyph_set_find(g_glyph_codes[i]), i);
    EXPECT_EQ(glyph_set_find(0x20AC), -1);
    EXPECT_EQ(glyph_set_find(0x1F600), -1);
}

TEST(GlyphSet, EveryGlyphHasInk)
{
    // A blank glyph would be a missing drawing. Only the spaces, the Hangul
    // filler and the unassigned code points of the ranges are empty.
    const uint32_t empty[] = {0xA0, 0x3000, 0x3040, 0x3097, 0x3098, 0x3130, 0x3164, 0x318F};
    for (int i = 0; i < GLYPH_SET_COUNT; i++)
    {
        uint32_t cp = g_glyph_codes[i];
        if (std::find(std::begin(empty), std::end(empty), cp) != std::end(empty))
            continue;
        int n = 0;
        for (int r = 0; r < 8; r++)
            n += g_glyph8x8[i][r] != 0;
        EXPECT_GT(n, 0) << std::hex << "U+" << cp;
        // Below U+3000 the 5 x 5 drawing is the one styles 0 and 1 show.
        int n5 = 0;
        for (int r = 0; r < 5; r++)
            n5 += g_glyph5x5[i][r] != 0;
        if (cp < 0x3000)
        {
            EXPECT_GT(n5, 0) << std::hex << "U+" << cp;
        }
    }
}

TEST(FontDrawGlyph, ClipsOnAllFourEdges)
{
    // A 20 x 12 canvas; 'W' in the 8 x 8 face fills columns 0..6, rows 0..6.
    const int w = 20, h = 12;
    auto draw = [&](int x, int y)
    {
        std::vector<uint8_t> c(w * h, 0);
        font_draw_glyph(c.data(), w, h, x, y, 'W', FONT_8X8, 7);
        return c;
    };
    auto inside = draw(4, 2);
    auto expect_shifted = [&](const std::vector<uint8_t>& c, int x, int y)
    {
        for (int yy = 0; yy < h; yy++)
            for (int xx = 0; xx < w; xx++)
            {
                int sx = xx - x + 4, sy = yy - y + 2;
                uint8_t want = 0;
                if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                    want = inside[sy * w + sx];
                ASSERT_EQ(c[yy * w + xx], want) << x << "," << y << " at " << xx << "," << yy;
            }
    };
    // Left: a glyph that starts left of the canvas draws nothing at all.
    auto left = draw(-1, 2);
    EXPECT_EQ(std::count(left.begin(), left.end(), 7), 0);
    // Right: cut at the edge; bottom: cut at the edge; top: upper rows dropped.
    expect_shifted(draw(w - 3, 2), w - 3, 2);
    expect_shifted(draw(4, h - 3), 4, h - 3);
    expect_shifted(draw(4, -3), 4, -3);
    // Null canvas and empty sizes are ignored.
    font_draw_glyph(nullptr, w, h, 0, 0, 'W', FONT_8X8, 7);
    std::vector<uint8_t> c(4, 0);
    font_draw_glyph(c.data(), 0, 1, 0, 0, 'W', FONT_8X8, 7);
    EXPECT_EQ(c[0], 0);
}

TEST(FontDrawGlyph, ChoosesTheFaceByTypeAndCodePoint)
{
    auto rows_of = [](uint32_t cp, int type)
    {
        std::vector<uint8_t> c(16 * 16, 0);
        font_draw_glyph(c.data(), 16, 16, 0, 0, cp, type, 1);
        std::vector<uint8_t> rows(12, 0);
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 8; x++)
                if (c[y * 16 + x])
                    rows[y] |= (uint8_t)(1 << x);
        return rows;
    };
    auto table = [](const uint8_t* g, int n)
    {
        std::vector<uint8_t> rows(12, 0);
        for (int i = 0; i < n; i++)
            rows[i] = g[i];
        return rows;
    };
    int e_acute = glyph_set_find(0xE9);
    int hangul = glyph_set_find(0xD55C);
    ASSERT_GE(e_acute, 0);
    ASSERT_GE(hangul, 0);
    EXPECT_EQ(rows_of(0xE9, FONT_5X5), table(g_glyph5x5[e_acute], 5));
    EXPECT_EQ(rows_of(0xE9, FONT_4X4), table(g_glyph5x5[e_acute], 5));
    EXPECT_EQ(rows_of(0xE9, FONT_8X8), table(g_glyph8x8[e_acute], 8));
    EXPECT_EQ(rows_of(0xE9, FONT_8X10), table(g_glyph8x8[e_acute], 8));
    EXPECT_EQ(rows_of(0xD55C, FONT_5X5), table(g_glyph8x8[hangul], 8));
    EXPECT_EQ(rows_of('A', FONT_8X10), table(g_font8x10['A'], 10));
    EXPECT_EQ(rows_of('A', 9), table(g_font4x4['A'], 4)) << "unknown types draw as 4 x 4";
    // Missing code points become '?' of the face.
    EXPECT_EQ(rows_of(0x20AC, FONT_5X5), table(g_font5x5['?'], 5));
    EXPECT_EQ(rows_of(0x1F600, FONT_8X8), table(g_font8x8['?'], 8));
}

TEST(FontDrawChar, UsesTheEngineCanvasAndUnsignedPositions)
{
    int saved_w = g_canvas_width, saved_h = g_canvas_height;
    g_canvas_width = 12;
    g_canvas_height = 6;
    std::vector<uint8_t> c(12 * 6, 0);
    font_draw_char8(c.data(), -1, 0, 'H', 3);
    font_draw_char8(c.data(), 0, -1, 'H', 3);
    EXPECT_EQ(std::count(c.begin(), c.end(), 3), 0);
    font_draw_char8(c.data(), 8, 0, 'H', 3); // cut at column 11 and row 5
    std::vector<uint8_t> ref(12 * 6, 0);
    font_draw_glyph(ref.data(), 12, 6, 8, 0, 'H', FONT_8X8, 3);
    EXPECT_EQ(c, ref);
    std::fill(c.begin(), c.end(), 0);
    std::fill(ref.begin(), ref.end(), 0);
    font_draw_char4(c.data(), 1, 1, 'K', 3);
    font_draw_char5(c.data(), 5, 1, 'K', 4);
    font_draw_char10(c.data(), 10, 1, 'K', 5);
    font_draw_glyph(ref.data(), 12, 6, 1, 1, 'K', FONT_4X4, 3);
    font_draw_glyph(ref.data(), 12, 6, 5, 1, 'K', FONT_5X5, 4);
    font_draw_glyph(ref.data(), 12, 6, 10, 1, 'K', FONT_8X10, 5);
    EXPECT_EQ(c, ref);
    // Codes outside the ASCII faces draw '?' rather than reading past them.
    std::fill(c.begin(), c.end(), 0);
    std::fill(ref.begin(), ref.end(), 0);
    font_draw_char5(c.data(), 0, 0, 200, 6);
    font_draw_char5(c.data(), 6, 0, -1, 6);
    font_draw_glyph(ref.data(), 12, 6, 0, 0, '?', FONT_5X5, 6);
    font_draw_glyph(ref.data(), 12, 6, 6, 0, '?', FONT_5X5, 6);
    EXPECT_EQ(c, ref);
    g_canvas_width = saved_w;
    g_canvas_height = saved_h;
}

TEST(DrawText, EveryStyleAdvancesAndBreaksLines)
{
    static const int adv[7] = {4, 5, 8, 10, 8, 10, 16};
    for (int style = 0; style < 7; style++)
    {
        Buf b;
        draw_text(b.px.data(), 20, 30, "MW\nM", style, 9);
        Buf r;
        int type = style <= 3 ? style : 0;
        font_draw_glyph(r.px.data(), W, H, 20, 30, 'M', type, 9);
        font_draw_glyph(r.px.data(), W, H, 20 + adv[style], 30, 'W', type, 9);
        font_draw_glyph(r.px.data(), W, H, 20, 30 + adv[style], 'M', type, 9);
        EXPECT_TRUE(b == r) << "style " << style;
        EXPECT_GT(b.ink(), 0);
    }
}

TEST(DrawText, WideCodePointsTakeTheirOwnSteps)
{
    // Kana from U+3000: 10 in styles 3 and 5, 16 in style 6, else 8; style 0
    // gives 5 to code points from 128 below U+3000.
    struct Case
    {
        int style;
        const char* text;
        int second_x;
    };
    const Case cases[] = {
        {0,
         "\xE3\x81\x82"
         "A",
         8},
        {1,
         "\xE3\x81\x82"
         "A",
         8},
        {2,
         "\xE3\x81\x82"
         "A",
         8},
        {3,
         "\xE3\x81\x82"
         "A",
         10},
        {4,
         "\xE3\x81\x82"
         "A",
         8},
        {5,
         "\xE3\x81\x82"
         "A",
         10},
        {6,
         "\xE3\x81\x82"
         "A",
         16},
        {0,
         "\xC3\xA9"
         "A",
         5},
        {1,
         "\xC3\xA9"
         "A",
         5},
        {2,
         "\xC3\xA9"
         "A",
         8},
        {4,
         "\xC3\xA9"
         "A",
         8},
        {6,
         "\xC3\xA9"
         "A",
         16},
    };
    for (const Case& c : cases)
    {
        Buf b;
        draw_text(b.px.data(), 0, 0, c.text, c.style, 9);
        Buf r;
        const char* s = c.text;
        uint32_t first = utf8_next_codepoint(&s);
        font_draw_glyph(r.px.data(), W, H, 0, 0, first, c.style, 9);
        font_draw_glyph(r.px.data(), W, H, c.second_x, 0, 'A', c.style, 9);
        EXPECT_TRUE(b == r) << "style " << c.style << " " << c.text;
    }
}

TEST(DrawText, RightEdgeEndsTheText)
{
    Buf b;
    draw_text(b.px.data(), 310, 10, "AB", 1, 9); // 315 fits, 320 > 319 does not
    Buf r;
    font_draw_glyph(r.px.data(), W, H, 310, 10, 'A', 1, 9);
    EXPECT_TRUE(b == r);
    // The text ends there: a later line feed does not bring it back.
    Buf b2;
    draw_text(b2.px.data(), 310, 10, "ABC\nD", 1, 9);
    EXPECT_TRUE(b2 == r);
    // A cell ending exactly at x 319 is not drawn either (general path).
    Buf b3;
    draw_text(b3.px.data(), 312, 10, "A", 0, 9); // 312 + 4 = 316 fits
    draw_text(b3.px.data(), 316, 20, "A", 0, 9); // 316 + 4 = 320 does not
    Buf r3;
    font_draw_glyph(r3.px.data(), W, H, 312, 10, 'A', 0, 9);
    EXPECT_TRUE(b3 == r3);
}

TEST(DrawText, LeftEdgeFastPathDrawsTheVisibleColumns)
{
    // Style 1 fully on the canvas: the first glyph shows its right columns.
    Buf b;
    draw_text(b.px.data(), -3, 10, "MA", 1, 9);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 2; x++)
        {
            bool on = (g_font5x5['M'][y] >> (x + 3)) & 1;
            EXPECT_EQ(b.at(x, 10 + y), on ? 9 : 0) << x << "," << y;
        }
    Buf r;
    font_draw_glyph(r.px.data(), W, H, -3, 10, 'M', 1, 9); // draws nothing
    font_draw_glyph(r.px.data(), W, H, 2, 10, 'A', 1, 9);
    for (int y = 10; y < 15; y++)
        for (int x = 2; x < 10; x++)
            EXPECT_EQ(b.at(x, y), r.at(x, y));
    // The general path (style 0) draws nothing of a glyph left of x 0.
    Buf g;
    draw_text(g.px.data(), -3, 10, "MA", 0, 9);
    Buf gr;
    font_draw_glyph(gr.px.data(), W, H, 1, 10, 'A', 0, 9);
    EXPECT_TRUE(g == gr);
}

TEST(DrawText, TopAndBottomEdges)
{
    // Partly above or below: the general path clips the glyph rows.
    Buf top;
    draw_text(top.px.data(), 10, -3, "AB", 2, 9);
    EXPECT_TRUE(top == reference_layout(10, -3, "AB", 2, 9));
    EXPECT_GT(top.ink(), 0);
    Buf bottom;
    draw_text(bottom.px.data(), 10, 236, "AB", 1, 9);
    EXPECT_TRUE(bottom == reference_layout(10, 236, "AB", 1, 9));
    EXPECT_GT(bottom.ink(), 0);
    // Wholly off: nothing.
    Buf off;
    draw_text(off.px.data(), 10, 240, "AB", 1, 9);
    draw_text(off.px.data(), 10, -5, "AB", 1, 9);
    draw_text(off.px.data(), 10, -8, "AB", 2, 9);
    EXPECT_EQ(off.ink(), 0);
    // A line feed in style 2 at y 225 ends the text (225 + 16 > 240); at
    // y 224 the second line still fits.
    Buf lf;
    draw_text(lf.px.data(), 10, 225, "A\nB", 2, 9);
    EXPECT_TRUE(lf == reference_layout(10, 225, "A", 2, 9));
    Buf lf2;
    draw_text(lf2.px.data(), 10, 224, "A\nB", 2, 9);
    EXPECT_TRUE(lf2 == reference_layout(10, 224, "A\nB", 2, 9));
    // Null and empty texts draw nothing.
    Buf none;
    draw_text(none.px.data(), 10, 10, "", 1, 9);
    draw_text(none.px.data(), 10, 10, nullptr, 1, 9);
    draw_text(nullptr, 10, 10, "A", 1, 9);
    EXPECT_EQ(none.ink(), 0);
}

TEST(DrawText, BothPathsLayTextOutAlike)
{
    // The fast path (whole line on the canvas) and the general path give the
    // same picture, including a switch to the general path at a UTF-8 byte
    // and a line feed after it returning to the start x.
    const char* texts[] = {
        "KORVELL 2-1 FC",
        "H\xC3\xA9LLO \xD0\x96 X\nNEXT LINE",
        "A\nB\nC",
        "\xED\x95\x9C\xEA\xB5\xAD A\xE3\x82\xA2",
        "SPACE  TWICE ~!@#$%^&*()",
    };
    for (int style = 1; style <= 2; style++)
        for (const char* t : texts)
        {
            Buf b;
            draw_text(b.px.data(), 12, 40, t, style, 9);
            EXPECT_TRUE(b == reference_layout(12, 40, t, style, 9)) << style << " " << t;
        }
    // Malformed bytes draw '?'.
    Buf q;
    draw_text(q.px.data(), 0, 0, "\xE2\x80", 1, 9);
    EXPECT_TRUE(q == reference_layout(0, 0, "?", 1, 9));
    Buf euro;
    draw_text(euro.px.data(), 0, 0, "\xE2\x82\xAC", 2, 9);
    EXPECT_TRUE(euro == reference_layout(0, 0, "?", 2, 9));
}
} // namespace
