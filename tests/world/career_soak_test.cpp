// A whole career, quick-simulated through all 50 seasons: tables, squads,
// ratings, moods, promotion and relegation and the history stay consistent.
#include "career_fixture.h"
#include "world/career_results.h"
#include "world/career_market.h"
#include "world/competitions.h"
#include "world/press.h"
#include "shell/shell_state.h"
#include "platform/sys.h"

// The generated world when the build made it, else a world of our own.
static int soak_world(WorldDb* db)
{
    // Frees any world an earlier test left in the global database before allocating a fresh one,
    // so each run starts from an empty database.
    world_db_free(db);
    if (!world_db_alloc(db))
        return 0;
    // KORVELL_BINARY_DIR comes from the build and is joined to the rest of the path by
    // string-literal concatenation.
    const char* path = KORVELL_BINARY_DIR "/ASSTS/KVDB/WORLD.KDB";
    if (sys_file_exists(path))
    {
        // The property is written to the test report, so a reader can tell which of the two worlds
        // the 50 seasons ran on.
        testing::Test::RecordProperty("world", "generated");
        // Returns the loader's result, so a failed load fails the ASSERT_TRUE in the test instead
        // of soaking an empty world.
        return load_world(db, path);
    }
    testing::Test::RecordProperty("world", "fixture");
    // Eight entries, with the first two both region 0; each league entry below reads as nation,
    // tier and club count, so {2, 1, 16} is a 16-club top division of nation 2, and nation 7
    // (region 6) has a single league.
    static const int regions[] = {0, 0, 1, 2, 3, 4, 5, 6};
    static const FixtureLeague leagues[] = {
        {0, 1, 20}, {0, 2, 20}, {0, 3, 18}, {1, 1, 18}, {1, 2, 12}, {2, 1, 16}, {2, 2, 16},
        {3, 1, 14}, {4, 1, 12}, {4, 2, 8},  {5, 1, 10}, {6, 1, 8},  {7, 1, 16},
    };
    // The counts 8 and 13 must match the two array lengths.
    fixture_world(db, regions, 8, leagues, 13);
    return 1;
}

// Invariants every club must keep after each rollover: a full 20-man squad with a keeper in slot
// 0, a rating from 22 to 94, named players with roles 0 to 3, and seven skills from 1 to 7. ASSERT
// here returns only from this helper, which is why the caller checks HasFatalFailure afterwards.
static void check_world(const WorldDb* db)
{
    for (int i = 0; i < db->club_count; i++)
    {
        const Club& c = db->clubs[i];
        ASSERT_EQ(c.squad_count, 20) << i;
        ASSERT_EQ(c.players[0].role, 0) << "club " << i << " has no keeper in slot 0";
        ASSERT_GE(c.ovr, 22) << i;
        ASSERT_LE(c.ovr, 94) << i;
        // Walks all 20 slots because squad_count was just asserted to be 20.
        for (int s = 0; s < 20; s++)
        {
            const SquadPlayer& p = c.players[s];
            ASSERT_NE(p.name[0], 0) << i << "/" << s;
            ASSERT_LE(p.role, 3);
            for (int k = 0; k < 7; k++)
                ASSERT_TRUE(p.skills[k] >= 1 && p.skills[k] <= 7);
        }
    }
}

// Range checks for the career's moods and money; EXPECT keeps the season loop running after a
// failure so every broken range is reported.
static void check_moods(const CareerState& c)
{
    EXPECT_GE(c.reputation, 25);
    EXPECT_LE(c.reputation, 99);
    EXPECT_GE(c.confidence, 10);
    EXPECT_LE(c.confidence, 100);
    EXPECT_GE(c.fan_approval, 5);
    EXPECT_LE(c.fan_approval, 100);
    EXPECT_GE(c.attendance, 35);
    EXPECT_LE(c.attendance, 100);
    EXPECT_GE(c.budget, 0);
    EXPECT_LE(c.news_count, NEWS_LOG_SIZE);
}

// Plays every fixture of every season with press answers, sales and scouting mixed in, checking
// the table after each fixture and the pyramid after each rollover.
TEST(CareerSoak, FiftySeasons)
{
    ASSERT_TRUE(soak_world(&g_world_db));
    WorldDb* db = &g_world_db;
    // A club of a second division of region 0, so promotion is in reach.
    int own = 0;
    // Takes the lowest-indexed club in a tier-2 league of region 0; if none exists own stays 0.
    for (int i = 0; i < db->club_count; i++)
    {
        int league = db->clubs[i].league;
        if (league_region(db, league) == 0 && db->leagues[league].tier == 2)
        {
            own = i;
            break;
        }
    }
    start_manager_career(&g_career, db, own, 3, 5, "SOAK");
    ASSERT_EQ(g_career.active, 1);
    int sizes_before[WORLD_MAX_LEAGUES];
    int club_moves = 0, own_moves = 0, fixtures = 0;
    for (int season = 1; season <= 50; season++)
    {
        ASSERT_EQ(g_career.season, season);
        ASSERT_EQ(g_career.year, 2025 + season);
        int guard = 0;
        // A negative next_opponent means the season has no fixture left.
        while (g_career.cup.next_opponent >= 0)
        {
            // Bounds a season at 199 fixtures so a season that never ends fails here instead of
            // hanging the run.
            ASSERT_LT(++guard, 200) << "season " << season << " never ends";
            // Every seventh fixture of a season the squad is rotated automatically.
            if (guard % 7 == 0)
                auto_rotate_squad(&g_career);
            // Once per season, on the third fixture, the global squad cursor is set to slot 14
            // before the sale, then a youth scouting trip follows.
            if (guard == 3)
            {
                g_squad_cursor = 14;
                sell_player(&g_career);
                scout_youth(&g_career, db, 1);
            }
            // Round and cup flag are read before the simulation, which advances them.
            int round = g_career.rounds_played;
            int cup = g_career.cup.next_is_cup;
            quick_sim_career_fixture(&g_career, &g_press);
            fixtures++;
            // Answers every open press question, cycling the choice through 0, 1 and 2 with the
            // fixture count.
            for (int q = 0; g_press.active && q < g_press.question_count; q++)
            {
                g_press.current = q;
                answer_press_question(&g_press, &g_career, (fixtures + q) % 3);
            }
            // A league fixture advances rounds_played by one; a cup tie leaves it unchanged.
            ASSERT_EQ(g_career.rounds_played, round + (cup ? 0 : 1));
            // Every row has played every round, so no club sits a round out.
            for (int i = 0; i < g_career.table_size; i++)
                ASSERT_EQ(g_career.table[i].played, g_career.rounds_played);
            check_moods(g_career);
        }
        // The league season is complete and closed.
        ASSERT_EQ(g_career.rounds_played, g_career.rounds);
        ASSERT_EQ(g_career.season_closed, 1);
        // One history entry is added per closed season.
        ASSERT_EQ(g_career.history_count, season);
        const SeasonHistoryEntry& h = g_career.history[season - 1];
        EXPECT_EQ(h.season, season);
        EXPECT_EQ(h.year, 2025 + season);
        EXPECT_EQ(h.position, g_career.final_position);
        EXPECT_EQ(h.won + h.drawn + h.lost, g_career.rounds);
        int points = 0;
        for (int i = 0; i < g_career.table_size; i++)
        {
            points += g_career.table[i].points;
            // Points must be three per win plus one per draw.
            ASSERT_EQ(g_career.table[i].won * 3 + g_career.table[i].drawn,
                      g_career.table[i].points);
        }
        // Each match hands out at least 2 points, and table_size clubs each playing rounds games
        // make table_size*rounds/2 matches; with 20 clubs and 38 rounds that is 380 matches and at
        // least 760 points.
        EXPECT_GE(points, g_career.rounds * g_career.table_size);

        // League, move marker and league sizes are captured before the rollover, which moves clubs
        // between leagues.
        int own_league = db->clubs[g_career.own_club].league;
        int moved = g_career.moved;
        int leagues_of[WORLD_MAX_CLUBS];
        for (int i = 0; i < db->club_count; i++)
            leagues_of[i] = db->clubs[i].league;
        memset(sizes_before, 0, sizeof(sizes_before));
        for (int i = 0; i < db->club_count; i++)
            if (leagues_of[i] >= 0)
                sizes_before[leagues_of[i]]++;

        season_rollover(&g_career);
        // At season 50 the promotion checks are skipped; the checks after the loop show that a
        // rollover then changes nothing.
        if (season == 50)
            break;

        // Promotion and relegation: the own club follows its marker, league
        // sizes stay, and clubs move somewhere in the world every season.
        int expect = own_league;
        // A positive marker means one tier up (offset -1), a negative one a tier down.
        if (moved > 0)
            expect = league_by_tier_offset(own_league, -1);
        if (moved < 0)
            expect = league_by_tier_offset(own_league, 1);
        EXPECT_EQ(db->clubs[g_career.own_club].league, expect) << "season " << season;
        // Counts the seasons in which the own club changed league, to match promotions plus
        // relegations at the end.
        own_moves += moved != 0;
        int moves = 0;
        int sizes_after[WORLD_MAX_LEAGUES] = {0};
        for (int i = 0; i < db->club_count; i++)
        {
            moves += db->clubs[i].league != leagues_of[i];
            if (db->clubs[i].league >= 0)
                sizes_after[db->clubs[i].league]++;
        }
        EXPECT_GT(moves, 0);
        club_moves += moves;
        // Only the first league_count entries are compared; clubs with a negative league are
        // counted nowhere.
        EXPECT_EQ(memcmp(sizes_before, sizes_after, sizeof(int) * db->league_count), 0);
        check_world(db);
        // Stops the test once check_world has failed, since its ASSERTs only left the helper.
        if (testing::Test::HasFatalFailure())
            return;
        check_moods(g_career);
    }
    // The career ends at season 50 with its whole history.
    EXPECT_EQ(g_career.season, 50);
    EXPECT_EQ(g_career.history_count, 50);
    EXPECT_EQ(g_career.season_closed, 1);
    // A byte copy of the whole state; another rollover after the last season must leave every byte
    // as it was.
    CareerState end = g_career;
    season_rollover(&g_career);
    EXPECT_EQ(memcmp(&end, &g_career, sizeof(end)), 0);
    EXPECT_GT(club_moves, 0);
    EXPECT_EQ(g_career.promotions + g_career.relegations, own_moves);
    EXPECT_EQ(g_career.wins + g_career.draws + g_career.losses, g_career.matches);
    // fixtures counts cup ties as well as league rounds, so the career's match count includes
    // both.
    EXPECT_EQ(g_career.matches, fixtures);
    EXPECT_GE(g_career.best_position, 1);
    world_db_free(&g_world_db);
}

// Runs the two-club world for 50 seasons with no press, checking that each season ends within 19
// fixtures.
TEST(CareerSoak, BuiltInWorldEndsEveryTime)
{
    // The two-club world: a cup that can never finish, a club that meets
    // itself in the bracket; every season still ends and nothing breaks.
    world_db_free(&g_world_db);
    ASSERT_TRUE(world_db_alloc(&g_world_db));
    build_fallback_world();
    start_manager_career(&g_career, &g_world_db, 1, 3, 5, "");
    for (int season = 1; season <= 50; season++)
    {
        int guard = 0;
        while (g_career.cup.next_opponent >= 0)
        {
            ASSERT_LT(++guard, 20);
            quick_sim_career_fixture(&g_career, nullptr);
        }
        // Two clubs meet once at home and once away, so the league has 2 rounds.
        EXPECT_EQ(g_career.rounds_played, 2);
        // All 16 bracket slots are filled from the only two clubs, 0 and 1.
        for (int i = 0; i < 16; i++)
            ASSERT_TRUE(g_career.cup.clubs[i] == 0 || g_career.cup.clubs[i] == 1);
        season_rollover(&g_career);
        check_world(&g_world_db);
    }
    EXPECT_EQ(g_career.history_count, 50);
    EXPECT_EQ(g_career.season, 50);
    world_db_free(&g_world_db);
}
