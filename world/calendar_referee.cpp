// Empty until the referee career lands: with no referee career the calendar
// shows the manager career or the default date.
#include "world/calendar_referee.h"

int referee_calendar_today(const RefCareer*, int*, int*, int*, int*, const NewsEntry**, int*)
{
    return 0;
}

int referee_calendar_is_match_day(const RefCareer*, int, int, int)
{
    return 0;
}

int referee_calendar_add_fixtures(const RefCareer*, int, int, int, DayInfo*)
{
    return 0;
}
