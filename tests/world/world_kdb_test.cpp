// The WORLD.KDB reader: edge lines, capacities, damaged links and values,
// the roster path beside it and the loading progress.

#include "../platform/guarded_child.h"
#include "../platform/hostile_place.h"
#include "world_test_util.h"

using WorldKdb = WorldFiles;

TEST_F(WorldKdb, MissingFileOrArgumentsChangeNothing)
{
    g_world_db.club_count = 5;
    EXPECT_EQ(load_world(&g_world_db, path("NOPE.KDB").c_str()), 0);
    EXPECT_EQ(load_world(&g_world_db, nullptr), 0);
    EXPECT_EQ(g_world_db.club_count, 5);
    EXPECT_TRUE(g_progress_calls.empty());
    WorldDb empty = {};
    EXPECT_EQ(load_world(&empty, write("WORLD.KDB", small_world(3)).c_str()), 0);
}

TEST_F(WorldKdb, OneClubGivesTheBuiltInWorld)
{
    EXPECT_EQ(load(small_world(1)), 0);
    ASSERT_EQ(g_world_db.club_count, 2);
    EXPECT_STREQ(g_world_db.clubs[0].name, "Brovik United");
    EXPECT_STREQ(g_world_db.clubs[1].name, "Talmy Athletic");
    EXPECT_STREQ(g_world_db.regions[0].name, "World");
    EXPECT_EQ(g_world_db.clubs[1].squad_count, 20);
}

TEST_F(WorldKdb, TwoClubsWithoutPlayersGetGeneratedSquads)
{
    EXPECT_EQ(load(small_world(2)), 1);
    ASSERT_EQ(g_world_db.club_count, 2);
    for (int c = 0; c < 2; c++)
    {
        const Club& club = g_world_db.clubs[c];
        EXPECT_EQ(club.squad_count, 20);
        EXPECT_EQ(club.players[0].role, ROLE_GK);
        EXPECT_EQ(club.players[19].number, 20);
        EXPECT_EQ(club.ovr, 70); // as read: not recomputed
    }
    const Club& c0 = g_world_db.clubs[0];
    EXPECT_STREQ(c0.code, "C00");
    EXPECT_STREQ(c0.name, "Club 0");
    const uint8_t kit[5] = {10, 20, 30, 40, 50};
    EXPECT_EQ(memcmp(c0.kit, kit, 5), 0);
    EXPECT_EQ(c0.reputation, 60);
    EXPECT_EQ(c0.budget, 1000u);
    EXPECT_EQ(c0.league, 0);
    EXPECT_EQ(c0.home_league, 0);
    EXPECT_EQ(g_world_db.clubs[1].formation, 1);
}

// Each case: the lines after a fixed head, and what must be true afterwards.
TEST_F(WorldKdb, EdgeLines)
{
    std::string text = small_world(2);
    text += "# a comment with | bars\n"
            "\n"
            "CC|0|Twice|TWO\n"       // letter of two characters
            "C\n"                    // no bar
            "C|1|Andes|AND|extra\n"  // the rest is ignored
            "N|1|0|Emptyfive|ABC|\n" // empty last field
            "N|1||Noregion|NRG|7\n"  // empty middle field reads 0
            "N|2|0|Short|SHT\n"      // a field short
            "L|1|1|2|Second  Division\r\n"
            "c|2|Lower|LOW\n" // letters are case-sensitive
            "X|1|2|3\n"
            "C|2|A region name well past thirty-one chars|LONGCODE\n";
    ASSERT_EQ(load(text), 1);
    const WorldDb& db = g_world_db;
    ASSERT_EQ(db.region_count, 3);
    EXPECT_STREQ(db.regions[1].name, "Andes");
    EXPECT_STREQ(db.regions[1].code, "AND");
    EXPECT_STREQ(db.regions[2].name, "A region name well past thirty-");
    EXPECT_EQ(strlen(db.regions[2].name), 31u);
    EXPECT_STREQ(db.regions[2].code, "LON");
    ASSERT_EQ(db.nation_count, 2);
    EXPECT_STREQ(db.nations[1].name, "Noregion");
    EXPECT_EQ(db.nations[1].region, 0);
    EXPECT_EQ(db.nations[1].number, 7);
    ASSERT_EQ(db.league_count, 2);
    EXPECT_STREQ(db.leagues[1].name, "Second  Division"); // CR cut
    EXPECT_EQ(db.leagues[1].tier, 2);
}

TEST_F(WorldKdb, NumbersReadLikeTheFileMeansThem)
{
    std::string text = "C|0|R|RRR\nN|0|0|N|NNN|1\nL|0|0|1|L\n"
                       // formation 7 -> 2, -1 -> 255; blanks, signs and trailing junk
                       "T|0|0|AAA|A|  +12x|255|256|-1|7|7|99|  4000 k|81\n"
                       "T|1|0|BBB|B|1|2|3|4|5|-1|0|99999999999999999999|22\n"
                       "T|2|0|CCC|C|1|2|3|4|5|abc|0|-99999999999999999999|22\n";
    ASSERT_EQ(load(text), 1);
    const Club* c = g_world_db.clubs;
    EXPECT_EQ(c[0].kit[0], 12);
    EXPECT_EQ(c[0].kit[1], 255);
    EXPECT_EQ(c[0].kit[2], 0); // 256 as a byte
    EXPECT_EQ(c[0].formation, 2);
    EXPECT_EQ(c[0].reputation, 99);
    EXPECT_EQ(c[0].budget, 4000u);
    EXPECT_EQ(c[1].formation, 255);
    EXPECT_EQ(c[1].budget, 2147483647u); // held at the largest int, not wrapped
    EXPECT_EQ(c[2].formation, 0);        // no digits
    EXPECT_EQ(c[2].budget, 0x80000000u); // held at the smallest int
    // Formation 255 builds the squad as 4-4-2.
    EXPECT_EQ(c[1].players[9].role, ROLE_FW);
    EXPECT_EQ(c[1].players[8].role, ROLE_MD);
}

TEST_F(WorldKdb, CapacityLimits)
{
    std::string text;
    char line[96];
    for (int i = 0; i < 9; i++)
        snprintf(line, sizeof(line), "C|%d|Region %d|R%d\n", i, i, i), text += line;
    for (int i = 0; i < 257; i++)
        snprintf(line, sizeof(line), "N|%d|%d|Nation %d|N%d|1\n", i, i % 8, i, i % 100),
            text += line;
    for (int i = 0; i < 769; i++)
        snprintf(line, sizeof(line), "L|%d|%d|1|League %d\n", i, i % 256, i), text += line;
    for (int i = 0; i < 8193; i++)
        snprintf(line, sizeof(line), "T|%d|%d|K%02d|Club %d|1|2|3|4|5|0|50|100|50\n", i, i % 768,
                 i % 100, i),
            text += line;
    text += "P|9|1|Last Player|25|0|0|4|4|4|4|4|4|4\n"; // after the refused 8193rd club
    ASSERT_EQ(load(text), 1);
    EXPECT_EQ(g_world_db.region_count, 8);
    EXPECT_EQ(g_world_db.nation_count, 256);
    EXPECT_EQ(g_world_db.league_count, 768);
    EXPECT_EQ(g_world_db.club_count, 8192);
    EXPECT_STREQ(g_world_db.regions[7].name, "Region 7");
    EXPECT_STREQ(g_world_db.clubs[8191].name, "Club 8191");
    // The P line went to the last stored club; its squad was then completed.
    const Club& last = g_world_db.clubs[8191];
    bool found = false;
    for (int s = 0; s < SQUAD_SIZE; s++)
        found |= strcmp(last.players[s].name, "Last Player") == 0;
    EXPECT_TRUE(found);
}

TEST_F(WorldKdb, PlayerLines)
{
    std::string text = small_world(2);
    text += "T|2|0|ZZZ|Refused\n"; // short: refused, P lines go to club 1
    text += "P|5|1|Skills Odd|27|1|2|0|9|-3|4|7|1|8\n";
    text += "P|6|9|Bad Role|30|5|-1|3|3|3|3|3|3|3\n";
    text += "P|7|-2|Negative Role|30|0|0|3|3|3|3|3|3|3\n";
    text += "P|8|3|A name longer than nineteen|30|0|0|3|3|3|3|3|3|3\n";
    for (int i = 0; i < 16; i++)
        text += "P|9|2|Filler|22|0|0|2|2|2|2|2|2|2\n";
    text += "P|99|3|Twenty-first|22|0|0|2|2|2|2|2|2|2\n"; // beyond 20: ignored
    ASSERT_EQ(load(text), 1);
    ASSERT_EQ(g_world_db.club_count, 2);
    const Club& c = g_world_db.clubs[1];
    EXPECT_EQ(c.squad_count, 20);
    // No goalkeeper was loaded, so slot 0 holds a generated one and the
    // player handled last found no place.
    EXPECT_EQ(c.players[0].role, ROLE_GK);
    EXPECT_EQ(c.players[0].number, 1);
    auto find = [&](const char* name) -> const SquadPlayer*
    {
        for (int s = 0; s < SQUAD_SIZE; s++)
            if (strcmp(c.players[s].name, name) == 0)
                return &c.players[s];
        return nullptr;
    };
    const SquadPlayer* odd = find("Skills Odd");
    ASSERT_NE(odd, nullptr);
    const uint8_t want[7] = {1, 7, 1, 4, 7, 1, 7};
    EXPECT_EQ(memcmp(odd->skills, want, 7), 0);
    EXPECT_EQ(odd->age, 27);
    EXPECT_EQ(odd->personal, 80);
    EXPECT_EQ(odd->look1, 1);
    EXPECT_EQ(odd->look2, 2);
    const SquadPlayer* bad = find("Bad Role");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->role, ROLE_MD); // role 9 reads as MD
    EXPECT_EQ(bad->look1, 0);      // look 5 reads as 0
    EXPECT_EQ(bad->look2, 0);      // look -1 reads as 0
    const SquadPlayer* neg = find("Negative Role");
    ASSERT_NE(neg, nullptr);
    EXPECT_EQ(neg->role, ROLE_MD);
    EXPECT_NE(find("A name longer than "), nullptr); // 19 characters kept
    EXPECT_EQ(find("Twenty-first"), nullptr);
}

TEST_F(WorldKdb, LinksOutOfRangeAreStoredAsNone)
{
    std::string text = "C|0|R|RRR\n"
                       "N|0|0|Good|GOD|1\n"
                       "N|1|8|Far Region|FAR|1\n"
                       "N|2|-1|Minus|MIN|1\n"
                       "N|3|3|Later Region|LTR|1\n" // region 3 comes later in the file
                       "L|0|0|1|Good League\n"
                       "L|1|77|1|Lost League\n"
                       "L|2|1|1|Orphan League\n"
                       "T|0|0|AAA|A|1|2|3|4|5|0|50|100|50\n"
                       "T|1|9|BBB|B|1|2|3|4|5|0|50|100|50\n"
                       "T|2|-4|CCC|C|1|2|3|4|5|0|50|100|50\n"
                       "T|3|2|DDD|D|1|2|3|4|5|0|50|100|50\n"
                       "C|1|S|SSS\nC|2|T|TTT\nC|3|U|UUU\n";
    ASSERT_EQ(load(text), 1);
    const WorldDb* db = &g_world_db;
    EXPECT_EQ(db->nations[0].region, 0);
    EXPECT_EQ(db->nations[1].region, WORLD_NONE);
    EXPECT_EQ(db->nations[2].region, WORLD_NONE);
    EXPECT_EQ(db->nations[3].region, 3);
    EXPECT_EQ(db->leagues[1].nation, WORLD_NONE);
    EXPECT_EQ(db->clubs[1].league, WORLD_NONE);
    EXPECT_EQ(db->clubs[1].home_league, WORLD_NONE);
    EXPECT_EQ(db->clubs[2].league, WORLD_NONE);
    EXPECT_EQ(world_club_region(db, &db->clubs[0]), 0);
    EXPECT_EQ(world_club_region(db, &db->clubs[1]), WORLD_NONE);
    EXPECT_EQ(world_club_nation(db, &db->clubs[3]), 1);
    EXPECT_EQ(world_club_region(db, &db->clubs[3]), WORLD_NONE); // nation without region
    EXPECT_EQ(world_league(db, 3), nullptr);
    EXPECT_EQ(world_nation(db, -1), nullptr);
    EXPECT_EQ(world_club(db, 4), nullptr);
    // Squads of clubs with no region use the first pool, as region 0.
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(db->clubs[c].squad_count, 20);
}

TEST_F(WorldKdb, ContinuationOfALongLineIsNotARecord)
{
    std::string text = small_world(2);
    // A comment line of 255 characters, then its rest which looks like a club.
    std::string longline = "#" + std::string(254, 'x');
    text += longline + "T|9|0|EVL|Evil Club|1|2|3|4|5|0|50|100|50\n";
    // A record whose first piece is complete: the piece is read, the rest not.
    std::string record = "C|1|Kept|KPT|";
    record += std::string(255 - record.size(), 'y');
    text += record + "C|2|Smuggled|SMG\n";
    // Exactly 255 characters and a line feed: the next line is a line of its own.
    std::string exact = "#" + std::string(254, 'z');
    text += exact + "\n" + "T|2|0|OK2|Fine Club|1|2|3|4|5|0|50|100|50\n";
    ASSERT_EQ(load(text), 1);
    ASSERT_EQ(g_world_db.club_count, 3);
    EXPECT_STREQ(g_world_db.clubs[2].name, "Fine Club");
    ASSERT_EQ(g_world_db.region_count, 2);
    EXPECT_STREQ(g_world_db.regions[1].name, "Kept");
}

// A world of over a megabyte, far more than one read takes: the long lines
// and the lines of exactly 255 characters fall at every kind of place in
// it, and each is cut as in a small file.
TEST_F(WorldKdb, LongLinesAreCutTheSameThroughoutALargeFile)
{
    const int clubs = 4000;
    std::string text = "C|0|Europe|EUR\nN|0|0|Norland|NRL|1\nL|0|0|1|First Division\n";
    for (int i = 0; i < clubs; i++)
    {
        text += "#" + std::string((size_t)(i * 37 % 301), 'p') + "\n";
        if (i % 3 == 0) // its rest looks like a club
            text += "#" + std::string(254, 'x') + "T|9|0|EVL|Evil Club|1|2|3|4|5|0|50|100|50\n";
        if (i % 3 == 1) // 255 characters, then the line feed alone
            text += "#" + std::string(254, 'z') + "\n";
        // Up to 241 characters, the numbers led by blanks: a record cut
        // short loses its last field.
        const int w = 8 + i % 16;
        char line[256];
        snprintf(line, sizeof(line), "T|%d|0|K%02d|Club %d|%*d|%*d|%*d|%*d|%*d|%*d|%*d|%*d|%*d\n",
                 i, i % 100, i, w, 1, w, 2, w, 3, w, 4, w, 5, w, 0, w, 50, w, 100, w, 20 + i % 70);
        text += line;
    }
    ASSERT_GT(text.size(), 1000000u);
    ASSERT_EQ(load(text), 1);
    ASSERT_EQ(g_world_db.club_count, clubs);
    for (int i = 0; i < clubs; i++)
    {
        const Club& c = g_world_db.clubs[i];
        ASSERT_EQ(std::string(c.name), "Club " + std::to_string(i));
        ASSERT_EQ(c.ovr, 20 + i % 70) << c.name;
    }
}

TEST_F(WorldKdb, ProgressWhileParsing)
{
    ASSERT_EQ(load(small_world(2048)), 1);
    ASSERT_GE(g_progress_calls.size(), 3u);
    EXPECT_EQ(g_progress_calls[0].percent, 22);
    EXPECT_EQ(g_progress_calls[0].title, "Loading World Database");
    EXPECT_EQ(g_progress_calls[0].detail, "ASSTS\\KVDB\\WORLD.KDB"); // whatever the path
    EXPECT_EQ(g_progress_calls[1].percent, 27);
    EXPECT_EQ(g_progress_calls[1].detail, "WORLD.KDB (1024 Clubs Parsed)");
    EXPECT_EQ(g_progress_calls[2].percent, 30);
    EXPECT_EQ(g_progress_calls[2].detail, "WORLD.KDB (2048 Clubs Parsed)");
    EXPECT_EQ(g_progress_calls.size(), 3u); // no roster file: no roster progress

    // Without a hook installed the loader still works.
    g_progress_cb = nullptr;
    EXPECT_EQ(load(small_world(1100)), 1);
}

// A roster file for `clubs` clubs, every player named after club and slot.
static std::string roster_file(uint32_t clubs, uint32_t header_clubs)
{
    std::string s(16, '\0');
    RosterFileHeader h;
    memcpy(h.tag, "KPL1", 4);
    h.version = 1;
    h.club_count = header_clubs;
    h.players_per_club = 20;
    memcpy(&s[0], &h, 16);
    for (uint32_t c = 0; c < clubs; c++)
        for (int i = 0; i < 20; i++)
        {
            RosterRecord r;
            memset(&r, 0, sizeof(r));
            r.number = (uint8_t)(i + 1);
            r.role = i == 0 ? ROLE_GK : ROLE_DF;
            r.age = 25;
            memset(r.skills, 3, 7);
            snprintf(r.name, sizeof(r.name), "R.C%uS%d", c, i);
            s.append((const char*)&r, sizeof(r));
        }
    return s;
}

TEST_F(WorldKdb, RosterFileBesideTheWorldFile)
{
    write("PLAYERS.KDB", roster_file(3, 3));
    std::string text = small_world(3);
    // A backslash path with a lower-case file name still finds the folder.
    std::string p = std::string(dir) + "\\world.kdb";
    write("world.kdb", text);
    ASSERT_EQ(load_world(&g_world_db, p.c_str()), 1);
    EXPECT_STREQ(g_world_db.clubs[2].players[19].name, "R.C2S19");
    // Roster progress follows the world's.
    EXPECT_EQ(g_progress_calls.back().percent, 66);
    EXPECT_EQ(g_progress_calls.back().title, "Loading Player Rosters");
    EXPECT_EQ(g_progress_calls.back().detail, "PLAYERS.KDB (3 / 3 Squads)");
}

TEST_F(WorldKdb, PathWithoutFolderLooksInTheWorkingDirectory)
{
    write("PLAYERS.KDB", roster_file(2, 2));
    write("WORLD.KDB", small_world(2));
    char cwd[512];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    int r = load_world(&g_world_db, "WORLD.KDB");
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(r, 1);
    EXPECT_STREQ(g_world_db.clubs[1].players[0].name, "R.C1S0");
}

TEST_F(WorldKdb, OverLongFolderTriesNoRosterFile)
{
    // A folder part of 243 characters plus 13 reaches 256: no roster file.
    std::string sub(std::string(dir).size() >= 241 ? 1 : 241 - strlen(dir), 'd');
    std::string folder = std::string(dir) + "/" + sub;
    ASSERT_EQ(folder.size() + 1, 243u);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    write((sub + "/PLAYERS.KDB").c_str(), roster_file(2, 2));
    write((sub + "/WORLD.KDB").c_str(), small_world(2));
    ASSERT_EQ(load_world(&g_world_db, (folder + "/WORLD.KDB").c_str()), 1);
    EXPECT_STRNE(g_world_db.clubs[0].players[0].name, "R.C0S0"); // generated instead
    // One character shorter and the roster file is read.
    std::string sub2 = sub.substr(1);
    std::string folder2 = std::string(dir) + "/" + sub2;
    ASSERT_EQ(mkdir(folder2.c_str(), 0700), 0);
    write((sub2 + "/PLAYERS.KDB").c_str(), roster_file(2, 2));
    write((sub2 + "/WORLD.KDB").c_str(), small_world(2));
    ASSERT_EQ(load_world(&g_world_db, (folder2 + "/WORLD.KDB").c_str()), 1);
    EXPECT_STREQ(g_world_db.clubs[0].players[0].name, "R.C0S0");
}

// One hostile thing in a data file's place, for the tables below.
struct HostileCase
{
    const char* what;
    WorldFiles::Hostile kind;
    off_t size;
    bool unopened = false;        // the file does not open: nothing is read or changed
    const char* reason = nullptr; // the log line's reason; null: no line
};

// Reads as a player would (root reads a file of mode 000 all the same): the
// load, under the eye of the log.
static int load_as_a_player(const HostileCase& c, const std::string& world_path,
                            const std::string& hostile_path)
{
    console_reset("world files");
    WithoutReadRight as_a_player;
    if (c.kind == WorldFiles::HOSTILE_DENIED && !read_refused(hostile_path))
    {
        ADD_FAILURE() << "the test can still read " << hostile_path;
        return -1;
    }
    return load_world(&g_world_db, world_path.c_str());
}

static std::vector<std::string> skipped_line(const HostileCase& c, const std::string& path)
{
    if (!c.reason)
        return {};
    return {"Skipped " + path + ": " + c.reason};
}

// A world file that is no world file at all is refused before it is read,
// named in the log, and the built-in world serves, as for a damaged file.
TEST_F(WorldKdb, HostileWorldFilesGiveTheBuiltInWorld)
{
    const std::string head = small_world(3); // what a slow read would find first
    const HostileCase cases[] = {
        {"folder", HOSTILE_FOLDER, 0, false, "not a file"},
        {"pipe", HOSTILE_PIPE, 0, false, "not a file"},
        {"4 GB sparse", HOSTILE_SPARSE, (off_t)4 << 30, false, "too large"},
        {"64 MB and a byte", HOSTILE_SPARSE, ((off_t)64 << 20) + 1, false, "too large"},
        {"link to /dev/zero", HOSTILE_DEVICE, 0, false, "not a file"},
        // A file that does not open leaves the world alone, and the caller
        // tries the next place before building the world itself. One the
        // game may not read is named; a missing one, as links in a loop
        // are, is not.
        {"no permission", HOSTILE_DENIED, 0, true, "no permission"},
        {"links in a loop", HOSTILE_LOOP, 0, true},
        {"nothing there", HOSTILE_NONE, 0, true},
    };
    for (const HostileCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string p = place_hostile("WORLD.KDB", c.kind, head, c.size);
        g_world_db.club_count = 0;
        g_progress_calls.clear();
        const uint64_t before = bytes_read_so_far();
        EXPECT_EQ(load_as_a_player(c, p, p), 0);
        EXPECT_LT(bytes_read_since(before), 4096u)
            << "it read what it refused, or the system gave no count of the bytes read";
        EXPECT_EQ(skipped_lines(), skipped_line(c, p));
        EXPECT_EQ(g_progress_calls.size(), c.unopened ? 0u : 1u); // the file's own step
        ASSERT_EQ(g_world_db.club_count, c.unopened ? 0 : 2);
        if (!c.unopened)
        {
            EXPECT_STREQ(g_world_db.clubs[0].name, "Brovik United");
            EXPECT_STREQ(g_world_db.clubs[1].name, "Talmy Athletic");
            EXPECT_EQ(g_world_db.clubs[1].squad_count, 20);
            EXPECT_STREQ(g_world_db.regions[0].name, "World");
        }
        ASSERT_TRUE(c.kind == HOSTILE_NONE || remove(p.c_str()) == 0);
        remove((p + ".B").c_str());
    }
}

// A roster file that is no roster file at all is refused whole, and named in
// the log: the world loads and every squad is completed by the game's own
// rules.
TEST_F(WorldKdb, HostileRosterFilesLeaveGeneratedSquads)
{
    const std::string head = roster_file(3, 3); // a whole roster before the hole
    const HostileCase cases[] = {
        {"folder", HOSTILE_FOLDER, 0, false, "not a file"},
        {"pipe", HOSTILE_PIPE, 0, false, "not a file"},
        {"4 GB sparse", HOSTILE_SPARSE, (off_t)4 << 30, false, "too large"},
        {"16 MB and a byte", HOSTILE_SPARSE, ((off_t)16 << 20) + 1, false, "too large"},
        {"link to /dev/zero", HOSTILE_DEVICE, 0, false, "not a file"},
        {"no permission", HOSTILE_DENIED, 0, false, "no permission"},
        {"links in a loop", HOSTILE_LOOP, 0},
        {"nothing there", HOSTILE_NONE, 0},
    };
    std::string world = write("WORLD.KDB", small_world(3));
    for (const HostileCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string p = place_hostile("PLAYERS.KDB", c.kind, head, c.size);
        const uint64_t before = bytes_read_so_far();
        EXPECT_EQ(load_as_a_player(c, world, p), 1);
        EXPECT_LT(bytes_read_since(before), 4096u)
            << "it read what it refused, or the system gave no count of the bytes read";
        EXPECT_EQ(skipped_lines(), skipped_line(c, p));
        ASSERT_EQ(g_world_db.club_count, 3);
        for (int i = 0; i < 3; i++)
        {
            EXPECT_EQ(g_world_db.clubs[i].squad_count, 20);
            EXPECT_STRNE(g_world_db.clubs[i].players[0].name, "R.C0S0"); // generated
        }
        ASSERT_TRUE(c.kind == HOSTILE_NONE || remove(p.c_str()) == 0);
        remove((p + ".B").c_str());
    }
}

// Line ends of every kind, a NUL inside a line and a last line without its
// line feed read as they always have.
TEST_F(WorldKdb, LineEndsOfEveryKind)
{
    std::string text = small_world(2);
    text += "T|2|0|CRL|Carriage Club|1|2|3|4|5|0|50|100|51\r\n";
    text += std::string("T|3|0|NUL|Nul Club|1|2|3|4|5|0|50|100|52\0|junk\n", 47);
    text += "\n\r\n";
    text += "T|4|0|END|Last Club|1|2|3|4|5|0|50|100|53"; // no line feed
    ASSERT_EQ(load(text), 1);
    ASSERT_EQ(g_world_db.club_count, 5);
    EXPECT_STREQ(g_world_db.clubs[2].name, "Carriage Club");
    EXPECT_EQ(g_world_db.clubs[2].ovr, 51);
    EXPECT_STREQ(g_world_db.clubs[3].name, "Nul Club");
    EXPECT_EQ(g_world_db.clubs[3].ovr, 52);
    EXPECT_STREQ(g_world_db.clubs[4].name, "Last Club");
    EXPECT_EQ(g_world_db.clubs[4].ovr, 53);
}
