// calendar_screen.cpp -- a month calendar of either career: match days, the
// football week, news and today on the grid, the chosen day in detail.
#include <stdio.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/music.h"
#include "shell/screens.h"
#include "world/calendar.h"
#include "world/career_state.h"
#include "world/referee_career.h"
#include "world/world_db.h"

// The shown month and selected day persist across frames. open_calendar fills them from the
// career, and calendar_input moves them.
int32_t g_calendar_year = 2026;
int32_t g_calendar_month = 8;
int32_t g_calendar_day = 15;

// The shown career's current date; 0 when that career is not active.
static int career_date(int32_t referee, int32_t* y, int32_t* m, int32_t* d)
{
    int32_t year, month, day, base;
    if (referee && g_ref_career.active)
    {
        year = g_ref_career.date_year;
        month = g_ref_career.date_month;
        day = g_ref_career.date_day;
        base = g_ref_career.year;
    }
    else if (g_career.active)
    {
        year = g_career.cup.year;
        month = g_career.cup.month;
        day = g_career.cup.day;
        base = g_career.year;
    }
    else
        return 0;
    *y = year < 1900 ? base : year;
    *m = (month < 1 || month > 12) ? 8 : month;
    *d = day <= 0 ? 15 : day;
    return 1;
}

void open_calendar(int32_t referee, int32_t return_screen)
{
    // Saved so that ESC or C in calendar_input returns to the screen that opened the calendar.
    g_calendar_return_screen = return_screen;
    g_calendar_referee = referee != 0;
    // With no active career, the view opens on the fixed default date that the globals also start
    // with.
    if (!career_date(g_calendar_referee, &g_calendar_year, &g_calendar_month, &g_calendar_day))
    {
        g_calendar_year = 2026;
        g_calendar_month = 8;
        g_calendar_day = 15;
    }
    g_screen_id = SCREEN_CALENDAR;
    ui_tick();
}

// Used after a month step that keeps the day number. Example: day 31, stepped into a 30-day month,
// becomes 30.
static void clamp_day_to_month(void)
{
    const int n = days_in_month(g_calendar_year, g_calendar_month);
    if (g_calendar_day > n)
        g_calendar_day = n;
}

void calendar_input(void)
{
    // Each arrow edge passes its day offset to advance_date: one day left or right, one week up or
    // down. Several edges in one frame are applied in turn.
    static const struct
    {
        int (*edge)(void);
        int days;
    } moves[4] = {
        {menu_left_pressed, -1}, {menu_right_pressed, 1}, {menu_up_pressed, -7}, {menu_down_pressed, 7}};
    for (const auto& mv : moves)
        if (mv.edge())
        {
            advance_date(&g_calendar_year, &g_calendar_month, &g_calendar_day, mv.days);
            ui_tick();
        }
    if (g_key_pressed[SC_Q])
    {
        // Q steps back one month, and January wraps to December of the previous year.
        if (--g_calendar_month < 1)
        {
            g_calendar_month = 12;
            g_calendar_year--;
        }
        clamp_day_to_month();
        ui_tick();
    }
    if (g_key_pressed[SC_E] || g_key_pressed[SC_TAB])
    {
        // E or TAB steps forward one month, and December wraps to January of the next year.
        if (++g_calendar_month > 12)
        {
            g_calendar_month = 1;
            g_calendar_year++;
        }
        clamp_day_to_month();
        ui_tick();
    }
    if (g_key_pressed[SC_T] || g_key_pressed[SC_M])
    {
        // T and M both jump to the career's current date. The return value is ignored, so with no
        // active career the shown date stays as it is.
        career_date(g_calendar_referee, &g_calendar_year, &g_calendar_month, &g_calendar_day);
        ui_tick();
    }
    if (g_key_pressed[SC_ESC] || g_key_pressed[SC_C])
    {
        // Leaves to the screen stored by open_calendar.
        g_screen_id = g_calendar_return_screen;
        ui_tick();
    }
}

static const char* club_code(const WorldDb* db, int32_t club, const char* fallback)
{
    // The fallback text is shown when the club index is not found in the database.
    const Club* k = world_club(db, club);
    return k ? k->code : fallback;
}

void draw_calendar(uint8_t* t, const WorldDb* db, const CareerState* career,
                   const RefCareer* ref, int32_t referee, int32_t year, int32_t month,
                   int32_t day)
{
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 21, 0);
    draw_line(t, 0, 22, 319, 22, 117);
    ui_text(t, 8, 7, 2, 121, "%s %d  (%s)", ui_month_name(month), year,
            referee ? "REF CAL" : "MGR CAL");

    // The month grid.
    ui_panel(t, 4, 25, 144, 214, 227, 117, 71);
    static const char* const HEADS[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    for (int k = 0; k < 7; k++)
        draw_text(t, 10 + 19 * k, 31, HEADS[k], 1, k < 5 ? 88 : 121);
    draw_line(t, 8, 39, 140, 39, 240);
    const int valid_month = month >= 1 && month <= 12;
    // An invalid month draws no day cells, so weekday_of and days_in_month are never asked about
    // it.
    const int w = valid_month ? weekday_of(year, month, 1) : 0;
    const int days = valid_month ? days_in_month(year, month) : 0;
    for (int i = 1; i <= days; i++)
    {
        // Day 1 lands in column w, counted from MO. Example: with w=3, day 1 sits under TH, and
        // day 5 gives (3−1+5)=7, which is column 0 of row 1.
        const int c = (w - 1 + i) % 7;
        const int r = (w - 1 + i) / 7;
        // Each cell is 19 px wide and 22 px tall. Even the lowest row possible, row 5, ends its
        // markers at y 170, above the legend line at 178.
        const int x0 = 8 + 19 * c, y0 = 43 + 22 * r;
        const int flags = calendar_day_flags(career, ref, referee, year, month, i);
        const int match = (flags & DAY_MATCH) != 0;
        uint8_t number;
        // The selected day gets the highlight whatever its flags, so its match fill and today
        // outline are not drawn.
        if (i == day)
        {
            fill_rect(t, x0, y0, x0 + 17, y0 + 19, 81);
            draw_rect(t, x0, y0, x0 + 17, y0 + 19, 121);
            number = 121;
        }
        else
        {
            fill_rect(t, x0, y0, x0 + 17, y0 + 19, match ? 36 : 0);
            draw_rect(t, x0, y0, x0 + 17, y0 + 19, (flags & DAY_TODAY) ? 255 : 233);
            // Columns 0 to 4 are MO to FR and use the weekday number colour; weekend columns use
            // another.
            number = match ? 50 : (c < 5 ? 255 : 125);
        }
        ui_text(t, 11 + 19 * c, 46 + 22 * r, 1, number, "%2d", i);
        // Up to three marker strips sit under the number at fixed x offsets: match, football
        // weekday and news.
        const int foot = 58 + 22 * r;
        if (match)
            fill_rect(t, 19 * c + 10, foot, 19 * c + 13, foot + 2, 50);
        if (flags & DAY_FOOTBALL_WEEKDAY)
            fill_rect(t, 19 * c + 15, foot, 19 * c + 17, foot + 2, 88);
        if (flags & DAY_HAS_NEWS)
            fill_rect(t, 19 * c + 19, foot, 19 * c + 22, foot + 2, 121);
    }

    // Legend and today.
    draw_line(t, 8, 178, 140, 178, 233);
    fill_rect(t, 10, 182, 14, 186, 50);
    draw_text(t, 18, 182, "YOUR MATCH", 1, 50);
    fill_rect(t, 80, 182, 84, 186, 88);
    draw_text(t, 88, 182, "WORLD", 1, 88);
    fill_rect(t, 10, 192, 14, 196, 121);
    draw_text(t, 18, 192, "NEWS LOG", 1, 121);
    draw_rect(t, 80, 192, 84, 196, 255);
    draw_text(t, 88, 192, "TODAY", 1, 255);
    // The referee career shows its week number; the manager career shows the kickoff time.
    if (referee && ref)
        ui_text(t, 10, 203, 1, 125, "TODAY: %.3s %02d  WK %d", ui_month_name(ref->date_month),
                ref->date_day, ref->match);
    else if (!referee && career)
        ui_text(t, 10, 203, 1, 125, "TODAY: %.3s %02d  %02d:%02d",
                ui_month_name(career->cup.month), career->cup.day, career->kickoff_hour,
                career->kickoff_minute);

    // The chosen day.
    DayInfo info;
    build_day_info(career, ref, referee, year, month, day, &info);
    ui_panel(t, 148, 25, 316, 214, 0, 88, 71);
    fill_rect(t, 150, 27, 314, 41, 71);
    static const char* const WEEKDAYS[7] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    // The weekday and the fixture count are clamped to their tables, so the lookups and the loop
    // never read past WEEKDAYS or info.fixtures.
    const int wd = info.weekday >= 0 && info.weekday < 7 ? info.weekday : 0;
    ui_text(t, 154, 31, 1, info.today ? 121 : 255, "%s %.3s %02d, %d%s", WEEKDAYS[wd],
            ui_month_name(month), day, year, info.today ? " [TODAY]" : "");
    draw_text(t, 154, 45, "DAILY MATCHES:", 1, 88);
    const int fixtures = info.fixture_count < 0 ? 0
                         : (info.fixture_count > DAY_MAX_FIXTURES ? DAY_MAX_FIXTURES
                                                                   : info.fixture_count);
    if (fixtures == 0)
    {
        draw_text(t, 156, 62, "REST / TRAINING DAY", 1, 247);
        draw_text(t, 156, 74, "NO SCHEDULED FIXTURES", 1, 240);
    }
    static const char* const WEATHER[4] = {"CLR", "RAN", "SNW", "HOT"};
    static const uint8_t WEATHER_COLOUR[4] = {50, 88, 93, 148};
    for (int i = 0; i < fixtures; i++)
    {
        const DayFixture* f = &info.fixtures[i];
        const int y = 56 + 16 * i;
        if (f->is_user)
            fill_rect(t, 151, 55 + 16 * i, 313, 69 + 16 * i, 81);
        const uint8_t colour = f->is_user ? 121 : 255;
        if (f->has_result)
            ui_text(t, 154, y, 1, colour, "%02d:%02d %s %d-%d %s", f->kickoff_hour,
                    f->kickoff_minute, club_code(db, f->home, "HOM"), f->home_goals, f->away_goals,
                    club_code(db, f->away, "AWY"));
        else
            ui_text(t, 154, y, 1, colour, "%02d:%02d %s vs %s", f->kickoff_hour,
                    f->kickoff_minute, club_code(db, f->home, "HOM"), club_code(db, f->away, "AWY"));
        // Weather codes of 4 or above show as the first entry.
        const int wx = f->weather < 4 ? f->weather : 0;
        draw_text(t, 290, y, WEATHER[wx], 1, WEATHER_COLOUR[wx]);
        ui_text(t, 154, 63 + 16 * i, 1, f->is_user ? 125 : 247, "%.22s%s", f->competition,
                f->is_user ? " *" : "");
    }

    draw_line(t, 152, 139, 312, 139, 117);
    draw_text(t, 154, 143, "DAILY NEWS & DISPATCH:", 1, 121);
    // At most three news lines are shown. Each prints its first 26 characters, and a line longer
    // than 26 adds a second row from text+26. Example: a 40-character line shows 26 characters,
    // then 14.
    const int lines = info.line_count < 0 ? 0 : (info.line_count > 3 ? 3 : info.line_count);
    for (int j = 0; j < lines; j++)
    {
        const char* text = info.lines[j];
        const int kind = info.line_kinds[j];
        // Kinds 1 to 3 have their own colours, and any other kind shares one.
        const uint8_t colour = kind == 1 ? 50 : (kind == 2 ? 88 : (kind == 3 ? 121 : 125));
        ui_text(t, 154, 155 + 19 * j, 1, colour, "%.26s", text);
        int len = 0;
        while (len < 55 && text[len])
            len++;
        if (len > 26)
            ui_text(t, 158, 163 + 19 * j, 1, 247, "%.26s", text + 26);
    }

    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 6, 222, "ARROWS:DAY  Q/E/TAB:MONTH  T:TODAY", 1, 247);
    draw_text(t, 6, 231, "M:NEXT MATCH  ESC/C:RETURN TO HUB", 1, 121);
}
