// Simulated tables and cups as a running career sees them.
#include "career_fixture.h"
#include "world/competitions.h"

TEST_F(CareerWorld, TablesFollowTheCareer)
{
    LeagueTableRow rows[32], again[32];
    // With a career: played rounds follow the career, the year changes the seed.
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "X");
    g_career.rounds_played = 5;
    simulate_league_table(&g_career, &g_world_db, 3, 0, rows);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(rows[i].played, 5);
    simulate_league_table(&g_career, &g_world_db, 3, 1, rows);
    g_career.year = 2031;
    simulate_league_table(&g_career, &g_world_db, 3, 1, again);
    EXPECT_NE(memcmp(rows, again, sizeof(LeagueTableRow) * 16), 0);
    // The career's own league shows the live table.
    g_career.table[0].points = 77;
    ASSERT_EQ(simulate_league_table(&g_career, &g_world_db, 0, 1, rows), g_career.table_size);
    EXPECT_EQ(rows[0].points, 77);
}

TEST_F(CareerWorld, CupFollowsTheCareer)
{
    // Region 1's top league has 10 clubs: an 8-club cup.
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "X");
    int32_t out[16], rounds = -1;
    EXPECT_EQ(simulate_continental_cup(&g_career, &g_world_db, 1, out, &rounds), 8);
    g_career.cup_round = 1;
    EXPECT_EQ(simulate_continental_cup(&g_career, &g_world_db, 1, out, &rounds), 4);
    EXPECT_EQ(rounds, 1);
    g_career.cup_round = 4;
    EXPECT_EQ(simulate_continental_cup(&g_career, &g_world_db, 1, out, &rounds), 2);
    EXPECT_EQ(rounds, 2); // the final is never simulated
    // The own region of a top-division career shows its bracket.
    g_career.cup_round = 2;
    EXPECT_EQ(simulate_continental_cup(&g_career, &g_world_db, 0, out, &rounds), 4);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(memcmp(out, g_career.cup.clubs, 4 * sizeof(int32_t)), 0);
    g_career.cup_round = 4;
    EXPECT_EQ(simulate_continental_cup(&g_career, &g_world_db, 0, out, &rounds), 2);
    // A second-division career sees a simulated cup in its own region.
    start_manager_career(&g_career, &g_world_db, 25, 3, 5, "X");
    ASSERT_EQ(g_career.own_league, 1);
    g_career.cup_round = 0;
    EXPECT_EQ(simulate_continental_cup(&g_career, &g_world_db, 0, out, &rounds), 16);
    for (int i = 0; i < 16; i++)
        EXPECT_NE(out[i], 25);
    // Outside 0..5 counts as region 0.
    int32_t other[16];
    EXPECT_EQ(simulate_continental_cup(&g_career, &g_world_db, 9, other, &rounds), 16);
    EXPECT_EQ(memcmp(out, other, sizeof(other)), 0);
}
