// Career save slots: the file layout, the round trip, and damaged or hostile
// files, which are refused with nothing changed.
#include "career_fixture.h"
#include "world/career_save.h"
#include "world/career_market.h"
#include "world/career_results.h"
#include "world/press.h"
#include "shell/shell_state.h"
#include "platform/sys.h"
#include <filesystem>
#include <functional>
#include <stdlib.h>
#include <unistd.h>
#include <vector>

#include "../platform/no_read_right.h"
#include "tests/world/save_file_util.h"

namespace fs = std::filesystem;

// Recomputes the checksum of a slot file's image, as a hostile editor would.
static void reseal(std::vector<uint8_t>& f)
{
    uint32_t sum = fnv(&f[128], 8284) ^ fnv(&f[8412], 840) ^ fnv(&f[9252], f.size() - 9252);
    memcpy(&f[8], &sum, 4);
}

// Each test works in a folder of its own holding ASSTS/KVDB.
class CareerSave : public CareerWorld
{
  protected:
    fs::path old_dir, dir;
    void SetUp() override
    {
        CareerWorld::SetUp();
        old_dir = fs::current_path();
        char tmpl[] = "/tmp/korvell_career_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "ASSTS" / "KVDB");
        fs::current_path(dir);
        g_save_slot = 0;
        start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
        // Play a few rounds so the record holds results, news and history.
        for (int i = 0; i < 6; i++)
            quick_sim_career_fixture(&g_career, &g_press);
    }
    void TearDown() override
    {
        fs::current_path(old_dir);
        fs::remove_all(dir);
        CareerWorld::TearDown();
    }
    // Snapshot of everything a load may change.
    struct Snapshot
    {
        CareerState career;
        std::vector<Club> clubs;
    };
    Snapshot snap()
    {
        Snapshot s;
        s.career = g_career;
        s.clubs.assign(g_world_db.clubs, g_world_db.clubs + g_world_db.club_count);
        return s;
    }
    bool same(const Snapshot& s)
    {
        return memcmp(&s.career, &g_career, sizeof(g_career)) == 0 &&
               memcmp(s.clubs.data(), g_world_db.clubs, sizeof(Club) * s.clubs.size()) == 0;
    }
};

TEST_F(CareerSave, LayoutAndRoundTrip)
{
    ASSERT_EQ(save_career(&g_career), 1);
    std::vector<uint8_t> a = read_all("ASSTS/KVDB/CAR_0.SAV");
    ASSERT_EQ(a.size(), 9252u + 2u * (size_t)g_world_db.club_count);
    EXPECT_EQ(memcmp(&a[0], "9CVK", 4), 0);
    EXPECT_EQ(memcmp(&a[128], "9CVK", 4), 0);
    EXPECT_EQ(memcmp(&a[128], &g_career, sizeof(g_career)), 0);
    EXPECT_EQ(memcmp(&a[8412], g_world_db.clubs[3].players, 840), 0);
    uint16_t league;
    memcpy(&league, &a[9252 + 2 * 30], 2);
    EXPECT_EQ(league, 1);

    CareerSaveHeader h;
    ASSERT_EQ(read_career_slot_header(0, &h), 1);
    EXPECT_EQ(h.version, 9u);
    EXPECT_EQ(h.valid, 1);
    EXPECT_EQ(h.club_count, g_world_db.club_count);
    EXPECT_EQ(h.season, 1);
    EXPECT_EQ(h.year, 2026);
    EXPECT_EQ(h.position, league_position(&g_career));
    EXPECT_EQ(h.budget, g_career.budget);
    EXPECT_EQ(h.reputation, g_career.reputation);
    EXPECT_EQ(h.match_mode, 3);
    EXPECT_EQ(h.trophies, g_career.league_titles + g_career.cups_won);
    EXPECT_STREQ(h.manager_name, "ANNA");
    EXPECT_STREQ(h.club_name, "Club 3 of League 0");
    EXPECT_STREQ(h.league_name, "League 0 Tier 1");
    EXPECT_EQ(any_career_save(), 1);

    // Load into a changed world and career, save again: the same bytes.
    CareerState saved = g_career;
    SquadPlayer squad[20];
    memcpy(squad, g_world_db.clubs[3].players, sizeof(squad));
    start_manager_career(&g_career, &g_world_db, 7, 1, 9, "OTHER");
    g_world_db.clubs[3].players[4].age = 40;
    g_world_db.clubs[30].league = 0;
    ASSERT_EQ(load_career(&g_career), 1);
    EXPECT_EQ(memcmp(&saved, &g_career, sizeof(saved)), 0);
    EXPECT_EQ(memcmp(squad, g_world_db.clubs[3].players, sizeof(squad)), 0);
    EXPECT_EQ(g_world_db.clubs[30].league, 1);
    g_save_slot = 2;
    ASSERT_EQ(save_career(&g_career), 1);
    EXPECT_EQ(read_all("ASSTS/KVDB/CAR_2.SAV"), a);
}

TEST_F(CareerSave, OnlyTheOwnSquadIsRestored)
{
    ASSERT_EQ(save_career(&g_career), 1);
    g_world_db.clubs[5].players[2].age = 33;
    g_world_db.clubs[5].players[2].condition = 12;
    // A rating out of step with the squad is recomputed after the load.
    g_world_db.clubs[3].ovr = 22;
    Club expect = g_world_db.clubs[3];
    ASSERT_EQ(load_career(&g_career), 1);
    EXPECT_EQ(g_world_db.clubs[5].players[2].age, 33);
    EXPECT_EQ(g_world_db.clubs[5].players[2].condition, 12);
    update_club_rating(&expect);
    EXPECT_EQ(g_world_db.clubs[3].ovr, expect.ovr);
    EXPECT_NE(g_world_db.clubs[3].ovr, 22);
}

// A swap on the squad screen and an auto-rotation each bring a weaker bench
// player into the eleven; the career saved after either loads back with the
// rating it was saved with.
TEST_F(CareerSave, SwappedElevenLoadsBackWithItsRating)
{
    Club& own = g_world_db.clubs[3];
    fixture_rated_squad(&own);
    own.players[3].role = 1;
    own.players[14].role = 1;
    swap_squad_slots(&g_career, 3, 14);
    EXPECT_EQ((int)own.ovr, RATED_XI_ONE_BENCH_OVR);
    int saved = own.ovr;
    ASSERT_EQ(save_career(&g_career), 1);
    ASSERT_EQ(load_career(&g_career), 1);
    EXPECT_EQ((int)own.ovr, saved);
    EXPECT_EQ((int)own.ovr, RATED_XI_ONE_BENCH_OVR);

    // The bench player goes back out; auto-rotation brings another one in.
    swap_squad_slots(&g_career, 3, 14);
    EXPECT_EQ((int)own.ovr, RATED_XI_OVR);
    for (int s = 0; s < 20; s++)
    {
        own.players[s].condition = 100;
        own.players[s].ban = 0;
        own.players[s].injury = s >= 11 && s != 16 ? 3 : 0;
    }
    own.players[8].role = 2;
    own.players[16].role = 2;
    own.players[8].injury = 1;
    auto_rotate_squad(&g_career);
    EXPECT_EQ(own.players[8].number, 9);
    EXPECT_EQ(own.players[8].injury, 0);
    EXPECT_EQ((int)own.ovr, RATED_XI_ONE_BENCH_OVR);
    saved = own.ovr;
    ASSERT_EQ(save_career(&g_career), 1);
    ASSERT_EQ(load_career(&g_career), 1);
    EXPECT_EQ((int)own.ovr, saved);
    EXPECT_EQ((int)own.ovr, RATED_XI_ONE_BENCH_OVR);
}

// Two seasons played through, saved and loaded again after every fixture:
// every figure a real career reaches loads back, byte for byte.
TEST_F(CareerSave, EveryFixtureOfTwoSeasonsLoadsBack)
{
    int saves = 0;
    for (int season = 0; season < 2; season++)
    {
        for (int guard = 0; g_career.cup.next_opponent >= 0 && guard < 200; guard++)
        {
            quick_sim_career_fixture(&g_career, &g_press);
            ASSERT_EQ(save_career(&g_career), 1);
            CareerState saved = g_career;
            memset(&g_career, 0, sizeof(g_career));
            ASSERT_EQ(load_career(&g_career), 1) << "season " << season << " fixture " << guard;
            ASSERT_EQ(memcmp(&saved, &g_career, sizeof(saved)), 0);
            saves++;
        }
        season_rollover(&g_career);
    }
    EXPECT_EQ(g_career.season, 3);
    EXPECT_GT(saves, 40);
}

// Ten seasons as a manager plays them: auto-rotation every few fixtures and a
// bench player swapped in now and then, saved and loaded in the middle of
// every season. The load gives back the own club as it was saved: the same
// players and the same rating, so the career plays on as the saved one would.
TEST_F(CareerSave, TenSeasonsLoadMidSeasonWithTheirRating)
{
    Club& own = g_world_db.clubs[g_career.own_club];
    int loads = 0;
    for (int season = 1; season <= 10; season++)
    {
        ASSERT_EQ(g_career.season, season);
        int loaded = 0;
        for (int guard = 1; g_career.cup.next_opponent >= 0; guard++)
        {
            ASSERT_LT(guard, 200) << "season " << season << " never ends";
            if (guard % 5 == 0)
                auto_rotate_squad(&g_career);
            if (guard % 9 == 0)
            {
                // A starter makes way for the first bench player of his role.
                int a = 1 + guard % 10;
                for (int b = 11; b < 20; b++)
                    if (own.players[b].role == own.players[a].role)
                    {
                        swap_squad_slots(&g_career, a, b);
                        break;
                    }
            }
            if (!loaded && g_career.rounds_played >= g_career.rounds / 2)
            {
                const Club before = own;
                ASSERT_EQ(save_career(&g_career), 1);
                ASSERT_EQ(load_career(&g_career), 1);
                EXPECT_EQ((int)own.ovr, (int)before.ovr) << "season " << season;
                EXPECT_EQ(memcmp(own.players, before.players, sizeof(own.players)), 0);
                loaded = 1;
                loads++;
            }
            quick_sim_career_fixture(&g_career, &g_press);
        }
        season_rollover(&g_career);
    }
    EXPECT_EQ(loads, 10);
}

// A sealed file whose figures lie outside what the career keeps them in is
// refused: such a figure would overflow the next match's sums.
TEST_F(CareerSave, FiguresOutsideTheirRangesAreRefused)
{
    ASSERT_EQ(save_career(&g_career), 1);
    const std::vector<uint8_t> good = read_all("ASSTS/KVDB/CAR_0.SAV");
    const size_t S = 128;                // where the career record starts
    const size_t row = S + 128 + 32 * 2; // the third league table row
    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
    };
    const Case cases[] = {
        {"season 0", S + 28, 0},
        {"season 51", S + 28, 51},
        {"year", S + 32, 100000},
        {"budget", S + 60, 2147483000},
        {"reputation", S + 64, 100},
        {"confidence", S + 68, 9},
        {"fan approval", S + 72, -1},
        {"expectation", S + 76, 89},
        {"attendance", S + 80, 1761607755},
        {"matches", S + offsetof(CareerState, matches), 2147483647},
        {"wins negative", S + offsetof(CareerState, wins), -5},
        {"total goals for", S + offsetof(CareerState, total_goals_for), 1000001},
        {"table goals for", row + 20, 2147483600},
        {"table goals against negative", row + 24, -2147483600},
        {"table points", row + 28, 1 << 30},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> f = good;
        memcpy(&f[c.at], &c.value, 4);
        reseal(f);
        write_all("ASSTS/KVDB/CAR_0.SAV", f);
        Snapshot before = snap();
        EXPECT_EQ(load_career(&g_career), 0) << c.what;
        EXPECT_TRUE(same(before)) << c.what;
    }
    // The edges themselves load.
    std::vector<uint8_t> f = good;
    const int32_t edges[][2] = {{28, 50}, {64, 99}, {80, 35}, {60, -1000000000}};
    for (const auto& e : edges)
        memcpy(&f[S + e[0]], &e[1], 4);
    reseal(f);
    write_all("ASSTS/KVDB/CAR_0.SAV", f);
    ASSERT_EQ(load_career(&g_career), 1);
    EXPECT_EQ(g_career.season, 50);
    EXPECT_EQ(g_career.budget, -1000000000);
}

TEST_F(CareerSave, StoredLeagueOutsideTheWorldIsIgnored)
{
    ASSERT_EQ(save_career(&g_career), 1);
    std::vector<uint8_t> f = read_all("ASSTS/KVDB/CAR_0.SAV");
    f[9252 + 2 * 30] = 0xFF;
    f[9252 + 2 * 30 + 1] = 0xFF;
    f[9252 + 2 * 31] = 7; // one past the last league
    f[9252 + 2 * 31 + 1] = 0;
    reseal(f);
    write_all("ASSTS/KVDB/CAR_0.SAV", f);
    g_world_db.clubs[30].league = 2;
    g_world_db.clubs[31].league = 2;
    ASSERT_EQ(load_career(&g_career), 1);
    EXPECT_EQ(g_world_db.clubs[30].league, 2);
    EXPECT_EQ(g_world_db.clubs[31].league, 2);
}

TEST_F(CareerSave, SlotsAndHeaders)
{
    CareerSaveHeader h;
    memset(&h, 0x55, sizeof(h));
    EXPECT_EQ(read_career_slot_header(0, &h), 0);
    EXPECT_EQ(h.valid, 0);
    EXPECT_EQ(h.manager_name[0], 0);
    EXPECT_EQ(any_career_save(), 0);
    EXPECT_EQ(read_career_slot_header(0, nullptr), 0);
    EXPECT_EQ(load_career(&g_career), 0);

    g_save_slot = 7; // any other value acts as slot 0
    ASSERT_EQ(save_career(&g_career), 1);
    EXPECT_TRUE(fs::exists("ASSTS/KVDB/CAR_0.SAV"));
    EXPECT_EQ(read_career_slot_header(7, &h), 1);
    EXPECT_EQ(read_career_slot_header(-3, &h), 1);
    EXPECT_EQ(read_career_slot_header(1, &h), 0);
    g_save_slot = 3;
    ASSERT_EQ(save_career(&g_career), 1);
    EXPECT_TRUE(fs::exists("ASSTS/KVDB/CAR_3.SAV"));

    // Editing what the slot screen shows keeps the career loadable; the
    // header's texts always end.
    std::vector<uint8_t> f = read_all("ASSTS/KVDB/CAR_3.SAV");
    f[20] = 42;              // season
    memset(&f[48], 'Z', 80); // the three names without their NULs
    write_all("ASSTS/KVDB/CAR_3.SAV", f);
    ASSERT_EQ(read_career_slot_header(3, &h), 1);
    EXPECT_EQ(h.season, 42);
    EXPECT_EQ(strlen(h.manager_name), 19u);
    EXPECT_EQ(strlen(h.club_name), 27u);
    EXPECT_EQ(strlen(h.league_name), 31u);
    EXPECT_EQ(load_career(&g_career), 1);

    // No own club, or no folder to write into: no save.
    g_career.own_club = g_world_db.club_count;
    EXPECT_EQ(save_career(&g_career), 0);
}

TEST_F(CareerSave, FailedSaveKeepsThePreviousFile)
{
    ASSERT_EQ(save_career(&g_career), 1);
    std::vector<uint8_t> before = read_all("ASSTS/KVDB/CAR_0.SAV");
    // The temporary cannot be made: the folder takes no new file (root would
    // write into it all the same; the guard takes that right too).
    g_career.budget += 1000;
    {
        WithoutReadRight as_a_player;
        ASSERT_EQ(chmod("ASSTS/KVDB", 0555), 0);
        EXPECT_EQ(save_career(&g_career), 0);
        ASSERT_EQ(chmod("ASSTS/KVDB", 0755), 0);
    }
    EXPECT_EQ(read_all("ASSTS/KVDB/CAR_0.SAV"), before);
    EXPECT_EQ(save_career(&g_career), 1);
    EXPECT_NE(read_all("ASSTS/KVDB/CAR_0.SAV"), before);
}

TEST_F(CareerSave, DamagedAndHostileFilesAreRefused)
{
    ASSERT_EQ(save_career(&g_career), 1);
    const std::vector<uint8_t> good = read_all("ASSTS/KVDB/CAR_0.SAV");
    const size_t S = 128; // where the career record starts
    auto put32 = [](std::vector<uint8_t>& f, size_t at, int32_t v) { memcpy(&f[at], &v, 4); };
    int n = g_world_db.club_count;
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"header magic", [](auto& f) { f[0] ^= 1; }},
        {"header version", [](auto& f) { f[4] = 8; }},
        {"header checksum", [](auto& f) { f[9] ^= 0x10; }},
        {"header club count", [&](auto& f) { put32(f, 16, n + 1); }},
        {"state byte", [](auto& f) { f[128 + 60] ^= 1; }},
        {"state last byte", [](auto& f) { f[8411] ^= 0x80; }},
        {"squad byte", [](auto& f) { f[8412 + 100] ^= 4; }},
        {"league byte", [](auto& f) { f[9252 + 11] ^= 1; }},
        {"empty file", [](auto& f) { f.clear(); }},
        {"short header", [](auto& f) { f.resize(100); }},
        {"header only", [](auto& f) { f.resize(128); }},
        {"no squad", [](auto& f) { f.resize(8412); }},
        {"no leagues", [](auto& f) { f.resize(9252); }},
        {"one league short", [](auto& f) { f.resize(f.size() - 1); }},
        {"one byte after the leagues", [](auto& f) { f.push_back(0); }},
        // Sealed again with a fresh checksum, as a hostile file would be.
        {"state magic",
         [&](auto& f)
         {
             f[S] = 'X';
             reseal(f);
         }},
        {"own club",
         [&](auto& f)
         {
             put32(f, S + 36, n);
             reseal(f);
         }},
        {"own club negative",
         [&](auto& f)
         {
             put32(f, S + 36, -1);
             reseal(f);
         }},
        {"own league",
         [&](auto& f)
         {
             put32(f, S + 40, 7);
             reseal(f);
         }},
        {"news count",
         [&](auto& f)
         {
             put32(f, S + 2788, 25);
             reseal(f);
         }},
        {"news count negative",
         [&](auto& f)
         {
             put32(f, S + 2788, -1);
             reseal(f);
         }},
        {"listing count",
         [&](auto& f)
         {
             put32(f, S + 4136, 25);
             reseal(f);
         }},
        {"offer count",
         [&](auto& f)
         {
             put32(f, S + 4300, 9);
             reseal(f);
         }},
        {"prospect count",
         [&](auto& f)
         {
             put32(f, S + 4592, 7);
             reseal(f);
         }},
        {"history count",
         [&](auto& f)
         {
             put32(f, S + 8276, 51);
             reseal(f);
         }},
        {"table size",
         [&](auto& f)
         {
             put32(f, S + 116, 33);
             reseal(f);
         }},
        {"table size one",
         [&](auto& f)
         {
             put32(f, S + 116, 1);
             reseal(f);
         }},
        {"rounds",
         [&](auto& f)
         {
             put32(f, S + 124, 63);
             reseal(f);
         }},
        {"rounds played",
         [&](auto& f)
         {
             put32(f, S + 120, 39);
             reseal(f);
         }},
        {"cup round",
         [&](auto& f)
         {
             put32(f, S + 1280, 5);
             reseal(f);
         }},
        {"bracket club",
         [&](auto& f)
         {
             put32(f, S + 1288 + 4 * 7, n);
             reseal(f);
         }},
        {"next opponent",
         [&](auto& f)
         {
             put32(f, S + 1288 + 4 * 21, n);
             reseal(f);
         }},
        {"schedule club",
         [&](auto& f)
         {
             put32(f, S + 1152 + 4 * 19, -2);
             reseal(f);
         }},
        {"table club",
         [&](auto& f)
         {
             put32(f, S + 128 + 32 * 5, n + 100);
             reseal(f);
         }},
        {"listing club",
         [&](auto& f)
         {
             put32(f, S + 2792, n);
             reseal(f);
         }},
        {"listing slot",
         [&](auto& f)
         {
             put32(f, S + 2792 + 4, 20);
             reseal(f);
         }},
        {"manager name NUL",
         [&](auto& f)
         {
             memset(&f[S + 8], 'A', 20);
             reseal(f);
         }},
        {"status line NUL",
         [&](auto& f)
         {
             memset(&f[S + 4600], 'A', 64);
             reseal(f);
         }},
        {"biggest win NUL",
         [&](auto& f)
         {
             memset(&f[S + 5048], 'A', 28);
             reseal(f);
         }},
        {"news text NUL",
         [&](auto& f)
         {
             memset(&f[S + 1396 + 5], 'A', 53);
             reseal(f);
         }},
        {"squad name NUL",
         [&](auto& f)
         {
             memset(&f[8412 + 42 * 3 + 22], 'A', 20);
             reseal(f);
         }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> f = good;
        c.damage(f);
        write_all("ASSTS/KVDB/CAR_0.SAV", f);
        Snapshot before = snap();
        EXPECT_EQ(load_career(&g_career), 0) << c.what;
        EXPECT_TRUE(same(before)) << c.what;
    }
    // A header byte the loader does not read is no damage.
    std::vector<uint8_t> f = good;
    f[36] ^= 0xFF; // reputation shown on the slot screen
    write_all("ASSTS/KVDB/CAR_0.SAV", f);
    EXPECT_EQ(load_career(&g_career), 1);
}

// The data folder may have been made in lower case: the first save into a
// slot lands there, and loads back.
TEST_F(CareerSave, FirstSaveIntoALowerCaseFolder)
{
    fs::rename("ASSTS", "assts");
    fs::rename("assts/KVDB", "assts/kvdb");
    g_save_slot = 2;
    ASSERT_EQ(save_career(&g_career), 1);
    EXPECT_TRUE(fs::is_regular_file("assts/kvdb/CAR_2.SAV"));
    EXPECT_FALSE(fs::exists("ASSTS"));
    const CareerState saved = g_career;
    g_career.budget += 12345;
    ASSERT_EQ(load_career(&g_career), 1);
    EXPECT_EQ(g_career.budget, saved.budget);
}

TEST_F(CareerSave, SquadFieldsAreClampedOnLoad)
{
    ASSERT_EQ(save_career(&g_career), 1);
    std::vector<uint8_t> f = read_all("ASSTS/KVDB/CAR_0.SAV");
    const size_t p4 = 8412 + 42 * 4;
    f[p4 + 1] = 9;    // role
    f[p4 + 5] = 0;    // PA
    f[p4 + 11] = 200; // FI
    reseal(f);
    write_all("ASSTS/KVDB/CAR_0.SAV", f);
    ASSERT_EQ(load_career(&g_career), 1);
    const SquadPlayer& p = g_world_db.clubs[3].players[4];
    EXPECT_LE(p.role, 3);
    EXPECT_EQ(p.skills[0], 1);
    EXPECT_EQ(p.skills[6], 7);
}

TEST_F(CareerSave, OtherClubCountIsRefused)
{
    ASSERT_EQ(save_career(&g_career), 1);
    Snapshot before = snap();
    g_world_db.club_count--; // a database with one club fewer
    EXPECT_EQ(load_career(&g_career), 0);
    g_world_db.club_count++;
    EXPECT_TRUE(same(before));
}
