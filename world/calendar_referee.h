// The referee career's side of the calendar: its date, region, news log and
// weekly assignments. The calendar asks through these calls so that it needs
// nothing of the referee career's own records.
#pragma once
#include "world/calendar.h"

// 1 when the referee career is active; fills its current date, home region
// and news log (any out pointer may be null).
int referee_calendar_today(const RefCareer* ref, int* year, int* month, int* day, int* region,
                           const NewsEntry** log, int* count);

// 1 when one of the current assignments falls on the date.
int referee_calendar_is_match_day(const RefCareer* ref, int year, int month, int day);

// Adds every assignment falling on the date to out as the user's fixtures
// (while out has room for DAY_MAX_FIXTURES); returns how many were added.
int referee_calendar_add_fixtures(const RefCareer* ref, int year, int month, int day, DayInfo* out);
