// The range helpers: where a value lands, and what becomes of a NaN, which
// differs between the general clamp and the 0..1 one.
#include "platform/clamp.h"

#include <gtest/gtest.h>
#include <math.h>

TEST(Clamp, FloatsLandInsideTheRange)
{
    // Each row is a value, its bounds and the expected result; the last row puts the value exactly
    // on the low bound, which must come back unchanged.
    struct Case
    {
        float v, lo, hi, want;
    } cases[] = {
        {-3.0f, -1.0f, 1.0f, -1.0f},
        {0.25f, -1.0f, 1.0f, 0.25f},
        {7.5f, -1.0f, 1.0f, 1.0f},
        {0.35f, 0.35f, 1.0f, 0.35f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clamp_f32(c.v, c.lo, c.hi), c.want) << c.v;
    // A NaN passes through clamp_f32 as NaN, while clamp01_f32 in the next test turns it into 0.
    EXPECT_TRUE(isnan(clamp_f32(NAN, -1.0f, 1.0f)));
}

TEST(Clamp, UnitRangeTurnsANanIntoZero)
{
    struct Case
    {
        float v, want;
    } cases[] = {
        {-0.5f, 0.0f}, {0.0f, 0.0f}, {0.4f, 0.4f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {NAN, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clamp01_f32(c.v), c.want) << c.v;
}

TEST(Clamp, IntegersLandInsideTheRange)
{
    struct Case
    {
        int32_t v, lo, hi, want;
    } cases[] = {
        {-4, 0, 8, 0},
        {5, 0, 8, 5},
        {12, 0, 8, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clamp_i32(c.v, c.lo, c.hi), c.want) << c.v;
}

TEST(Clamp, MinAndMaxGiveTheSecondArgumentForANan)
{
    // Without a NaN, swapping the two arguments does not change the result.
    EXPECT_EQ(min_f32(0.78f, 0.2f), 0.2f);
    EXPECT_EQ(min_f32(0.2f, 0.78f), 0.2f);
    EXPECT_EQ(max_f32(0.78f, 0.2f), 0.78f);
    EXPECT_EQ(max_f32(0.2f, 0.78f), 0.78f);
    // With a NaN the order matters: a NaN first yields the other argument, a NaN second yields
    // NaN, so only a NaN in the first place is filtered out.
    EXPECT_EQ(min_f32(NAN, 0.7f), 0.7f);
    EXPECT_EQ(max_f32(NAN, 0.2f), 0.2f);
    EXPECT_TRUE(isnan(min_f32(0.7f, NAN)));
    EXPECT_TRUE(isnan(max_f32(0.2f, NAN)));
}
