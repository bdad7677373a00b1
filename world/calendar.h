// Calendar and news shared by both careers: Gregorian dates, weekdays from
// Monday, the 24-entry news log and the calendar screen's day summary.
#pragma once
#include <stdint.h>

enum NewsKind
{
    NEWS_GENERAL = 0,  // career start, retirement
    NEWS_MATCH = 1,    // match result (the referee career: grades)
    NEWS_PRESS = 2,    // press conference
    NEWS_TRANSFER = 3, // transfer or youth
};

constexpr int NEWS_LOG_SIZE = 24;
constexpr int NEWS_TEXT_MAX = 51;

// Stored in the saved career records: the layout is fixed.
struct NewsEntry
{
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t kind; // NewsKind
    char text[53];
};
static_assert(sizeof(NewsEntry) == 58, "NewsEntry is part of the save files");

struct DayFixture
{
    int32_t home;
    int32_t away;
    int32_t home_goals;
    int32_t away_goals;
    uint8_t has_result;
    uint8_t is_user;
    uint8_t weather;
    uint8_t kickoff_hour;
    uint8_t kickoff_minute;
    char competition[22];
};

constexpr int DAY_MAX_FIXTURES = 5;
constexpr int DAY_MAX_LINES = 4;

struct DayInfo
{
    int32_t year, month, day;
    int32_t weekday; // 0 Monday .. 6 Sunday
    int32_t today;
    int32_t has_own_fixture;
    DayFixture fixtures[6]; // at most 5 used
    int32_t fixture_count;
    char lines[DAY_MAX_LINES][56];
    uint8_t line_kinds[DAY_MAX_LINES];
    int32_t line_count;
};

// Calendar screen flags of one day.
enum
{
    DAY_MATCH = 1,
    DAY_FOOTBALL_WEEKDAY = 2,
    DAY_HAS_NEWS = 4,
    DAY_TODAY = 8,
};

struct CareerState;
struct RefCareer;

int days_in_month(int year, int month);
int weekday_of(int year, int month, int day);
void advance_date(int32_t* year, int32_t* month, int32_t* day, int days);

void append_news(NewsEntry* log, int32_t* count, int year, int month, int day, int kind,
                 const char* text);

// referee selects the referee career's calendar (when that career is active).
int calendar_day_flags(const CareerState* career, const RefCareer* ref, int referee, int year,
                       int month, int day);
void build_day_info(const CareerState* career, const RefCareer* ref, int referee, int year,
                    int month, int day, DayInfo* out);
