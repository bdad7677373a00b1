// The referee career's side of the calendar: its date, home region, news log
// and the days of this week's assignments.
#include "world/calendar_referee.h"
#include "world/referee_career.h"
#include <stdio.h>
#include <string.h>

// Returns 0 for a null or inactive career before writing any out pointer, so the callers'
// variables keep their old values. The home region falls back to 0 when it lies outside
// 0..REF_REGIONS-1. The news count is clamped to 0..NEWS_LOG_SIZE, so a caller can index
// log[0..count) within the log.
int referee_calendar_today(const RefCareer* ref, int* year, int* month, int* day, int* region,
                           const NewsEntry** log, int* count)
{
    if (!ref || !ref->active)
        return 0;
    if (year)
        *year = ref->date_year;
    if (month)
        *month = ref->date_month;
    if (day)
        *day = ref->date_day;
    if (region)
        *region = (ref->home_region >= 0 && ref->home_region < REF_REGIONS) ? ref->home_region : 0;
    if (log)
        *log = ref->news;
    if (count)
    {
        int n = ref->news_count;
        *count = n < 0 ? 0 : (n > NEWS_LOG_SIZE ? NEWS_LOG_SIZE : n);
    }
    return 1;
}

// Clamps board_count to 0..REF_BOARD_SIZE, so the loops over ref->board never read past the array,
// even when the stored count is negative or too large.
static int board_size(const RefCareer* ref)
{
    int n = ref->board_count;
    return n < 0 ? 0 : (n > REF_BOARD_SIZE ? REF_BOARD_SIZE : n);
}

// The date an assignment is played on: today moved on by its day.
static int assignment_on(const RefCareer* ref, const RefAssignment* a, int year, int month, int day)
{
    // An assignment's day is an offset from the career's own current date, not from the queried
    // date. It is advanced on local copies, so the career's date is left unchanged.
    int32_t y = ref->date_year, m = ref->date_month, d = ref->date_day;
    advance_date(&y, &m, &d, a->day);
    return y == year && m == month && d == day;
}

int referee_calendar_is_match_day(const RefCareer* ref, int year, int month, int day)
{
    if (!ref || !ref->active)
        return 0;
    for (int i = 0; i < board_size(ref); i++)
        if (assignment_on(ref, &ref->board[i], year, month, day))
            return 1;
    return 0;
}

int referee_calendar_add_fixtures(const RefCareer* ref, int year, int month, int day, DayInfo* out)
{
    if (!ref || !ref->active || !out)
        return 0;
    int added = 0;
    // Appends after any fixtures already in out. Once out is full, the loop stops, and later
    // matching assignments are neither added nor counted.
    for (int i = 0; i < board_size(ref) && out->fixture_count < DAY_MAX_FIXTURES; i++)
    {
        const RefAssignment& a = ref->board[i];
        if (!assignment_on(ref, &a, year, month, day))
            continue;
        DayFixture* f = &out->fixtures[out->fixture_count++];
        // Clears the fields this loop does not set, so they hold no data from an earlier use of
        // the slot.
        memset(f, 0, sizeof(*f));
        f->home = a.home;
        f->away = a.away;
        f->is_user = 1;
        f->weather = a.weather;
        f->kickoff_hour = a.kickoff_hour;
        f->kickoff_minute = a.kickoff_minute;
        // The precision stops the copy at 21 characters, and snprintf also keeps it within the
        // field's size.
        snprintf(f->competition, sizeof(f->competition), "%.21s", a.competition);
        added++;
    }
    return added;
}
