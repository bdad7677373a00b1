// The built-in world: exactly two clubs with full squads, every field as the
// game expects when no data file is found.

#include <gtest/gtest.h>
#include <string.h>

#include "world/rosters.h"
#include "world/world_db.h"

// Fixture that allocates the global world database before each test and frees it afterwards, so
// every test builds into fresh arrays rather than one left over from a previous test.
struct FallbackWorld : ::testing::Test
{
    void SetUp() override
    {
        // world_db_alloc reports success with 1; ASSERT in SetUp stops the test before any builder
        // writes into a database that failed to allocate.
        ASSERT_EQ(world_db_alloc(&g_world_db), 1);
    }
    void TearDown() override
    {
        world_db_free(&g_world_db);
    }
};

TEST_F(FallbackWorld, RecordsAsBuiltIn)
{
    // build_fallback_world writes into the global g_world_db in place rather than returning a
    // database, so the checks read the global back.
    build_fallback_world();
    const WorldDb& db = g_world_db;
    ASSERT_EQ(db.region_count, 1);
    ASSERT_EQ(db.nation_count, 1);
    ASSERT_EQ(db.league_count, 1);
    ASSERT_EQ(db.club_count, 2);
    EXPECT_STREQ(db.regions[0].name, "World");
    EXPECT_STREQ(db.regions[0].code, "WLD");
    EXPECT_EQ(db.nations[0].region, 0);
    EXPECT_STREQ(db.nations[0].name, "International");
    EXPECT_STREQ(db.nations[0].code, "INT");
    EXPECT_EQ(db.nations[0].number, 1);
    EXPECT_EQ(db.leagues[0].nation, 0);
    EXPECT_EQ(db.leagues[0].tier, 1);
    EXPECT_STREQ(db.leagues[0].name, "Korvell League");

    // Expected values per club; the array index is also the club id checked below, so the order of
    // the two entries matters.
    struct Expect
    {
        const char* code;
        const char* name;
        uint8_t kit[5];
        uint8_t formation;
    } clubs[2] = {{"BRV", "Brovik United", {143, 255, 255, 121, 71}, 0},
                  {"TLM", "Talmy Athletic", {81, 255, 255, 255, 81}, 1}};
    for (int i = 0; i < 2; i++)
    {
        const Club& c = db.clubs[i];
        EXPECT_EQ(c.id, i);
        EXPECT_EQ(c.league, 0);
        EXPECT_EQ(c.home_league, 0);
        EXPECT_STREQ(c.code, clubs[i].code);
        EXPECT_STREQ(c.name, clubs[i].name);
        // The kit is a five-byte array, so it is compared with memcmp rather than EXPECT_EQ.
        EXPECT_EQ(memcmp(c.kit, clubs[i].kit, 5), 0);
        EXPECT_EQ(c.formation, clubs[i].formation);
        EXPECT_EQ(c.reputation, 84);
        EXPECT_EQ(c.ovr, 82); // not recomputed from the generated squad
        EXPECT_EQ(c.budget, 45000u);
        EXPECT_EQ(c.squad_count, 20);
        EXPECT_EQ(c.reserved, 0);
        // Every slot up to SQUAD_SIZE is checked, and shirt numbers run 1 upward with the slot
        // index.
        for (int s = 0; s < SQUAD_SIZE; s++)
        {
            const SquadPlayer& p = c.players[s];
            EXPECT_EQ(p.number, s + 1);
            EXPECT_EQ(p.condition, 100);
            EXPECT_GE(p.age, 19);
            EXPECT_LE(p.age, 33);
            // Level 5 from OVR 82: skills 4..7.
            for (int k = 0; k < SKILL_COUNT; k++)
            {
                EXPECT_GE(p.skills[k], 4);
                EXPECT_LE(p.skills[k], 7);
            }
            // The generated name is only checked for a dot as its second character, since the rest
            // is generated.
            EXPECT_EQ(p.name[1], '.');
        }
        // Both slot 0 and slot 11 must hold goalkeepers in each squad.
        EXPECT_EQ(c.players[0].role, ROLE_GK);
        EXPECT_EQ(c.players[11].role, ROLE_GK);
    }
}

TEST_F(FallbackWorld, NothingWithoutAClubArray)
{
    // Releasing and nulling the clubs array leaves the builder nowhere to write clubs; it must
    // then write no region either, so both counts stay at zero.
    free(g_world_db.clubs);
    g_world_db.clubs = nullptr;
    build_fallback_world();
    EXPECT_EQ(g_world_db.club_count, 0);
    EXPECT_EQ(g_world_db.region_count, 0);
}

TEST_F(FallbackWorld, ResetPlayerConditionMakesEveryoneFit)
{
    build_fallback_world();
    for (int c = 0; c < 2; c++)
        for (int s = 0; s < SQUAD_SIZE; s++)
        {
            SquadPlayer& p = g_world_db.clubs[c].players[s];
            // Comma operator: all four fitness and discipline fields are damaged in one statement
            // for every player of both clubs.
            p.injury = 3, p.condition = 40, p.cautions = 2, p.ban = 1;
        }
    // A copy taken before the reset, so its skills can later be compared with the player after the
    // reset.
    SquadPlayer keep = g_world_db.clubs[1].players[7];
    reset_player_condition(&g_world_db);
    for (int c = 0; c < 2; c++)
        for (int s = 0; s < SQUAD_SIZE; s++)
        {
            const SquadPlayer& p = g_world_db.clubs[c].players[s];
            EXPECT_EQ(p.injury, 0);
            EXPECT_EQ(p.condition, 100);
            EXPECT_EQ(p.cautions, 0);
            EXPECT_EQ(p.ban, 0);
        }
    // The reset touches only condition, injury, cautions and ban; the skills of the copied player
    // must come back byte for byte.
    EXPECT_EQ(memcmp(keep.skills, g_world_db.clubs[1].players[7].skills, SKILL_COUNT), 0);
    reset_player_condition(nullptr); // harmless
}
