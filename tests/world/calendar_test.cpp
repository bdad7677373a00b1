// Dates, weekdays and the news ring.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include "world/calendar.h"

// Months 0 and 13 lie outside 1..12 and are expected to give 31. 2100 is divisible by 100 but not
// by 400, so it is no leap year, while 2000 is one.
TEST(Calendar, DaysInMonth)
{
    struct
    {
        int y, m, days;
    } cases[] = {{2100, 2, 28},  {2000, 2, 29}, {2028, 2, 29}, {2026, 2, 28},  {2026, 0, 31},
                 {2026, 13, 31}, {2026, 4, 30}, {2026, 9, 30}, {2026, 12, 31}, {2026, 7, 31}};
    for (auto& c : cases)
        EXPECT_EQ(days_in_month(c.y, c.m), c.days) << c.y << "-" << c.m;
}

// Weekdays count from Monday as 0 to Sunday as 6: 2027-03-01 and 1900-01-01 are Mondays, and
// 2026-08-15 is a Saturday (5).
TEST(Calendar, Weekdays)
{
    struct
    {
        int y, m, d, wd;
    } cases[] = {{2026, 8, 15, 5}, {2000, 1, 1, 5}, {2024, 2, 29, 3}, {2026, 1, 1, 3},
                 {2027, 3, 1, 0},  {1900, 1, 1, 0}, {2026, 12, 27, 6}};
    for (auto& c : cases)
        EXPECT_EQ(weekday_of(c.y, c.m, c.d), c.wd) << c.y << "-" << c.m << "-" << c.d;
    // Every day of four years steps the weekday by one.
    int32_t y = 2026, m = 1, d = 1;
    int wd = weekday_of(y, m, d);
    // The 1464 steps run from 2026-01-01 past 2028-02-29, so month ends, year ends and the leap
    // day are all crossed.
    for (int i = 0; i < 4 * 366; i++)
    {
        advance_date(&y, &m, &d, 1);
        wd = (wd + 1) % 7;
        ASSERT_EQ(weekday_of(y, m, d), wd) << y << "-" << m << "-" << d;
    }
}

// A zero date is expected to come back as 2026-08-15 with nothing added. Negative counts walk back
// across month and year ends: 2028-03-01 minus one gives the leap day 2028-02-29. Month 13 with
// day 40 is expected to become month 8, with the day left at 40.
TEST(Calendar, AdvanceDate)
{
    struct
    {
        int y, m, d, days, ey, em, ed;
    } cases[] = {
        {2026, 12, 31, 1, 2027, 1, 1},    {2028, 3, 1, -1, 2028, 2, 29},
        {0, 0, 0, 0, 2026, 8, 15},        {2026, 1, 1, -1, 2025, 12, 31},
        {2026, 8, 15, 7, 2026, 8, 22},    {2026, 8, 29, 7, 2026, 9, 5},
        {2026, 2, 28, 1, 2026, 3, 1},     {2026, 8, 15, 365, 2027, 8, 15},
        {2026, 8, 15, -365, 2025, 8, 15}, {2026, 13, 40, 0, 2026, 8, 40},
    };
    for (auto& c : cases)
    {
        int32_t y = c.y, m = c.m, d = c.d;
        advance_date(&y, &m, &d, c.days);
        EXPECT_EQ(y, c.ey);
        EXPECT_EQ(m, c.em);
        EXPECT_EQ(d, c.ed) << c.y << "-" << c.m << "-" << c.d << " + " << c.days;
    }
}

TEST(Calendar, NewsRing)
{
    NewsEntry log[NEWS_LOG_SIZE];
    memset(log, 0, sizeof(log));
    int32_t count = 0;
    char text[64];
    // The loop adds 25 entries to a log that stops at 24. The count caps there and the oldest
    // entry shifts out, so log[0] holds ENTRY 1. The last slot holds ENTRY 24 with day 1 + 24 = 25
    // and kind 24 & 3 = 0.
    for (int i = 0; i < 25; i++)
    {
        snprintf(text, sizeof(text), "ENTRY %d", i);
        append_news(log, &count, 2026, 8, 1 + i, i & 3, text);
    }
    EXPECT_EQ(count, 24);
    EXPECT_STREQ(log[0].text, "ENTRY 1"); // the first was dropped
    EXPECT_STREQ(log[23].text, "ENTRY 24");
    EXPECT_EQ(log[23].day, 25);
    EXPECT_EQ(log[23].kind, 0);

    // A text of 60 characters keeps its first 51.
    memset(text, 'X', 60);
    text[60] = 0;
    append_news(log, &count, 2026, 9, 1, NEWS_PRESS, text);
    EXPECT_EQ(strlen(log[23].text), 51u);

    // Empty and missing texts add nothing.
    append_news(log, &count, 2026, 9, 1, 0, "");
    append_news(log, &count, 2026, 9, 1, 0, nullptr);
    EXPECT_EQ(count, 24);

    // A count read from a damaged file never writes past the log.
    for (int32_t bad : {25, 1000, 0x7fffffff})
    {
        // A count of 24 or more acts as a full log: the entry lands in the last slot and the count
        // is put back to 24.
        int32_t c = bad;
        append_news(log, &c, 2027, 1, 1, NEWS_MATCH, "AFTER A BAD COUNT");
        EXPECT_EQ(c, 24);
        EXPECT_STREQ(log[23].text, "AFTER A BAD COUNT");
    }
    // A negative count acts as an empty log: the entry goes to slot 0 and the count becomes 1.
    int32_t neg = -5;
    append_news(log, &neg, 2027, 1, 2, 0, "FROM NEGATIVE");
    EXPECT_EQ(neg, 1);
    EXPECT_STREQ(log[0].text, "FROM NEGATIVE");
}
