// The calendar screen: the flags painted on each day and the summary of one
// day (own fixtures, the round's other games, world fixtures, news and a tip).
#include "world/calendar.h"
#include "world/calendar_referee.h"
#include "world/career_state.h"
#include "world/competitions.h"
#include "world/quick_result.h"
#include "match/match_setup.h"
#include <stdio.h>
#include <string.h>

// The last summary line can be one of these tips. build_day_info picks it with bits 3..5 of the
// day seed, so a given day and region always show the same tip.
static const char* const k_tips[8] = {
    "TALMY TV: TITLE RACE HEATS UP ACROSS WORLD LEAGUES",
    "SCOUT WATCH: YOUNG ACADEMY TALENTS RISING FAST",
    "FITNESS DESK: ROTATE SQUADS FOR HOT MIDDAY GAMES",
    "REFEREE PANEL: VAR ACCURACY HITS SEASON HIGH",
    "CONTINENTAL CUPS: FLOODLIT NIGHTS DRAW PACKED CROWDS",
    "WINTER WATCH: SNOW & RAIN TEST PITCH DRAINAGE",
    "TRANSFER WIRE: CLUBS EYE DEADLINE DAY BARGAINS",
    "FAN FORUM: HOME SUPPORT LIFTS LATE-GAME STAMINA",
};

// ---- the career the calendar looks at -----------------------------------------

struct CalendarView
{
    int year, month, day;
    int region;
    const NewsEntry* log;
    int log_count;
    // Both flags are zero when neither career could be shown, and callers then mark only weekdays,
    // news-free days and today.
    int referee; // the referee career is the one shown
    int manager; // the manager career is the one shown
};

// Uses the referee career when referee is set, ref is non-null and referee_calendar_today reports
// a date. Otherwise it uses the active manager career's cup date, region and news. With neither,
// the view keeps 15 August 2026 and an empty log.
static void calendar_view(const CareerState* c, const RefCareer* ref, int referee, CalendarView* v)
{
    memset(v, 0, sizeof(*v));
    v->year = 2026;
    v->month = 8;
    v->day = 15;
    if (referee && ref)
    {
        int y = 0, m = 0, d = 0, region = 0, n = 0;
        const NewsEntry* log = nullptr;
        if (referee_calendar_today(ref, &y, &m, &d, &region, &log, &n))
        {
            v->year = y;
            v->month = m;
            v->day = d;
            v->region = region;
            v->log = log;
            v->log_count = n;
            v->referee = 1;
            return;
        }
    }
    if (c && c->active)
    {
        v->year = c->cup.year;
        v->month = c->cup.month;
        v->day = c->cup.day;
        v->region = c->region;
        v->log = c->news;
        v->log_count = c->news_count;
        v->manager = 1;
    }
    // Only the manager path reaches this clamp, which bounds log_count to 0..NEWS_LOG_SIZE before
    // it drives loops over log.
    if (v->log_count < 0)
        v->log_count = 0;
    if (v->log_count > NEWS_LOG_SIZE)
        v->log_count = NEWS_LOG_SIZE;
}

static int same_date(int y1, int m1, int d1, int y2, int m2, int d2)
{
    return y1 == y2 && m1 == m2 && d1 == d2;
}

static int is_football_weekday(int wd)
{
    // With Monday as 0, these are Tuesday, Wednesday, Saturday and Sunday.
    return wd == 1 || wd == 2 || wd == 5 || wd == 6;
}

int calendar_day_flags(const CareerState* c, const RefCareer* ref, int referee, int year, int month,
                       int day)
{
    CalendarView v;
    calendar_view(c, ref, referee, &v);
    int flags = 0;
    if (v.referee)
    {
        if (referee_calendar_is_match_day(ref, year, month, day))
            flags |= DAY_MATCH;
    }
    else if (v.manager && c->cup.next_opponent >= 0)
    {
        // A manager with a next opponent gets a match mark on the current date and on the same
        // weekday in each of the next three weeks, at 0, 7, 14 and 21 days.
        for (int k = 0; k < 4; k++)
        {
            int32_t y = c->cup.year, m = c->cup.month, d = c->cup.day;
            advance_date(&y, &m, &d, 7 * k);
            if (same_date(y, m, d, year, month, day))
                flags |= DAY_MATCH;
        }
    }
    if (is_football_weekday(weekday_of(year, month, day)))
        flags |= DAY_FOOTBALL_WEEKDAY;
    for (int i = 0; i < v.log_count; i++)
        if (same_date(v.log[i].year, v.log[i].month, v.log[i].day, year, month, day))
        {
            flags |= DAY_HAS_NEWS;
            break;
        }
    if (same_date(v.year, v.month, v.day, year, month, day))
        flags |= DAY_TODAY;
    return flags;
}

// Days from the first date to the second (small spans only).
static int days_between(int y1, int m1, int d1, int y2, int m2, int d2)
{
    auto ord = [](int y, int m, int d)
    {
        // Days since a fixed epoch (proleptic Gregorian).
        if (m < 1)
            m = 1;
        if (m > 12)
            m = 12;
        // Years start in March here, so February's leap day is the last day of the counted year:
        // 2024-02-28 maps to 8764 days into its era and 2024-03-01 to 8766, a difference of 2.
        int yy = y - (m <= 2);
        int era = (yy >= 0 ? yy : yy - 399) / 400;
        int yoe = yy - era * 400;
        int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    return ord(y2, m2, d2) - ord(y1, m1, d1);
}

static DayFixture* add_fixture(DayInfo* out)
{
    // Holds at most DAY_MAX_FIXTURES entries, one fewer than the array, and callers must handle
    // nullptr once it is full.
    if (out->fixture_count >= DAY_MAX_FIXTURES)
        return nullptr;
    DayFixture* f = &out->fixtures[out->fixture_count++];
    memset(f, 0, sizeof(*f));
    return f;
}

static void set_conditions(DayFixture* f, int region, int month, int cup, int importance,
                           uint32_t seed)
{
    int w = 0, h = 15, mi = 0;
    roll_match_conditions(region, month, cup, importance, seed, &w, &h, &mi);
    f->weather = (uint8_t)w;
    f->kickoff_hour = (uint8_t)h;
    f->kickoff_minute = (uint8_t)mi;
}

static const char* league_name_of(const WorldDb* db, int league)
{
    if (!db || !db->leagues || league < 0 || league >= db->league_count)
        return "";
    return db->leagues[league].name;
}

static void add_line(DayInfo* out, int kind, const char* text)
{
    if (out->line_count >= DAY_MAX_LINES)
        return;
    // Text is cut to 55 characters to fit a 56-byte row, and lines past the fourth are silently
    // dropped.
    snprintf(out->lines[out->line_count], sizeof(out->lines[0]), "%.55s", text);
    out->line_kinds[out->line_count] = (uint8_t)kind;
    out->line_count++;
}

static void manager_fixtures(const CareerState* c, const CalendarView* v, uint32_t F, int year,
                             int month, int day, DayInfo* out)
{
    const WorldDb* db = &g_world_db;
    if (c->cup.next_opponent < 0)
        return;
    int32_t home[16], away[16];
    // span is the viewed day's distance from the career's date: 0 is today, 7, 14 and 21 are the
    // next three rounds, and any other value adds no fixtures.
    int span = days_between(v->year, v->month, v->day, year, month, day);
    if (span == 0)
    {
        // build_day_info cleared the fixtures just before this call, so this first add cannot
        // return nullptr.
        DayFixture* f = add_fixture(out);
        int own = c->own_club, opp = c->cup.next_opponent;
        f->home = c->cup.own_home ? own : opp;
        f->away = c->cup.own_home ? opp : own;
        f->is_user = 1;
        // Today's own match copies the conditions already stored in the career instead of rolling
        // new ones.
        f->weather = c->weather;
        f->kickoff_hour = c->kickoff_hour;
        f->kickoff_minute = c->kickoff_minute;
        snprintf(f->competition, sizeof(f->competition), "%.21s",
                 c->cup.next_is_cup ? "CONT. CUP" : league_name_of(db, c->own_league));
        out->has_own_fixture = 1;
        if (c->cup.next_is_cup)
            return;
        // For a league match, the rest of the current round follows, skipping the pairing that
        // holds the own club, until the five slots run out.
        int n = round_robin_pairings(c, c->rounds_played, home, away);
        for (int k = 0; k < n; k++)
        {
            if (home[k] == own || away[k] == own)
                continue;
            DayFixture* g = add_fixture(out);
            if (!g)
                break;
            g->home = home[k];
            g->away = away[k];
            // Each other game's seed steps by 41, so pairings get different weather and kickoff
            // times; cup is 0 and importance is 2.
            set_conditions(g, c->region, month, 0, 2, F + 41u * (uint32_t)k);
            snprintf(g->competition, sizeof(g->competition), "%.21s",
                     league_name_of(db, c->own_league));
        }
        return;
    }
    for (int k = 1; k <= 3; k++)
    {
        if (span != 7 * k)
            continue;
        int round = c->rounds_played + k;
        if (round >= c->rounds)
            continue;
        int n = round_robin_pairings(c, round, home, away);
        for (int i = 0; i < n; i++)
        {
            int own = home[i] == c->own_club || away[i] == c->own_club;
            // Other pairings stop at four fixtures, which leaves the fifth slot free for the own
            // club's game wherever it sits in the round.
            if (!own && out->fixture_count >= 4)
                continue;
            DayFixture* f = add_fixture(out);
            if (!f)
                break;
            f->home = home[i];
            f->away = away[i];
            f->is_user = (uint8_t)own;
            set_conditions(f, c->region, month, 0, 2, (F + 73u * (uint32_t)k) + 31u * (uint32_t)i);
            // Rounds are displayed one-based: with rounds_played 5 and k = 2, the round index is 7
            // and the label is RD 8.
            snprintf(f->competition, sizeof(f->competition), "RD %d", round + 1);
        }
        // Marks the day as the career's own once the round is in range, whether or not a pairing
        // with the own club was added.
        out->has_own_fixture = 1;
    }
}

static void world_fixtures(const CalendarView* v, uint32_t F, int year, int month, int day, int wd,
                           DayInfo* out)
{
    const WorldDb* db = &g_world_db;
    if (!db->leagues || !db->clubs || db->league_count <= 0)
        return;
    // wd 1 and 2 are Tuesday and Wednesday. Midweek days show up to three cup-night games with
    // importance 3, and weekends show up to four league games.
    int midweek = wd == 1 || wd == 2;
    int limit = midweek ? 3 : 4;
    // Only days before the viewed date get simulated scores; today and later days show conditions
    // only.
    int past = days_between(v->year, v->month, v->day, year, month, day) < 0;
    int32_t clubs[32];
    for (uint32_t k = 0; k < 16 && out->fixture_count < limit; k++)
    {
        // Up to 16 picks walk the leagues in steps of 19 from the seed, and leagues with fewer
        // than two clubs are skipped.
        int league = (int)((F + 19u * k) % (uint32_t)db->league_count);
        int n = league_clubs(db, league, clubs, 32);
        if (n < 2)
            continue;
        uint32_t h = (F + 37u * k + 37u) % (uint32_t)n;
        // The away index is drawn from n - 1 values and bumped past the home index so a club never
        // meets itself: with n = 10 and h = 4, a = 4 becomes 5, while a = 3 stays.
        uint32_t a = (F + 53u * k + 54u) % (uint32_t)(n - 1);
        if (a >= h)
            a++;
        DayFixture* f = add_fixture(out);
        if (!f)
            break;
        f->home = clubs[h];
        f->away = clubs[a];
        int region = league_region(db, league);
        set_conditions(f, region < 0 ? 0 : region, month, midweek, midweek ? 3 : 2,
                       F + 71u * k + 71u);
        snprintf(f->competition, sizeof(f->competition), "%.21s",
                 midweek ? "CUP NIGHT" : db->leagues[league].name);
        if (past)
        {
            QuickResult r;
            quick_result(&db->clubs[f->home], &db->clubs[f->away], F ^ (997u * k + 997u), &r);
            f->home_goals = r.home_goals;
            f->away_goals = r.away_goals;
            f->has_result = 1;
        }
    }
}

static const char* club_code_of(const WorldDb* db, int club)
{
    if (!db->clubs || club < 0 || club >= db->club_count)
        return "???";
    return db->clubs[club].code;
}

static const char* club_name_of(const WorldDb* db, int club)
{
    if (!db->clubs || club < 0 || club >= db->club_count)
        return "OPPONENT";
    return db->clubs[club].name;
}

// Fills out from scratch: first own fixtures, then world fixtures, then up to four text lines.
// Everything derives from the date, the shown career and the seed F, so rebuilding a day gives the
// same summary.
void build_day_info(const CareerState* c, const RefCareer* ref, int referee, int year, int month,
                    int day, DayInfo* out)
{
    if (!out)
        return;
    memset(out, 0, sizeof(*out));
    out->year = year;
    out->month = month;
    out->day = day;
    int wd = weekday_of(year, month, day);
    out->weekday = wd;
    CalendarView v;
    calendar_view(c, ref, referee, &v);
    out->today = same_date(v.year, v.month, v.day, year, month, day);
    // F mixes year, month, region and day, and it seeds all rolled conditions, world pairings,
    // past results and the tip.
    uint32_t F = (uint32_t)year * 10007u + (uint32_t)month * 313u + (uint32_t)v.region * 97u +
                 (uint32_t)day * 29u;

    if (v.referee)
    {
        if (referee_calendar_add_fixtures(ref, year, month, day, out) > 0)
            out->has_own_fixture = 1;
    }
    else if (v.manager)
        manager_fixtures(c, &v, F, year, month, day, out);

    // World fixtures are added only when fewer than four slots are used and the day is Tuesday,
    // Wednesday, Saturday or Sunday.
    if (out->fixture_count < 4 && is_football_weekday(wd))
        world_fixtures(&v, F, year, month, day, wd, out);

    // Lines: the day's news first, newest first.
    for (int i = v.log_count - 1; i >= 0 && out->line_count < DAY_MAX_LINES; i--)
    {
        // Entries are walked from the end of the log, where the newest sits, so at most four of
        // the day's news items are kept.
        const NewsEntry* e = &v.log[i];
        if (!same_date(e->year, e->month, e->day, year, month, day))
            continue;
        char text[56];
        snprintf(text, sizeof(text), "%.54s", e->text);
        add_line(out, e->kind, text);
    }
    const WorldDb* db = &g_world_db;
    char line[128];
    // Generated lines appear only while fewer than three lines exist, so a day with three or more
    // news items shows no call-up, forecast or tip.
    if (out->line_count < 3 && out->has_own_fixture)
    {
        if (v.referee)
            add_line(out, NEWS_MATCH, "OFFICIAL CALL-UP: CHECK ASSIGNMENTS BOARD!");
        else if (v.manager && c->cup.next_opponent >= 0)
        {
            snprintf(line, sizeof(line), "MATCHDAY: %02d:%02d (%s) vs %.18s", c->kickoff_hour,
                     c->kickoff_minute, weather_name(c->weather),
                     club_name_of(db, c->cup.next_opponent));
            add_line(out, NEWS_MATCH, line);
        }
    }
    // Only the first fixture in the list is summarised: a full-time line when it has a result,
    // otherwise a forecast of its kickoff and weather.
    if (out->line_count < 3 && out->fixture_count > 0)
    {
        const DayFixture* f = &out->fixtures[0];
        if (f->has_result)
            snprintf(line, sizeof(line), "FT: %s %d-%d %s (%.14s)", club_code_of(db, f->home),
                     f->home_goals, f->away_goals, club_code_of(db, f->away), f->competition);
        else
            snprintf(line, sizeof(line), "FORECAST %02d:%02d: %s CONDITIONS EXPECTED",
                     f->kickoff_hour, f->kickoff_minute, weather_name(f->weather));
        add_line(out, NEWS_GENERAL, line);
    }
    if (out->line_count < 3)
        add_line(out, NEWS_GENERAL, k_tips[(F >> 3) & 7]);
}
