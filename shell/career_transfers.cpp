// career_transfers.cpp -- the transfer market (signing a listed player into a
// chosen squad slot) and the job offers (moving the manager to a new club).
#include <stdio.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "world/calendar.h"
#include "world/career_market.h"
#include "world/career_state.h"
#include "world/competitions.h"
#include "world/world_db.h"

// Filter index 0 shows all listings, and index f shows listings whose role value is f - 1.
static const char* const FILTER_NAMES[5] = {"ALL", "GK", "DEF", "MID", "FWD"};

// The listings passing the role filter, in list order; returns their number.
static int filtered_listings(const CareerState* c, int32_t* out)
{
    int n = 0;
    // The listing count is clamped to CAREER_MAX_LISTINGS, so out (sized to that maximum by every
    // caller) cannot overflow.
    const int count = c->listing_count < 0 ? 0
                      : (c->listing_count > CAREER_MAX_LISTINGS ? CAREER_MAX_LISTINGS
                                                                : c->listing_count);
    for (int i = 0; i < count; i++)
    {
        const int f = g_market_role_filter;
        if (f == 0 || f == c->listings[i].player.role + 1)
            out[n++] = i;
    }
    return n;
}

static void sign_listing(CareerState* c, TransferListing* l)
{
    Club* club = world_club(&g_world_db, c->own_club);
    // The market target slot is clamped to 0..19 before it indexes the squad.
    const int s = g_market_target_slot > 19 ? 19 : (g_market_target_slot < 0 ? 0 : g_market_target_slot);
    // With no club, an already-bought listing or too small a budget, nothing happens and no status
    // line is written.
    if (!club || l->bought || c->budget < l->price)
        return;
    // Slot 0 is the goalkeeper slot, so an outfield signing there is refused with a hint to pick
    // slot 2 to 20.
    if (s == 0 && l->player.role != ROLE_GK)
    {
        career_status(c, "CANNOT PUT OUTFIELD PLAYER IN #1 GK!", "USE L/R TO PICK SQUAD SLOT #2-#20");
        return;
    }
    c->budget -= l->price;
    club->players[s] = l->player;
    club->players[s].number = (uint8_t)(s + 1);
    l->bought = 1;
    // Dearer signings please the fans more: under 1200 gives +1, 1200 to 2999 gives +3, and 3000
    // or more gives +5. For example, a 2500 signing gives +3, and approval stays capped at 100.
    const int gain = l->price < 1200 ? 1 : (l->price < 3000 ? 3 : 5);
    c->fan_approval = c->fan_approval + gain < 100 ? c->fan_approval + gain : 100;
    update_attendance(c);
    char line1[CAREER_STATUS_LEN], line2[CAREER_STATUS_LEN];
    snprintf(line1, sizeof(line1), "SIGNED %.19s ($%dK) | FANS +%d!", l->player.name, l->price, gain);
    snprintf(line2, sizeof(line2), "REPLACED SQUAD SLOT #%d (ATT:%d%%)", s + 1, c->attendance);
    career_status(c, line1, line2);
    career_news(c, NEWS_TRANSFER, line1);
    play_sfx(SFX_CHEER, 0.45f);
}

void transfer_market_input(void)
{
    CareerState* c = &g_career;
    int32_t list[CAREER_MAX_LISTINGS];
    const int n = filtered_listings(c, list);
    // If the list has shrunk since the last frame, the cursor is pulled back to the last entry. An
    // empty list leaves it alone.
    if (n >= 1 && g_market_cursor >= n)
        g_market_cursor = n - 1;
    if (g_key_pressed[SC_F] || g_key_pressed[SC_TAB])
    {
        // Changing the role filter resets the cursor to the top and cycles through the five filter
        // names.
        g_market_cursor = 0;
        g_market_role_filter = (g_market_role_filter + 1) % 5;
        ui_tick();
    }
    if (n >= 1)
    {
        if (menu_up_pressed())
        {
            // Adding n before subtracting keeps the index non-negative, so moving up from 0 wraps
            // to n - 1.
            g_market_cursor = (n + g_market_cursor - 1) % n;
            ui_tick();
        }
        if (menu_down_pressed())
        {
            g_market_cursor = (g_market_cursor + 1) % n;
            ui_tick();
        }
    }
    if (menu_left_pressed())
    {
        g_market_target_slot = (g_market_target_slot + 19) % 20;
        ui_tick();
    }
    if (menu_right_pressed())
    {
        g_market_target_slot = (g_market_target_slot + 1) % 20;
        ui_tick();
    }
    if (menu_confirm_pressed() && n >= 1)
    {
        // The filter may have changed this frame: take the listing from the
        // list as it stands now.
        const int m = filtered_listings(c, list);
        if (m >= 1)
        {
            // The cursor is clamped against the recomputed list. A cursor past its end signs the
            // last listing, and list[k] maps the filtered position back to the real listing index.
            const int k = g_market_cursor < m ? (g_market_cursor < 0 ? 0 : g_market_cursor) : m - 1;
            sign_listing(c, &c->listings[list[k]]);
        }
    }
    if (g_key_pressed[SC_ESC])
        g_screen_id = SCREEN_CAREER_HUB;
}

static const char* age_group(const SquadPlayer* p)
{
    // Players 21 or younger count as young before the retirement check, so a young player is never
    // shown as a veteran.
    if (p->age <= 21)
        return "YOUNG";
    if (p->age >= ui_retirement_age(p))
        return "VET";
    return "PRIME";
}

void draw_transfer_market(uint8_t* t, const WorldDb* db, const CareerState* c)
{
    int32_t list[CAREER_MAX_LISTINGS];
    const int n = filtered_listings(c, list);
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 20, 0);
    ui_text(t, 8, 6, 1, 121, "MARKET [F:%s] (%d)  $%dK",
            FILTER_NAMES[g_market_role_filter >= 0 && g_market_role_filter < 5 ? g_market_role_filter : 0],
            n, c->budget);
    ui_panel(t, 4, 22, 316, 174, 227, 50, 71);
    draw_text(t, 8, 28, "RL NAME         CLB AG PA SH SP FI   FEE", 1, 88);

    // The selection is clamped into the list. With no listings it ends at 0, the loop draws
    // nothing, and the comparison panel below is skipped by its n >= 1 check.
    int sel = g_market_cursor;
    if (sel >= n)
        sel = n - 1;
    if (sel < 0)
        sel = 0;
    // Eleven rows are shown, and once the selection reaches index 9 the window scrolls to keep it
    // on the ninth row. Selection 12 gives first 4, showing rows 4 to 14.
    const int first = sel < 9 ? 0 : sel - 8;
    for (int j = 0; j < 11 && first + j < n; j++)
    {
        const int k = first + j;
        const TransferListing* l = &c->listings[list[k]];
        const SquadPlayer* p = &l->player;
        const int selected = k == sel;
        if (selected)
            fill_rect(t, 8, 37 + 12 * j, 312, 47 + 12 * j, 81);
        // Colour priority is: bought listings grey, then unaffordable ones red, then the selected
        // row, then normal.
        const uint8_t colour = l->bought ? 240 : (c->budget < l->price ? 143 : (selected ? 121 : 255));
        const Club* seller = world_club(db, l->club);
        ui_text(t, 8, 39 + 12 * j, 1, colour, "%s %-12.12s %3s %2d %d  %d  %d  %d",
                role_name(p->role), p->name, seller ? seller->code : "---", p->age,
                p->skills[SKILL_PA], p->skills[SKILL_SH], p->skills[SKILL_SP], p->skills[SKILL_FI]);
        if (l->bought)
            draw_text(t, 256, 39 + 12 * j, "SOLD", 1, 240);
        else
            ui_text(t, 254, 39 + 12 * j, 1, colour, "$%dK", l->price);
    }
    if (n == 0)
        draw_text(t, 56, 94, "NO PLAYERS MATCH ROLE FILTER (PRESS F)", 1, 247);

    ui_panel(t, 4, 178, 316, 214, 0, 117, 233);
    const Club* own = world_club(db, c->own_club);
    const int s = g_market_target_slot > 19 ? 19 : (g_market_target_slot < 0 ? 0 : g_market_target_slot);
    if (own)
    {
        const SquadPlayer* r = &own->players[s];
        ui_text(t, 10, 184, 1, 125, "REPLACE(L/R): #%d %s %.10s (%s SK:%d)", s + 1,
                role_name(r->role), r->name, s < 11 ? "XI" : (s < 16 ? "BN" : "RES"),
                ui_skill_sum(r));
        if (n >= 1)
        {
            const SquadPlayer* p = &c->listings[list[sel]].player;
            // The difference is the listed player's skill sum minus that of the player in the
            // target slot. Green means an upgrade and orange a downgrade.
            const int diff = ui_skill_sum(p) - ui_skill_sum(r);
            ui_text(t, 10, 197, 1, diff > 0 ? 50 : (diff < 0 ? 148 : 121),
                    "TARGET SK:%d (%+d) | HD%d TK%d CT%d | %s", ui_skill_sum(p), diff,
                    p->skills[SKILL_HD], p->skills[SKILL_TK], p->skills[SKILL_CT], age_group(p));
        }
    }
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 6, 222, "UP/DN:PLAYER  L/R:SLOT(1-20)  F/TAB:ROLE", 1, 247);
    draw_text(t, 6, 231, "FIRE/ENTER:SIGN PLAYER     ESC:CAREER HUB", 1, 121);
}

// ---- job offers ----------------------------------------------------------------------

static int offer_count(const CareerState* c)
{
    // Clamps the offer count to 0..CAREER_MAX_OFFERS so the offer array is never read past its
    // end.
    return c->offer_count < 0 ? 0
                              : (c->offer_count > CAREER_MAX_OFFERS ? CAREER_MAX_OFFERS
                                                                    : c->offer_count);
}

static void accept_offer(CareerState* c, const JobOffer* o)
{
    // If the offered club cannot be found, the offer is ignored and the career is left unchanged.
    const Club* club = world_club(&g_world_db, o->club);
    if (!club)
        return;
    c->clubs_managed++;
    c->own_club = o->club;
    c->formation = club->formation;
    // The new budget is half the club's budget with a floor of 2000. A club budget of 3000 gives
    // 2000, and 10000 gives 5000.
    c->budget = (int32_t)(club->budget / 2) < 2000 ? 2000 : (int32_t)(club->budget / 2);
    c->confidence = 75;
    c->fan_approval = 68;
    // Board expectation grows with club rating and is clamped to 30..88. A rating of 80 gives 30 +
    // 3364 / 71 = 77, and a rating of 95 gives 89, which is clamped to 88.
    int expectation = 30 + (club->ovr * 58 - 1276) / 71;
    c->expectation = expectation < 30 ? 30 : (expectation > 88 ? 88 : expectation);
    // Gate income and the season result flags are cleared before start_season, so nothing from the
    // old club's season carries over.
    c->gate_income = 0;
    c->champion = 0;
    c->cup_won = 0;
    c->season_closed = 0;
    start_season(c, &g_world_db);
    update_attendance(c);
    char line1[CAREER_STATUS_LEN];
    snprintf(line1, sizeof(line1), "HIRED BY %.27s!", club->name);
    career_status(c, line1, "NEW CAMPAIGN UNDERWAY");
    // Screen state is reset after the new season starts, so cursors and scrolls match the new
    // club's squad and table.
    reset_career_screen_state();
    play_sfx(SFX_SHORT_WHISTLE, 0.65f);
    g_screen_id = SCREEN_CAREER_HUB;
}

void job_offers_input(void)
{
    CareerState* c = &g_career;
    const int n = offer_count(c);
    if (n >= 1)
    {
        if (menu_up_pressed())
        {
            g_offer_cursor = (g_offer_cursor + n - 1) % n;
            ui_tick();
        }
        if (menu_down_pressed())
        {
            g_offer_cursor = (g_offer_cursor + 1) % n;
            ui_tick();
        }
    }
    // Confirm acts only when the cursor lies inside the current offers. The cursor is not clamped
    // when offers shrink, so an out-of-range cursor makes confirm do nothing.
    if (menu_confirm_pressed() && g_offer_cursor >= 0 && g_offer_cursor < n)
        accept_offer(c, &c->offers[g_offer_cursor]);
    if (g_key_pressed[SC_ESC])
        g_screen_id = SCREEN_CAREER_HUB;
}

void draw_job_offers(uint8_t* t, const WorldDb* db, const CareerState* c)
{
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 20, 0);
    ui_text(t, 8, 6, 1, 121, "JOB OFFERS (%s REP:%d)", manager_title(c->reputation),
            c->reputation);
    ui_panel(t, 6, 24, 314, 212, 227, 117, 88);
    draw_text(t, 10, 31, "REG CLUB            LEAGUE       OVR BUDGET", 1, 88);
    const int n = offer_count(c);
    for (int i = 0; i < n; i++)
    {
        const JobOffer* o = &c->offers[i];
        const int selected = i == g_offer_cursor;
        if (selected)
            fill_rect(t, 10, 43 + 19 * i, 310, 57 + 19 * i, 81);
        const Club* club = world_club(db, o->club);
        const League* lg = world_league(db, o->league);
        const Region* rg = world_region(db, league_region(db, o->league));
        ui_text(t, 10, 46 + 19 * i, 1, selected ? 121 : 255, "%-3.3s %-15.15s %-11.11s %2d $%dK",
                rg ? rg->code : "---", club ? club->name : "---", lg ? lg->name : "---", o->ovr,
                o->budget);
    }
    // An empty offer list shows a prompt instead of blank rows.
    if (n == 0)
        draw_text(t, 46, 106, "PROVE YOURSELF - WIN TO EARN OFFERS!", 1, 247);
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 226, "UP/DN:SELECT  FIRE:ACCEPT JOB  ESC:BACK", 1, 121);
}
