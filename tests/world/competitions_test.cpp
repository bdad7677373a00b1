// Round-robin pairings, simulated tables and cups, pyramid lookups.
#include "career_fixture.h"
#include "world/competitions.h"
#include <set>
#include <utility>

// Every league size 2..32: over 2n - 2 rounds each ordered pair meets exactly
// once, every club plays once per round, and the second half mirrors the first.
TEST(RoundRobin, EveryLeagueSize)
{
    CareerState c;
    memset(&c, 0, sizeof(c));
    // Even league sizes only, up to 32, the most the 16-pair arrays can hold.
    for (int n = 2; n <= 32; n += 2)
    {
        c.table_size = n;
        for (int i = 0; i < n; i++)
            c.schedule[i] = 100 + i * 3;
        std::set<std::pair<int, int>> seen;
        for (int r = 0; r < 2 * n - 2; r++)
        {
            int32_t home[16], away[16];
            // Returns the pair count, n/2, for every round of the double round robin.
            ASSERT_EQ(round_robin_pairings(&c, r, home, away), n / 2);
            std::set<int> playing;
            for (int i = 0; i < n / 2; i++)
            {
                EXPECT_NE(home[i], away[i]);
                EXPECT_TRUE(playing.insert(home[i]).second);
                EXPECT_TRUE(playing.insert(away[i]).second);
                EXPECT_TRUE(seen.insert({home[i], away[i]}).second) << n << " round " << r;
            }
            // From round n-1 on, each round repeats round r-(n-1) with home and away swapped.
            if (r >= n - 1)
            {
                int32_t h0[16], a0[16];
                round_robin_pairings(&c, r - (n - 1), h0, a0);
                for (int i = 0; i < n / 2; i++)
                {
                    EXPECT_EQ(home[i], a0[i]);
                    EXPECT_EQ(away[i], h0[i]);
                }
            }
        }
        // Each ordered pair exactly once: for n = 4 that is 12 pairs over 6 rounds of 2.
        EXPECT_EQ((int)seen.size(), n * (n - 1));
    }
    // An odd table size plays as the even size below it.
    c.table_size = 5;
    int32_t home[16], away[16];
    // Five clubs give two pairs, and one club gives none.
    EXPECT_EQ(round_robin_pairings(&c, 0, home, away), 2);
    c.table_size = 1;
    EXPECT_EQ(round_robin_pairings(&c, 0, home, away), 0);
}

TEST(RoundRobin, FourClubExample)
{
    CareerState c;
    memset(&c, 0, sizeof(c));
    c.table_size = 4;
    for (int i = 0; i < 4; i++)
        c.schedule[i] = 'A' + i;
    int32_t home[2], away[2];
    // Round 0 pairs A-D and C-B; round 3, which is n-1, mirrors it.
    round_robin_pairings(&c, 0, home, away);
    EXPECT_EQ(home[0], 'A');
    EXPECT_EQ(away[0], 'D');
    EXPECT_EQ(home[1], 'C');
    EXPECT_EQ(away[1], 'B');
    round_robin_pairings(&c, 3, home, away);
    EXPECT_EQ(home[0], 'D');
    EXPECT_EQ(away[0], 'A');
    EXPECT_EQ(home[1], 'B');
    EXPECT_EQ(away[1], 'C');
}

TEST(Competitions, CupNames)
{
    const char* names[] = {"EURO CHAMPIONS CUP", "COPA LIBERTADORES",  "CONCACAF CHAMPIONS",
                           "AFRICA CHAMPIONS",   "ASIA CHAMPIONS CUP", "OCEANIA CUP"};
    // Regions 0 to 5 have their own cup names; 6 and any other value, including -1, fall back to
    // the world club cup.
    for (int r = 0; r < 6; r++)
        EXPECT_STREQ(continental_cup_name(r), names[r]);
    EXPECT_STREQ(continental_cup_name(6), "WORLD CLUB CUP");
    EXPECT_STREQ(continental_cup_name(-1), "WORLD CLUB CUP");
}

// Two leagues of one nation with the given sizes: promotion places between them.
TEST(Competitions, PromotionPlaces)
{
    struct
    {
        int top, low, places;
    } cases[] = {{20, 20, 3}, {20, 18, 3}, {18, 12, 2}, {17, 17, 2},
                 {16, 4, 1},  {11, 11, 1}, {20, 3, 0},  {3, 20, 0}};
    for (auto& c : cases)
    {
        static const int regions[] = {0};
        const FixtureLeague leagues[] = {{0, 1, c.top}, {0, 2, c.low}};
        fixture_world(&g_world_db, regions, 1, leagues, 2);
        // The same number of places goes down from the top division and up from the second tier,
        // so league sizes stay fixed.
        EXPECT_EQ(promotion_places(0, 0), c.places) << c.top << "/" << c.low;
        EXPECT_EQ(promotion_places(1, 1), c.places) << c.top << "/" << c.low;
        EXPECT_EQ(promotion_places(0, 1), 0); // a top division goes nowhere up
        EXPECT_EQ(promotion_places(1, 0), 0); // nothing below the second tier
    }
    // Region 6 pyramids never move.
    static const int regions6[] = {6};
    const FixtureLeague leagues6[] = {{0, 1, 20}, {0, 2, 20}};
    fixture_world(&g_world_db, regions6, 1, leagues6, 2);
    // A region-6 pyramid has no places and no league below; indexes outside the world give 0
    // places.
    EXPECT_EQ(promotion_places(0, 0), 0);
    EXPECT_EQ(league_by_tier_offset(0, 1), -1);
    EXPECT_EQ(promotion_places(-1, 0), 0);
    EXPECT_EQ(promotion_places(99, 0), 0);
    world_db_free(&g_world_db);
}

TEST_F(CareerWorld, PyramidLookups)
{
    // An offset with no league at that tier or outside the pyramid gives -1.
    EXPECT_EQ(league_by_tier_offset(0, -1), -1);
    EXPECT_EQ(league_by_tier_offset(0, 1), 1);
    EXPECT_EQ(league_by_tier_offset(1, 1), 2);
    EXPECT_EQ(league_by_tier_offset(2, -1), 1);
    EXPECT_EQ(league_by_tier_offset(2, 1), -1);
    EXPECT_EQ(league_by_tier_offset(3, 1), -1);
    EXPECT_EQ(league_by_tier_offset(5, -1), 4);
    EXPECT_EQ(league_by_tier_offset(6, 1), -1); // region 6
    EXPECT_EQ(league_by_tier_offset(-1, 1), -1);

    // The weakest club: lowest rating, earliest among equals.
    int32_t clubs[32];
    int n = league_clubs(&g_world_db, 1, clubs, 32);
    int weakest = weakest_club_of_league(&g_world_db, 1);
    for (int i = 0; i < n; i++)
        EXPECT_GE(g_world_db.clubs[clubs[i]].ovr, g_world_db.clubs[weakest].ovr);
    // Two clubs are lowered to 22, the lowest rating check_world allows; the one listed earlier is
    // reported.
    g_world_db.clubs[clubs[3]].ovr = 22;
    g_world_db.clubs[clubs[5]].ovr = 22;
    EXPECT_EQ(weakest_club_of_league(&g_world_db, 1), clubs[3]);
    // An unknown league gives club 0.
    EXPECT_EQ(weakest_club_of_league(&g_world_db, 99), 0);
}

TEST_F(CareerWorld, SimulatedTables)
{
    LeagueTableRow rows[32], again[32];
    // Without a career and without the full flag: all zeros in club index order.
    ASSERT_EQ(simulate_league_table(nullptr, &g_world_db, 1, 0, rows), 18);
    for (int i = 0; i < 18; i++)
    {
        EXPECT_EQ(rows[i].club, 20 + i);
        EXPECT_EQ(rows[i].played, 0);
        EXPECT_EQ(rows[i].points, 0);
    }
    // Full season: consistent and the same every time.
    ASSERT_EQ(simulate_league_table(nullptr, &g_world_db, 0, 1, rows), 20);
    simulate_league_table(nullptr, &g_world_db, 0, 1, again);
    EXPECT_EQ(memcmp(rows, again, sizeof(LeagueTableRow) * 20), 0);
    int goals_for = 0, goals_against = 0;
    for (int i = 0; i < 20; i++)
    {
        EXPECT_EQ(rows[i].played, 38);
        EXPECT_EQ(rows[i].won + rows[i].drawn + rows[i].lost, 38);
        EXPECT_EQ(rows[i].points, rows[i].won * 3 + rows[i].drawn);
        goals_for += rows[i].goals_for;
        goals_against += rows[i].goals_against;
        if (i > 0)
        {
            // Rows come back sorted by points, highest first.
            EXPECT_GE(rows[i - 1].points, rows[i].points);
        }
    }
    // Every goal scored in the league is conceded by another row of the same table.
    EXPECT_EQ(goals_for, goals_against);
}

TEST(Competitions, OddLeagueLeavesLastRowIdle)
{
    static const int regions[] = {0};
    const FixtureLeague leagues[] = {{0, 1, 21}};
    fixture_world(&g_world_db, regions, 1, leagues, 1);
    LeagueTableRow rows[32];
    // All 21 rows are returned, but club 20, the one the round robin drops, never plays.
    ASSERT_EQ(simulate_league_table(nullptr, &g_world_db, 0, 1, rows), 21);
    for (int i = 0; i < 21; i++)
    {
        if (rows[i].club == 20)
            EXPECT_EQ(rows[i].played, 0);
        else
            EXPECT_GT(rows[i].played, 0);
    }
    world_db_free(&g_world_db);
}

// The cup takes the largest power of two not above the tier-1 club count, capped at 16: 12 gives
// 8, 5 gives 4, 3 gives 2, and 1 gives an empty cup.
TEST(Competitions, CupSizes)
{
    struct
    {
        int clubs, size;
    } cases[] = {{20, 16}, {16, 16}, {12, 8}, {5, 4}, {3, 2}, {1, 0}};
    for (auto& c : cases)
    {
        static const int regions[] = {3, 3};
        const FixtureLeague leagues[] = {{0, 1, c.clubs}, {1, 2, 6}};
        fixture_world(&g_world_db, regions, 2, leagues, 2);
        int32_t out[16], rounds = -1;
        // With no career no rounds are played; the clubs come back ordered by rating, highest
        // first, all from tier 1, so the tier-2 league of region 3 never enters.
        int n = simulate_continental_cup(nullptr, &g_world_db, 3, out, &rounds);
        EXPECT_EQ(n, c.size) << c.clubs;
        EXPECT_EQ(rounds, 0);
        for (int i = 1; i < n; i++)
            EXPECT_GE(g_world_db.clubs[out[i - 1]].ovr, g_world_db.clubs[out[i]].ovr);
        for (int i = 0; i < n; i++)
            EXPECT_EQ(g_world_db.leagues[g_world_db.clubs[out[i]].league].tier, 1);
    }
    world_db_free(&g_world_db);
}
