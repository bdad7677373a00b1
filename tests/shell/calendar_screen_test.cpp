// The calendar: opening on the career's date, paging by day and month, the
// grid's layout, and the way back.
#include "career_screens_fixture.h"

#include "world/calendar.h"

TEST_F(CareerScreens, CalendarWithNoCareerOpensOnTheFifteenthOfAugust)
{
    open_calendar(0, SCREEN_MAIN_MENU);
    step();
    EXPECT_EQ(g_screen_id, SCREEN_CALENDAR);
    EXPECT_EQ(g_calendar_year, 2026);
    EXPECT_EQ(g_calendar_month, 8);
    EXPECT_EQ(g_calendar_day, 15);
    EXPECT_TRUE(text_drawn_at(canvas, 154, 31, "SAT AUG 15, 2026 [TODAY]", 121));
}

TEST_F(CareerScreens, CalendarPagesAndReturns)
{
    start_on_hub();
    step({K_C});
    ASSERT_EQ(g_screen_id, SCREEN_CALENDAR);
    EXPECT_EQ(g_calendar_return_screen, SCREEN_CAREER_HUB);
    EXPECT_EQ(g_calendar_year, g_career.cup.year);
    EXPECT_EQ(g_calendar_month, g_career.cup.month);
    EXPECT_EQ(g_calendar_day, g_career.cup.day);

    // Days and weeks.
    g_calendar_year = 2027;
    g_calendar_month = 1;
    g_calendar_day = 31;
    step({K_RIGHT});
    EXPECT_EQ(g_calendar_month, 2);
    EXPECT_EQ(g_calendar_day, 1);
    step({K_UP});
    EXPECT_EQ(g_calendar_month, 1);
    EXPECT_EQ(g_calendar_day, 25);

    // Months: 31 January to February by the leap-year rule.
    struct Case
    {
        int year, month, day, key, want_year, want_month, want_day;
    } months[] = {
        {2027, 1, 31, K_E, 2027, 2, 28},  {2028, 1, 31, K_TAB, 2028, 2, 29},
        {2027, 1, 10, K_Q, 2026, 12, 10}, {2027, 12, 31, K_E, 2028, 1, 31},
    };
    for (const Case& c : months)
    {
        g_calendar_year = c.year;
        g_calendar_month = c.month;
        g_calendar_day = c.day;
        step({c.key});
        EXPECT_EQ(g_calendar_year, c.want_year);
        EXPECT_EQ(g_calendar_month, c.want_month);
        EXPECT_EQ(g_calendar_day, c.want_day);
        EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    }

    // M (and T) come back to the career's date.
    step({K_M});
    EXPECT_EQ(g_calendar_year, g_career.cup.year);
    EXPECT_EQ(g_calendar_month, g_career.cup.month);
    EXPECT_EQ(g_calendar_day, g_career.cup.day);

    step({K_C});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
}

TEST_F(CareerScreens, CalendarGridPlacesTheDays)
{
    // March 2026 starts on a Sunday: day 1 in the seventh column of the first
    // row, and the 31st in the sixth row.
    ASSERT_EQ(weekday_of(2026, 3, 1), 6);
    open_calendar(0, SCREEN_MAIN_MENU);
    g_calendar_month = 3;
    g_calendar_day = 31;
    step();
    EXPECT_TRUE(text_drawn_at(canvas, 11 + 19 * 6, 46, " 1", 125)) << "a weekend day";
    EXPECT_TRUE(text_drawn_at(canvas, 11 + 19 * 1, 46 + 22 * 5, "31", 121)) << "the selected day";
    EXPECT_EQ(count(8 + 19 * 1, 43 + 22 * 5, 8 + 19 * 1, 43 + 22 * 5 + 19, 121), 20)
        << "the selected cell's outline";
    EXPECT_TRUE(text_drawn_at(canvas, 11, 46 + 22, " 2", 255)) << "Monday the 2nd";
}
