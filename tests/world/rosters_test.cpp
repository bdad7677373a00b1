// Squads: the roster file, placement by formation, generated players and
// the value and rating formulas.

#include "world_test_util.h"

using Rosters = WorldFiles;

static RosterRecord record(int number, int role, int age, int look1, int look2, int skill,
                           const char* name)
{
    RosterRecord r;
    memset(&r, 0, sizeof(r));
    r.number = (uint8_t)number;
    r.role = (uint8_t)role;
    r.age = (uint8_t)age;
    r.look1 = (uint8_t)look1;
    r.look2 = (uint8_t)look2;
    memset(r.skills, skill, SKILL_COUNT);
    memcpy(r.name, name, strnlen(name, sizeof(r.name) - 1));
    return r;
}

static std::string roster_bytes(uint32_t header_clubs, uint32_t clubs, const char* tag = "KPL1",
                                uint32_t version = 1, uint32_t per_club = 20)
{
    RosterFileHeader h;
    memcpy(h.tag, tag, 4);
    h.version = version;
    h.club_count = header_clubs;
    h.players_per_club = per_club;
    std::string s((const char*)&h, sizeof(h));
    for (uint32_t c = 0; c < clubs; c++)
        for (int i = 0; i < 20; i++)
        {
            char name[32];
            snprintf(name, sizeof(name), "F.Club%uSlot%d", c, i);
            RosterRecord r =
                record(i + 1, i == 0 ? 0 : 1 + i % 3, 20 + i, i % 3, 2 - i % 3, 1 + i % 7, name);
            s.append((const char*)&r, sizeof(r));
        }
    return s;
}

// Loads a two-club world (squads generated), then the roster file given.
static int load_roster_text(WorldFiles* t, const std::string& bytes)
{
    std::string world = small_world(2);
    EXPECT_EQ(load_world(&g_world_db, t->write("WORLD.KDB", world).c_str()), 1);
    return load_rosters(t->write("ROSTER.KDB", bytes).c_str());
}

TEST_F(Rosters, HeaderMismatchesAreRefusedWhole)
{
    struct Case
    {
        std::string bytes;
        const char* why;
    } cases[] = {
        {roster_bytes(3, 3), "one club too many"},
        {roster_bytes(1, 1), "one club too few"},
        {roster_bytes(2, 2, "KPL2"), "tag"},
        {roster_bytes(2, 2, "KPL1", 2), "version"},
        {roster_bytes(2, 2, "KPL1", 1, 19), "players per club"},
        {std::string("KPL1", 4), "short header"},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(load_roster_text(this, k.bytes), 0) << k.why;
        EXPECT_STRNE(g_world_db.clubs[0].players[0].name, "F.Club0Slot0") << k.why;
    }
    EXPECT_EQ(load_rosters(path("MISSING.KDB").c_str()), 0);
    EXPECT_EQ(load_rosters(nullptr), 0);
    EXPECT_EQ(load_roster_text(this, roster_bytes(2, 2)), 1);
    EXPECT_STREQ(g_world_db.clubs[1].players[19].name, "F.Club1Slot19");
}

TEST_F(Rosters, RecordsAreCorrectedAndDerived)
{
    std::string bytes = roster_bytes(2, 0);
    for (int c = 0; c < 2; c++)
        for (int i = 0; i < 20; i++)
        {
            RosterRecord r = record(i + 1, 1, 25, 0, 0, 4, "Plain");
            if (c == 1 && i == 3)
            {
                r = record(44, 9, 12, 5, 3, 4, "");
                const uint8_t skills[7] = {0, 8, 255, 1, 7, 3, 0};
                memcpy(r.skills, skills, 7);
                memset(r.name, 'Q', sizeof(r.name)); // no NUL in the file
            }
            if (c == 1 && i == 4)
                r = record(45, 3, 46, 2, 2, 7, "Old Timer");
            bytes.append((const char*)&r, sizeof(r));
        }
    ASSERT_EQ(load_roster_text(this, bytes), 1);
    const SquadPlayer& p = g_world_db.clubs[1].players[3];
    EXPECT_EQ(p.number, 44);
    EXPECT_EQ(p.role, ROLE_MD);
    EXPECT_EQ(p.age, 24);
    EXPECT_EQ(p.look1, 0);
    EXPECT_EQ(p.look2, 0);
    const uint8_t want[7] = {1, 7, 7, 1, 7, 3, 1};
    EXPECT_EQ(memcmp(p.skills, want, 7), 0);
    EXPECT_EQ(strlen(p.name), 19u);
    // Derived: S = 27, wage 59, value 27 x 27 x 18; fit.
    EXPECT_EQ(p.wage, 59);
    EXPECT_EQ(p.value, 27 * 27 * 18);
    EXPECT_EQ(p.condition, 100);
    // h = H(1 x 131 + 2 x 19 + 3 x 53) = H(328): personal (h >> 5) mod 20 + 72,
    // card-proneness (h AND 3) + 3 - 1 for a midfielder.
    EXPECT_EQ(p.personal, 76);
    EXPECT_EQ(p.card_prone, 5);
    const SquadPlayer& old = g_world_db.clubs[1].players[4];
    EXPECT_EQ(old.age, 24); // 46 is outside 16..45
    EXPECT_EQ(old.look1, 2);
    EXPECT_EQ(old.value, 49 * 49 * 18); // no age factor here
    EXPECT_EQ(g_world_db.clubs[1].squad_count, 20);
}

TEST_F(Rosters, ShortFileKeepsTheClubsRead)
{
    std::string world = small_world(3);
    std::string bytes = roster_bytes(3, 2) + std::string(100, '\0'); // club 2 cut short
    write("PLAYERS.KDB", bytes);
    // Through the world loader: refused, so every club is completed, and the
    // two clubs that were read keep their players, sorted by formation.
    ASSERT_EQ(load_world(&g_world_db, write("WORLD.KDB", world).c_str()), 1);
    const Club& c1 = g_world_db.clubs[1]; // formation 1
    EXPECT_STREQ(c1.players[0].name, "F.Club1Slot0");
    EXPECT_EQ(c1.players[0].role, ROLE_GK);
    EXPECT_STREQ(c1.players[5].name, "F.Club1Slot1"); // the first MD takes the first MD place
    EXPECT_STREQ(c1.players[1].name, "F.Club1Slot3"); // the first DF the first DF place
    EXPECT_STRNE(g_world_db.clubs[2].players[0].name, "F.Club2Slot0");
    EXPECT_EQ(g_world_db.clubs[2].squad_count, 20);
    // The roster progress was reported for nothing past the short read.
    for (const ProgressCall& c : g_progress_calls)
        EXPECT_NE(c.title, "Loading Player Rosters");
}

TEST_F(Rosters, ProgressEvery1024SquadsAndAtTheEnd)
{
    const int clubs = 2100;
    ASSERT_EQ(load_world(&g_world_db, write("WORLD.KDB", small_world(clubs)).c_str()), 1);
    g_progress_calls.clear();
    ASSERT_EQ(load_rosters(write("R.KDB", roster_bytes(clubs, clubs)).c_str()), 1);
    ASSERT_EQ(g_progress_calls.size(), 3u);
    EXPECT_EQ(g_progress_calls[0].percent, 46 + 20 * 1024 / clubs);
    EXPECT_EQ(g_progress_calls[0].detail, "PLAYERS.KDB (1024 / 2100 Squads)");
    EXPECT_EQ(g_progress_calls[1].percent, 46 + 20 * 2048 / clubs);
    EXPECT_EQ(g_progress_calls[2].percent, 66);
    EXPECT_EQ(g_progress_calls[2].detail, "PLAYERS.KDB (2100 / 2100 Squads)");
}

static Club empty_club(int id, int formation, int ovr)
{
    Club c;
    memset(&c, 0, sizeof(c));
    c.id = id;
    c.league = WORLD_NONE;
    c.formation = (uint8_t)formation;
    c.ovr = (uint8_t)ovr;
    return c;
}

static SquadPlayer loaded(int role, const char* name)
{
    SquadPlayer p;
    memset(&p, 0, sizeof(p));
    p.role = (uint8_t)role;
    p.age = 28;
    p.number = 50;
    memset(p.skills, 5, SKILL_COUNT);
    p.personal = 80;
    snprintf(p.name, sizeof(p.name), "%s", name);
    return p;
}

TEST(FillSquad, EmptyClubGetsTwentyInFormationOrder)
{
    Club c = empty_club(17, FORMATION_433, 58);
    fill_squad(&c);
    EXPECT_EQ(c.squad_count, 20);
    const uint8_t roles[20] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 1, 2, 2, 3, 1, 1, 2, 3};
    // With f = H(i x 31 + 17 x 97 + 17): age f mod 15 + 19, personal
    // (f >> 5) mod 25 + 65, initial "A" + f mod 20, surname (f >> 4) mod 36 of
    // the region-0 pool; worked out once per slot.
    const int ages[20] = {33, 31, 21, 28, 22, 33, 21, 26, 29, 31,
                          28, 26, 23, 33, 22, 22, 29, 22, 25, 25};
    const int personal[20] = {76, 80, 88, 88, 82, 78, 74, 84, 83, 82,
                              71, 73, 77, 82, 80, 65, 75, 74, 83, 83};
    const char* const names[20] = {
        "T.Penhallow", "M.Brennick",  "R.Rostrand", "E.Lindqvar",   "N.Aldmark",
        "E.Gorvath",   "H.Strommel",  "C.Orlavik",  "F.Dervik",     "H.Zelinov",
        "E.Aldmark",   "M.Hallgrim",  "J.Castellan", "E.Nethercott", "D.Brennick",
        "D.Strommel",  "P.Rostrand",  "S.Hallgrim", "G.Nethercott", "G.Oskeby"};
    for (int i = 0; i < 20; i++)
    {
        const SquadPlayer& p = c.players[i];
        EXPECT_EQ(p.number, i + 1);
        EXPECT_EQ(p.role, roles[i]) << i;
        EXPECT_EQ(p.age, ages[i]) << i;
        EXPECT_EQ(p.personal, personal[i]) << i;
        EXPECT_STREQ(p.name, names[i]) << i;
        // Level (58 - 24) / 12 + 1 = 3: skills 2..4, one more for the role's own.
        for (int k = 0; k < SKILL_COUNT; k++)
        {
            EXPECT_GE(p.skills[k], 2);
            EXPECT_LE(p.skills[k], 5);
        }
        int s = 0;
        for (int k = 0; k < SKILL_COUNT; k++)
            s += p.skills[k];
        EXPECT_EQ(p.wage, 2 * s + 5);
        EXPECT_EQ(p.value, s * s * 18);
        EXPECT_EQ(p.condition, 100);
    }
    // A forward's shooting carries the role bonus: 2 + H(f + 13) mod 3 + 1,
    // and H(f + 13) mod 3 is 2 for slot 9.
    EXPECT_EQ(c.players[9].skills[SKILL_SH], 5);
    EXPECT_EQ(c.ovr, 58); // not recomputed here
}

TEST(FillSquad, TwoGoalkeepersTheSecondTakesTheLastPlaceOfTheEleven)
{
    Club c = empty_club(3, FORMATION_442, 70);
    c.players[0] = loaded(ROLE_DF, "Def One");
    c.players[1] = loaded(ROLE_GK, "Keeper One");
    c.players[2] = loaded(ROLE_GK, "Keeper Two");
    c.players[3] = loaded(ROLE_FW, "Fwd One");
    c.squad_count = 4;
    fill_squad(&c);
    EXPECT_STREQ(c.players[0].name, "Keeper One");
    EXPECT_STREQ(c.players[1].name, "Def One");
    EXPECT_STREQ(c.players[9].name, "Fwd One");
    EXPECT_STREQ(c.players[10].name, "Keeper Two");
    EXPECT_EQ(c.players[10].role, ROLE_GK);
    // Loaded players keep their own figures; derived ones are redone.
    EXPECT_EQ(c.players[0].number, 50);
    EXPECT_EQ(c.players[0].personal, 80);
    EXPECT_EQ(c.players[0].wage, 75);
    // H(3 x 131 + 0 x 19 + 0 x 53) AND 3 is 0: a keeper's 2 - 1.
    EXPECT_EQ(c.players[0].card_prone, 1);
    EXPECT_EQ(c.players[11].role, ROLE_GK); // the bench keeper is generated
}

TEST(FillSquad, TwentyOutfieldPlayersLeaveSlotZeroToAGeneratedKeeper)
{
    Club c = empty_club(5, FORMATION_442, 70);
    for (int i = 0; i < 20; i++)
    {
        char name[20];
        snprintf(name, sizeof(name), "Out %d", i);
        c.players[i] = loaded(i < 10 ? ROLE_DF : ROLE_MD, name);
    }
    c.squad_count = 20;
    fill_squad(&c);
    EXPECT_EQ(c.players[0].role, ROLE_GK);
    EXPECT_EQ(c.players[0].number, 1);
    for (int s = 1; s < 20; s++)
        EXPECT_STRNE(c.players[s].name, "Out 19") << "the last one handled is dropped";
    EXPECT_STREQ(c.players[1].name, "Out 0");
    EXPECT_STREQ(c.players[10].name, "Out 4");  // DFs 4.. fill from the eleven's end
    EXPECT_STREQ(c.players[5].name, "Out 9");   // the DFs took the MD places too
    EXPECT_STREQ(c.players[11].name, "Out 10"); // so the MDs go to the bench
}

TEST(FillSquad, RegionPoolsAndLooks)
{
    ASSERT_EQ(world_db_alloc(&g_world_db), 1);
    WorldDb& db = g_world_db;
    db.region_count = 6;
    db.nation_count = 1;
    db.nations[0].region = REGION_AFRICA;
    db.league_count = 1;
    db.leagues[0].nation = 0;
    db.club_count = 1;
    db.clubs[0] = empty_club(0, 0, 60);
    db.clubs[0].league = 0;
    fill_squad(&db.clubs[0]);
    // f = H(i x 31 + 17): look 1 is (f AND 1) + 1 in this region, the surname
    // entry (f >> 4) mod 24 of its pool.
    const int looks[20] = {2, 1, 1, 2, 2, 2, 1, 1, 2, 1, 1, 2, 2, 1, 2, 2, 2, 1, 2, 1};
    const char* const surnames[20] = {
        "Yakubari", "Jabarte", "Sekondu", "Rukwanda", "Dakorro", "Dakorro",  "Hakimbo",
        "Jabarte",  "Nkomaro", "Yakubari", "Hakimbo", "Hakimbo", "Udenwa",  "Udenwa",
        "Hakimbo",  "Kamborra", "Idowanu", "Sekondu", "Jabarte", "Udenwa"};
    for (int i = 0; i < 20; i++)
    {
        const SquadPlayer& p = db.clubs[0].players[i];
        EXPECT_EQ(p.look1, looks[i]) << i;
        EXPECT_STREQ(p.name + 2, surnames[i]) << i;
    }
    world_db_free(&g_world_db);
}

TEST(SurnamePools, SizesAndWrap)
{
    const int sizes[8] = {36, 24, 24, 24, 24, 18, 36, 36};
    for (int r = 0; r < 8; r++)
    {
        EXPECT_EQ(surname_pool_size(r), sizes[r]);
        EXPECT_STREQ(pick_surname(r, 0), pick_surname(r, sizes[r]));
        for (int i = 0; i < sizes[r]; i++)
        {
            EXPECT_LE(strlen(pick_surname(r, i)), 17u); // "%c." leaves 17
            for (int j = 0; j < i; j++)
                EXPECT_STRNE(pick_surname(r, i), pick_surname(r, j));
        }
    }
    EXPECT_EQ(surname_pool_size(-1), 36);
    EXPECT_STREQ(pick_surname(6, 5), pick_surname(0, 5));
}

TEST(PlayerValue, Formulas)
{
    struct Case
    {
        int age;
        uint8_t skills[7];
        int value, wage;
    } cases[] = {
        {21, {3, 3, 3, 3, 3, 3, 2}, 9000, 45},   // 20 x 20 x 2250 / 100
        {35, {1, 1, 1, 1, 1, 1, 1}, 396, 19},    // 7 x 7 x 810 / 100
        {25, {7, 7, 7, 7, 7, 7, 7}, 43218, 103}, // 49 x 49 x 18
        {16, {7, 7, 7, 7, 7, 7, 7}, 54022, 103}, // 49 x 49 x 2250 / 100
        {33, {4, 4, 4, 4, 4, 4, 4}, 9878, 61},   // 28 x 28 x 1260 / 100
        {22, {0, 9, 4, 4, 4, 4, 4}, 14112, 61},  // skills clamped: 1 and 7, S = 28
        {31, {1, 1, 1, 1, 1, 1, 1}, 882, 19},
    };
    for (const Case& k : cases)
    {
        SquadPlayer p;
        memset(&p, 0, sizeof(p));
        p.age = (uint8_t)k.age;
        memcpy(p.skills, k.skills, 7);
        update_player_value(&p);
        EXPECT_EQ(p.value, k.value) << "age " << k.age;
        EXPECT_EQ(p.wage, k.wage) << "age " << k.age;
        for (int s = 0; s < 7; s++)
            EXPECT_TRUE(p.skills[s] >= 1 && p.skills[s] <= 7);
    }
}

TEST(ClubRating, Formulas)
{
    struct Case
    {
        int skill;
        int ovr;
    } cases[] = {{7, 94}, {1, 22}, {4, 58}, {2, 34}, {6, 82}};
    for (const Case& k : cases)
    {
        Club c = empty_club(0, 0, 0);
        for (int s = 0; s < 20; s++)
            memset(c.players[s].skills, s < 11 ? k.skill : 1, 7);
        update_club_rating(&c);
        EXPECT_EQ(c.ovr, k.ovr) << k.skill;
    }
}

TEST(GeneratePlayer, DeterministicWithItsRules)
{
    SquadPlayer a, b;
    generate_player(nullptr, -1, ROLE_FW, 123456789u, 4, 0, &a);
    generate_player(nullptr, -1, ROLE_FW, 123456789u, 4, 0, &b);
    EXPECT_EQ(memcmp(&a, &b, sizeof(a)), 0);
    // s = 123456789: number s mod 30 + 20, age s mod 3 + 16, personal
    // (s >> 7) mod 18 + 72, looks (s >> 2) mod 3 and (s >> 5) mod 3.
    EXPECT_EQ(a.number, 29);
    EXPECT_EQ(a.age, 16);
    EXPECT_EQ(a.condition, 100);
    EXPECT_EQ(a.personal, 84);
    EXPECT_EQ(a.look1, 2);
    EXPECT_EQ(a.look2, 0);
    // No club: rating 65, region 0 pool, first candidate u = H(s): initial
    // "A" + u mod 20, surname entry (u >> 5) mod 36.
    EXPECT_STREQ(a.name, "E.Tavener");
    // Speed of a forward: W = clamp(39 / 14 + 4 - 2, 1, 5) - 1 = 3, bonus 2,
    // and g_5 mod 3 is 1.
    EXPECT_EQ(a.skills[SKILL_SP], 6);

    for (uint32_t seed = 0; seed < 2000; seed++)
    {
        SquadPlayer p;
        generate_player(nullptr, -1, (int)(seed % 7) - 1, seed * 7919u, (int)seed % 12 - 2,
                        (int)(seed % 120), &p);
        int want_role = (seed % 7) - 1;
        EXPECT_EQ(p.role, want_role >= 0 && want_role <= 3 ? want_role : ROLE_MD);
        int n = seed % 120;
        if (n >= 1 && n <= 99)
            EXPECT_EQ(p.number, n);
        else
            EXPECT_TRUE(p.number >= 20 && p.number <= 49);
        EXPECT_TRUE(p.age >= 16 && p.age <= 18);
        EXPECT_TRUE(p.card_prone >= 1 && p.card_prone <= 7);
        EXPECT_TRUE(p.personal >= 72 && p.personal <= 89);
        for (int k = 0; k < 7; k++)
            EXPECT_TRUE(p.skills[k] >= 1 && p.skills[k] <= 7);
        EXPECT_GE(p.value, 250);
    }
}

TEST(GeneratePlayer, PotentialIsHeldAtThreeToFive)
{
    for (uint32_t seed = 0; seed < 200; seed++)
    {
        SquadPlayer hi, five, lo, three;
        generate_player(nullptr, -1, ROLE_MD, seed, 9, 10, &hi);
        generate_player(nullptr, -1, ROLE_MD, seed, 5, 10, &five);
        generate_player(nullptr, -1, ROLE_MD, seed, -4, 10, &lo);
        generate_player(nullptr, -1, ROLE_MD, seed, 3, 10, &three);
        EXPECT_EQ(memcmp(&hi, &five, sizeof(hi)), 0);
        EXPECT_EQ(memcmp(&lo, &three, sizeof(lo)), 0);
    }
}

TEST(GeneratePlayer, NameDiffersFromTheClubsNames)
{
    ASSERT_EQ(world_db_alloc(&g_world_db), 1);
    WorldDb& db = g_world_db;
    db.region_count = 1;
    db.nation_count = 1;
    db.league_count = 1;
    db.club_count = 1;
    db.clubs[0] = empty_club(0, 0, 80);
    db.clubs[0].league = 0;
    int clashes_avoided = 0;
    for (uint32_t seed = 1; seed < 400; seed++)
    {
        // Put the first candidate of this seed (what no club gets) into the squad.
        SquadPlayer first;
        generate_player(&db, -1, ROLE_DF, seed, 3, 5, &first);
        for (int s = 0; s < 20; s++)
            snprintf(db.clubs[0].players[s].name, 20, "Z.Other%d", s);
        db.clubs[0].players[seed % 20] = first;
        SquadPlayer p;
        generate_player(&db, 0, ROLE_DF, seed, 3, 5, &p);
        for (int s = 0; s < 20; s++)
            ASSERT_STRNE(p.name, db.clubs[0].players[s].name) << seed;
        clashes_avoided++;
        // The club's rating counts: 80 gives W = 3 at potential 3.
        int sum = 0;
        for (int k = 0; k < 7; k++)
            sum += p.skills[k];
        EXPECT_GE(sum, 7 * 3 - 2);
    }
    EXPECT_EQ(clashes_avoided, 399);
    world_db_free(&g_world_db);
}
