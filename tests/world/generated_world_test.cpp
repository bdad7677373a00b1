// The project's own world, as the build writes it into the data folder:
// it loads through the game's loaders and has the shape the careers need.

#include <map>
#include <set>

#include "save_file_util.h"
#include "world_test_util.h"

static const std::string KVDB = std::string(KORVELL_BINARY_DIR) + "/ASSTS/KVDB/";

struct GeneratedWorld : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_EQ(world_db_alloc(&g_world_db), 1);
        ASSERT_EQ(load_world(&g_world_db, (KVDB + "WORLD.KDB").c_str()), 1);
    }
    void TearDown() override
    {
        world_db_free(&g_world_db);
    }
};

TEST_F(GeneratedWorld, LoadsWithItsRosterFile)
{
    const WorldDb& db = g_world_db;
    // The roster file matches the clubs and reads whole on its own too.
    EXPECT_EQ(load_rosters((KVDB + "PLAYERS.KDB").c_str()), 1);
    FILE* f = fopen((KVDB + "PLAYERS.KDB").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    RosterFileHeader h;
    ASSERT_EQ(fread(&h, sizeof(h), 1, f), 1u);
    fseek(f, 0, SEEK_END);
    EXPECT_EQ(ftell(f), 16 + 640L * db.club_count);
    fclose(f);
    EXPECT_EQ(h.club_count, (uint32_t)db.club_count);
}

// The figures the loading screen, the credits and the trailer announce:
// 211 nations, each with its national side in the rankings' region, 440
// leagues and 5357 teams, the national groups and sides included.
TEST_F(GeneratedWorld, IsTheSizeTheScreensAnnounce)
{
    const WorldDb& db = g_world_db;
    int nations = 0, world_nations = 0;
    for (int n = 0; n < db.nation_count; n++)
        if (db.nations[n].region == REGION_WORLD)
            world_nations++;
        else
            nations++;
    int sides = 0;
    for (int c = 0; c < db.club_count; c++)
        sides += world_club_region(&db, &db.clubs[c]) == REGION_WORLD;
    EXPECT_EQ(nations, 211);
    EXPECT_EQ(world_nations, 1);
    EXPECT_EQ(sides, 211);
    EXPECT_EQ(db.league_count, 440);
    EXPECT_EQ(db.club_count, 5357);
}

TEST_F(GeneratedWorld, RegionsNationsAndNationalSides)
{
    const WorldDb& db = g_world_db;
    ASSERT_EQ(db.region_count, 7);
    const char* names[7] = {"Europe", "South America", "North and Central America",
                            "Africa", "Asia",          "Oceania",
                            "World"};
    for (int r = 0; r < 7; r++)
    {
        EXPECT_EQ(db.regions[r].id, r);
        EXPECT_STREQ(db.regions[r].name, names[r]);
    }
    std::set<std::string> codes;
    int wld = -1;
    for (int n = 0; n < db.nation_count; n++)
    {
        EXPECT_EQ(db.nations[n].id, n);
        EXPECT_TRUE(codes.insert(db.nations[n].code).second) << db.nations[n].code;
        EXPECT_EQ(strlen(db.nations[n].code), 3u);
        if (strcmp(db.nations[n].code, "WLD") == 0)
        {
            wld = n;
            EXPECT_EQ(db.nations[n].region, REGION_WORLD);
        }
        else
            EXPECT_LT(db.nations[n].region, REGION_WORLD);
    }
    ASSERT_GE(wld, 0);
    // Every club of the world nation is a national side under its nation's code.
    int sides = 0;
    for (int c = 0; c < db.club_count; c++)
    {
        const Club& club = db.clubs[c];
        if (world_club_nation(&db, &club) != wld)
            continue;
        sides++;
        int found = -1;
        for (int n = 0; n < db.nation_count && found < 0; n++)
            if (strcmp(db.nations[n].code, club.code) == 0)
                found = n;
        ASSERT_GE(found, 0) << club.code;
        EXPECT_STREQ(db.nations[found].name, club.name);
    }
    EXPECT_EQ(sides, db.nation_count - 1);
    EXPECT_LE(sides, 256); // the rankings list
}

TEST_F(GeneratedWorld, LeaguesAndTiers)
{
    const WorldDb& db = g_world_db;
    std::vector<int> size(db.league_count, 0);
    for (int c = 0; c < db.club_count; c++)
    {
        ASSERT_GE(db.clubs[c].league, 0);
        size[db.clubs[c].league]++;
    }
    int top_flight[6] = {0};
    int odd_groups = 0;
    std::map<int, std::map<int, int>> tiers; // nation -> tier -> league
    for (int l = 0; l < db.league_count; l++)
    {
        const League& lg = db.leagues[l];
        EXPECT_EQ(lg.id, l);
        EXPECT_TRUE(size[l] >= 6 && size[l] <= 32) << lg.name;
        int region = world_league_region(&db, l);
        ASSERT_GE(region, 0);
        // An odd number of nations leaves one national group odd; every
        // league of the club competitions is even.
        if (region == REGION_WORLD)
            odd_groups += size[l] % 2;
        else
        {
            EXPECT_EQ(size[l] % 2, 0) << lg.name;
            EXPECT_TRUE(tiers[lg.nation].insert({lg.tier, l}).second) << "one league a tier";
            if (lg.tier == 1)
                top_flight[region] += size[l];
        }
    }
    EXPECT_EQ(odd_groups, 1);
    for (int r = 0; r < 6; r++)
        EXPECT_GE(top_flight[r], 16) << r;
    for (auto& [nation, by_tier] : tiers)
    {
        int expect = 1;
        for (auto& [tier, league] : by_tier)
        {
            EXPECT_EQ(tier, expect++) << "tiers 1, 2, 3 without gaps";
            if (tier > 1) // promotion places between neighbours
            {
                EXPECT_GE(std::min(size[league], size[by_tier[tier - 1]]), 4);
            }
        }
    }
}

TEST_F(GeneratedWorld, ClubsAndSquads)
{
    const WorldDb& db = g_world_db;
    int low_ovr = 0, cheap = 0, rich = 0;
    std::set<int> shirts;
    for (int c = 0; c < db.club_count; c++)
    {
        Club club = db.clubs[c];
        EXPECT_EQ(club.id, c);
        EXPECT_LT(club.formation, FORMATION_COUNT);
        EXPECT_EQ(club.squad_count, 20);
        uint8_t ovr = club.ovr;
        update_club_rating(&club);
        EXPECT_EQ(club.ovr, ovr) << club.name;
        EXPECT_TRUE(ovr >= 22 && ovr <= 94);
        low_ovr += ovr <= 69;
        cheap += club.budget / 4 < 1200;
        rich += club.budget / 4 > 8000;
        EXPECT_GE(std::abs(club.kit[3] - club.kit[0]), 9) << "the alternate kit must not clash";
        shirts.insert(club.kit[0]);
        for (int s = 0; s < SQUAD_SIZE; s++)
        {
            const SquadPlayer& p = club.players[s];
            if (s < SQUAD_STARTERS)
            {
                EXPECT_EQ(p.role, formation_slot_role(club.formation, s));
            }
            EXPECT_TRUE(p.age >= 16 && p.age <= 45);
            EXPECT_LT(p.look1, 3);
            EXPECT_LT(p.look2, 3);
            EXPECT_GT(strlen(p.name), 2u);
        }
    }
    EXPECT_GT(low_ovr, db.club_count / 2); // job offers within reach of a new manager
    EXPECT_GT(cheap, 100);                 // starting budgets meet their floor...
    EXPECT_GT(rich, 100);                  // ...and their cap
    EXPECT_GE(shirts.size(), 10u);
}

// The tool writes the same bytes every time, and says the figures the
// game's screens show.
TEST(WorldGenerator, IsDeterministic)
{
    char dir[] = "/tmp/kvgen_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    auto slurp = [](const std::string& p)
    {
        std::vector<uint8_t> bytes = read_all(p.c_str());
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string said_path = std::string(dir) + "/said.txt";
    std::string cmd = KORVELL_BINARY_DIR;
    cmd += "/tools/worldgen/worldgen ";
    cmd += dir;
    cmd += " > " + said_path;
    ASSERT_EQ(system(cmd.c_str()), 0);
    EXPECT_EQ(slurp(said_path), "worldgen: 211 nations, 440 leagues, 5357 clubs (national sides "
                                "included); the sides are held by WLD\n");
    for (const char* name : {"WORLD.KDB", "PLAYERS.KDB"})
    {
        std::string a = slurp(std::string(dir) + "/" + name);
        std::string b = slurp(KVDB + name);
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << name;
    }
    (void)!system((std::string("rm -rf ") + dir).c_str());
}
