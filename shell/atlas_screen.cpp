// atlas_screen.cpp -- the competitions atlas: any league's table, the current
// ties of each continental cup and the ranking of the national teams, with a
// club's squad sheet on FIRE. Every list is recomputed on demand by the
// football world, so browsing changes nothing.
#include <stdio.h>
#include <string.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/referee_screens.h"
#include "shell/screens.h"
#include "world/career_state.h"
#include "world/competitions.h"
#include "world/world_db.h"

// follow_cursor and the scroll marks keep the visible window this many rows tall.
#define ATLAS_ROWS     12 // rows shown of the tables and the ranking
// Ties kept from a cup draw; cup holds two club indexes for each tie.
#define ATLAS_TIES     8
// Cap on the national teams gathered for the ranking.
#define ATLAS_RANK_MAX 256
#define ATLAS_WORLD    6 // the region of the national teams

// The current category's list.
struct AtlasList
{
    // For category 1 this counts ties, which is half the club indexes copied.
    int32_t count; // rows, ties or ranked clubs
    LeagueTableRow rows[CAREER_MAX_TABLE];
    // Tie i is cup[2i] against cup[2i + 1]; FIRE opens the first club's sheet.
    int32_t cup[2 * ATLAS_TIES];
    // Cup round, named through cup_round_name.
    int32_t stage;
    // Club indexes of the national teams, highest ovr first.
    int32_t ranked[ATLAS_RANK_MAX];
};

// Null when no career is active; the simulators and the league drawing receive it as no career.
static const CareerState* live_career(void)
{
    return g_career.active ? &g_career : 0;
}

// Refills only the part the current category uses. count and stage start at 0, so stale values
// from another category never show. Any category other than 0 or 1 builds the ranking.
static void build_list(const WorldDb* db, const CareerState* career, AtlasList* l)
{
    l->count = 0;
    l->stage = 0;
    if (g_atlas_category == 0)
    {
        l->count = simulate_league_table(career, db, g_atlas_competition, 0, l->rows);
    }
    else if (g_atlas_category == 1)
    {
        int32_t clubs[16];
        int32_t stage = 0;
        // The returned count is clamped to 0..16 before copying, so memcpy stays inside cup; an
        // odd count drops the last club, so 7 gives 3 ties.
        int d = simulate_continental_cup(career, db, g_atlas_region, clubs, &stage);
        if (d > 2 * ATLAS_TIES)
            d = 2 * ATLAS_TIES;
        if (d < 0)
            d = 0;
        memcpy(l->cup, clubs, sizeof(int32_t) * d);
        l->count = d / 2;
        l->stage = stage;
    }
    else
    {
        int m = 0;
        // Only clubs of region 6 count, and gathering stops at ATLAS_RANK_MAX.
        for (int i = 0; i < db->club_count && m < ATLAS_RANK_MAX; i++)
            if (world_club_region(db, &db->clubs[i]) == ATLAS_WORLD)
                l->ranked[m++] = i;
        // Exchange sort: a later club rated higher is swapped in.
        for (int j = 0; j < m; j++)
            for (int k = j + 1; k < m; k++)
                if (db->clubs[l->ranked[k]].ovr > db->clubs[l->ranked[j]].ovr)
                {
                    const int32_t s = l->ranked[j];
                    l->ranked[j] = l->ranked[k];
                    l->ranked[k] = s;
                }
        l->count = m;
    }
}

// One list shared by input and drawing; each rebuilds it every frame, so it keeps no state between
// calls.
static AtlasList s_list;

// ---- input -------------------------------------------------------------------------

static void reset_rows(void)
{
    // Used whenever the category or league changes, since the old cursor may point past the new
    // list.
    g_atlas_cursor = 0;
    g_atlas_scroll = 0;
    ui_tick();
}

// Slides the window so the cursor stays among the ATLAS_ROWS shown: cursor 15 with scroll 0 gives
// scroll 4, showing rows 4..15.
static void follow_cursor(void)
{
    if (g_atlas_cursor < g_atlas_scroll)
        g_atlas_scroll = g_atlas_cursor;
    if (g_atlas_cursor >= g_atlas_scroll + ATLAS_ROWS)
        g_atlas_scroll = g_atlas_cursor - (ATLAS_ROWS - 1);
}

static void open_sheet(int32_t club)
{
    g_atlas_sheet_club = club;
    ui_tick();
}

// Up and Down over n rows, with a tick.
static void move_cursor(int n)
{
    // Both directions wrap, and the + n keeps the up step non-negative: cursor 0 of 5 goes to 4. n
    // must be positive, and every caller checks this first.
    if (menu_up_pressed())
    {
        g_atlas_cursor = (g_atlas_cursor + n - 1) % n;
        ui_tick();
    }
    if (menu_down_pressed())
    {
        g_atlas_cursor = (g_atlas_cursor + 1) % n;
        ui_tick();
    }
}

static void league_input(const AtlasList* l)
{
    const int count = g_world_db.league_count;
    if (count > 0)
    {
        const int league = g_atlas_competition;
        int next = league;
        // Left and Right step one league, Page Up/Down or Q/E step ten, all wrapping. C's % can be
        // negative, hence the extra count: with 25 leagues, going back ten from league 3 gives (3
        // − 10) % 25 = −7, then 18.
        int moved = 1;
        if (menu_left_pressed())
            next = (league + count - 1) % count;
        else if (menu_right_pressed())
            next = (league + 1) % count;
        else if (g_key_pressed[SC_PAGE_UP] || g_key_pressed[SC_Q])
            next = (count + (league - 10) % count) % count;
        else if (g_key_pressed[SC_PAGE_DOWN] || g_key_pressed[SC_E])
            next = (league + 10) % count;
        else
            moved = 0;
        // Returns at once because l was built for the previous league; the new league's rows are
        // read next frame.
        if (moved)
        {
            g_atlas_competition = next;
            reset_rows();
            return;
        }
    }
    // Rows of the table; an empty table leaves nothing to move over or open.
    const int n = l->count;
    if (n <= 0)
        return;
    move_cursor(n);
    follow_cursor();
    if (menu_confirm_pressed() && g_atlas_cursor < n)
        open_sheet(l->rows[g_atlas_cursor].club);
}

static void cup_input(const AtlasList* l)
{
    // Left goes back through the six regions and right goes forward, wrapping. Only the cursor
    // resets: the cup list never scrolls, since at most ATLAS_TIES ties fit.
    if (menu_left_pressed() || menu_right_pressed())
    {
        g_atlas_region = menu_left_pressed() ? (g_atlas_region + 5) % 6 : (g_atlas_region + 1) % 6;
        g_atlas_cursor = 0;
        ui_tick();
        // Returns because l still holds the old region's draw.
        return;
    }
    const int ties = l->count;
    if (ties <= 0)
        return;
    move_cursor(ties);
    // Opens the first club of the selected tie.
    if (menu_confirm_pressed() && g_atlas_cursor >= 0 && g_atlas_cursor < ties)
        open_sheet(l->cup[2 * g_atlas_cursor]);
}

static void ranking_input(const AtlasList* l)
{
    const int m = l->count;
    if (m <= 0)
        return;
    move_cursor(m);
    // Page keys jump 12 places with wrap-around; with 30 entries, going back twelve from 5 gives
    // (5 − 12) % 30 = −7, then 23.
    if (g_key_pressed[SC_PAGE_UP] || g_key_pressed[SC_Q])
    {
        g_atlas_cursor = (m + (g_atlas_cursor - 12) % m) % m;
        ui_tick();
    }
    if (g_key_pressed[SC_PAGE_DOWN] || g_key_pressed[SC_E])
    {
        g_atlas_cursor = (g_atlas_cursor + 12) % m;
        ui_tick();
    }
    // Runs after every move, so page jumps also bring the cursor into view.
    follow_cursor();
    if (menu_confirm_pressed() && g_atlas_cursor < m)
        open_sheet(l->ranked[g_atlas_cursor]);
}

void atlas_screen_input(void)
{
    if (g_atlas_sheet_club >= 0)
    {
        if (menu_confirm_pressed() || g_key_pressed[SC_ESC] || g_key_pressed[SC_I])
        {
            g_atlas_sheet_club = -1;
            ui_tick();
        }
        return;
    }

    if (g_key_pressed[SC_TAB])
    {
        g_atlas_category = (g_atlas_category + 1) % 3;
        reset_rows();
    }
    // Number keys pick a category directly and are read after Tab, so a number key pressed in the
    // same frame wins.
    static const int CATEGORY_KEYS[3] = {SC_1, SC_2, SC_3};
    for (int k = 0; k < 3; k++)
        if (g_key_pressed[CATEGORY_KEYS[k]])
        {
            g_atlas_category = k;
            reset_rows();
        }

    AtlasList* l = &s_list;
    // Built after any category change, so the handler works on the list now on screen.
    build_list(&g_world_db, live_career(), l);
    if (g_atlas_category == 0)
        league_input(l);
    else if (g_atlas_category == 1)
        cup_input(l);
    else
        ranking_input(l);

    // C opens the credits and wins over Esc in the same frame; both are read after the category
    // handler.
    if (g_key_pressed[SC_C])
    {
        g_credits_return_screen = SCREEN_COMPETITIONS_ATLAS;
        g_credits_page = 0;
        g_screen_id = SCREEN_CREDITS;
        ui_tick();
    }
    else if (g_key_pressed[SC_ESC])
    {
        g_screen_id = g_atlas_return_screen;
        ui_tick();
    }
}

// ---- drawing -----------------------------------------------------------------------

// The selected row's bar; the text colour of a row.
static uint8_t row_colour(uint8_t* t, int i, int y, uint8_t plain)
{
    // For the cursor's row only, the bar is drawn as a side effect and 121 is returned; other rows
    // get plain.
    if (i != g_atlas_cursor)
        return plain;
    fill_rect(t, 10, y - 2, 298, y + 6, 81);
    return 121;
}

// The down mark stays at y 198 whatever top_y is.
static void draw_scroll_marks(uint8_t* t, int top_y, int n)
{
    if (g_atlas_scroll > 0)
        draw_text(t, 302, top_y, "^", 1, 121);
    if (g_atlas_scroll + ATLAS_ROWS < n)
        draw_text(t, 302, 198, "v", 1, 121);
}

static void draw_leagues(uint8_t* t, const WorldDb* db, const CareerState* career,
                         const AtlasList* l)
{
    const League* lg = world_league(db, g_atlas_competition);
    const Nation* nation = lg ? world_nation(db, lg->nation) : 0;
    ui_text(t, 12, 44, 1, 121, "< T%d %.16s (%.8s) > [%d/%d]", lg ? lg->tier : 1,
            lg ? lg->name : "---", nation ? nation->name : "---", g_atlas_competition + 1,
            db->league_count);
    // The results columns appear once the career has played a round; otherwise the clubs' own
    // ratings, reputation and budget are shown.
    const int results = career && career->rounds_played >= 1;
    draw_text(t, 12, 54,
              results ? "#  CLUB              P  W  D  L  GD PTS"
                      : "#  CLUB              OVR REP  BUDGET",
              1, 88);
    draw_line(t, 10, 61, 310, 61, 240);
    for (int i = 0; i < ATLAS_ROWS && g_atlas_scroll + i < l->count; i++)
    {
        const int r = g_atlas_scroll + i;
        const LeagueTableRow* row = &l->rows[r];
        const Club* k = world_club(db, row->club);
        const int y = 66 + 12 * i;
        // The career's own club is drawn in 50.
        const uint8_t plain = (career && row->club == career->own_club) ? 50 : 255;
        const uint8_t colour = row_colour(t, r, y, plain);
        const char* name = k ? k->name : "---";
        if (results)
            ui_text(t, 12, y, 1, colour, "%2d %-16.16s %2d %2d %2d %2d %+3d %3d", r + 1, name,
                    row->played, row->won, row->drawn, row->lost,
                    row->goals_for - row->goals_against, row->points);
        else
            ui_text(t, 12, y, 1, colour, "%2d %-16.16s %3d %3d  $%uK", r + 1, name, k ? k->ovr : 0,
                    k ? k->reputation : 0, k ? k->budget : 0u);
    }
    draw_scroll_marks(t, 66, l->count);
}

static void draw_cups(uint8_t* t, const WorldDb* db, const AtlasList* l)
{
    ui_text(t, 12, 45, 1, 121, "< %s >  (%s)", continental_cup_name(g_atlas_region),
            cup_round_name(l->stage));
    draw_line(t, 10, 53, 310, 53, 240);
    // No scrolling here: at most ATLAS_TIES ties, 18 pixels apart.
    for (int i = 0; i < l->count && i < ATLAS_TIES; i++)
    {
        const int y = 58 + 18 * i;
        const Club* h = world_club(db, l->cup[2 * i]);
        const Club* a = world_club(db, l->cup[2 * i + 1]);
        const uint8_t colour = row_colour(t, i, y + 4, 255);
        if (h)
            draw_club_badge(t, 13, y, l->cup[2 * i], h->kit[0], h->kit[1], h->kit[2]);
        if (a)
            draw_club_badge(t, 294, y, l->cup[2 * i + 1], a->kit[0], a->kit[1], a->kit[2]);
        ui_text(t, 30, y + 4, 1, colour, "%.12s(%d) vs %.12s(%d)", h ? h->name : "---",
                h ? h->ovr : 0, a ? a->name : "---", a ? a->ovr : 0);
    }
}

static void draw_rankings(uint8_t* t, const WorldDb* db, const AtlasList* l)
{
    ui_text(t, 12, 45, 1, 121, "FIFA WORLD INTERNATIONAL RANKINGS (%d)", l->count);
    draw_text(t, 12, 55, " RK NATION           OVR REP  STAR PLAYER", 1, 88);
    draw_line(t, 10, 62, 310, 62, 240);
    for (int i = 0; i < ATLAS_ROWS && g_atlas_scroll + i < l->count; i++)
    {
        const int r = g_atlas_scroll + i;
        // A missing club leaves its row blank but keeps its place.
        const Club* k = world_club(db, l->ranked[r]);
        if (!k)
            continue;
        const int y = 67 + 12 * i;
        const uint8_t colour = row_colour(t, r, y, 255);
        // The star player shown is always the club's player at index 9.
        ui_text(t, 12, y, 1, colour, "%3d %-15.15s %3d %3d  %.11s", r + 1, k->name, k->ovr,
                k->reputation, k->players[9].name);
    }
    draw_scroll_marks(t, 67, l->count);
}

void draw_competitions_atlas(uint8_t* t, const WorldDb* db, const CareerState* career)
{
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 20, 0);
    draw_text(t, 10, 6, "WORLD COMPETITIONS ATLAS", 2, 121);

    static const char* const TABS[3] = {"1:LEAGUES", "2:CONT.CUPS", "3:FIFA INTL"};
    for (int i = 0; i < 3; i++)
    {
        const int x0 = 6 + 103 * i;
        const int current = i == g_atlas_category;
        fill_rect(t, x0, 22, x0 + 99, 36, current ? 81 : 227);
        draw_rect(t, x0, 22, x0 + 99, 36, current ? 121 : 240);
        draw_text(t, x0 + 8, 27, TABS[i], 1, current ? 121 : 247);
    }

    static const uint8_t BORDERS[3] = {88, 117, 50};
    // Clamped only for the BORDERS lookup; the branch below sends any other value to the ranking.
    const int category = g_atlas_category >= 0 && g_atlas_category < 3 ? g_atlas_category : 0;
    ui_panel(t, 6, 39, 314, 214, 227, BORDERS[category], 71);

    AtlasList* l = &s_list;
    // Rebuilt from the db and career the caller passes, not from live_career.
    build_list(db, career, l);
    if (g_atlas_category == 0)
        draw_leagues(t, db, career, l);
    else if (g_atlas_category == 1)
        draw_cups(t, db, l);
    else
        draw_rankings(t, db, l);

    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 6, 222, "TAB/1-3:CATEGORY  L/R:COMPETITION  UP/DN:TEAM", 1, 247);
    draw_text(t, 6, 231, "FIRE:INSPECT SQUAD   C:DB LEGAL   ESC:BACK", 1, 121);

    // The sheet is drawn last, over the whole atlas.
    if (g_atlas_sheet_club >= 0)
        draw_squad_sheet(t, g_atlas_sheet_club);
}
