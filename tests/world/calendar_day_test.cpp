// The calendar screen: day flags and the summary of one day.
#include "career_fixture.h"
#include "world/calendar.h"
#include "match/match_setup.h"

TEST_F(CareerFallbackWorld, DayFlagsOfAManagerCareer)
{
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "ANNA");
    ASSERT_GE(g_career.cup.next_opponent, 0);
    // Today (15 August 2026, a Saturday) and the three weeks after are match days.
    const int dates[][3] = {{2026, 8, 15}, {2026, 8, 22}, {2026, 8, 29}, {2026, 9, 5}};
    for (auto& d : dates)
        EXPECT_TRUE(calendar_day_flags(&g_career, nullptr, 0, d[0], d[1], d[2]) & DAY_MATCH);
    EXPECT_FALSE(calendar_day_flags(&g_career, nullptr, 0, 2026, 9, 12) & DAY_MATCH);
    int today = calendar_day_flags(&g_career, nullptr, 0, 2026, 8, 15);
    EXPECT_EQ(today, DAY_MATCH | DAY_FOOTBALL_WEEKDAY | DAY_HAS_NEWS | DAY_TODAY);
    // Monday 17 August: nothing.
    EXPECT_EQ(calendar_day_flags(&g_career, nullptr, 0, 2026, 8, 17), 0);
    // Tuesday and Wednesday are football weekdays, Thursday and Friday are not.
    EXPECT_EQ(calendar_day_flags(&g_career, nullptr, 0, 2026, 8, 18), DAY_FOOTBALL_WEEKDAY);
    EXPECT_EQ(calendar_day_flags(&g_career, nullptr, 0, 2026, 8, 19), DAY_FOOTBALL_WEEKDAY);
    EXPECT_EQ(calendar_day_flags(&g_career, nullptr, 0, 2026, 8, 20), 0);
    // Without a career the default date is today.
    g_career.active = 0;
    EXPECT_EQ(calendar_day_flags(&g_career, nullptr, 0, 2026, 8, 15),
              DAY_FOOTBALL_WEEKDAY | DAY_TODAY);
    EXPECT_EQ(calendar_day_flags(nullptr, nullptr, 1, 2026, 8, 15),
              DAY_FOOTBALL_WEEKDAY | DAY_TODAY);
}

TEST_F(CareerWorld, DayInfoToday)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    ASSERT_GE(g_career.cup.next_opponent, 0);
    ASSERT_EQ(g_career.cup.next_is_cup, 0);
    DayInfo a;
    build_day_info(&g_career, nullptr, 0, 2026, 8, 15, &a);
    EXPECT_EQ(a.weekday, 5);
    EXPECT_EQ(a.today, 1);
    EXPECT_EQ(a.has_own_fixture, 1);
    ASSERT_EQ(a.fixture_count, 5); // the own fixture and four more of the round
    EXPECT_EQ(a.fixtures[0].is_user, 1);
    int own = g_career.own_club, opp = g_career.cup.next_opponent;
    EXPECT_TRUE((a.fixtures[0].home == own && a.fixtures[0].away == opp) ||
                (a.fixtures[0].home == opp && a.fixtures[0].away == own));
    EXPECT_STREQ(a.fixtures[0].competition, "League 0 Tier 1");
    for (int i = 1; i < a.fixture_count; i++)
    {
        EXPECT_EQ(a.fixtures[i].is_user, 0);
        EXPECT_NE(a.fixtures[i].home, own);
        EXPECT_NE(a.fixtures[i].away, own);
    }
    // News of the day first, then the matchday line, then the first fixture.
    ASSERT_GE(a.line_count, 3);
    EXPECT_STREQ(a.lines[0], "ANNA HIRED AT Club 3 of League 0!");
    EXPECT_EQ(a.line_kinds[0], NEWS_GENERAL);
    char expect[80];
    snprintf(expect, sizeof(expect), "MATCHDAY: %02d:%02d (%s) vs %.18s", g_career.kickoff_hour,
             g_career.kickoff_minute, weather_name(g_career.weather), g_world_db.clubs[opp].name);
    EXPECT_STREQ(a.lines[1], expect);
    EXPECT_EQ(a.line_kinds[1], NEWS_MATCH);
    EXPECT_EQ(strncmp(a.lines[2], "FORECAST ", 9), 0);

    // Next Saturday lists the next round with the own fixture marked.
    DayInfo b;
    build_day_info(&g_career, nullptr, 0, 2026, 8, 22, &b);
    EXPECT_EQ(b.today, 0);
    EXPECT_EQ(b.has_own_fixture, 1);
    int marked = 0;
    for (int i = 0; i < b.fixture_count; i++)
    {
        marked += b.fixtures[i].is_user;
        EXPECT_STREQ(b.fixtures[i].competition, "RD 2");
    }
    EXPECT_EQ(marked, 1);
}

TEST_F(CareerWorld, WorldFixturesOnFootballDays)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    // Monday, Thursday and Friday show no world fixtures.
    for (int day : {17, 20, 21})
    {
        DayInfo d;
        build_day_info(&g_career, nullptr, 0, 2026, 8, day, &d);
        EXPECT_EQ(d.fixture_count, 0) << day;
        ASSERT_EQ(d.line_count, 1);
    }
    // A past Saturday shows up to 4 results, the same every time.
    DayInfo a, b;
    build_day_info(&g_career, nullptr, 0, 2026, 8, 8, &a);
    build_day_info(&g_career, nullptr, 0, 2026, 8, 8, &b);
    EXPECT_EQ(memcmp(&a, &b, sizeof(a)), 0);
    EXPECT_GE(a.fixture_count, 1);
    EXPECT_LE(a.fixture_count, 4);
    for (int i = 0; i < a.fixture_count; i++)
    {
        EXPECT_EQ(a.fixtures[i].has_result, 1);
        EXPECT_NE(a.fixtures[i].home, a.fixtures[i].away);
        EXPECT_EQ(g_world_db.clubs[a.fixtures[i].home].league,
                  g_world_db.clubs[a.fixtures[i].away].league);
    }
    EXPECT_EQ(strncmp(a.lines[0], "FT: ", 4), 0);
    // A future Tuesday: at most 3 cup-night forecasts.
    DayInfo t;
    build_day_info(&g_career, nullptr, 0, 2026, 9, 1, &t);
    EXPECT_LE(t.fixture_count, 3);
    for (int i = 0; i < t.fixture_count; i++)
    {
        EXPECT_EQ(t.fixtures[i].has_result, 0);
        EXPECT_STREQ(t.fixtures[i].competition, "CUP NIGHT");
    }
}
