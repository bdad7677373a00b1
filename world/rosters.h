// rosters.h -- squads: the PLAYERS.KDB roster file, completing a squad to 20
// by formation slot, generating single new players, surname pools, and the
// market value and club rating recomputations.
//
// Everything here is deterministic: the same club, slot or seed always gives
// the same player.
#pragma once

#include <stdint.h>

#include "world/world_db.h"

#define ROSTER_TAG      "KPL1" // file order
#define ROSTER_VERSION  1
#define ROSTER_PER_CLUB 20

// PLAYERS.KDB: this header, then 20 records per club in club index order.
struct RosterFileHeader
{
    char tag[4];
    uint32_t version;
    uint32_t club_count; // must equal the clubs loaded from WORLD.KDB
    uint32_t players_per_club;
};
static_assert(sizeof(RosterFileHeader) == 16, "roster header is 16 bytes");

struct RosterRecord
{
    uint8_t number;
    uint8_t role;                // 4 or more reads as MD
    uint8_t age;                 // outside 16..45 reads as 24
    uint8_t look1;               // 3 or more reads as 0
    uint8_t look2;               // 3 or more reads as 0
    uint8_t skills[SKILL_COUNT]; // 0 reads as 1, 8 or more as 7
    char name[20];               // last byte forced to NUL
};
static_assert(sizeof(RosterRecord) == 32, "roster records are 32 bytes");

// The 32-bit integer hash everything here draws from.
uint32_t lowbias32(uint32_t x);

// Reads PLAYERS.KDB into every club of g_world_db; 1 when the whole file was
// read, 0 otherwise (clubs read before a short read keep their new squads).
// Something in the file's place that is refused unread (not a file, too
// large, no permission) is named in the log; a missing file is not.
int load_rosters(const char* path);
int world_load_rosters(WorldDb* db, const char* path); // the same, into any root

// Completes the club to 20 players in formation order and recomputes the
// derived fields of all 20 (not the club's rating). The club's region comes
// from g_world_db.
void fill_squad(Club* club);
void world_fill_squad(const WorldDb* db, Club* club); // region looked up in db

// One new player for a club (youth, academy, replacements). club may be out
// of range (no club): rating 65, region 0, first name candidate.
void generate_player(const WorldDb* db, int32_t club, int32_t role, uint32_t seed,
                     int32_t potential, int32_t number, SquadPlayer* out);

// The derived fields of a player read from PLAYERS.KDB.
void derive_roster_player(SquadPlayer* player, int32_t club_id, int32_t slot);

// A surname from the region's pool: entry x modulo the pool size.
const char* pick_surname(int32_t region, uint32_t x);
int32_t surname_pool_size(int32_t region);

// Clamps the skills, then market value and wage figure.
void update_player_value(SquadPlayer* player);

// The club's OVR (22..94) from the skills of slots 0..10.
void update_club_rating(Club* club);
