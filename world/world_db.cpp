// world_db.cpp -- the world root, its checked lookups, the built-in world
// and the formation role column.

#include "world/world_db.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "world/rosters.h"

// Static storage, so all four arrays are null and all counts 0 until world_db_alloc runs; every
// lookup answers null before that.
WorldDb g_world_db;

// ---- allocation --------------------------------------------------------------

int world_db_alloc(WorldDb* db)
{
    if (!db)
        return 0;
    // Cleared first so that, if an allocation fails, world_db_free only frees pointers that were
    // set (free of null does nothing) and the counts start at 0.
    memset(db, 0, sizeof(*db));
    db->regions = (Region*)calloc(WORLD_MAX_REGIONS, sizeof(Region));
    db->nations = (Nation*)calloc(WORLD_MAX_NATIONS, sizeof(Nation));
    db->leagues = (League*)calloc(WORLD_MAX_LEAGUES, sizeof(League));
    db->clubs = (Club*)calloc(WORLD_MAX_CLUBS, sizeof(Club));
    if (!db->regions || !db->nations || !db->leagues || !db->clubs)
    {
        world_db_free(db);
        return 0;
    }
    return 1;
}

void world_db_free(WorldDb* db)
{
    if (!db)
        return;
    free(db->regions);
    free(db->nations);
    free(db->leagues);
    free(db->clubs);
    // Pointers and counts are zeroed after freeing, so a second free does nothing and every lookup
    // on this root answers null.
    memset(db, 0, sizeof(*db));
}

// ---- checked lookups -------------------------------------------------------------

const Region* world_region(const WorldDb* db, int32_t index)
{
    // The index is checked against both the loaded count and the capacity, so even a count above
    // WORLD_MAX_REGIONS cannot index past the array; the same holds for the three lookups below.
    if (!db || !db->regions || index < 0 || index >= db->region_count || index >= WORLD_MAX_REGIONS)
        return nullptr;
    return &db->regions[index];
}

const Nation* world_nation(const WorldDb* db, int32_t index)
{
    if (!db || !db->nations || index < 0 || index >= db->nation_count || index >= WORLD_MAX_NATIONS)
        return nullptr;
    return &db->nations[index];
}

const League* world_league(const WorldDb* db, int32_t index)
{
    if (!db || !db->leagues || index < 0 || index >= db->league_count || index >= WORLD_MAX_LEAGUES)
        return nullptr;
    return &db->leagues[index];
}

Club* world_club(const WorldDb* db, int32_t index)
{
    if (!db || !db->clubs || index < 0 || index >= db->club_count || index >= WORLD_MAX_CLUBS)
        return nullptr;
    return &db->clubs[index];
}

int32_t world_league_nation(const WorldDb* db, int32_t league)
{
    const League* l = world_league(db, league);
    // A league whose nation link is out of range answers WORLD_NONE. For example, nation 300 with
    // 256 loaded nations gives -1 here.
    if (!l || !world_nation(db, l->nation))
        return WORLD_NONE;
    return l->nation;
}

int32_t world_league_region(const WorldDb* db, int32_t league)
{
    // Chains league, then nation, then region; a WORLD_NONE nation makes world_nation answer null,
    // so the result is WORLD_NONE without a separate check.
    const Nation* n = world_nation(db, world_league_nation(db, league));
    if (!n || !world_region(db, n->region))
        return WORLD_NONE;
    return n->region;
}

int32_t world_club_nation(const WorldDb* db, const Club* club)
{
    // Goes by the current league, not home_league, so a club moved by promotion or relegation is
    // placed by the league it now plays in.
    return club ? world_league_nation(db, club->league) : WORLD_NONE;
}

int32_t world_club_region(const WorldDb* db, const Club* club)
{
    return club ? world_league_region(db, club->league) : WORLD_NONE;
}

// ---- formations ----------------------------------------------------------------

static const uint8_t formation_roles[FORMATION_COUNT][SQUAD_STARTERS] = {
    {ROLE_GK, ROLE_DF, ROLE_DF, ROLE_DF, ROLE_DF, ROLE_MD, ROLE_MD, ROLE_MD, ROLE_MD, ROLE_FW,
     ROLE_FW}, // 4-4-2
    {ROLE_GK, ROLE_DF, ROLE_DF, ROLE_DF, ROLE_DF, ROLE_MD, ROLE_MD, ROLE_MD, ROLE_FW, ROLE_FW,
     ROLE_FW}, // 4-3-3
    {ROLE_GK, ROLE_DF, ROLE_DF, ROLE_DF, ROLE_MD, ROLE_MD, ROLE_MD, ROLE_MD, ROLE_MD, ROLE_FW,
     ROLE_FW}, // 3-5-2
    {ROLE_GK, ROLE_DF, ROLE_DF, ROLE_DF, ROLE_DF, ROLE_DF, ROLE_MD, ROLE_MD, ROLE_MD, ROLE_FW,
     ROLE_FW}, // 5-3-2
    {ROLE_GK, ROLE_DF, ROLE_DF, ROLE_DF, ROLE_DF, ROLE_MD, ROLE_MD, ROLE_FW, ROLE_FW, ROLE_FW,
     ROLE_FW}, // 4-2-4
};

static const char* const formation_names[FORMATION_COUNT] = {"4-4-2", "4-3-3", "3-5-2", "5-3-2",
                                                             "4-2-4"};
static const char* const role_names[ROLE_COUNT] = {"GK", "DF", "MD", "FW"};

uint8_t formation_slot_role(int32_t formation, int32_t slot)
{
    // An unknown formation uses the 4-4-2 row, matching how squad building reads a formation byte
    // of 255.
    if (formation < 0 || formation >= FORMATION_COUNT)
        formation = 0;
    if (slot < 0 || slot >= SQUAD_STARTERS)
        return ROLE_GK;
    return formation_roles[formation][slot];
}

const char* formation_name(int32_t formation)
{
    if (formation < 0 || formation >= FORMATION_COUNT)
        formation = 0;
    return formation_names[formation];
}

const char* role_name(int32_t role)
{
    // Out of range shows as "MD", the same reading roster records give role 4 or more.
    if (role < 0 || role >= ROLE_COUNT)
        role = ROLE_MD;
    return role_names[role];
}

// ---- built-in world ----------------------------------------------------------------

static void set_text(char* dst, size_t size, const char* src)
{
    // snprintf with "%s" cuts src to size - 1 bytes and always NUL-terminates, e.g.
    // "International" fits a 28-byte name whole.
    snprintf(dst, size, "%s", src);
}

static void fallback_club(Club* c, int32_t id, const char* code, const char* name,
                          const uint8_t kit[KIT_COLOURS], uint8_t formation)
{
    // Zeroing also empties the squad (squad_count 0, all players cleared), so world_fill_squad
    // later builds all 20 from nothing.
    memset(c, 0, sizeof(*c));
    c->id = id;
    // Both built-in clubs play in league 0, the one world_build_fallback creates.
    c->league = 0;
    c->home_league = 0;
    set_text(c->code, sizeof(c->code), code);
    set_text(c->name, sizeof(c->name), name);
    memcpy(c->kit, kit, KIT_COLOURS);
    c->formation = formation;
    c->reputation = 84;
    c->ovr = 82;
    c->budget = 45000;
    c->squad_count = 0;
}

void world_build_fallback(WorldDb* db)
{
    if (!db || !db->clubs)
        return;
    // Counts are reset first, so a level whose array is missing stays empty instead of keeping the
    // count of an earlier load.
    db->region_count = 0;
    db->nation_count = 0;
    db->league_count = 0;
    if (db->regions)
    {
        Region* r = &db->regions[0];
        memset(r, 0, sizeof(*r));
        set_text(r->name, sizeof(r->name), "World");
        set_text(r->code, sizeof(r->code), "WLD");
        db->region_count = 1;
    }
    if (db->nations)
    {
        Nation* n = &db->nations[0];
        memset(n, 0, sizeof(*n));
        n->region = 0;
        set_text(n->name, sizeof(n->name), "International");
        set_text(n->code, sizeof(n->code), "INT");
        n->number = 1;
        db->nation_count = 1;
    }
    if (db->leagues)
    {
        League* l = &db->leagues[0];
        memset(l, 0, sizeof(*l));
        l->nation = 0;
        l->tier = 1;
        set_text(l->name, sizeof(l->name), "Korvell League");
        db->league_count = 1;
    }
    static const uint8_t kit0[KIT_COLOURS] = {143, 255, 255, 121, 71};
    static const uint8_t kit1[KIT_COLOURS] = {81, 255, 255, 255, 81};
    fallback_club(&db->clubs[0], 0, "BRV", "Brovik United", kit0, FORMATION_442);
    fallback_club(&db->clubs[1], 1, "TLM", "Talmy Athletic", kit1, FORMATION_433);
    // The count is set before the squads are filled; world_fill_squad finds the region through
    // league 0, then nation 0, then region 0.
    db->club_count = 2;
    world_fill_squad(db, &db->clubs[0]);
    world_fill_squad(db, &db->clubs[1]);
}

void build_fallback_world(void)
{
    world_build_fallback(&g_world_db);
}

void reset_player_condition(WorldDb* db)
{
    if (!db || !db->clubs)
        return;
    // All 20 slots are reset whatever squad_count says, so unused slots also end fit with
    // condition 100.
    for (int32_t c = 0; c < db->club_count && c < WORLD_MAX_CLUBS; c++)
    {
        for (int s = 0; s < SQUAD_SIZE; s++)
        {
            SquadPlayer* p = &db->clubs[c].players[s];
            p->injury = 0;
            p->condition = 100;
            p->cautions = 0;
            p->ban = 0;
        }
    }
}
