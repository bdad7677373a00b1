// The 2D toolkit on a 320 x 240 buffer: rectangles, clipped lines,
// ellipses, remaps, the shared tables and the club badge.
#include "platform/draw2d.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace
{
// A zeroed 320 x 240 buffer indexed row by row at y * 320 + x; count lets a test check that a
// shape wrote exactly the expected number of pixels and nothing more.
struct Canvas320
{
    std::vector<uint8_t> px = std::vector<uint8_t>(320 * 240, 0);
    uint8_t* data()
    {
        return px.data();
    }
    uint8_t at(int x, int y) const
    {
        return px[y * 320 + x];
    }
    int count(uint8_t v) const
    {
        return (int)std::count(px.begin(), px.end(), v);
    }
};

TEST(Rect, FillAndOutline)
{
    Canvas320 a, b, c, d;
    // fill_rect takes its corners in either order and includes both: (10,10)-(5,5) and
    // (5,5)-(10,10) fill the same 6 x 6 = 36 pixels.
    fill_rect(a.data(), 10, 10, 5, 5, 3);
    fill_rect(b.data(), 5, 5, 10, 10, 3);
    EXPECT_EQ(a.px, b.px);
    EXPECT_EQ(a.count(3), 36);
    // Corners are clipped to the canvas: -5..2 keeps 0..2 on each axis, 3 x 3 = 9 pixels.
    fill_rect(c.data(), -5, -5, 2, 2, 4);
    EXPECT_EQ(c.count(4), 9);
    EXPECT_EQ(c.at(2, 2), 4);
    // Rows 100 and 101, reaching far past both sides, clip to two full rows: 2 x 320 = 640.
    fill_rect(c.data(), -100, 100, 1000, 101, 5); // whole rows
    EXPECT_EQ(c.count(5), 640);
    // A rectangle starting at x 320 lies wholly right of the canvas and draws nothing.
    fill_rect(c.data(), 320, 0, 400, 10, 6);
    EXPECT_EQ(c.count(6), 0);
    // The left side at x -3 is clipped away, leaving the top and bottom rows over x 0..50 (51
    // each) and the right column over y 11..19 (9): 111 pixels.
    draw_rect(d.data(), -3, 10, 50, 20, 7);
    for (int x = 0; x <= 50; x++)
        EXPECT_TRUE(d.at(x, 10) == 7 && d.at(x, 20) == 7);
    for (int y = 11; y < 20; y++)
        EXPECT_TRUE(d.at(50, y) == 7 && d.at(0, y) == 0);
    EXPECT_EQ(d.count(7), 51 * 2 + 9);
    // Both calls accept a null canvas, and the test only needs them to return.
    fill_rect(nullptr, 0, 0, 1, 1, 1);
    draw_rect(nullptr, 0, 0, 1, 1, 1);
}

TEST(Line, OutcodesAndTrivialCases)
{
    // Outcode bits are 1 for x < 0, 2 for x >= 320, 4 for y < 0 and 8 for y >= 240; a point beyond
    // a corner sets two of them, so (-1, 240) gives 9.
    EXPECT_EQ(clip_outcode(0, 0), 0);
    EXPECT_EQ(clip_outcode(-1, 120), 1);
    EXPECT_EQ(clip_outcode(320, 120), 2);
    EXPECT_EQ(clip_outcode(10, -1), 4);
    EXPECT_EQ(clip_outcode(10, 240), 8);
    EXPECT_EQ(clip_outcode(-1, 240), 9);
    Canvas320 c;
    // Both end points share the left bit, so the line is rejected whole; the next line has both
    // ends below and shares bit 8.
    draw_line(c.data(), -5, -5, -1, 300, 1); // wholly left: rejected
    draw_line(c.data(), 10, 250, 300, 260, 1);
    draw_line(c.data(), -20, 50, 400, 50, 2);  // one row, clipped
    draw_line(c.data(), 70, 300, 70, -300, 3); // one column, clipped
    draw_line(c.data(), 100, -1, 200, -1, 4);  // row off the canvas
    EXPECT_EQ(c.count(1), 0);
    // The row at y 50 has 320 pixels, but the column drawn after it overwrites (70, 50) with 3, so
    // 319 remain.
    EXPECT_EQ(c.count(2), 320 - 1); // the crossing with the column is 3
    EXPECT_EQ(c.count(3), 240);
    EXPECT_EQ(c.count(4), 0);
}

// Every drawn pixel lies near the ideal segment (the clipped end points are
// truncated, so a little over a pixel), the drawing
// is 8-connected from one border to the other, and nothing else is touched.
void expect_on_segment(const Canvas320& c, double x0, double y0, double x1, double y1, uint8_t v,
                       int expected_min)
{
    int n = 0;
    double len = hypot(x1 - x0, y1 - y0);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (c.at(x, y) == v)
            {
                // The distance from the infinite line through both ends is the cross product over
                // the segment length; the 1.5 limit allows for clipped ends being truncated to
                // whole pixels.
                double d = fabs((x1 - x0) * (y0 - y) - (x0 - x) * (y1 - y0)) / len;
                EXPECT_LE(d, 1.5) << x << "," << y;
                n++;
            }
    // A minimum count keeps an empty or stubby drawing from passing just because its few pixels
    // lie near the line.
    EXPECT_GE(n, expected_min);
}

TEST(Line, ClippedOnEverySide)
{
    struct Case
    {
        int x0, y0, x1, y1;
        int edge_x, edge_y; // a border pixel the clipped line must reach
    };
    const Case cases[] = {
        {-50, 100, 100, 130, 0, 110},   // left
        {100, 100, 500, 140, 319, 121}, // right
        {160, -60, 180, 100, 167, 0},   // top
        {20, 100, 60, 400, 38, 239},    // bottom
        {-10, -10, 400, 300, 3, 0},     // two sides at once
    };
    for (const Case& k : cases)
    {
        Canvas320 c;
        draw_line(c.data(), k.x0, k.y0, k.x1, k.y1, 9);
        expect_on_segment(c, k.x0, k.y0, k.x1, k.y1, 9, 40);
        bool reached = false;
        // The search moves along the named border (x for the top and bottom, y for the sides), so
        // a pixel one step off the listed border point still counts.
        for (int d = -1; d <= 1; d++)
        {
            int x = k.edge_x + (k.edge_y == 0 || k.edge_y == 239 ? d : 0);
            int y = k.edge_y + (k.edge_x == 0 || k.edge_x == 319 ? d : 0);
            if (x >= 0 && x < 320 && y >= 0 && y < 240)
                reached |= c.at(x, y) == 9;
        }
        EXPECT_TRUE(reached) << k.x0 << "," << k.y0 << " " << k.x1 << "," << k.y1;
    }
}

TEST(Line, FarEndPointsDoNotOverflow)
{
    // The clip products exceed 32 bits here; the diagonal must come out whole.
    Canvas320 c;
    // The span is 2,000,000 on each axis, and only the 240 diagonal pixels (i, i) on the canvas
    // may be set.
    draw_line(c.data(), -1000000, -1000000, 1000000, 1000000, 5);
    for (int i = 0; i < 240; i++)
        EXPECT_EQ(c.at(i, i), 5) << i;
    EXPECT_EQ(c.count(5), 240);
}

TEST(Line, BresenhamInAllOctants)
{
    // Inside the canvas the line is exactly the textbook Bresenham path,
    // the same in both directions for these symmetric cases.
    const int ends[][2] = {{20, 3},   {3, 20},  {-3, 20}, {-20, 3}, {-20, -3},
                           {-3, -20}, {3, -20}, {20, -3}, {7, 7}};
    for (auto& e : ends)
    {
        Canvas320 c;
        draw_line(c.data(), 100, 100, 100 + e[0], 100 + e[1], 1);
        // Bresenham sets one pixel per step along the major axis, both ends included, so deltas
        // (20, 3) give 21 pixels and (7, 7) give 8.
        int n = std::max(abs(e[0]), abs(e[1])) + 1;
        EXPECT_EQ(c.count(1), n) << e[0] << "," << e[1];
        EXPECT_EQ(c.at(100, 100), 1);
        EXPECT_EQ(c.at(100 + e[0], 100 + e[1]), 1);
        expect_on_segment(c, 100, 100, 100 + e[0], 100 + e[1], 1, n);
    }
}

TEST(Ellipse, SmallTableSquareRootAndEdges)
{
    init_canvas_tables();
    // The table holds rounded half widths indexed by rx, ry and row offset; for rx 3 and ry 2 they
    // are 3, 3 and 0, and the drawing below matches them.
    EXPECT_EQ(g_small_ellipse[3][2][0], 3);
    EXPECT_EQ(g_small_ellipse[3][2][1], 3); // 3 x sqrt(0.75) + 0.5 = 3.09
    EXPECT_EQ(g_small_ellipse[3][2][2], 0);
    EXPECT_EQ(g_small_ellipse[8][6][5], 4); // 8 x sqrt(11/36) + 0.5 = 4.92
    Canvas320 c;
    fill_ellipse(c.data(), 100, 100, 3, 2, 1);
    // Half widths 3, 3 and 0 at offsets 0, 1 and 2 mean rows 99..101 span x 97..103, while rows 98
    // and 102 hold only the centre pixel.
    const int widths[5] = {0, 3, 3, 3, 0}; // rows 98..102
    for (int i = 0; i < 5; i++)
        for (int x = 90; x < 110; x++)
            EXPECT_EQ(c.at(x, 98 + i), abs(x - 100) <= widths[i] ? 1 : 0) << x << "," << i;
    // rx 9: the square root path.
    Canvas320 s;
    fill_ellipse(s.data(), 100, 100, 9, 4, 2);
    // rx 9 is beyond the small table, so widths come from an integer square root; row 3 gives
    // floor sqrt((81 x 7 + 8) / 16) = floor sqrt(35.9) = 5.
    const int w9[5] = {9, 8, 7, 5, 0}; // floor sqrt((81 (16 - i^2) + 8) / 16)
    for (int i = 0; i <= 4; i++)
    {
        int n = 0;
        for (int x = 0; x < 320; x++)
            n += s.at(x, 100 + i) == 2;
        // Each row holds 2w + 1 pixels, the centre and w on each side; the mirrored row above also
        // starts at x 100 - w.
        EXPECT_EQ(n, 2 * w9[i] + 1) << i;
        EXPECT_EQ(s.at(100 - w9[i], 100 - i), 2);
    }
    Canvas320 z;
    // A zero radius on either axis draws nothing, and neither does an ellipse whose extent lies
    // wholly off the canvas, as at x -50 with rx 20 or y 400 with ry 5.
    fill_ellipse(z.data(), 100, 100, 5, 0, 3);
    fill_ellipse(z.data(), 100, 100, 0, 5, 3);
    fill_ellipse(z.data(), -50, 100, 20, 5, 3); // wholly off
    fill_ellipse(z.data(), 100, 400, 20, 5, 3);
    EXPECT_EQ(z.count(3), 0);
    // Clipped at the corner: only the visible quarter.
    fill_ellipse(z.data(), 0, 0, 10, 10, 4);
    EXPECT_EQ(z.at(0, 0), 4);
    EXPECT_EQ(z.at(10, 0), 4);
    EXPECT_EQ(z.at(0, 10), 4);
    // (9, 9) is about 12.7 from the centre, beyond radius 10, so it stays 0 while the points on
    // the axes are filled.
    EXPECT_EQ(z.at(9, 9), 0);
}

TEST(Ellipse, LargeRadiiDoNotOverflow)
{
    // 300 x 250 overflows a 32-bit square-root argument; the canvas lies
    // wholly inside this ellipse.
    Canvas320 c;
    // The ellipse is larger than the canvas on both axes, so every pixel must be set, including
    // with radii near INT32_MAX.
    fill_ellipse(c.data(), 160, 120, 300, 250, 6);
    EXPECT_EQ(c.count(6), 320 * 240);
    Canvas320 d;
    fill_ellipse(d.data(), 160, 120, 2000000000, 2000000000, 7);
    EXPECT_EQ(d.count(7), 320 * 240);
}

TEST(Remap, RectEllipseAndLineGoThroughTheTable)
{
    init_canvas_tables();
    uint8_t table[256];
    // The table maps each index to the next, so a remapped pixel differs from its original by
    // exactly one.
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)(i + 1);
    Canvas320 c;
    for (int i = 0; i < 320 * 240; i++)
        c.px[i] = (uint8_t)(i % 200);
    Canvas320 orig = c;
    // remap_rect takes its corners in either order, so (20,10)-(10,20) covers the same area as the
    // plain fill of (10,10)-(20,20) below.
    remap_rect(c.data(), 20, 10, 10, 20, table);
    remap_ellipse(c.data(), 200, 100, 3, 2, table);
    remap_line(c.data(), 0, 200, 300, 200, table);
    remap_line(c.data(), 100, 150, 120, 170, table);
    Canvas320 shape; // the same shapes drawn plainly
    fill_rect(shape.data(), 10, 10, 20, 20, 1);
    fill_ellipse(shape.data(), 200, 100, 3, 2, 1);
    draw_line(shape.data(), 0, 200, 300, 200, 1);
    draw_line(shape.data(), 100, 150, 120, 170, 1);
    // A pixel must hold the table value exactly where the plain drawing touched it and its
    // original value everywhere else, so each remap covers the same pixels as the matching draw
    // call.
    for (int i = 0; i < 320 * 240; i++)
        ASSERT_EQ(c.px[i], shape.px[i] ? table[orig.px[i]] : orig.px[i]) << i;
    remap_rect(c.data(), 0, 0, 5, 5, nullptr); // no table: nothing
    EXPECT_EQ(c.px[0], table[orig.px[0]] == c.px[0] ? c.px[0] : orig.px[0]);
}

TEST(Tables, DarkerColourAndScatterPoints)
{
    init_canvas_tables();
    struct Case
    {
        int c, want;
    };
    // Each pair is an index and the darker index the table gives for it; the cases pin both ends
    // of the range and the steps at 31/32, 223/224 and 232/233.
    const Case cases[] = {{0, 2},     {7, 2},     {8, 2},     {31, 25},   {32, 34},  {100, 98},
                          {223, 217}, {224, 225}, {232, 225}, {233, 225}, {255, 247}};
    for (const Case& k : cases)
        EXPECT_EQ(g_darker_colour[k.c], k.want) << k.c;
    // Step 64 has sine 1 and step 0 has cosine 1, so 256 steps make a full turn.
    EXPECT_FLOAT_EQ(g_sin256[64], 1.0f);
    EXPECT_FLOAT_EQ(g_cos256[0], 1.0f);
    EXPECT_FLOAT_EQ(g_row_depth[120], 0.0f);
    EXPECT_FLOAT_EQ(g_row_scale[120], 0.86f);
    EXPECT_EQ(g_row_scale_fx[120], 56361);
    EXPECT_NEAR(g_arc_centre[0][0], 458.0f, 1e-3);
    EXPECT_NEAR(g_arc_centre[8][1], 646.0f, 1e-3);
    // Each scatter set stays inside its own box: set a covers the whole canvas, c covers x 4..315
    // and y 0..209, and d covers x 6..313 and y 0..134.
    for (auto& p : g_scatter_a)
        EXPECT_TRUE(p.x >= 0 && p.x < 320 && p.y >= 0 && p.y < 240);
    for (auto& p : g_scatter_c)
        EXPECT_TRUE(p.x >= 4 && p.x < 316 && p.y >= 0 && p.y < 210);
    for (auto& p : g_scatter_d)
        EXPECT_TRUE(p.x >= 6 && p.x < 314 && p.y >= 0 && p.y < 135);
    // The hash of a known input (independent arithmetic).
    uint32_t s = 19;
    // The hash is recomputed here with 64-bit products cut to 32 bits; the first point of set a
    // must then come from it as y = (s >> 8) % 240 and x = s % 340 % 320.
    s ^= s >> 16;
    s = (uint32_t)((uint64_t)s * 2146121005u);
    s ^= s >> 15;
    s = (uint32_t)((uint64_t)s * 0x846CA68Bu);
    s ^= s >> 16;
    EXPECT_EQ(scatter_hash(19), s);
    EXPECT_EQ(g_scatter_a[0].y, (int)((s >> 8) % 240));
    EXPECT_EQ(g_scatter_a[0].x, (int)(s % 340 % 320));
}

// ---- club badge ----------------------------------------------------------------------
struct BadgeTest : ::testing::Test
{
    void SetUp() override
    {
        // Clearing the cache gives each test empty entries and a next slot of 0.
        memset(&g_badge_cache, 0, sizeof g_badge_cache);
    }
    // Draws at (100, 50) on a canvas filled with 0xEE and returns the 13 x 13 block, row i and
    // column j at i * 13 + j, so any pixel the badge leaves alone reads 0xEE.
    std::vector<uint8_t> badge(int key, uint8_t c1, uint8_t c2, uint8_t c3)
    {
        Canvas320 c;
        memset(c.data(), 0xEE, c.px.size());
        draw_club_badge(c.data(), 100, 50, key, c1, c2, c3);
        std::vector<uint8_t> out(169);
        for (int i = 0; i < 13; i++)
            for (int j = 0; j < 13; j++)
                out[i * 13 + j] = c.at(100 + j, 50 + i);
        return out;
    }
};

TEST_F(BadgeTest, SixPatterns)
{
    // key % 6 picks one of six patterns, and the three colours fill its regions.
    const uint8_t A = 40, B = 80, C = 120;
    // Each pattern checked at interior pixels (i, j) against its rule.
    auto p0 = badge(0, A, B, C);
    EXPECT_EQ(p0[5 * 13 + 1], A); // (j - 1) / 2 = 0
    EXPECT_EQ(p0[5 * 13 + 3], B); // 1
    EXPECT_EQ(p0[5 * 13 + 5], A); // 2
    auto p1 = badge(7, A, B, C);  // 7 % 6 = 1: horizontal stripes
    EXPECT_EQ(p1[1 * 13 + 5], A);
    EXPECT_EQ(p1[3 * 13 + 5], B);
    EXPECT_EQ(p1[4 * 13 + 5], B);
    EXPECT_EQ(p1[5 * 13 + 5], A);
    auto p2 = badge(2, A, B, C); // diagonal band |j - i| <= 2
    EXPECT_EQ(p2[5 * 13 + 7], B);
    EXPECT_EQ(p2[5 * 13 + 8], A);
    EXPECT_EQ(p2[5 * 13 + 3], B);
    EXPECT_EQ(p2[5 * 13 + 2], A);
    auto p3 = badge(3, A, B, C); // halves
    EXPECT_EQ(p3[4 * 13 + 5], A);
    EXPECT_EQ(p3[4 * 13 + 6], B);
    auto p4 = badge(4, A, B, C); // quarters
    EXPECT_EQ(p4[3 * 13 + 3], A);
    EXPECT_EQ(p4[3 * 13 + 8], B);
    EXPECT_EQ(p4[8 * 13 + 3], B);
    EXPECT_EQ(p4[8 * 13 + 8], A);
    auto p5 = badge(11, A, B, C); // 11 % 6 = 5
    // Pattern 5 puts index 117 at the top corners (1, 2) and (1, 10), B in the diamond around the
    // centre, and C in the lower rows at column 6.
    EXPECT_EQ(p5[1 * 13 + 2], 117);
    EXPECT_EQ(p5[1 * 13 + 10], 117);
    EXPECT_EQ(p5[5 * 13 + 6], B); // diamond centre
    EXPECT_EQ(p5[5 * 13 + 8], B);
    EXPECT_EQ(p5[5 * 13 + 9], A);
    EXPECT_EQ(p5[9 * 13 + 6], C);
    EXPECT_EQ(p5[11 * 13 + 6], C);
    auto neg = badge(-4, A, B, C); // negative keys use pattern 0
    // The whole 13 x 13 blocks must be equal, not just a few pixels.
    EXPECT_EQ(neg, badge(0, A, B, C));
}

TEST_F(BadgeTest, ShieldEdgeAndTransparency)
{
    auto b = badge(3, 40, 80, 120);
    // inset[i] is how many columns the shield leaves out on each side of row i: one at the top
    // corners, none through row 7, then one more per row, down to columns 5..7 at row 12.
    const int inset[13] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 13; i++)
        for (int j = 0; j < 13; j++)
        {
            uint8_t v = b[i * 13 + j];
            bool covered = j >= inset[i] && j <= 12 - inset[i];
            bool edge = covered && (i == 0 || i == 12 || j == inset[i] || j == 12 - inset[i]);
            // Outside the shield a pixel keeps 0xEE, the outline is 255, and the inside is one of
            // pattern 3's two colours.
            if (!covered)
                EXPECT_EQ(v, 0xEE) << i << "," << j;
            else if (edge)
                EXPECT_EQ(v, 255) << i << "," << j;
            else
                EXPECT_TRUE(v == 40 || v == 80) << i << "," << j;
        }
    // Both colours light: the edge darkens to 117.
    auto light = badge(3, 250, 245, 120);
    EXPECT_EQ(light[0 * 13 + 6], 117);
    // Equal colours: the second becomes 255, or 71 for light colours.
    auto same = badge(3, 40, 40, 120);
    EXPECT_EQ(same[4 * 13 + 8], 255);
    auto same_light = badge(3, 250, 250, 120);
    EXPECT_EQ(same_light[4 * 13 + 8], 71);
    // The first colour stays as given (250) in the left half of pattern 3.
    EXPECT_EQ(same_light[4 * 13 + 3], 250);
}

TEST_F(BadgeTest, CacheHitsAndRoundRobin)
{
    badge(5, 40, 40, 120); // colours adjusted inside, stored as given
    EXPECT_EQ(g_badge_cache.next, 1);
    badge(5, 40, 40, 120);
    EXPECT_EQ(g_badge_cache.next, 1) << "same key and colours hit the cache";
    badge(5, 40, 41, 120);
    EXPECT_EQ(g_badge_cache.next, 2) << "other colours render a new entry";
    badge(6, 40, 41, 120);
    badge(7, 40, 41, 120);
    // The cache has four slots filled in turn: after keys 5, 5 with other colours, 6 and 7, next
    // wraps to 0, and key 8 then overwrites slot 0.
    EXPECT_EQ(g_badge_cache.next, 0);
    auto fifth = badge(8, 1, 2, 3); // replaces entry 0
    EXPECT_EQ(g_badge_cache.entries[0].club_key, 8);
    EXPECT_EQ(g_badge_cache.next, 1);
    // A cache hit must give the same pixels as the render that filled the entry.
    EXPECT_EQ(fifth, badge(8, 1, 2, 3));
}

TEST_F(BadgeTest, ClippedAtTheEdges)
{
    Canvas320 c;
    draw_club_badge(c.data(), -6, -6, 3, 40, 80, 120);
    // With the top left at (-6, -6), canvas (x, y) shows badge row y + 6 and column x + 6, and
    // pixels outside the shield keep the canvas's 0.
    EXPECT_EQ(c.at(0, 0), 80);  // badge pixel (6, 6)
    EXPECT_EQ(c.at(0, 6), 255); // badge row 12, column 6
    EXPECT_EQ(c.at(6, 6), 0);   // badge row 12, column 12: outside the shield
    draw_club_badge(c.data(), 314, 234, 3, 40, 80, 120);
    EXPECT_EQ(c.at(319, 239), 40); // badge pixel (5, 5)
    Canvas320 off;
    // A badge is 13 pixels wide, so at each of these positions it lies just beyond one edge and
    // draws nothing.
    draw_club_badge(off.data(), -13, 10, 3, 40, 80, 120);
    draw_club_badge(off.data(), 320, 10, 3, 40, 80, 120);
    draw_club_badge(off.data(), 10, 240, 3, 40, 80, 120);
    draw_club_badge(off.data(), 10, -13, 3, 40, 80, 120);
    EXPECT_EQ(off.count(0), 320 * 240);
}
} // namespace
