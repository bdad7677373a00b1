// Small worlds for the career tests, built in memory: a few pyramids in the
// confederations, a nation of region 6, generated squads.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include "world/world_db.h"
#include "world/rosters.h"
#include "world/career_state.h"

struct FixtureLeague
{
    int nation;
    int tier;
    int clubs;
};

// Builds nations (region per nation) and leagues of the given sizes.
inline void fixture_world(WorldDb* db, const int* nation_regions, int nations,
                          const FixtureLeague* leagues, int league_count)
{
    world_db_free(db);
    ASSERT_TRUE(world_db_alloc(db));
    for (int r = 0; r < 7; r++)
    {
        db->regions[r].id = r;
        snprintf(db->regions[r].name, sizeof(db->regions[r].name), "Region %d", r);
        snprintf(db->regions[r].code, sizeof(db->regions[r].code), "R%d", r);
    }
    db->region_count = 7;
    for (int n = 0; n < nations; n++)
    {
        db->nations[n].id = n;
        db->nations[n].region = nation_regions[n];
        snprintf(db->nations[n].name, sizeof(db->nations[n].name), "Nation %d", n);
        db->nations[n].code[0] = 'N';
        db->nations[n].code[1] = (char)('A' + n % 26);
        db->nations[n].number = 1;
    }
    db->nation_count = nations;
    int club = 0;
    for (int l = 0; l < league_count; l++)
    {
        League& lg = db->leagues[l];
        lg.id = l;
        lg.nation = leagues[l].nation;
        lg.tier = leagues[l].tier;
        snprintf(lg.name, sizeof(lg.name), "League %d Tier %d", l % 1000, leagues[l].tier % 10);
        for (int k = 0; k < leagues[l].clubs; k++, club++)
        {
            Club& c = db->clubs[club];
            memset(&c, 0, sizeof(c));
            c.id = club;
            c.league = l;
            c.home_league = l;
            snprintf(c.code, sizeof(c.code), "%03u", (unsigned)club % 1000u);
            snprintf(c.name, sizeof(c.name), "Club %d of League %d", club % 10000, l % 1000);
            c.kit[0] = (uint8_t)(club * 7);
            c.formation = (uint8_t)(club % 5);
            c.reputation = 50;
            // Stronger clubs in higher tiers, spread inside a league.
            c.ovr = (uint8_t)(90 - 12 * (lg.tier - 1) - (k * 20) / (leagues[l].clubs + 1));
            c.budget = 3000u + (uint32_t)club * 997u % 60000u;
        }
    }
    db->league_count = league_count;
    db->club_count = club;
    for (int i = 0; i < db->club_count; i++)
    {
        world_fill_squad(db, &db->clubs[i]);
        update_club_rating(&db->clubs[i]);
    }
}

// Nation 0 (region 0): tiers 1..3 of 20, 18 and 12 clubs; nation 1 (region 0):
// one top league of 16; nation 2 (region 1): tier 1 of 10 and tier 2 of 6;
// nation 3 (region 6): 8 clubs.
inline void fixture_pyramid_world(WorldDb* db)
{
    static const int regions[] = {0, 0, 1, 6};
    static const FixtureLeague leagues[] = {
        {0, 1, 20}, {0, 2, 18}, {0, 3, 12}, {1, 1, 16}, {2, 1, 10}, {2, 2, 6}, {3, 1, 8},
    };
    fixture_world(db, regions, 4, leagues, 7);
}

// A squad whose rating is known by hand: every starter has all seven skills
// 6 (77 x 6 = 462: ((4620 / 77) x 84) / 70 + 10 = 82), every bench player all
// 2. One bench player in the eleven for a starter: 10 x 42 + 14 = 434,
// ((4340 / 77) x 84) / 70 + 10 = 77.
constexpr int RATED_XI_OVR = 82;
constexpr int RATED_XI_ONE_BENCH_OVR = 77;

inline void fixture_rated_squad(Club* club)
{
    for (int s = 0; s < 20; s++)
        memset(club->players[s].skills, s < 11 ? 6 : 2, sizeof(club->players[s].skills));
    club->ovr = RATED_XI_OVR;
}

class CareerWorld : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fixture_pyramid_world(&g_world_db);
    }
    void TearDown() override
    {
        world_db_free(&g_world_db);
    }
};

class CareerFallbackWorld : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        world_db_free(&g_world_db);
        ASSERT_TRUE(world_db_alloc(&g_world_db));
        build_fallback_world();
    }
    void TearDown() override
    {
        world_db_free(&g_world_db);
    }
};
