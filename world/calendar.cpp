// Gregorian dates with weekdays from Monday, and the news log.
#include "world/calendar.h"
#include <stdio.h>
#include <string.h>

// Months outside 1..12 are clamped, not rejected; February has 29 days in years divisible by 4 but
// not 100, or by 400, so 2000 gives 29 and 1900 gives 28.
int days_in_month(int year, int month)
{
    static const int k_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1)
        month = 1;
    if (month > 12)
        month = 12;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return k_days[month - 1];
}

int weekday_of(int year, int month, int day)
{
    static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 1)
        month = 1;
    if (month > 12)
        month = 12;
    int y = year;
    if (month < 3)
        y -= 1;
    int w = (t[month - 1] + y + y / 4 - y / 100 + y / 400 + day) % 7;
    if (w < 0)
        w += 7;
    // The sum counts Sunday as 0, and adding 6 makes Monday 0. For 2026-08-15: 1+2026+506-20+5+15
    // = 2533, 2533 % 7 = 6, and (6+6) % 7 = 5, a Saturday.
    return (w + 6) % 7;
}

void advance_date(int32_t* year, int32_t* month, int32_t* day, int days)
{
    if (!year || !month || !day)
        return;
    // Invalid fields fall back to 15 August 2026, the same default date calendar_view uses, before
    // stepping one day at a time in either direction.
    if (*day <= 0)
        *day = 15;
    if (*month < 1 || *month > 12)
        *month = 8;
    if (*year < 1900)
        *year = 2026;
    for (; days > 0; days--)
    {
        (*day)++;
        if (*day > days_in_month(*year, *month))
        {
            *day = 1;
            if (++*month > 12)
            {
                *month = 1;
                ++*year;
            }
        }
    }
    for (; days < 0; days++)
    {
        if (*day >= 2)
        {
            (*day)--;
            continue;
        }
        // On the first of a month, stepping back lands on the previous month's last day, so
        // 2024-03-01 minus one day is 2024-02-29.
        if (--*month < 1)
        {
            *month = 12;
            --*year;
        }
        *day = days_in_month(*year, *month);
    }
}

void append_news(NewsEntry* log, int32_t* count, int year, int month, int day, int kind,
                 const char* text)
{
    if (!log || !count || !text || !text[0])
        return;
    int n = *count;
    if (n < 0)
        n = 0;
    // Whatever count was loaded, a full log drops its oldest entry.
    if (n >= NEWS_LOG_SIZE)
    {
        memmove(&log[0], &log[1], sizeof(NewsEntry) * (NEWS_LOG_SIZE - 1));
        n = NEWS_LOG_SIZE - 1;
    }
    NewsEntry* e = &log[n];
    // Zeroing the entry first leaves every byte after the text zero in the saved record, and
    // snprintf cuts the text to NEWS_TEXT_MAX characters.
    memset(e, 0, sizeof(*e));
    e->year = (uint16_t)year;
    e->month = (uint8_t)month;
    e->day = (uint8_t)day;
    e->kind = (uint8_t)kind;
    snprintf(e->text, NEWS_TEXT_MAX + 1, "%s", text);
    *count = n + 1;
}
