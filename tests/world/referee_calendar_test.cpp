// The calendar of a referee career: match days of this week's assignments,
// the day's own fixtures and lines, and the fallback to the manager career.
#include "referee_fixture.h"
#include "world/calendar.h"

class RefCalendar : public RefWorld
{
  protected:
    void SetUp() override
    {
        RefWorld::SetUp();
        memset(&g_career, 0, sizeof(g_career));
        start_referee_career(&g_ref_career, &g_world_db, 0, 5, "R");
        // The week starts on Monday 28 December 2026: the board runs into 2027.
        g_ref_career.date_year = 2026;
        g_ref_career.date_month = 12;
        g_ref_career.date_day = 28;
        build_assignment_board(&g_ref_career, &g_world_db);
    }
};

TEST_F(RefCalendar, MatchDaysAreTheAssignmentDays)
{
    // Board days 0, 1, 2, 3, 5 and 6 from 28 December: the 1st of January (day 4) is free.
    struct
    {
        int y, m, d, match;
    } rows[] = {{2026, 12, 27, 0}, {2026, 12, 28, 1}, {2026, 12, 29, 1},
                {2026, 12, 30, 1}, {2026, 12, 31, 1}, {2027, 1, 1, 0},
                {2027, 1, 2, 1},   {2027, 1, 3, 1},   {2027, 1, 4, 0}};
    for (auto& r : rows)
    {
        int flags = calendar_day_flags(&g_career, &g_ref_career, 1, r.y, r.m, r.d);
        EXPECT_EQ((flags & DAY_MATCH) != 0, r.match != 0) << r.m << "/" << r.d;
        EXPECT_EQ((flags & DAY_TODAY) != 0, r.m == 12 && r.d == 28) << r.d;
    }
    // The start's news is dated 15 August.
    EXPECT_TRUE(calendar_day_flags(&g_career, &g_ref_career, 1, 2026, 8, 15) & DAY_HAS_NEWS);
    // The manager's calendar (referee flag clear) shows none of it.
    int flags = calendar_day_flags(&g_career, &g_ref_career, 0, 2026, 12, 29);
    EXPECT_EQ(flags & (DAY_MATCH | DAY_TODAY), 0);
    // An inactive referee career: the default date.
    g_ref_career.active = 0;
    EXPECT_TRUE(calendar_day_flags(&g_career, &g_ref_career, 1, 2026, 8, 15) & DAY_TODAY);
    EXPECT_FALSE(calendar_day_flags(&g_career, &g_ref_career, 1, 2026, 12, 29) & DAY_MATCH);
}

TEST_F(RefCalendar, DayInfoListsTheAssignments)
{
    // Put two assignments on the same day.
    g_ref_career.board[4].day = 2;
    DayInfo info;
    build_day_info(&g_career, &g_ref_career, 1, 2026, 12, 30, &info);
    EXPECT_EQ(info.today, 0);
    EXPECT_EQ(info.has_own_fixture, 1);
    ASSERT_GE(info.fixture_count, 2);
    const RefAssignment* want[2] = {&g_ref_career.board[2], &g_ref_career.board[4]};
    for (int i = 0; i < 2; i++)
    {
        const DayFixture& f = info.fixtures[i];
        EXPECT_EQ(f.is_user, 1);
        EXPECT_EQ(f.home, want[i]->home);
        EXPECT_EQ(f.away, want[i]->away);
        EXPECT_EQ(f.weather, want[i]->weather);
        EXPECT_EQ(f.kickoff_hour, want[i]->kickoff_hour);
        EXPECT_EQ(f.kickoff_minute, want[i]->kickoff_minute);
        char name[22];
        snprintf(name, sizeof(name), "%.21s", want[i]->competition);
        EXPECT_STREQ(f.competition, name);
    }
    ASSERT_GE(info.line_count, 1);
    EXPECT_STREQ(info.lines[0], "OFFICIAL CALL-UP: CHECK ASSIGNMENTS BOARD!");
    EXPECT_EQ(info.line_kinds[0], NEWS_MATCH);

    // Today, with the day's news first.
    ref_news(&g_ref_career, NEWS_PRESS, "PRESS: A HEADLINE OF THE DAY");
    build_day_info(&g_career, &g_ref_career, 1, 2026, 12, 28, &info);
    EXPECT_EQ(info.today, 1);
    EXPECT_STREQ(info.lines[0], "PRESS: A HEADLINE OF THE DAY");
    EXPECT_EQ(info.line_kinds[0], NEWS_PRESS);
    EXPECT_STREQ(info.lines[1], "OFFICIAL CALL-UP: CHECK ASSIGNMENTS BOARD!");

    // A free day has no own fixture.
    build_day_info(&g_career, &g_ref_career, 1, 2027, 1, 1, &info);
    EXPECT_EQ(info.has_own_fixture, 0);
    for (int i = 0; i < info.fixture_count; i++)
        EXPECT_EQ(info.fixtures[i].is_user, 0);

    // All six on one day: at most five are listed.
    for (auto& a : g_ref_career.board)
        a.day = 0;
    build_day_info(&g_career, &g_ref_career, 1, 2026, 12, 28, &info);
    EXPECT_EQ(info.fixture_count, 5);
}
