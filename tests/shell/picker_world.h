// picker_world.h -- a small world whose shape the pickers' tests know by
// heart: regions with and without nations, nations with and without leagues,
// leagues of two tiers and ratings chosen to single out the weakest club.
//
//   region 0 EUR: nation 0 (leagues 0 tier 1, 1 tier 2), nation 1 (league 2),
//                 nation 2 (no league)
//   region 1 SAM: no nation
//   regions 2..5: one nation each (nations 3..6), no league
//   region 6 WLD: nation 7 (league 3)
//   league 0: clubs 0 (OVR 80), 1 (74), 2 (61), 3 (61)
//   league 1: club 4 (OVR 90)      league 2: clubs 5, 6
//   league 3: clubs 7, 8           league 4 (nation 0, tier 1): no club
#pragma once

#include <stdio.h>
#include <string.h>

#include "world/rosters.h"
#include "world/world_db.h"

inline void build_picker_world(void)
{
    WorldDb* db = &g_world_db;
    if (!db->clubs)
        world_db_alloc(db);
    static const char* const codes[7] = {"EUR", "SAM", "NCA", "AFR", "ASI", "OCE", "WLD"};
    db->region_count = 7;
    for (int i = 0; i < 7; i++)
    {
        memset(&db->regions[i], 0, sizeof(Region));
        db->regions[i].id = i;
        snprintf(db->regions[i].code, sizeof(db->regions[i].code), "%s", codes[i]);
    }
    static const int nation_region[8] = {0, 0, 0, 2, 3, 4, 5, 6};
    db->nation_count = 8;
    for (int i = 0; i < 8; i++)
    {
        memset(&db->nations[i], 0, sizeof(Nation));
        db->nations[i].id = i;
        db->nations[i].region = nation_region[i];
        snprintf(db->nations[i].name, sizeof(db->nations[i].name), "Nation %d", i);
    }
    static const int league_nation[5] = {0, 0, 1, 7, 0};
    static const int league_tier[5] = {1, 2, 1, 1, 1};
    db->league_count = 5;
    for (int i = 0; i < 5; i++)
    {
        memset(&db->leagues[i], 0, sizeof(League));
        db->leagues[i].id = i;
        db->leagues[i].nation = league_nation[i];
        db->leagues[i].tier = league_tier[i];
        snprintf(db->leagues[i].name, sizeof(db->leagues[i].name), "League %d", i);
    }
    static const int club_league[9] = {0, 0, 0, 0, 1, 2, 2, 3, 3};
    static const int club_ovr[9] = {80, 74, 61, 61, 90, 70, 75, 66, 77};
    db->club_count = 9;
    for (int i = 0; i < 9; i++)
    {
        Club* c = &db->clubs[i];
        memset(c, 0, sizeof(*c));
        c->id = i;
        c->league = club_league[i];
        c->home_league = club_league[i];
        c->ovr = (uint8_t)club_ovr[i];
        c->formation = (uint8_t)(i % 5);
        c->budget = 1000u + 100u * i;
        c->kit[0] = 143;
        c->kit[1] = 255;
        c->kit[2] = 81;
        snprintf(c->name, sizeof(c->name), "Club %d", i);
        snprintf(c->code, sizeof(c->code), "C%02d", i);
        world_fill_squad(db, c);
    }
}
