// The quick result: the worked examples, then its ranges over many seeds.

#include <gtest/gtest.h>
#include <string.h>

#include "world/quick_result.h"

static Club rated(int ovr)
{
    Club c;
    memset(&c, 0, sizeof(c));
    c.ovr = (uint8_t)ovr;
    return c;
}

TEST(QuickResult, PossessionFromTheRatingGap)
{
    struct Case
    {
        int home, away; // -1: absent club
        int possession;
    } cases[] = {
        {-1, -1, 52},               // both count as 75: c = 3
        {94, 22, 74},               // 113.75 cut
        {22, 94, 26},               // -8.65 raised
        {75, 75, 52}, {60, 80, 35}, // c = -17: 35.55 truncated
        {80, 60, 69},               // c = 23: 69.55 truncated
    };
    for (const Case& k : cases)
    {
        Club h = rated(k.home), a = rated(k.away);
        QuickResult r;
        int got = quick_result(k.home < 0 ? nullptr : &h, k.away < 0 ? nullptr : &a, 7, &r);
        EXPECT_EQ(got, k.possession) << k.home << " v " << k.away;
        EXPECT_EQ(r.home_possession, k.possession);
    }
}

// Past the limits of the chances only the possession limit and the draws
// remain, so a wider gap plays out the same.
TEST(QuickResult, ChancesAreHeldAtTheirLimits)
{
    struct Case
    {
        int home, away, home2, away2;
    } cases[] = {
        {94, 22, 120, 0}, // ph 0.68 cut to 0.52, pa -0.345 raised to 0.01
        {22, 94, 0, 120}, // ph -0.3568 raised to 0.015, pa 0.5478 cut to 0.48
        {75, 75, -1, -1}, // absent clubs count 75
    };
    for (const Case& k : cases)
    {
        Club h = rated(k.home), a = rated(k.away);
        Club h2 = rated(k.home2), a2 = rated(k.away2);
        for (uint32_t seed = 0; seed < 300; seed++)
        {
            QuickResult r1, r2;
            quick_result(&h, &a, seed * 77u, &r1);
            quick_result(k.home2 < 0 ? nullptr : &h2, k.away2 < 0 ? nullptr : &a2, seed * 77u, &r2);
            ASSERT_EQ(memcmp(&r1, &r2, sizeof(r1)), 0) << k.home << " v " << k.away;
        }
    }
    // Just inside the limit the result does change for some seed.
    Club h = rated(60), a = rated(22), h2 = rated(58); // ph 0.4352 and 0.4208
    int differ = 0;
    for (uint32_t seed = 0; seed < 300; seed++)
    {
        QuickResult r1, r2;
        quick_result(&h, &a, seed, &r1);
        quick_result(&h2, &a, seed, &r2);
        differ += r1.home_goals != r2.home_goals || r1.away_goals != r2.away_goals;
    }
    EXPECT_GT(differ, 0);
}

TEST(QuickResult, NoRecordDoesNothing)
{
    EXPECT_EQ(quick_result(nullptr, nullptr, 1, nullptr), 0);
}

TEST(QuickResult, RangesAndRepeatabilityOverManySeeds)
{
    const int ratings[] = {22, 40, 58, 75, 94};
    long home_goals = 0, away_goals = 0;
    for (int hi : ratings)
        for (int ai : ratings)
        {
            Club h = rated(hi), a = rated(ai);
            for (uint32_t seed = 0; seed < 4000; seed++)
            {
                uint32_t s = seed * 2654435761u;
                QuickResult r1, r2;
                quick_result(&h, &a, s, &r1);
                quick_result(&h, &a, s, &r2);
                ASSERT_EQ(memcmp(&r1, &r2, sizeof(r1)), 0);
                ASSERT_GE(r1.home_goals, 0);
                ASSERT_LE(r1.home_goals, 12);
                ASSERT_GE(r1.away_goals, 0);
                ASSERT_LE(r1.away_goals, 12);
                ASSERT_GE(r1.home_shots, 6 + 2 * r1.home_goals);
                ASSERT_LE(r1.home_shots, 30);
                ASSERT_GE(r1.away_shots, 6 + 2 * r1.away_goals);
                ASSERT_LE(r1.away_shots, 30);
                ASSERT_GE(r1.home_possession, 26);
                ASSERT_LE(r1.home_possession, 74);
                if (hi == 94 && ai == 22)
                    home_goals += r1.home_goals, away_goals += r1.away_goals;
            }
        }
    // The strong home side scores far more than the weak visitors.
    EXPECT_GT(home_goals, 10 * away_goals);
}

TEST(QuickResult, SwappingTheClubsChangesTheResult)
{
    Club h = rated(80), a = rated(50);
    int differ = 0;
    for (uint32_t seed = 0; seed < 50; seed++)
    {
        QuickResult r1, r2;
        quick_result(&h, &a, seed, &r1);
        quick_result(&a, &h, seed, &r2);
        differ += memcmp(&r1, &r2, sizeof(r1)) != 0;
    }
    EXPECT_EQ(differ, 50); // possession alone differs: 75 v 26
}
