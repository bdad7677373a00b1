// career_table.cpp -- the career league's standings with its promotion and
// relegation zones, and the season summary that rolls the career on.
#include <stdio.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/atlas.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "world/career_season.h"
#include "world/career_state.h"
#include "world/competitions.h"
#include "world/world_db.h"

// Number of standings rows that fit on screen at once.
#define TABLE_ROWS_SHOWN 14

static int table_size(const CareerState* c)
{
    // Clamps the stored table size to 0..CAREER_MAX_TABLE, so row loops stay inside the table
    // array.
    return c->table_size < 0 ? 0 : (c->table_size > CAREER_MAX_TABLE ? CAREER_MAX_TABLE
                                                                      : c->table_size);
}

static int table_scroll_max(const CareerState* c)
{
    // Largest useful scroll offset. A 20-club table gives 6, while a table of 14 or fewer gives 0,
    // so no scrolling is possible.
    const int m = table_size(c) - TABLE_ROWS_SHOWN;
    return m > 0 ? m : 0;
}

void league_table_input(void)
{
    const CareerState* c = &g_career;
    // W is tested first in an else-if chain, so an up or down press in the same frame is ignored
    // when the atlas opens.
    if (g_key_pressed[SC_W])
        open_competitions_atlas(SCREEN_LEAGUE_TABLE, 0, c->region, c->own_league);
    else if (menu_up_pressed())
    {
        if (g_table_scroll > 0)
        {
            g_table_scroll--;
            ui_tick();
        }
    }
    else if (menu_down_pressed())
    {
        if (g_table_scroll < table_scroll_max(c))
        {
            g_table_scroll++;
            ui_tick();
        }
    }
    // H is checked independently of the chain above and opens the records with the league table as
    // its return screen.
    if (g_key_pressed[SC_H])
        open_manager_records(SCREEN_LEAGUE_TABLE);
    if (g_key_pressed[SC_ESC] || menu_confirm_pressed())
        g_screen_id = SCREEN_CAREER_HUB;
}

void draw_league_table(uint8_t* t, const WorldDb* db, const CareerState* c)
{
    const League* lg = world_league(db, c->own_league);
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 20, 0);
    ui_text(t, 8, 6, 2, 121, "T%d %.16s RD %d/%d", lg ? lg->tier : 0, lg ? lg->name : "---",
            c->rounds_played, c->rounds);
    ui_panel(t, 6, 24, 314, 214, 227, 88, 71);
    draw_text(t, 12, 30, "#  CLUB              P  W  D  L  GD PTS", 1, 88);
    draw_line(t, 10, 38, 310, 38, 240);

    const int size = table_size(c);
    // promotion_places is asked once for the number of up places and once for down places. With 18
    // clubs, 2 up and 3 down, index 1 is green and indices 15 to 17 are orange. Index 0 always
    // takes the leader colour.
    const int up = promotion_places(c->own_league, 1);
    const int down = promotion_places(c->own_league, 0);
    // The scroll is re-clamped here because the table can be smaller than the stored scroll offset
    // allows.
    int scroll = g_table_scroll;
    if (scroll > table_scroll_max(c))
        scroll = table_scroll_max(c);
    if (scroll < 0)
        scroll = 0;
    for (int i = 0; i < TABLE_ROWS_SHOWN; i++)
    {
        const int f = scroll + i;
        if (f >= size)
            break;
        const LeagueTableRow* r = &c->table[f];
        const Club* k = world_club(db, r->club);
        uint8_t colour;
        // The own club's highlight overrides any zone colour, so a promoted or relegated own club
        // still shows in the highlight.
        if (r->club == c->own_club)
        {
            fill_rect(t, 10, 41 + 12 * i, 310, 51 + 12 * i, 81);
            colour = 121;
        }
        else if (f == 0)
            colour = 121;
        else if (f < up)
            colour = 50;
        else if (f >= size - down)
            colour = 148;
        else
            colour = 255;
        // Goal difference is computed from goals for and against and printed with its sign, for
        // example +7 or -3.
        ui_text(t, 12, 43 + 12 * i, 1, colour, "%2d %-16.16s %2d %2d %2d %2d %+3d %3d", f + 1,
                k ? k->name : "---", r->played, r->won, r->drawn, r->lost,
                r->goals_for - r->goals_against, r->points);
    }
    if (scroll > 0)
        draw_text(t, 302, 43, "^", 1, 121);
    if (scroll + TABLE_ROWS_SHOWN < size)
        draw_text(t, 302, 200, "v", 1, 121);

    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 6, 222, "GRN:PROMO ZONE  ORG:RELEG ZONE  H:RECORDS", 1, 247);
    draw_text(t, 6, 231, "UP/DN:SCROLL  W:WORLD ATLAS  ESC:HUB", 1, 121);
}

// ---- season summary ----------------------------------------------------------------

void season_summary_input(void)
{
    if (g_key_pressed[SC_H])
        open_manager_records(SCREEN_SEASON_SUMMARY);
    if (menu_confirm_pressed() || g_key_pressed[SC_ESC])
    {
        // On the last season, confirming ends the career. Otherwise the season rolls over first,
        // and screen state is reset only after that, before returning to the hub.
        if (g_career.season >= CAREER_LAST_SEASON)
            end_manager_career();
        else
        {
            season_rollover(&g_career);
            reset_career_screen_state();
            g_screen_id = SCREEN_CAREER_HUB;
            play_sfx(SFX_SHORT_WHISTLE, 0.6f);
        }
    }
}

void draw_season_summary(uint8_t* t, const WorldDb* db, const CareerState* c)
{
    fill_rect(t, 0, 0, 319, 239, 71);
    ui_panel(t, 16, 44, 304, 224, 227, 117, 88);
    ui_draw_logo(t, 112, 1);
    ui_text(t, 58, 52, 2, 121, "SEASON %d/%02d COMPLETE!", c->year, (c->year + 1) % 100);
    const Club* own = world_club(db, c->own_club);
    ui_text(t, 34, 74, 1, 255, "CLUB: %s", own ? own->name : "---");
    ui_text(t, 34, 88, 1, c->champion ? 121 : 125, "FINAL LEAGUE POSITION: #%d / %d",
            c->final_position, c->table_size);
    if (c->champion)
        draw_text(t, 34, 102, "*** LEAGUE CHAMPIONS! ***", 2, 121);
    if (c->moved > 0)
        ui_text(t, 26, 115, 1, 50, "*** PROMOTED TO %.20s! ***", c->moved_league);
    else if (c->moved < 0)
        ui_text(t, 26, 115, 1, 148, "*** RELEGATED TO %.20s ***", c->moved_league);
    if (c->cup_won)
        ui_text(t, 34, 126, 1, 88, "*** %s WINNERS! ***", continental_cup_name(c->region));
    ui_text(t, 34, 141, 1, 50, "SEASON PRIZE MONEY: +$%dK", c->prize_money);
    ui_text(t, 34, 154, 1, 255, "BUDGET:$%dK  REP:%d", c->budget, c->reputation);
    ui_text(t, 34, 165, 1, 88, "TITLES:%d LG/%d CUP  PROMO:%d RELEG:%d", c->league_titles,
            c->cups_won, c->promotions, c->relegations);
    // The summer line appears once either count is nonzero. Otherwise a general explanation is
    // shown in its place.
    if (c->summer_retired || c->summer_youth)
        ui_text(t, 34, 178, 1, 50, "LAST SUMMER: %d RET  %d YOUTH GRAD", c->summer_retired,
                c->summer_youth);
    else
        draw_text(t, 34, 178, "ADVANCING AGES PLAYERS, RETIRES VETS & GENS YOUTH!", 1, 125);
    // The footer text changes on the final season because confirming then exits instead of
    // starting another season.
    if (c->season < CAREER_LAST_SEASON)
        draw_text(t, 32, 198, "FIRE:NEXT SEASON   H:50-YR RECORDS", 1, 121);
    else
        draw_text(t, 24, 198, "50-YEAR HALL OF FAME! H:RECORDS FIRE:EXIT", 1, 121);
}
