// Starting a manager career and setting up its seasons.
#include "career_fixture.h"
#include "world/career_state.h"
#include "world/competitions.h"
#include <set>

// Club 0 of the built-in world, with an empty name and 0 for the fifth argument, to see which
// defaults start_manager_career fills in.
TEST_F(CareerFallbackWorld, StartAtBrovik)
{
    start_manager_career(&g_career, &g_world_db, 0, 3, 0, "");
    EXPECT_EQ(g_career.magic, CAREER_MAGIC);
    // Compares the raw bytes, so the tag's order in memory is fixed as well as its integer value.
    EXPECT_EQ(memcmp(&g_career.magic, "9CVK", 4), 0);
    EXPECT_EQ(g_career.active, 1);
    // An empty manager name becomes "BOSS".
    EXPECT_STREQ(g_career.manager_name, "BOSS");
    // The 0 passed in becomes 5, while the 9 passed later is kept as given.
    EXPECT_EQ(g_career.match_minutes, 5);
    EXPECT_EQ(g_career.season, 1);
    EXPECT_EQ(g_career.year, 2026);
    EXPECT_EQ(g_career.budget, 8000); // 45000 / 4 = 11250, cut
    // Reputation, confidence and fan approval start at these values for this club; the status line
    // repeats the reputation.
    EXPECT_EQ(g_career.reputation, 35);
    EXPECT_EQ(g_career.confidence, 65);
    EXPECT_EQ(g_career.fan_approval, 64);
    EXPECT_EQ(g_career.best_position, 99);
    EXPECT_EQ(g_career.clubs_managed, 1);
    EXPECT_EQ(g_career.cup.year, 2026);
    EXPECT_EQ(g_career.cup.month, 8);
    EXPECT_EQ(g_career.cup.day, 15);
    // A new career starts with two scouting trips and six prospects.
    EXPECT_EQ(g_career.scout_trips, 2);
    EXPECT_EQ(g_career.prospect_count, 6);
    EXPECT_EQ(g_career.table_size, 2);
    // Two clubs give a table of 2 and a double round robin of 2*(2-1) = 2 rounds.
    EXPECT_EQ(g_career.rounds, 2);
    EXPECT_STREQ(g_career.status[0], "BOSS HIRED AT Brovik United!");
    EXPECT_STREQ(g_career.status[1], "PROVE YOURSELF FROM HUMBLE ROOTS (REP:35)");
    ASSERT_EQ(g_career.news_count, 1);
    EXPECT_STREQ(g_career.news[0].text, "BOSS HIRED AT Brovik United!");
    EXPECT_EQ(g_career.news[0].kind, NEWS_GENERAL);
    // The news entry is dated on the cup's start day, the 15th.
    EXPECT_EQ(g_career.news[0].day, 15);
    // The first fixture is the league game against the other club.
    EXPECT_EQ(g_career.cup.next_is_cup, 0);
    EXPECT_EQ(g_career.cup.next_opponent, 1);
    // In the built-in world the cup's rounds fall due after 2, 4, 6 and 7 rounds.
    EXPECT_EQ(g_career.cup.due[0], 2);
    EXPECT_EQ(g_career.cup.due[1], 4);
    EXPECT_EQ(g_career.cup.due[2], 6);
    EXPECT_EQ(g_career.cup.due[3], 7);
    // No job offers reach the two clubs rated 82.
    EXPECT_EQ(g_career.offer_count, 0);
    EXPECT_LE(g_career.listing_count, 20);
    // Every transfer listing comes from club 1, the only other club.
    for (int i = 0; i < g_career.listing_count; i++)
        EXPECT_EQ(g_career.listings[i].club, 1);
    // Same start, same generator: the sequence is part of a save.
    uint32_t rng = g_career.rng;
    start_manager_career(&g_career, &g_world_db, 0, 3, 0, "");
    EXPECT_EQ(g_career.rng, rng);
    // A name longer than 19 characters is cut; a bad club index means club 0.
    start_manager_career(&g_career, &g_world_db, 7, 1, 9, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_STREQ(g_career.manager_name, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(g_career.own_club, 0);
    EXPECT_EQ(g_career.match_minutes, 9);
}

// With fewer than two clubs, or a null career or world, no career starts and nothing crashes.
TEST_F(CareerFallbackWorld, NothingWithoutTwoClubs)
{
    // Zeroing first means active can only be 1 if start_manager_career set it.
    memset(&g_career, 0, sizeof(g_career));
    g_world_db.club_count = 1;
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "X");
    EXPECT_EQ(g_career.active, 0);
    start_manager_career(nullptr, &g_world_db, 0, 3, 5, "X");
    start_manager_career(&g_career, nullptr, 0, 3, 5, "X");
    // The null-world call left the zeroed career untouched.
    EXPECT_EQ(g_career.active, 0);
}

// The starting budget is the club's budget divided by 4 and held between 1200 and 8000: 3000/4 =
// 750 rises to 1200, 48000/4 = 12000 is cut to 8000, 20000/4 = 5000 stays, and 0 gives 1200.
TEST_F(CareerFallbackWorld, BudgetAndBoardExpectation)
{
    struct
    {
        uint32_t club_budget;
        int budget;
    } budgets[] = {{3000, 1200}, {48000, 8000}, {20000, 5000}, {0, 1200}};
    for (auto& b : budgets)
    {
        g_world_db.clubs[1].budget = b.club_budget;
        start_manager_career(&g_career, &g_world_db, 1, 3, 5, "X");
        EXPECT_EQ(g_career.budget, b.budget) << b.club_budget;
    }
    // The board's expectation rises with the club rating; ratings 22 and 23 both get the floor of
    // 30.
    struct
    {
        int ovr, expectation;
    } boards[] = {{22, 30}, {82, 79}, {94, 88}, {50, 52}, {23, 30}};
    for (auto& b : boards)
    {
        g_world_db.clubs[1].ovr = (uint8_t)b.ovr;
        start_manager_career(&g_career, &g_world_db, 1, 3, 5, "X");
        EXPECT_EQ(g_career.expectation, b.expectation) << b.ovr;
    }
}

// Each pair tests both ends of a title band: 25-44, 45-57, 58-69, 70-81, 82-91 and 92-99.
TEST(CareerValues, TitlesAndMoods)
{
    struct
    {
        int rep;
        const char* title;
    } titles[] = {{25, "HUMBLE TRAINER"}, {44, "HUMBLE TRAINER"}, {45, "YOUTH COACH"},
                  {57, "YOUTH COACH"},    {58, "CLUB MANAGER"},   {69, "CLUB MANAGER"},
                  {70, "PRO BOSS"},       {81, "PRO BOSS"},       {82, "ELITE COACH"},
                  {91, "ELITE COACH"},    {92, "WORLD LEGEND"},   {99, "WORLD LEGEND"}};
    for (auto& t : titles)
        EXPECT_STREQ(manager_title(t.rep), t.title) << t.rep;
    // Fan mood bands: 85 and up, 70-84, 52-69, 35-51, and below 35.
    struct
    {
        int fans;
        const char* mood;
    } moods[] = {{100, "ECSTATIC"}, {85, "ECSTATIC"}, {84, "PASSIONATE"}, {70, "PASSIONATE"},
                 {69, "CONTENT"},   {52, "CONTENT"},  {51, "RESTLESS"},   {35, "RESTLESS"},
                 {34, "HOSTILE"},   {5, "HOSTILE"}};
    for (auto& m : moods)
        EXPECT_STREQ(fan_mood_name(m.fans), m.mood) << m.fans;
}

// From the 64 of 50 fans, 10th place, a 15:00 kickoff and weather 0: a streak of 2 or 3 adds 3 or
// 6, 2nd place 7, 3rd to 5th 3, a cup tie 6, an 18:00 kickoff 5, weather 1 or 3 takes 3 (not at
// 17:00 for weather 3), and the result is held between 35 and 100.
TEST(CareerValues, Attendance)
{
    struct
    {
        int fans, streak, position, cup, hour, weather, attendance;
    } cases[] = {
        {100, 3, 1, 1, 20, 0, 100}, // 116 cut
        {5, 0, 10, 0, 13, 2, 35},   // 28 raised
        {50, 0, 10, 0, 15, 0, 64},  {50, 2, 10, 0, 15, 0, 67}, {50, 3, 10, 0, 15, 0, 70},
        {50, 0, 2, 0, 15, 0, 71},   {50, 0, 3, 0, 15, 0, 67},  {50, 0, 5, 0, 15, 0, 67},
        {50, 0, 6, 0, 15, 0, 64},   {50, 0, 10, 1, 15, 0, 70}, {50, 0, 10, 0, 18, 0, 69},
        {50, 0, 10, 0, 14, 0, 64},  {50, 0, 10, 0, 0, 0, 64},  {50, 0, 10, 0, 15, 1, 61},
        {50, 0, 10, 0, 15, 3, 61},  {50, 0, 10, 0, 17, 3, 64}, {50, 0, 10, 0, 16, 3, 61},
    };
    for (auto& c : cases)
    {
        CareerState s;
        memset(&s, 0, sizeof(s));
        s.fan_approval = c.fans;
        s.win_streak = c.streak;
        // Club 1000 is used only for the own club, so the row set to 1000 below is the only match
        // and decides the position.
        s.own_club = 1000;
        s.table_size = 10;
        for (int i = 0; i < 10; i++)
            s.table[i].club = i;
        s.table[c.position - 1].club = 1000;
        s.cup.next_is_cup = c.cup;
        s.kickoff_hour = (uint8_t)c.hour;
        s.weather = (uint8_t)c.weather;
        update_attendance(&s);
        EXPECT_EQ(s.attendance, c.attendance)
            << c.fans << " " << c.streak << " " << c.position << " " << c.hour;
    }
}

// A 1-based row index, with 1 returned for a null career, an empty table or a club not in it.
TEST(CareerValues, LeaguePosition)
{
    CareerState s;
    memset(&s, 0, sizeof(s));
    EXPECT_EQ(league_position(nullptr), 1);
    s.own_club = 5;
    EXPECT_EQ(league_position(&s), 1); // empty table
    s.table_size = 4;
    for (int i = 0; i < 4; i++)
        s.table[i].club = 2 + i;
    // Clubs 2, 3, 4, 5 fill rows 0-3, so club 5 is 4th.
    EXPECT_EQ(league_position(&s), 4);
    s.own_club = 9;
    EXPECT_EQ(league_position(&s), 1); // not in the table
    s.table_size = 1000;               // a damaged size reads no further than the table
    EXPECT_EQ(league_position(&s), 1);
}

// A 21-club league plays as 20: the club with the highest index is left out, giving 2*(20-1) = 38
// rounds.
TEST(CareerSeason, OddLeagueDropsTheLastClub)
{
    static const int regions[] = {0};
    const FixtureLeague leagues[] = {{0, 1, 21}};
    fixture_world(&g_world_db, regions, 1, leagues, 1);
    start_manager_career(&g_career, &g_world_db, 4, 3, 5, "X");
    EXPECT_EQ(g_career.table_size, 20);
    EXPECT_EQ(g_career.rounds, 38);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(g_career.schedule[i], i);
    // The four cup rounds fall due after rounds 9, 19, 28 and 37 of the 38.
    EXPECT_EQ(g_career.cup.due[0], 9);
    EXPECT_EQ(g_career.cup.due[1], 19);
    EXPECT_EQ(g_career.cup.due[2], 28);
    EXPECT_EQ(g_career.cup.due[3], 37);
    // The club with the highest index as own club replaces the first listed.
    start_manager_career(&g_career, &g_world_db, 20, 3, 5, "X");
    EXPECT_EQ(g_career.schedule[0], 20);
    EXPECT_EQ(g_career.table[0].club, 20);
    for (int i = 1; i < 20; i++)
        EXPECT_EQ(g_career.schedule[i], i);
    world_db_free(&g_world_db);
}

// The own club takes bracket slot 0 and the 16 clubs drawn are distinct, none from region 6.
TEST_F(CareerWorld, CupDrawOfATopDivisionClub)
{
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "X");
    EXPECT_EQ(g_career.cup.clubs[0], 0);
    EXPECT_EQ(g_career.in_cup, 1);
    EXPECT_EQ(g_career.cup_round, 0);
    std::set<int> seen;
    int top_region0 = 0;
    for (int i = 0; i < 16; i++)
    {
        int club = g_career.cup.clubs[i];
        EXPECT_TRUE(seen.insert(club).second) << "duplicate " << club;
        int league = g_world_db.clubs[club].league;
        EXPECT_NE(league_region(&g_world_db, league), 6);
        if (league_region(&g_world_db, league) == 0 && g_world_db.leagues[league].tier == 1)
            top_region0++;
    }
    // 35 top-division clubs of region 0 besides the own: all 15 from there.
    EXPECT_EQ(top_region0, 16);
    // The draw is part of the generator's sequence.
    int32_t first[16];
    memcpy(first, g_career.cup.clubs, sizeof(first));
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "X");
    EXPECT_EQ(memcmp(first, g_career.cup.clubs, sizeof(first)), 0);
}

TEST_F(CareerWorld, CupDrawOfALowerDivisionClub)
{
    // A third-tier club: first its own nation (any tier), then its region.
    start_manager_career(&g_career, &g_world_db, 40, 3, 5, "X");
    // Club 40 sits in league 2, the third tier, in the CareerWorld fixture.
    ASSERT_EQ(g_career.own_league, 2);
    std::set<int> seen;
    for (int i = 1; i < 16; i++)
    {
        int club = g_career.cup.clubs[i];
        EXPECT_TRUE(seen.insert(club).second);
        EXPECT_NE(club, 40);
        EXPECT_EQ(g_world_db.leagues[g_world_db.clubs[club].league].nation, 0);
    }
}

TEST_F(CareerWorld, CupDrawOfASmallRegionFillsFromOthers)
{
    // Region 1 holds 16 clubs in two tiers: 9 top-division, then the rest of
    // the region, so all 15 come from region 1.
    start_manager_career(&g_career, &g_world_db, 66, 3, 5, "X");
    // Club 66 sits in region 1, which has just 16 clubs including the own club.
    ASSERT_EQ(g_career.region, 1);
    std::set<int> seen;
    for (int i = 1; i < 16; i++)
    {
        int club = g_career.cup.clubs[i];
        EXPECT_TRUE(seen.insert(club).second);
        EXPECT_EQ(league_region(&g_world_db, g_world_db.clubs[club].league), 1);
    }
}

// The cup tie comes before the league game once rounds_played reaches the round's due value (2
// here).
TEST_F(CareerFallbackWorld, CupTieFallsDueAfterTheLeague)
{
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "X");
    g_career.rounds_played = 2;
    find_next_fixture(&g_career);
    EXPECT_EQ(g_career.cup.next_is_cup, 1);
    EXPECT_EQ(g_career.cup.next_opponent, 1);
    EXPECT_EQ(g_career.cup.own_home, 1);
    // Round 1 of the cup falls due after 4 rounds, past this 2-round season, so no fixture
    // remains.
    g_career.cup_round = 1;
    find_next_fixture(&g_career);
    EXPECT_EQ(g_career.cup.next_opponent, -1); // round 1 would fall due after 4
    g_career.in_cup = 0;
    // With the cup left and one round played, the next league game is the return leg away.
    g_career.rounds_played = 1;
    find_next_fixture(&g_career);
    EXPECT_EQ(g_career.cup.next_is_cup, 0);
    EXPECT_EQ(g_career.cup.next_opponent, 1);
    EXPECT_EQ(g_career.cup.own_home, 0); // the return game
}
