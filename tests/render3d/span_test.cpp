// Span drawers: the drawer table and its aliases, and what each feature does
// to the pixels and the depth line of a short run over a 4 x 4 texture.
#include <gtest/gtest.h>

#include <set>
#include <string.h>
#include <vector>

#include "platform/palette.h"
#include "render3d/span.h"

namespace
{

const uint32_t FAR = 0xFFFFFFFFu;

// Texel k holds 10 (k + 1): row 0 reads 10, 20, 30, 40.
// One-light shade: level L of colour t is 4 L + t. Two-light shade: row r
// (r = 32 F + L) of colour t is 3 r + t. Blend: source s over screen d is
// s + 2 d. Haze level l of t is 7 l + t; whiten row r of c is c + 5 r.
struct SpanFixture : ::testing::Test
{
    uint8_t texels[16];
    std::vector<uint8_t> shade1, shade2, blend;
    SpanContext ctx;
    uint8_t dest[8];
    uint32_t depth[8];
    int32_t offsets[8] = {};

    void SetUp() override
    {
        for (int k = 0; k < 16; k++)
            texels[k] = (uint8_t)(10 * (k + 1));
        shade1.resize(32 * 256);
        shade2.resize(32 * 32 * 256);
        blend.resize(256 * 256);
        for (int r = 0; r < 32; r++)
            for (int t = 0; t < 256; t++)
                shade1[r * 256 + t] = (uint8_t)(4 * r + t);
        for (int r = 0; r < 1024; r++)
            for (int t = 0; t < 256; t++)
                shade2[r * 256 + t] = (uint8_t)(3 * r + t);
        for (int s = 0; s < 256; s++)
            for (int d = 0; d < 256; d++)
                blend[s * 256 + d] = (uint8_t)(s + 2 * d);
        for (int l = 0; l < 32; l++)
            for (int t = 0; t < 256; t++)
            {
                g_colour_tables.haze[l][t] = (uint8_t)(7 * l + t);
                g_colour_tables.whiten[l][t] = (uint8_t)(t + 5 * l);
            }
        memset(&ctx, 0, sizeof(ctx));
        ctx.texels = texels;
        ctx.size_mask = 3;
        ctx.row_shift = 2;
        ctx.shade_table = shade1.data();
        memset(dest, 0xEE, sizeof(dest));
        for (uint32_t& d : depth)
            d = 0;
    }
};

const int32_t ONE = 1 << 16;

TEST(SpanTable, NinetySixDrawersWithUnlitAliases)
{
    span_init_table();
    std::set<SpanDrawFn> distinct(span_table, span_table + SPAN_TABLE_SIZE);
    EXPECT_EQ(distinct.size(), 96u);
    EXPECT_EQ(distinct.count(nullptr), 0u);
    for (int s = 0; s < SPAN_TABLE_SIZE; s++)
        EXPECT_EQ(span_table[s | SPAN_UNLIT], span_table[(s | SPAN_UNLIT) & ~SPAN_LIGHT2]) << s;
    EXPECT_EQ(span_table[0], &span_draw_plain);
    EXPECT_EQ(span_table[1 + 2 + 4 + 8 + 16 + 64], &span_draw_z_ckey_fog_light2_mask_tap2);
    EXPECT_EQ(span_table[8 + 32], &span_draw_unlit);
    EXPECT_EQ(span_table[127], &span_draw_z_ckey_fog_mask_unlit_tap2);
    EXPECT_EQ(span_table[4 + 16 + 64], &span_draw_fog_mask_tap2);
}

TEST_F(SpanFixture, EmptyRunsDrawNothing)
{
    for (int32_t count : {0, -3})
    {
        span_draw_z_ckey_fog_light2_mask_tap2(dest, depth, count, 0, 0, ONE, 0, 10, 0, 0, 0, &ctx,
                                              offsets, nullptr, nullptr);
        span_draw_unlit(dest, depth, count, 0, 0, ONE, 0, 10, 0, 0, 0, &ctx, nullptr, nullptr, nullptr);
    }
    for (uint8_t d : dest)
        EXPECT_EQ(d, 0xEE);
    for (uint32_t d : depth)
        EXPECT_EQ(d, 0u);
}

TEST_F(SpanFixture, DepthTestIsStrictAndWritesTheDepth)
{
    const uint32_t line[4] = {5, 10, FAR, 9};
    memcpy(depth, line, sizeof(line));
    span_draw_z_unlit(dest, depth, 4, 0, 0, ONE, 0, 10, 0, 0, 0, &ctx, nullptr, nullptr, nullptr);
    const uint8_t want[4] = {10, 0xEE, 0xEE, 40};
    const uint32_t want_depth[4] = {10, 10, FAR, 10};
    EXPECT_EQ(0, memcmp(dest, want, 4));
    EXPECT_EQ(0, memcmp(depth, want_depth, sizeof(want_depth)));
}

TEST_F(SpanFixture, KeyedTexelLeavesPixelAndDepthWhileRunAdvances)
{
    ctx.key_index = 20;
    span_draw_z_ckey_unlit(dest, depth, 4, 0, 0, ONE, 0, 100, 1, 0, 0, &ctx, nullptr, nullptr, nullptr);
    const uint8_t want[4] = {10, 0xEE, 30, 40};
    const uint32_t want_depth[4] = {100, 0, 102, 103};
    EXPECT_EQ(0, memcmp(dest, want, 4));
    EXPECT_EQ(0, memcmp(depth, want_depth, sizeof(want_depth)));
}

TEST_F(SpanFixture, MaskByteAtThresholdIsSkipped)
{
    const uint8_t mask[4] = {0, 5, 6, 255};
    ctx.mask_threshold = 6;
    span_draw_mask_unlit(dest, nullptr, 4, 0, 0, ONE, 0, 0, 0, 0, 0, &ctx, nullptr, mask, nullptr);
    const uint8_t want[4] = {10, 20, 0xEE, 0xEE};
    EXPECT_EQ(0, memcmp(dest, want, 4));

    ctx.mask_threshold = 256;
    span_draw_mask_unlit(dest, nullptr, 4, 0, 0, ONE, 0, 0, 0, 0, 0, &ctx, nullptr, mask, nullptr);
    const uint8_t all[4] = {10, 20, 30, 40};
    EXPECT_EQ(0, memcmp(dest, all, 4));
}

TEST_F(SpanFixture, FlatNormalLeavesLightToLevelAndOffsets)
{
    uint8_t normals[16 * 3];
    for (int k = 0; k < 16; k++)
    {
        normals[3 * k] = 128;
        normals[3 * k + 1] = 128;
        normals[3 * k + 2] = 255;
    }
    ctx.normal_map = normals;
    ctx.light_dir[0] = 30000;
    ctx.light_dir[1] = -30000;
    ctx.light_dir[2] = 30000;
    ctx.light_step = ONE;
    const int32_t offs[4] = {0, ONE, -20 * ONE, 40 * ONE};
    // levels 5, 7, clamped 0, clamped 31
    span_draw_plain(dest, nullptr, 4, 0, 0, ONE, 0, 0, 0, 5 * ONE, 0, &ctx, offs, nullptr, nullptr);
    const uint8_t want[4] = {30, 48, 30, 164};
    EXPECT_EQ(0, memcmp(dest, want, 4));

    // A normal tilted away from the light's z weight: nz = -128, weight 256
    // lifts the level by one.
    normals[2] = 127;
    ctx.light_dir[0] = ctx.light_dir[1] = 0;
    ctx.light_dir[2] = 256;
    span_draw_plain(dest, nullptr, 1, 0, 0, ONE, 0, 0, 0, 5 * ONE, 0, &ctx, offs, nullptr, nullptr);
    EXPECT_EQ(dest[0], 34);
}

TEST(SpanFogClamp, LowByteReadAsSignedAndClamped)
{
    const struct
    {
        int k, level;
    } cases[] = {{0, 0}, {17, 17}, {31, 31}, {32, 31}, {127, 31}, {128, 0}, {200, 0}, {255, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(span_fog_clamp[c.k], c.level) << c.k;
}

TEST_F(SpanFixture, FogCoordinateFromStartStepAndOffsets)
{
    ctx.fog_density = ONE;
    ctx.fog_start = 9 * ONE;
    const int32_t fog[4] = {0, 26 * ONE, 198 * ONE, 256 * ONE};
    // z0 = 4 units, step -1 unit: coordinates 5, 32, 205, 264 -> levels 5, 31, 0, 8
    span_draw_fog_unlit(dest, nullptr, 4, 0, 0, ONE, 0, 4 * ONE, -ONE, 0, 0, &ctx, nullptr, nullptr, fog);
    const uint8_t want[4] = {45, 237, 30, 96};
    EXPECT_EQ(0, memcmp(dest, want, 4));
}

TEST_F(SpanFixture, SecondLightWhitensBlendedColourAboveSixteen)
{
    ctx.shade_table = shade2.data();
    const struct
    {
        int32_t light2;
        bool blended;
        uint8_t want;
    } cases[] = {
        {20 * ONE, true, 191}, // shade row 643: 147, blend over 2: 151, whiten row 8: 191
        {16 * ONE, true, 23},  // shade row 515: 19, blend: 23, no whitening
        {20 * ONE, false, 147},
    };
    for (const auto& c : cases)
    {
        dest[0] = 2;
        ctx.blend_table = c.blended ? blend.data() : nullptr;
        span_draw_light2(dest, nullptr, 1, 0, 0, ONE, 0, 0, 0, 3 * ONE, c.light2, &ctx, offsets,
                         nullptr, nullptr);
        EXPECT_EQ(dest[0], c.want) << c.light2 << " " << c.blended;
    }
}

TEST_F(SpanFixture, GlossScalesTheSecondLight)
{
    uint8_t gloss[16];
    memset(gloss, 128, sizeof(gloss)); // 16 of 31: level 20 becomes 10
    ctx.gloss_map = gloss;
    ctx.shade_table = shade2.data();
    span_draw_light2(dest, nullptr, 1, 0, 0, ONE, 0, 0, 0, 3 * ONE, 20 * ONE, &ctx, offsets, nullptr,
                     nullptr);
    EXPECT_EQ(dest[0], 211); // row 323
}

TEST_F(SpanFixture, SidewaysBlendStaysInsideTheRun)
{
    uint8_t normals[16 * 3];
    for (int k = 0; k < 16; k++)
    {
        normals[3 * k] = 0; // nx = -128: four pixels to the left
        normals[3 * k + 1] = 128;
        normals[3 * k + 2] = 255;
    }
    ctx.normal_map = normals;
    ctx.blend_table = blend.data();
    const uint8_t screen[5] = {1, 2, 3, 4, 5};
    memcpy(dest, screen, 5);
    span_draw_plain(dest, nullptr, 5, 0, 0, ONE, 0, 0, 0, 0, 0, &ctx, offsets, nullptr, nullptr);
    // The first four would read left of the run and read their own pixel;
    // the fifth reads pixel 0, already drawn.
    const uint8_t want[5] = {12, 24, 36, 48, 34};
    EXPECT_EQ(0, memcmp(dest, want, 5));
}

TEST_F(SpanFixture, UnlitNormalAverageFlagTurnsBlendOff)
{
    ctx.blend_table = blend.data();
    dest[0] = 2;
    span_draw_z_unlit(dest, depth, 1, 0, 0, ONE, 0, 7, 0, 0, 0, &ctx, nullptr, nullptr, nullptr);
    EXPECT_EQ(dest[0], 14);
    EXPECT_EQ(depth[0], 0u);

    ctx.normal_avg = 1;
    dest[0] = 2;
    span_draw_z_unlit(dest, depth, 1, 0, 0, ONE, 0, 7, 0, 0, 0, &ctx, nullptr, nullptr, nullptr);
    EXPECT_EQ(dest[0], 10);
    EXPECT_EQ(depth[0], 0u);

    ctx.depth_write = 1;
    span_draw_z_unlit(dest, depth, 1, 0, 0, ONE, 0, 7, 0, 0, 0, &ctx, nullptr, nullptr, nullptr);
    EXPECT_EQ(depth[0], 7u);
}

TEST_F(SpanFixture, TwoTapsAndParallaxMoveTheSample)
{
    // Taps at 0.75 and 1.25: colours 10 and 20 average to 15.
    span_draw_unlit_tap2(dest, nullptr, 1, ONE, 0, ONE, 0, 0, 0, 0, 0, &ctx, nullptr, nullptr, nullptr);
    EXPECT_EQ(dest[0], 15);

    uint8_t heights[16];
    memset(heights, 128, sizeof(heights));
    heights[0] = 130; // two units of height at texel 0 shift u by two texels
    ctx.height_map = heights;
    ctx.parallax_u = ONE;
    span_draw_unlit(dest, nullptr, 2, 0, 0, ONE, 0, 0, 0, 0, 0, &ctx, nullptr, nullptr, nullptr);
    EXPECT_EQ(dest[0], 30);
    EXPECT_EQ(dest[1], 20);
}

} // namespace
