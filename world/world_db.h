// world_db.h -- the football world: regions, nations, leagues and clubs with
// their 20-player squads.
//
// One root, g_world_db, over four fixed-capacity arrays. A record's id is its
// index in its array and every link between records is such an index. Links
// read from a file that point outside the loaded records are stored as -1
// (WORLD_NONE); use the lookups below, which answer null or -1 for them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define WORLD_MAX_REGIONS 8
#define WORLD_MAX_NATIONS 256
#define WORLD_MAX_LEAGUES 768
#define WORLD_MAX_CLUBS   8192
#define WORLD_NONE        (-1) // a link that points nowhere

#define SQUAD_SIZE          20 // slots 0..19 of every club
#define SQUAD_STARTERS      11 // slots 0..10: the starting eleven in formation order
#define SQUAD_BENCH_FIRST   11 // slots 11..15: the five substitutes of a match
#define SQUAD_BENCH_SIZE    5
#define SQUAD_RESERVE_FIRST 16 // slots 16..19: reserves
#define SKILL_COUNT         7
#define KIT_COLOURS         5 // 0..2 the normal kit, 3..4 the alternate kit

#define REGION_WORLD 6 // nations here play no club competition of the careers

// Confederations 0..5 in the order the cups, climates and looks key on.
enum RegionIndex : int32_t
{
    REGION_EUROPE = 0,
    REGION_SOUTH_AMERICA = 1,
    REGION_NORTH_CENTRAL_AMERICA = 2,
    REGION_AFRICA = 3,
    REGION_ASIA = 4,
    REGION_OCEANIA = 5,
};

enum Role : uint8_t
{
    ROLE_GK = 0,
    ROLE_DF = 1,
    ROLE_MD = 2,
    ROLE_FW = 3,
    ROLE_COUNT = 4,
};

enum Formation : int32_t
{
    FORMATION_442 = 0,
    FORMATION_433 = 1,
    FORMATION_352 = 2,
    FORMATION_532 = 3,
    FORMATION_424 = 4,
    FORMATION_COUNT = 5,
};

// Skill order as the screens show it.
enum Skill : int32_t
{
    SKILL_PA = 0, // passing
    SKILL_SH = 1, // shooting
    SKILL_HD = 2, // heading
    SKILL_TK = 3, // tackling
    SKILL_CT = 4, // control
    SKILL_SP = 5, // speed
    SKILL_FI = 6, // finishing
};

struct Region
{
    int32_t id;
    char name[32];
    char code[4];
};

struct Nation
{
    int32_t id;
    int32_t region; // Region index, or WORLD_NONE
    char name[28];
    char code[4];
    int32_t number; // the N record's fifth field; stored, never read
};

struct League
{
    int32_t id;
    int32_t nation; // Nation index, or WORLD_NONE
    int32_t tier;   // 1 the top division, tier + 1 the one below; 0 or less: no pyramid
    char name[32];
};

// The careers write this whole into their save files: its layout is fixed.
struct SquadPlayer
{
    uint8_t number;
    uint8_t role; // Role
    uint8_t age;
    uint8_t look1;               // 0..2
    uint8_t look2;               // 0..2
    uint8_t skills[SKILL_COUNT]; // 1..7 each, in Skill order
    uint8_t personal;            // personal figure: stored and copied only
    uint8_t injury;              // weeks out, 0 fit
    uint8_t condition;           // 0..100
    uint8_t cautions;            // towards a ban
    uint8_t ban;                 // matches still to serve
    uint8_t card_prone;          // 1..7
    uint16_t value;              // market value in thousands
    uint16_t wage;               // 2 x skill sum + 5
    char name[20];
};
static_assert(sizeof(SquadPlayer) == 42, "save files hold 42-byte players");
static_assert(offsetof(SquadPlayer, skills) == 5, "player layout");
static_assert(offsetof(SquadPlayer, personal) == 12, "player layout");
static_assert(offsetof(SquadPlayer, card_prone) == 17, "player layout");
static_assert(offsetof(SquadPlayer, value) == 18, "player layout");
static_assert(offsetof(SquadPlayer, wage) == 20, "player layout");
static_assert(offsetof(SquadPlayer, name) == 22, "player layout");

struct Club
{
    int32_t id;
    int32_t league;      // where it plays now (promotion and relegation move it); or WORLD_NONE
    int32_t home_league; // where it was loaded; a new career puts it back; or WORLD_NONE
    char code[4];
    char name[28];
    uint8_t kit[KIT_COLOURS]; // palette indexes
    uint8_t formation;        // Formation; squad building reads anything else as 0
    uint8_t reputation;
    uint8_t ovr;         // overall rating, 22..94 once recomputed
    uint32_t budget;     // thousands
    uint8_t squad_count; // players in use, 0..20
    uint8_t reserved;
    SquadPlayer players[SQUAD_SIZE];
};

struct WorldDb
{
    Region* regions;
    Nation* nations;
    League* leagues;
    Club* clubs;
    int32_t region_count;
    int32_t nation_count;
    int32_t league_count;
    int32_t club_count;
};

extern WorldDb g_world_db;

// Reads WORLD.KDB (and PLAYERS.KDB beside it) into db, whose four arrays must
// already be allocated. 1 when two or more clubs were read. A file that does
// not open changes nothing and gives 0; one with fewer than two clubs leaves
// the built-in world in db and gives 0. A file passed over unread (not a
// file, too large, no permission) is named in the log first; a missing one
// is not. A quit signal (Ctrl+C, TERM) stops the reading with 0 and db
// partly filled: the program is closing.
int load_world(WorldDb* db, const char* path);

// Fills g_world_db with the built-in two-club world, squads completed.
void build_fallback_world(void);
void world_build_fallback(WorldDb* db); // the same, into any root

// Every player of every club fit: injury, cautions and ban 0, condition 100.
void reset_player_condition(WorldDb* db);

// Allocates the four arrays zero-filled at full capacity (counts 0); 1 ok.
// On failure nothing stays allocated. world_db_free frees and clears.
int world_db_alloc(WorldDb* db);
void world_db_free(WorldDb* db);

// ---- checked lookups: null or WORLD_NONE for a link out of range ------------

const Region* world_region(const WorldDb* db, int32_t index);
const Nation* world_nation(const WorldDb* db, int32_t index);
const League* world_league(const WorldDb* db, int32_t index);
Club* world_club(const WorldDb* db, int32_t index);

int32_t world_league_nation(const WorldDb* db, int32_t league); // nation index or WORLD_NONE
int32_t world_league_region(const WorldDb* db, int32_t league); // region index or WORLD_NONE
int32_t world_club_nation(const WorldDb* db, const Club* club); // by its current league
int32_t world_club_region(const WorldDb* db, const Club* club); // by its current league

// ---- formations and roles ----------------------------------------------------

// The role column of the formation templates (slot 0 the keeper); a
// formation outside 0..4 reads as 0, a slot outside 0..10 as GK.
uint8_t formation_slot_role(int32_t formation, int32_t slot);
const char* formation_name(int32_t formation); // "4-4-2" ...; out of range: "4-4-2"
const char* role_name(int32_t role);           // "GK" ...; out of range: "MD"
