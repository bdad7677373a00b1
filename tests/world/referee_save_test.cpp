// Referee save slots: the file layout, the byte-for-byte round trip, and
// damaged or hostile files, which are refused with nothing changed.
#include "referee_fixture.h"
#include "world/referee_save.h"
#include <filesystem>
#include <functional>
#include <vector>

#include "tests/world/save_file_util.h"

namespace fs = std::filesystem;

// Recomputes the checksum of a slot file's image, as a hostile editor would.
static void reseal(std::vector<uint8_t>& f)
{
    // The checksum is the FNV of the 3200 career bytes at 96 XORed with the FNV of everything from
    // 3296 to the end, stored at offset 8; the header's first 96 bytes are not covered. The caller
    // must pass at least 3296 bytes.
    uint32_t sum = fnv(&f[96], 3200) ^ fnv(&f[3296], f.size() - 3296);
    memcpy(&f[8], &sum, 4);
}

// The path is relative, so it resolves inside the temporary folder that SetUp makes the working
// directory.
static const char* k_slot0 = "ASSTS/KVDB/REF_0.SAV";

// Each test runs in its own temporary directory, with a career that already has a closed season
// and a few marked player bytes, so files written by one test never reach another.
class RefSave : public RefWorld
{
  protected:
    // The old working directory is kept so TearDown can return to it before deleting the temporary
    // folder.
    fs::path old_dir, dir;
    void SetUp() override
    {
        RefWorld::SetUp();
        old_dir = fs::current_path();
        // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/korvell_refsave_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "ASSTS" / "KVDB");
        fs::current_path(dir);
        // Slot 0 is where the tests that do not set a slot read and write.
        g_save_slot = 0;
        start_referee_career(&g_ref_career, &g_world_db, 2, 5, "IDA MORREN");
        // A few graded matches so the record holds results, news and history.
        for (int i = 0; i < 14; i++)
        {
            // The cursor cycles through the six board assignments, so matches come from each of
            // them.
            g_assignment_cursor = i % 6;
            setup_assignment_match(&g_ref_career, &g_match);
            // Every third match (i = 0, 3, 6, 9, 12) logs one wrong call for -6 and the rest log a
            // right call for +8. That gives 5 wrong and 9 right over the 14 matches.
            ref_log(&g_match, i % 3 ? 0 : 1, i % 3 ? 8 : -6);
            ref_samples(&g_match, 20, 15, 4, 2);
            g_match.teams[0].players[2].yellow_cards = 1;
            g_match.teams[0].yellow_cards = 1;
            g_match.officials.ref_energy = 0.7f;
            apply_referee_match(&g_ref_career, &g_world_db, &g_match);
        }
        // Distinct values on club 7, players 3 to 5, let the layout test find condition, injury,
        // cautions and ban at fixed offsets in the player block.
        g_world_db.clubs[7].players[3].condition = 55;
        g_world_db.clubs[7].players[3].injury = 2;
        g_world_db.clubs[7].players[4].cautions = 3;
        g_world_db.clubs[7].players[5].ban = 1;
    }
    void TearDown() override
    {
        // The test leaves the temporary directory before removing it, so later tests start from
        // the original working directory.
        fs::current_path(old_dir);
        fs::remove_all(dir);
        RefWorld::TearDown();
    }
    // Holds everything a load overwrites: the career and every club, so "nothing changed" can be
    // checked byte for byte.
    struct Snapshot
    {
        RefCareer career;
        std::vector<Club> clubs;
    };
    Snapshot snap()
    {
        Snapshot s;
        s.career = g_ref_career;
        // Only the first club_count clubs are copied, which matches what the save writes.
        s.clubs.assign(g_world_db.clubs, g_world_db.clubs + g_world_db.club_count);
        return s;
    }
    bool same(const Snapshot& s)
    {
        return memcmp(&s.career, &g_ref_career, sizeof(g_ref_career)) == 0 &&
               memcmp(s.clubs.data(), g_world_db.clubs, sizeof(Club) * s.clubs.size()) == 0;
    }
    // Scrambles what a load restores: the career and every player's condition bytes.
    void scramble()
    {
        // The region, second argument and name all differ from the fixture's career, and the
        // player bytes are set to values no saved player holds. A load that does nothing is caught
        // by same().
        start_referee_career(&g_ref_career, &g_world_db, 4, 9, "OTHER");
        for (int i = 0; i < g_world_db.club_count; i++)
            for (auto& p : g_world_db.clubs[i].players)
            {
                p.condition = 33;
                p.injury = 1;
                p.cautions = 2;
                p.ban = 3;
            }
    }
};

TEST_F(RefSave, LayoutAndRoundTrip)
{
    // Fourteen matches close one twelve-match season, so the file carries a history line.
    ASSERT_EQ(g_ref_career.history_count, 1);
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    std::vector<uint8_t> a = read_all(k_slot0);
    int n = g_world_db.club_count;
    // The file is a 96-byte header, the 3200-byte career and 80 bytes per club. With 16 clubs that
    // would be 3296 + 1280 = 4576 bytes.
    ASSERT_EQ(a.size(), 3296u + 80u * (size_t)n);
    // The magic appears twice: once in the header and again as the career's first four bytes.
    EXPECT_EQ(memcmp(&a[0], "7RVK", 4), 0);
    EXPECT_EQ(memcmp(&a[96], "7RVK", 4), 0);
    uint32_t version;
    memcpy(&version, &a[4], 4);
    EXPECT_EQ(version, 7u);
    // The career block is the raw image of the in-memory RefCareer.
    EXPECT_EQ(memcmp(&a[96], &g_ref_career, 3200), 0);
    // Club 7 starts at 3296 + 560, and player 3 at 12 bytes further on, which gives 3868. Each
    // player takes four bytes: condition, injury, cautions and ban. So p[6] is byte 2 of player 4
    // and p[11] is byte 3 of player 5.
    const uint8_t* p = &a[3296 + 80 * 7 + 4 * 3];
    EXPECT_EQ(p[0], 55);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[6], 3);  // player 4's cautions
    EXPECT_EQ(p[11], 1); // player 5's ban

    RefSaveHeader h;
    ASSERT_EQ(read_referee_slot_header(0, &h), 1);
    EXPECT_EQ(h.valid, 1);
    EXPECT_EQ(h.home_region, 2);
    // After 14 matches the career is in its second season, one year on.
    EXPECT_EQ(h.season, 2);
    EXPECT_EQ(h.year, 2027);
    EXPECT_EQ(h.career_matches, 14);
    EXPECT_EQ(h.home_points, g_ref_career.points[2]);
    EXPECT_EQ(h.world_points, g_ref_career.world_points);
    EXPECT_EQ(h.badge, g_ref_career.badge);
    // The shown average is the grade sum over the matches, times ten, rounded half up. For
    // example, a sum of 98 over 14 matches gives 7.0, shown as 70.
    EXPECT_EQ(h.average_x10, (int)(g_ref_career.grade_sum / 14.0f * 10.0f + 0.5f));
    EXPECT_STREQ(h.name, "IDA MORREN");
    EXPECT_STREQ(h.region_code, "R2");
    EXPECT_STREQ(h.licence, licence_title(g_ref_career.points[2]));
    EXPECT_EQ(any_referee_save(), 1);

    // Load into a changed career and world, save again: the same bytes.
    Snapshot saved = snap();
    // Loading over a scrambled state and saving again must reproduce the first file exactly, so
    // the save and load lose nothing.
    scramble();
    ASSERT_EQ(load_referee_career(&g_ref_career), 1);
    EXPECT_TRUE(same(saved));
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    EXPECT_EQ(read_all(k_slot0), a);
}

TEST_F(RefSave, HeaderValues)
{
    struct Row
    {
        int points;
        const char* licence;
    } rows[] = {{400, "ELITE REF"}, {399, "CONTINENTAL"}, {79, "PROBATION"}, {100, "REGIONAL REF"}};
    for (const Row& r : rows)
    {
        g_ref_career.points[2] = r.points;
        ASSERT_EQ(save_referee_career(&g_ref_career), 1);
        RefSaveHeader h;
        ASSERT_EQ(read_referee_slot_header(0, &h), 1);
        EXPECT_STREQ(h.licence, r.licence) << r.points;
    }
    // A career without matches shows 7.5.
    start_referee_career(&g_ref_career, &g_world_db, 2, 5, "NEW");
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    RefSaveHeader h;
    ASSERT_EQ(read_referee_slot_header(0, &h), 1);
    EXPECT_EQ(h.average_x10, 75);
    // A home region the database lacks is shown with the fallback code.
    g_world_db.region_count = 2;
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    ASSERT_EQ(read_referee_slot_header(0, &h), 1);
    EXPECT_STREQ(h.region_code, "UEFA");
}

TEST_F(RefSave, SlotsOutsideZeroToThreeAreSlotZero)
{
    // Slot 7 is out of range, so the save goes to slot 0. Header reads and loads map -2 and -1 the
    // same way.
    g_save_slot = 7;
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    EXPECT_TRUE(fs::exists(k_slot0));
    RefSaveHeader h;
    EXPECT_EQ(read_referee_slot_header(7, &h), 1);
    EXPECT_EQ(read_referee_slot_header(-2, &h), 1);
    // Slot 1 is in range but has no file, so it reads as empty.
    EXPECT_EQ(read_referee_slot_header(1, &h), 0);
    Snapshot saved = snap();
    scramble();
    g_save_slot = -1;
    ASSERT_EQ(load_referee_career(&g_ref_career), 1);
    EXPECT_TRUE(same(saved));

    g_save_slot = 3;
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    EXPECT_TRUE(fs::exists("ASSTS/KVDB/REF_3.SAV"));
    EXPECT_EQ(read_referee_slot_header(3, &h), 1);
}

TEST_F(RefSave, SlotHeaders)
{
    RefSaveHeader h;
    // The header is filled with 0x77 first, so the test can prove that a failed read zeroes every
    // byte of it.
    memset(&h, 0x77, sizeof(h));
    EXPECT_EQ(any_referee_save(), 0);
    EXPECT_EQ(read_referee_slot_header(0, &h), 0);
    RefSaveHeader zero;
    memset(&zero, 0, sizeof(zero));
    EXPECT_EQ(memcmp(&h, &zero, sizeof(h)), 0);
    EXPECT_EQ(read_referee_slot_header(0, nullptr), 0);

    g_save_slot = 2;
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    EXPECT_EQ(any_referee_save(), 1);
    std::vector<uint8_t> f = read_all("ASSTS/KVDB/REF_2.SAV");
    // Texts that fill their fields are ended for the slot screen; a stored
    // valid flag of 0 still reads as valid (the header is shown, not trusted).
    memset(&f[48], 'N', 20);
    memset(&f[68], 'C', 8);
    memset(&f[76], 'L', 20);
    // Offset 12 holds the valid flag, which is cleared here.
    memset(&f[12], 0, 4);
    write_all("ASSTS/KVDB/REF_2.SAV", f);
    ASSERT_EQ(read_referee_slot_header(2, &h), 1);
    EXPECT_EQ(h.valid, 1);
    EXPECT_EQ(strlen(h.name), 19u);
    EXPECT_EQ(strlen(h.region_code), 7u);
    EXPECT_EQ(strlen(h.licence), 19u);

    // Wrong magic, wrong version or a short header: an empty slot.
    std::vector<uint8_t> bad = f;
    // Only slot 2 exists in this test, so when it is damaged any_referee_save also reports
    // nothing.
    bad[0] ^= 1;
    write_all("ASSTS/KVDB/REF_2.SAV", bad);
    EXPECT_EQ(read_referee_slot_header(2, &h), 0);
    EXPECT_EQ(any_referee_save(), 0);
    bad = f;
    bad[4] = 8;
    write_all("ASSTS/KVDB/REF_2.SAV", bad);
    EXPECT_EQ(read_referee_slot_header(2, &h), 0);
    // 95 bytes is one short of the 96-byte header.
    bad.assign(f.begin(), f.begin() + 95);
    write_all("ASSTS/KVDB/REF_2.SAV", bad);
    EXPECT_EQ(read_referee_slot_header(2, &h), 0);
}

TEST_F(RefSave, SaveFailures)
{
    EXPECT_EQ(save_referee_career(nullptr), 0);
    // No data folder: the file cannot be created; the career stays as it was.
    RefCareer before = g_ref_career;
    // With the data folder gone the slot file cannot be opened for writing.
    fs::remove_all(dir / "ASSTS");
    EXPECT_EQ(save_referee_career(&g_ref_career), 0);
    EXPECT_EQ(memcmp(&before, &g_ref_career, sizeof(before)), 0);
    // An empty database has nothing to save.
    fs::create_directories(dir / "ASSTS" / "KVDB");
    int n = g_world_db.club_count;
    // With zero clubs there is no player block, so both the save and the load refuse. The check at
    // the end shows that nothing was written.
    g_world_db.club_count = 0;
    EXPECT_EQ(save_referee_career(&g_ref_career), 0);
    EXPECT_EQ(load_referee_career(&g_ref_career), 0);
    g_world_db.club_count = n;
    EXPECT_FALSE(fs::exists(k_slot0));
}

// A save over an existing slot replaces it whole; the temporary file is gone.
TEST_F(RefSave, SaveReplacesTheSlotWhole)
{
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    g_ref_career.trust = 99;
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    int files = 0;
    // Only the slot file may remain after two saves over the same slot, so no temporary file is
    // left behind.
    for (auto& e : fs::directory_iterator(dir / "ASSTS" / "KVDB"))
    {
        (void)e;
        files++;
    }
    EXPECT_EQ(files, 1);
    g_ref_career.trust = 20;
    ASSERT_EQ(load_referee_career(&g_ref_career), 1);
    EXPECT_EQ(g_ref_career.trust, 99);
}

// Offsets inside the file of a few career fields.
static size_t at(size_t career_offset)
{
    // For example, career byte 2000 is file byte 2096.
    return 96 + career_offset;
}

// The value is copied in host byte order, the same order the saver writes its struct fields in.
static void put32(std::vector<uint8_t>& f, size_t off, int32_t v)
{
    memcpy(&f[off], &v, 4);
}

TEST_F(RefSave, DamagedAndHostileFilesAreRefusedWithNothingChanged)
{
    // Every case edits a copy of this good file.
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    const std::vector<uint8_t> good = read_all(k_slot0);
    const size_t board = offsetof(RefCareer, board);
    const size_t sa = sizeof(RefAssignment);
    struct Case
    {
        const char* what;
        // A case is resealed when its edit is to content, so the content check has to refuse it.
        // Checksum, size and header cases are left unsealed, or are sealed before their edit, as
        // the trailing-byte case is.
        bool reseal;
        std::function<void(std::vector<uint8_t>&)> edit;
    };
    std::vector<Case> cases = {
        {"empty file", false, [](auto& f) { f.clear(); }},
        {"short header", false, [](auto& f) { f.resize(60); }},
        {"wrong magic", false, [](auto& f) { f[0] = 'X'; }},
        {"wrong version", false, [](auto& f) { f[4] = 6; }},
        {"short career", false, [](auto& f) { f.resize(96 + 3000); }},
        {"player block one byte short", true, [](auto& f) { f.pop_back(); }},
        {"a larger world's block", true, [](auto& f) { f.resize(f.size() + 80, 100); }},
        {"a trailing byte after a sealed block", false,
         [](auto& f)
         {
             reseal(f);
             f.push_back(0);
         }},
        {"career byte changed", false, [](auto& f) { f[at(2000)] ^= 0x40; }},
        {"player byte changed", false, [](auto& f) { f[3296 + 5] ^= 1; }},
        {"checksum changed", false, [](auto& f) { f[8] ^= 1; }},
        {"magic inside the career", true, [](auto& f) { f[at(0)] = 'Q'; }},
        {"home region 6", true, [](auto& f) { put32(f, at(offsetof(RefCareer, home_region)), 6); }},
        {"home region -1", true,
         [](auto& f) { put32(f, at(offsetof(RefCareer, home_region)), -1); }},
        {"season 0", true, [](auto& f) { put32(f, at(offsetof(RefCareer, season)), 0); }},
        {"season 51", true, [](auto& f) { put32(f, at(offsetof(RefCareer, season)), 51); }},
        {"match 13", true, [](auto& f) { put32(f, at(offsetof(RefCareer, match)), 13); }},
        {"points 1000", true, [](auto& f) { put32(f, at(offsetof(RefCareer, points) + 8), 1000); }},
        {"points -1", true, [](auto& f) { put32(f, at(offsetof(RefCareer, points)), -1); }},
        {"world points 5000", true,
         [](auto& f) { put32(f, at(offsetof(RefCareer, world_points)), 5000); }},
        {"trust 5", true, [](auto& f) { put32(f, at(offsetof(RefCareer, trust)), 5); }},
        {"fitness 40", true, [](auto& f) { put32(f, at(offsetof(RefCareer, fitness)), 40); }},
        {"board count 7", true, [](auto& f) { put32(f, at(offsetof(RefCareer, board_count)), 7); }},
        {"board count -1", true,
         [](auto& f) { put32(f, at(offsetof(RefCareer, board_count)), -1); }},
        {"chosen 6", true, [](auto& f) { put32(f, at(offsetof(RefCareer, chosen)), 6); }},
        {"chosen -2", true, [](auto& f) { put32(f, at(offsetof(RefCareer, chosen)), -2); }},
        {"assignment club past the world", true,
         [&](auto& f) { put32(f, at(board + 2 * sa), g_world_db.club_count); }},
        {"assignment away club -1", true, [&](auto& f) { put32(f, at(board + 4), -1); }},
        {"assignment region 7", true, [&](auto& f) { put32(f, at(board + sa + 8), 7); }},
        {"assignment tier 0", true, [&](auto& f) { put32(f, at(board + 12), 0); }},
        {"assignment tier 5", true, [&](auto& f) { put32(f, at(board + 3 * sa + 12), 5); }},
        {"assignment day 9", true, [&](auto& f) { f[at(board + 23)] = 9; }},
        {"competition without its end", true,
         [&](auto& f) { memset(&f[at(board + 5 * sa + 24)], 'C', 32); }},
        {"news count 25", true, [](auto& f) { put32(f, at(offsetof(RefCareer, news_count)), 25); }},
        {"news count -1", true, [](auto& f) { put32(f, at(offsetof(RefCareer, news_count)), -1); }},
        {"news text without its end", true,
         [](auto& f) { memset(&f[at(offsetof(RefCareer, news) + 5)], 'N', 53); }},
        {"history count 51", true,
         [](auto& f) { put32(f, at(offsetof(RefCareer, history_count)), 51); }},
        {"history count -1", true,
         [](auto& f) { put32(f, at(offsetof(RefCareer, history_count)), -1); }},
        {"season line code without its end", true,
         [](auto& f) { memset(&f[at(offsetof(RefCareer, history) + 16)], 'H', 6); }},
        {"name without its end", true,
         [](auto& f) { memset(&f[at(offsetof(RefCareer, name))], 'A', 20); }},
        {"status line without its end", true,
         [](auto& f) { memset(&f[at(offsetof(RefCareer, status) + 64)], 'S', 64); }},
        {"date month 13", true, [](auto& f) { put32(f, at(offsetof(RefCareer, date_month)), 13); }},
        {"date 30 February", true,
         [](auto& f)
         {
             put32(f, at(offsetof(RefCareer, date_month)), 2);
             put32(f, at(offsetof(RefCareer, date_day)), 30);
         }},
        {"date day 0", true, [](auto& f) { put32(f, at(offsetof(RefCareer, date_day)), 0); }},
        {"date year 1200", true,
         [](auto& f) { put32(f, at(offsetof(RefCareer, date_year)), 1200); }},
        {"player condition 101", true, [](auto& f) { f[3296 + 80 * 3 + 4 * 7] = 101; }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> f = good;
        c.edit(f);
        // The size guard keeps reseal from reading past the end of files cut too short to hold a
        // player block.
        if (c.reseal && f.size() >= 3296 + 80)
            reseal(f);
        write_all(k_slot0, f);
        // Scrambling first makes "unchanged" mean the scrambled state, not the file's contents, so
        // a partial load would show up.
        scramble();
        Snapshot before = snap();
        EXPECT_EQ(load_referee_career(&g_ref_career), 0) << c.what;
        EXPECT_TRUE(same(before)) << c.what;
    }
    // A missing file likewise.
    fs::remove(k_slot0);
    Snapshot before = snap();
    EXPECT_EQ(load_referee_career(&g_ref_career), 0);
    EXPECT_TRUE(same(before));
    // A null career is refused.
    EXPECT_EQ(load_referee_career(nullptr), 0);

    // A resealed file without changes loads: the cases above fail on what they change.
    std::vector<uint8_t> sealed = good;
    // Resealing the untouched file reproduces it byte for byte. So reseal computes the same
    // checksum as the saver, and every resealed case above is refused because of its edit.
    reseal(sealed);
    EXPECT_EQ(sealed, good);

    // The header is outside the checksum: a changed season shown on the slot
    // screen still loads.
    std::vector<uint8_t> f = good;
    // Offset 20 holds the season shown on the slot screen. It lies in the unsealed header, so
    // changing it does not stop the load.
    put32(f, 20, 33);
    write_all(k_slot0, f);
    EXPECT_EQ(load_referee_career(&g_ref_career), 1);
}

// A season's counts in the season line, as the records screen reads them
// from a loaded career: a count the line's byte cannot hold shows 255, the
// most it holds, never what is left of it after 256.
TEST_F(RefSave, SeasonLineCountsBeyondTheByteShow255)
{
    struct
    {
        // The counts are totals over the season's 12 matches.
        int right, wrong, missed; // over the season's 12 matches
        int shown_right, shown_wrong, shown_missed;
    } seasons[] = {
        {300, 12, 0, 255, 12, 0},
        {200, 3, 1, 200, 3, 1},
        {255, 0, 0, 255, 0, 0},
        {256, 270, 512, 255, 255, 255},
    };
    start_referee_career(&g_ref_career, &g_world_db, 2, 5, "IDA MORREN");
    for (const auto& s : seasons)
        for (int m = 0; m < 12; m++)
        {
            // The season's counts spread over its matches, the remainder early.
            ref_match(&g_match, 2, 3, 0, 1);
            g_match.graded = 1;
            g_match.match_grade = 7.0f;
            g_match.points_delta = 3;
            // Each match gets count/12, and the first count%12 matches get one more. For example,
            // 270 gives six matches of 23 and six of 22.
            g_match.assessment_right = s.right / 12 + (m < s.right % 12);
            g_match.assessment_wrong = s.wrong / 12 + (m < s.wrong % 12);
            g_match.assessment_missed = s.missed / 12 + (m < s.missed % 12);
            apply_referee_match(&g_ref_career, &g_world_db, &g_match);
        }
    // Forty-eight matches close four seasons.
    ASSERT_EQ(g_ref_career.history_count, 4);
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    scramble();
    ASSERT_EQ(load_referee_career(&g_ref_career), 1);
    ASSERT_EQ(g_ref_career.history_count, 4);
    for (int i = 0; i < 4; i++)
    {
        const RefSeasonLine& l = g_ref_career.history[i];
        EXPECT_EQ(l.matches, 12) << "season " << i + 1;
        EXPECT_EQ(l.right, seasons[i].shown_right) << "season " << i + 1;
        EXPECT_EQ(l.wrong, seasons[i].shown_wrong) << "season " << i + 1;
        EXPECT_EQ(l.missed, seasons[i].shown_missed) << "season " << i + 1;
    }
    // The career's own totals keep every decision.
    EXPECT_EQ(g_ref_career.career_right, 300 + 200 + 255 + 256);
}
