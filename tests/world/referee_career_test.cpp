// Referee career: start values, the weekly board, tiers, fixture choice,
// trust words and the set-up of an assigned match.
#include "referee_fixture.h"
#include "world/competitions.h"
#include <set>

// Starting a career resets every player of the world, so one player of club 5 is hurt, banned and
// tired first to show that the reset reaches clubs beyond the two that meet.
TEST_F(RefWorld, StartValues)
{
    g_world_db.clubs[5].players[3].injury = 3;
    g_world_db.clubs[5].players[3].ban = 2;
    g_world_db.clubs[5].players[3].condition = 40;
    start_referee_career(&g_ref_career, &g_world_db, 2, 7, "MARTA VOSS");
    const RefCareer& c = g_ref_career;
    // The magic tag is four raw bytes with no terminator, so it is compared with memcmp rather
    // than as a string.
    EXPECT_EQ(memcmp(&c.magic, "7RVK", 4), 0);
    EXPECT_EQ(c.active, 1);
    EXPECT_STREQ(c.name, "MARTA VOSS");
    EXPECT_EQ(c.home_region, 2);
    // Only the chosen home region (index 2 here) opens at 100 points and the other five at 50;
    // peak_points starts from that same 100.
    const int points[6] = {50, 50, 100, 50, 50, 50};
    for (int r = 0; r < 6; r++)
        EXPECT_EQ(c.points[r], points[r]) << r;
    EXPECT_EQ(c.world_points, 0);
    EXPECT_EQ(c.badge, 0);
    EXPECT_EQ(c.trust, 65);
    EXPECT_EQ(c.fitness, 100);
    EXPECT_EQ(c.season, 1);
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.match, 1);
    EXPECT_EQ(c.match_length, 7);
    EXPECT_EQ(c.date_year, 2026);
    EXPECT_EQ(c.date_month, 8);
    EXPECT_EQ(c.date_day, 15);
    EXPECT_EQ(c.peak_points, 100);
    EXPECT_EQ(c.history_count, 0);
    EXPECT_EQ(c.retired, 0);
    EXPECT_EQ(c.board_count, 6);
    // The first status line names the home region by its code R2 with its 100 points, and the
    // single opening news entry repeats it as general news dated on the start day.
    EXPECT_STREQ(c.status[0], "MARTA VOSS LICENSED IN R2 (100 PTS)!");
    EXPECT_STREQ(c.status[1], "EARN POINTS WORLDWIDE TO UNLOCK FIFA BADGE");
    ASSERT_EQ(c.news_count, 1);
    EXPECT_STREQ(c.news[0].text, "MARTA VOSS LICENSED IN R2 (100 PTS)!");
    EXPECT_EQ(c.news[0].kind, NEWS_GENERAL);
    EXPECT_EQ(c.news[0].year, 2026);
    EXPECT_EQ(c.news[0].month, 8);
    EXPECT_EQ(c.news[0].day, 15);
    // Every player of the world is fit again.
    EXPECT_EQ(g_world_db.clubs[5].players[3].injury, 0);
    EXPECT_EQ(g_world_db.clubs[5].players[3].ban, 0);
    EXPECT_EQ(g_world_db.clubs[5].players[3].condition, 100);
}

// The career is seeded from the region argument as given: region 9 seeds from 9 even though the
// stored home region falls back to 0.
TEST_F(RefWorld, StartDefaultsAndSeed)
{
    // The seed is taken from the region as given, before the range test.
    start_referee_career(&g_ref_career, &g_world_db, 9, 0, "");
    // An out-of-range region falls back to 0, an empty name to "REFEREE" and a match length of 0
    // to 5.
    EXPECT_EQ(g_ref_career.home_region, 0);
    EXPECT_STREQ(g_ref_career.name, "REFEREE");
    EXPECT_EQ(g_ref_career.match_length, 5);
    RefCareer fresh = {};
    // The expected seed is 9 multiplied by the first constant, wrapping in 32 bits, then XORed
    // with the second; it is built on the raw 9, not on the clamped 0.
    fresh.rng = (9u * 0x9E3779B1u) ^ 0x517CC1B7u;
    // The board consumed draws from that seed: replay them on a copy.
    RefCareer replay = g_ref_career;
    replay.rng = fresh.rng;
    build_assignment_board(&replay, &g_world_db);
    // Replaying the board from the seed must reproduce both the board bytes and the final rng
    // state, so the start may draw from the rng only through the board build; any other draw would
    // break this match.
    EXPECT_EQ(replay.rng, g_ref_career.rng);
    EXPECT_EQ(memcmp(replay.board, g_ref_career.board, sizeof(replay.board)), 0);

    start_referee_career(&g_ref_career, &g_world_db, 3, 5, "A NAME LONGER THAN NINETEEN");
    // Names keep at most 19 characters, here including the trailing space of "THAN ".
    EXPECT_STREQ(g_ref_career.name, "A NAME LONGER THAN ");

    // Nothing at all without a world or a career.
    RefCareer before = g_ref_career;
    start_referee_career(&g_ref_career, nullptr, 1, 5, "X");
    // A missing world leaves the career byte for byte as it was; the call with a missing career
    // only has to return without touching anything.
    EXPECT_EQ(memcmp(&before, &g_ref_career, sizeof(before)), 0);
    start_referee_career(nullptr, &g_world_db, 1, 5, "X");
}

TEST_F(CareerFallbackWorld, RefereeStartInTheBuiltInWorld)
{
    // A null name behaves like an empty one and becomes "REFEREE" in the status line.
    start_referee_career(&g_ref_career, &g_world_db, 0, 5, nullptr);
    // In this world region 0 is shown as WLD, while region 4, which the world lacks, is shown as
    // HOME below.
    EXPECT_STREQ(g_ref_career.status[0], "REFEREE LICENSED IN WLD (100 PTS)!");
    // Only region 0 exists: the others fall back to the exhibition of clubs 0 and 1.
    for (int i = 0; i < 6; i++)
    {
        const RefAssignment& a = g_ref_career.board[i];
        EXPECT_NE(a.home, a.away) << i;
        // An entry sent to a region with no clubs gets the exhibition fallback; every entry,
        // fallback or not, must still pair two different clubs.
        if (a.region != 0)
        {
            EXPECT_STREQ(a.competition, "EXHIBITION") << i;
            EXPECT_EQ(a.home, 0);
            EXPECT_EQ(a.away, 1);
        }
        else
            EXPECT_STREQ(a.competition, "Korvell League") << i;
    }
    start_referee_career(&g_ref_career, &g_world_db, 4, 5, nullptr);
    EXPECT_STREQ(g_ref_career.status[0], "REFEREE LICENSED IN HOME (100 PTS)!");
}

// Entries 0 and 1 at home on days 0 and 1; then H+1 (odd state) or H+2 (even
// state), H+3 and H+4 on days 2, 3, 5; day 6 H+3 or the world.
TEST_F(RefWorld, BoardRegionsForEveryHomeRegion)
{
    // Board days run from the week's Monday; day 4 is always left free.
    static const int days[6] = {0, 1, 2, 3, 5, 6};
    for (int h = 0; h < 6; h++)
        for (uint32_t seed = 1; seed <= 8; seed++)
        {
            start_referee_career(&g_ref_career, &g_world_db, h, 5, "R");
            RefCareer& c = g_ref_career;
            c.rng = seed * 2654435761u;
            // The state the abroad entries start from: after the two home entries.
            RefCareer probe = c;
            build_assignment(&probe, &g_world_db, &probe.board[0], h, 0);
            build_assignment(&probe, &g_world_db, &probe.board[1], h, 1);
            int odd = probe.rng & 1u;
            build_assignment_board(&c, &g_world_db);
            // The badge is 0 after a start, so entry 5 never goes to the world body here and stays
            // at H+3.
            const int want[6] = {h,           h,           (h + (odd ? 1 : 2)) % 6,
                                 (h + 3) % 6, (h + 4) % 6, (h + 3) % 6};
            for (int i = 0; i < 6; i++)
            {
                EXPECT_EQ(c.board[i].region, want[i]) << "home " << h << " entry " << i;
                EXPECT_EQ(c.board[i].day, days[i]);
                EXPECT_NE(c.board[i].home, c.board[i].away);
            }
        }
}

// The world entry needs both the badge and a database with a seventh region (index 6); it then
// pairs two clubs of region 6 at tier 4 with reliability 0.93.
TEST_F(RefWorld, WorldAssignmentNeedsBadgeAndSevenRegions)
{
    start_referee_career(&g_ref_career, &g_world_db, 4, 5, "R");
    g_ref_career.badge = 1;
    build_assignment_board(&g_ref_career, &g_world_db);
    const RefAssignment& w = g_ref_career.board[5];
    EXPECT_EQ(w.region, 6);
    EXPECT_EQ(w.tier, 4);
    EXPECT_FLOAT_EQ(w.reliability, 0.93f);
    EXPECT_STREQ(w.competition, "FIFA WORLD SERIES");
    EXPECT_EQ(world_club_region(&g_world_db, &g_world_db.clubs[w.home]), 6);
    EXPECT_EQ(world_club_region(&g_world_db, &g_world_db.clubs[w.away]), 6);

    // With only six regions, or below without the badge, entry 5 falls back to (4+3)%6 = 1.
    g_world_db.region_count = 6;
    build_assignment_board(&g_ref_career, &g_world_db);
    EXPECT_EQ(g_ref_career.board[5].region, 1);
    g_world_db.region_count = 7;
    g_ref_career.badge = 0;
    build_assignment_board(&g_ref_career, &g_world_db);
    EXPECT_EQ(g_ref_career.board[5].region, 1);
}

// The assignment region's points choose the tier: below 180 tier 1 (0.78), 180 to 279 tier 2
// (0.85), 280 and up tier 3 (0.90); each row draws 20 times because fixtures are random.
TEST_F(RefWorld, TierCuts)
{
    start_referee_career(&g_ref_career, &g_world_db, 0, 5, "R");
    // Clubs 8..11 of the top league are the only ones at or under the cap of 74.
    for (int i = 0; i < 12; i++)
        g_world_db.clubs[i].ovr = (uint8_t)(i >= 8 ? 70 : 88);
    struct Row
    {
        int points, tier;
        float reliability;
    } rows[] = {{0, 1, 0.78f},   {179, 1, 0.78f}, {180, 2, 0.85f},
                {279, 2, 0.85f}, {280, 3, 0.90f}, {999, 3, 0.90f}};
    for (const Row& r : rows)
    {
        g_ref_career.points[0] = r.points;
        for (int k = 0; k < 20; k++)
        {
            RefAssignment a;
            build_assignment(&g_ref_career, &g_world_db, &a, 0, 0);
            EXPECT_EQ(a.tier, r.tier) << r.points;
            EXPECT_FLOAT_EQ(a.reliability, r.reliability);
            EXPECT_NE(a.home, a.away);
            // Fixtures drawn from region 0's second league (clubs 12..21) fall outside this check;
            // only top-league pairs must come from the capped four.
            if (r.tier == 1 && a.home < 12 && a.away < 12)
            {
                // Tier 1 in the top league: only clubs under the cap.
                EXPECT_GE(a.home, 8);
                EXPECT_GE(a.away, 8);
            }
            // Tier 3 always uses the region's tier-1 league and takes the name of region 0's
            // continental cup.
            if (r.tier == 3)
            {
                // Top football: the tier-1 league of the region, the continental cup.
                EXPECT_LT(a.home, 12);
                EXPECT_LT(a.away, 12);
                EXPECT_STREQ(a.competition, "EURO CHAMPIONS CUP");
            }
        }
    }
}

// pick_assignment_fixture returns 1 when it finds a pair in the region and 0 when it falls back to
// the exhibition, filling home, away and the competition name either way.
TEST_F(RefWorld, FixtureChoice)
{
    start_referee_career(&g_ref_career, &g_world_db, 0, 5, "R");
    int32_t home, away;
    char name[32];

    // Region 1's only league: one club under the cap, six in all: any two of them.
    int first = 22; // clubs 22..31 play in league 2 (region 1)
    // Only club 22 is under the cap of 74, which leaves no pair within it, so picks range over the
    // whole league: more than four distinct clubs must turn up in 60 draws.
    for (int i = 0; i < 10; i++)
        g_world_db.clubs[first + i].ovr = (uint8_t)(i == 0 ? 60 : 80);
    std::set<int> seen;
    for (int k = 0; k < 60; k++)
    {
        ASSERT_EQ(pick_assignment_fixture(&g_ref_career, &g_world_db, 1, 74, &home, &away, name),
                  1);
        EXPECT_NE(home, away);
        EXPECT_GE(home, first);
        EXPECT_LT(home, first + 10);
        EXPECT_GE(away, first);
        EXPECT_LT(away, first + 10);
        EXPECT_STREQ(name, "League 2 Tier 1");
        seen.insert(home);
        seen.insert(away);
    }
    EXPECT_GT(seen.size(), 4u);

    // Region 5 has no top league: tier-3 football falls back to any club of the
    // region and is named after the continental cup.
    for (int k = 0; k < 10; k++)
    {
        // Region 5 has only a second-tier league of six clubs, so tier-3 football draws from any
        // club of the region.
        ASSERT_EQ(pick_assignment_fixture(&g_ref_career, &g_world_db, 5, 99, &home, &away, name),
                  1);
        EXPECT_EQ(world_club_region(&g_world_db, &g_world_db.clubs[home]), 5);
        EXPECT_EQ(world_club_region(&g_world_db, &g_world_db.clubs[away]), 5);
        EXPECT_NE(home, away);
        EXPECT_STREQ(name, continental_cup_name(5));
    }

    // A region without clubs: the exhibition of clubs 0 and 1.
    for (int i = 0; i < g_world_db.nation_count; i++)
        if (g_world_db.nations[i].region == 3)
            g_world_db.nations[i].region = 2;
    // Moving region 3's nations into region 2 leaves region 3 with no clubs, which forces the
    // exhibition fallback.
    EXPECT_EQ(pick_assignment_fixture(&g_ref_career, &g_world_db, 3, 74, &home, &away, name), 0);
    EXPECT_EQ(home, 0);
    EXPECT_EQ(away, 1);
    EXPECT_STREQ(name, "EXHIBITION");
}

// Points of 100 on days 0..3 and 300 on days 4..6 give tier 1 and tier 3 assignments, so both
// kick-off tables and every month and region are covered.
TEST_F(RefWorld, KickOffAndWeatherFollowTierAndSeason)
{
    start_referee_career(&g_ref_career, &g_world_db, 0, 5, "R");
    std::set<int> day_times, night_times;
    for (int month = 1; month <= 12; month++)
        for (int region = 0; region < 6; region++)
            for (int day = 0; day < 7; day++)
            {
                g_ref_career.date_month = month;
                g_ref_career.points[region] = day < 4 ? 100 : 300;
                RefAssignment a;
                build_assignment(&g_ref_career, &g_world_db, &a, region, day);
                // Kick-off times are packed as hhmm, so 17:30 becomes 1730.
                int t = a.kickoff_hour * 100 + a.kickoff_minute;
                (a.tier <= 2 ? day_times : night_times).insert(t);
                EXPECT_LE(a.weather, 3);
                // Regions 1, 2, 3 and 5 count as warm: outside them winter never brings heat,
                // while in them, or from May to September, snow never falls.
                int warm = region == 1 || region == 2 || region == 3 || region == 5;
                int winter = month == 12 || month <= 2;
                if (winter && !warm)
                {
                    EXPECT_NE(a.weather, WEATHER_HOT) << month << " " << region;
                }
                else if ((month >= 5 && month <= 9) || warm)
                {
                    EXPECT_NE(a.weather, WEATHER_SNOWY);
                }
            }
    EXPECT_EQ(day_times, (std::set<int>{1300, 1500, 1730, 2000}));
    EXPECT_EQ(night_times, (std::set<int>{1830, 2000, 2100}));
}

// The weather and kick-off of one assignment, worked out by hand from its hash.
TEST_F(RefWorld, AssignmentHashExample)
{
    start_referee_career(&g_ref_career, &g_world_db, 0, 5, "R");
    g_ref_career.year = 2030;
    g_ref_career.date_month = 11;
    g_ref_career.date_day = 9;
    // A two-club league in region 4 so the clubs are known: 48 and 49.
    for (int i = 48; i < 56; i++)
        g_world_db.clubs[i].league = i < 50 ? 5 : 1;
    RefAssignment a;
    build_assignment(&g_ref_career, &g_world_db, &a, 4, 3);
    ASSERT_TRUE((a.home == 48 && a.away == 49) || (a.home == 49 && a.away == 48));
    // h = (away*13 + 2030*991 + 9*31 + home*19 + 11*127 + 3*43) * 1664525 + 1013904223
    uint32_t h = ((uint32_t)a.away * 13u + 2030u * 991u + 9u * 31u + (uint32_t)a.home * 19u +
                  11u * 127u + 3u * 43u) *
                     1664525u +
                 1013904223u;
    // The weather roll comes from bits 16 and up, the kick-off roll from bits 8 and up, each
    // reduced mod 100; a kick-off roll of 60, for example, falls in 56..77 and gives 17:30.
    uint32_t av = (h >> 16) % 100u, bv = (h >> 8) % 100u;
    int hour = bv < 18 ? 13 : bv < 56 ? 15 : bv < 78 ? 17 : 20;
    EXPECT_EQ(a.kickoff_hour, hour);
    EXPECT_EQ(a.kickoff_minute, hour == 17 ? 30 : 0);
    // November outside the warm regions.
    int weather = av < 36   ? WEATHER_RAINY
                  : av < 46 ? (hour < 17 ? WEATHER_HOT : WEATHER_SNOWY)
                  : av < 54 ? WEATHER_SNOWY
                            : WEATHER_CLEAR;
    EXPECT_EQ(a.weather, weather) << av;
}

// trust_word bands: 82 and up ICONIC, 66..81 TRUSTED, 48..65 RESPECTED, 32..47 DOUBTED, and
// anything lower, negatives included, UNDER FIRE.
TEST(RefereeTrust, Words)
{
    struct
    {
        int trust;
        const char* word;
    } rows[] = {{100, "ICONIC"},    {82, "ICONIC"},     {81, "TRUSTED"},   {66, "TRUSTED"},
                {65, "RESPECTED"},  {48, "RESPECTED"},  {47, "DOUBTED"},   {32, "DOUBTED"},
                {31, "UNDER FIRE"}, {10, "UNDER FIRE"}, {-5, "UNDER FIRE"}};
    for (auto& r : rows)
        EXPECT_STREQ(trust_word(r.trust), r.word) << r.trust;
}

class RefSetup : public RefWorld
{
  protected:
    void SetUp() override
    {
        RefWorld::SetUp();
        // The match length of 6 is what every set-up match must carry in length_minutes.
        start_referee_career(&g_ref_career, &g_world_db, 0, 6, "R");
    }
    // Returns a reference into the board so a test can edit an entry before it is set up.
    RefAssignment& entry(int i)
    {
        return g_ref_career.board[i];
    }
};

// A cursor outside the board leaves the match out of referee mode and chosen unchanged.
TEST_F(RefSetup, CursorOutsideTheBoardSetsUpNothing)
{
    memset(&g_match, 0, sizeof(g_match));
    for (int cursor : {-1, 6, 99})
    {
        g_assignment_cursor = cursor;
        setup_assignment_match(&g_ref_career, &g_match);
        EXPECT_EQ(g_match.referee_mode, 0);
        EXPECT_EQ(g_ref_career.chosen, 0);
    }
    // The bound is board_count rather than the array size: with only two entries, index 3 is
    // rejected too.
    g_ref_career.board_count = 2;
    g_assignment_cursor = 3;
    setup_assignment_match(&g_ref_career, &g_match);
    EXPECT_EQ(g_match.referee_mode, 0);
}

// Across the rows heat is 28 + (50 - trust) x 0.28, plus 4 for the 20:00 and 22:00 kick-offs;
// ref_energy is fitness / 100; tiers 1 and 2 give stage 1, tier 3 stage 2 and tier 4 stage 3.
TEST_F(RefSetup, MatchFromTheAssignment)
{
    struct Row
    {
        int tier, weather, hour, minute, trust, fitness;
        int want_weather, want_hour, want_minute, stage, attendance;
        float heat, energy;
    } rows[] = {
        // Trust 100 at night: 28 - 14 + 4.
        {4, WEATHER_SNOWY, 20, 0, 100, 100, WEATHER_SNOWY, 20, 0, 3, 100, 18.0f, 1.0f},
        // Trust 10 in the afternoon: 28 + 11.2, kept fractional.
        {1, WEATHER_CLEAR, 15, 0, 10, 65, WEATHER_CLEAR, 15, 0, 1, 79, 39.2f, 0.65f},
        {2, WEATHER_RAINY, 17, 30, 65, 80, WEATHER_RAINY, 17, 30, 1, 86, 23.8f, 0.8f},
        // A stored minute of 15 is half past; an hour past 22 is clamped but
        // still an evening; an unknown weather is clear.
        {3, 9, 23, 15, 50, 90, WEATHER_CLEAR, 22, 30, 2, 98, 32.0f, 0.9f},
        {3, WEATHER_SNOWY, 8, 44, 0, 100, WEATHER_SNOWY, 12, 30, 2, 88, 42.0f, 1.0f},
        {1, WEATHER_HOT, 13, 45, 100, 100, WEATHER_HOT, 13, 0, 1, 79, 14.0f, 1.0f},
    };
    for (const Row& r : rows)
    {
        RefAssignment& a = entry(2);
        a.tier = r.tier;
        a.weather = (uint8_t)r.weather;
        a.kickoff_hour = (uint8_t)r.hour;
        a.kickoff_minute = (uint8_t)r.minute;
        a.reliability = 0.5f;
        g_ref_career.trust = r.trust;
        g_ref_career.fitness = r.fitness;
        g_assignment_cursor = 2;
        // Minutes 15, 30 and 44 become 30 while 0 and 45 become 0, the hour is clamped into
        // 12..22, and the assistants' reliability comes out 0.72 in every row rather than the
        // entry's 0.5.
        setup_assignment_match(&g_ref_career, &g_match);
        const MatchRecord& m = g_match;
        EXPECT_EQ(g_ref_career.chosen, 2);
        EXPECT_EQ(m.referee_mode, 1);
        EXPECT_EQ(m.teams[0].club, a.home);
        EXPECT_EQ(m.teams[1].club, a.away);
        EXPECT_EQ(m.assignment_region, a.region);
        EXPECT_EQ(m.assignment_tier, r.tier);
        EXPECT_EQ(m.length_minutes, 6);
        EXPECT_FLOAT_EQ(m.officials.assistant_reliability, 0.72f);
        EXPECT_EQ(m.conditions.weather, r.want_weather) << r.tier << " " << r.hour;
        EXPECT_EQ(m.conditions.kickoff_hour, r.want_hour);
        EXPECT_EQ(m.conditions.kickoff_minute, r.want_minute);
        EXPECT_EQ(m.conditions.fitness_matters, 1);
        EXPECT_EQ(m.conditions.home_support, 68);
        EXPECT_EQ(m.competition_stage, r.stage);
        EXPECT_EQ(m.conditions.attendance, r.attendance) << r.tier << " " << r.hour;
        EXPECT_FLOAT_EQ(m.officials.heat, r.heat) << r.trust;
        EXPECT_FLOAT_EQ(m.officials.ref_energy, r.energy);
    }
}
