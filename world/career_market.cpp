// The manager's market: transfer list, job offers, youth scouting, selling
// an own player and exchanging two squad slots.
#include "world/career_market.h"
#include "world/career_state.h"
#include "world/competitions.h"
#include "world/rosters.h"
#include "shell/shell_state.h"
#include <stdio.h>
#include <string.h>

// A club index is only used after db, its club array and the range 0..club_count-1 all check out.
static int valid_club(const WorldDb* db, int club)
{
    return db && db->clubs && club >= 0 && club < db->club_count;
}

// Clears the list first, so a missing or tiny world still leaves an empty list. It then makes up
// to 256 random draws of a club and a slot 0..19. Draws for the own club, for clubs whose league
// is in region 6, or for a club and slot pair already listed are skipped. The list can therefore
// end below CAREER_MAX_LISTINGS.
void build_transfer_list(CareerState* c, WorldDb* db)
{
    if (!c)
        return;
    c->listing_count = 0;
    memset(c->listings, 0, sizeof(c->listings));
    if (!db || !db->clubs || db->club_count < 2)
        return;
    for (int attempt = 0; attempt < 256 && c->listing_count < CAREER_MAX_LISTINGS; attempt++)
    {
        int club = (int)(career_draw(c) % (uint32_t)db->club_count);
        // Both values are drawn before any skip test, so every attempt takes two numbers from
        // career_draw, whether or not it lists a player.
        int slot = (int)(career_draw(c) % 20u);
        if (club == c->own_club)
            continue;
        if (league_region(db, db->clubs[club].league) == 6)
            continue;
        int dup = 0;
        for (int i = 0; i < c->listing_count; i++)
            if (c->listings[i].club == club && c->listings[i].slot == slot)
                dup = 1;
        if (dup)
            continue;
        TransferListing& l = c->listings[c->listing_count++];
        l.club = club;
        l.slot = slot;
        l.player = db->clubs[club].players[slot];
        // The asking price has a floor of 500. A value of 320 lists at 500, and a value of 900
        // lists at 900.
        l.price = l.player.value < 500 ? 500 : l.player.value;
        l.bought = 0;
    }
}

// Integer division truncates toward zero. Reputation 35 gives q = 0, so the reach is 69.
// Reputation 50 gives (1200-840)/60 = 6, so the reach is 74. Reputation 100 gives 26, so the reach
// is 94. The cap of 99 is only reached past reputation 112.
int job_offer_reach(int reputation)
{
    int q = (reputation * 24 - 840) / 60;
    int t = q <= 0 ? 69 : 68 + q;
    return t > 99 ? 99 : t;
}

// Makes up to 600 random club draws. It skips the own club, clubs whose league region is negative
// or 6, clubs rated above the reach, and clubs already offered. It stops at CAREER_MAX_OFFERS.
void build_job_offers(CareerState* c, WorldDb* db)
{
    if (!c)
        return;
    c->offer_count = 0;
    memset(c->offers, 0, sizeof(c->offers));
    if (!db || !db->clubs || db->club_count < 2)
        return;
    int reach = job_offer_reach(c->reputation);
    for (int d = 0; d < 600 && c->offer_count < CAREER_MAX_OFFERS; d++)
    {
        int club = (int)(career_draw(c) % (uint32_t)db->club_count);
        if (club == c->own_club)
            continue;
        const Club& k = db->clubs[club];
        int region = league_region(db, k.league);
        if (region < 0 || region == 6 || k.ovr > reach)
            continue;
        int dup = 0;
        for (int i = 0; i < c->offer_count; i++)
            if (c->offers[i].club == club)
                dup = 1;
        if (dup)
            continue;
        JobOffer& o = c->offers[c->offer_count++];
        o.club = club;
        o.league = k.league;
        o.nation = db->leagues[k.league].nation;
        o.budget = (int32_t)k.budget;
        o.ovr = k.ovr;
    }
}

// With counted set, a scout trip is used up, or the call is refused when none is left, and the
// result is reported. With counted clear, the prospects are drawn again with no trip spent and no
// message. In both cases all CAREER_PROSPECTS entries are replaced.
int scout_youth(CareerState* c, WorldDb* db, int counted)
{
    if (!c || !valid_club(db, c->own_club))
        return 0;
    if (counted)
    {
        if (c->scout_trips <= 0)
        {
            career_status(c, "NO YOUTH SCOUT TRIPS LEFT THIS SEASON!",
                          "SCOUTS REFRESH NEXT SUMMER");
            return 0;
        }
        c->scout_trips--;
    }
    // Sets the role for each prospect slot: one of role 0, two each of roles 1 and 2, and one of
    // role 3.
    static const int k_roles[CAREER_PROSPECTS] = {0, 1, 1, 2, 2, 3};
    // Sets the chance, in percent, of a potential-5 prospect: 16 for own clubs rated below 78, and
    // 22 otherwise. For example, with a club rated 80, a roll of 30 gives potential 4 and a fee of
    // 150. A roll of 60 gives potential 3, and the fee stays 0 from the memset.
    int t = db->clubs[c->own_club].ovr < 78 ? 16 : 22;
    for (int i = 0; i < CAREER_PROSPECTS; i++)
    {
        uint32_t roll = career_draw(c) % 100;
        uint32_t seed = career_draw(c);
        YouthProspect& y = c->prospects[i];
        memset(&y, 0, sizeof(y));
        if (roll < (uint32_t)t)
        {
            y.potential = 5;
            y.fee = 350;
        }
        else if (roll < 52)
        {
            y.potential = 4;
            y.fee = 150;
        }
        else
            y.potential = 3;
        generate_player(db, c->own_club, k_roles[i], seed, y.potential, 21 + i, &y.player);
        y.promoted = 0;
    }
    c->prospect_count = CAREER_PROSPECTS;
    if (counted)
    {
        char l1[64], l2[64];
        snprintf(l1, sizeof(l1), "YOUTH SCOUTS FOUND %d NEW PROSPECTS!", CAREER_PROSPECTS);
        snprintf(l2, sizeof(l2), "SCOUT TRIPS REMAINING: %d", c->scout_trips);
        career_status(c, l1, l2);
    }
    return 1;
}

// Above 312 the club gets 80 percent, so a value of 1000 sells for 800. At 312 or below the price
// is a flat 250. Because 312*4/5 is 249, the flat price is never below the percentage.
int sale_price(int value)
{
    return value > 312 ? value * 4 / 5 : 250;
}

// Sells the player under g_squad_cursor for sale_price. A generated player with the potential
// argument 3 takes the slot. Slot 0 always gets role 0, and other slots keep the sold player's
// role. The club rating is then recomputed.
int sell_player(CareerState* c)
{
    WorldDb* db = &g_world_db;
    int a = g_squad_cursor;
    if (!c || a < 0 || a > 19 || !valid_club(db, c->own_club))
        return 0;
    Club& club = db->clubs[c->own_club];
    char sold[20];
    // The name is copied before the slot is overwritten, so the message can still name the sold
    // player.
    snprintf(sold, sizeof(sold), "%s", club.players[a].name);
    int price = sale_price(club.players[a].value);
    c->budget += price;
    uint32_t seed = career_draw(c);
    SquadPlayer fresh;
    generate_player(db, c->own_club, a == 0 ? 0 : club.players[a].role, seed, 3, a + 1, &fresh);
    club.players[a] = fresh;
    update_club_rating(&club);
    c->total_sold_or_promoted++;
    char l1[96], l2[96];
    // Selling a starter (slot 0..10) for 2200 or more costs 4 fan approval, with a floor of 5.
    if (a <= 10 && price >= 2200)
    {
        c->fan_approval = c->fan_approval - 4 < 5 ? 5 : c->fan_approval - 4;
        update_attendance(c);
        snprintf(l1, sizeof(l1), "SOLD %s ($%dK) | FANS -4", sold, price);
        snprintf(l2, sizeof(l2), "YOUTH UP: %s (%dYO)", fresh.name, fresh.age);
    }
    else
    {
        snprintf(l1, sizeof(l1), "SOLD %s FOR $%dK", sold, price);
        snprintf(l2, sizeof(l2), "YOUTH PROMOTED: %s (%dYO)", fresh.name, fresh.age);
    }
    career_status(c, l1, l2);
    // Must follow career_status, because the news entry takes the status line that call has just
    // written.
    career_news(c, NEWS_TRANSFER, c->status[0]);
    return 1;
}

// Slot 0 only ever holds role 0. A swap that would move any other role into it is refused with a
// message. Shirt numbers are reset to slot+1, so numbers follow slots rather than players.
void swap_squad_slots(CareerState* c, int a, int b)
{
    WorldDb* db = &g_world_db;
    if (!c || !valid_club(db, c->own_club) || a < 0 || a > 19 || b < 0 || b > 19 || a == b)
        return;
    Club& club = db->clubs[c->own_club];
    if ((a == 0 && club.players[b].role != 0) || (b == 0 && club.players[a].role != 0))
    {
        career_status(c, "SLOT #1 IS RESERVED FOR GOALKEEPERS!", "SIGN OR SWAP A GK INTO SLOT #1");
        return;
    }
    SquadPlayer t = club.players[a];
    club.players[a] = club.players[b];
    club.players[b] = t;
    club.players[a].number = (uint8_t)(a + 1);
    club.players[b].number = (uint8_t)(b + 1);
    // The rating follows the starting eleven, so a swap across its edge rates it anew.
    if ((a < SQUAD_STARTERS) != (b < SQUAD_STARTERS))
        update_club_rating(&club);
}
