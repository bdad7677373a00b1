// rosters.cpp -- PLAYERS.KDB, squad completion by formation slot, single
// generated players and the value and rating recomputations.

#include "platform/hash.h"
#include "world/rosters.h"

#include <stdio.h>
#include <string.h>

#include "platform/data_file.h"
#include "shell/shell_state.h"
#include "platform/clamp.h"

// Bench roles of slots 11..19 (slots 0..10 take the formation's role).
static const uint8_t slot_roles[SQUAD_SIZE] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 3,
                                               3, 0, 1, 2, 2, 3, 1, 1, 2, 3};

// Every seeded value below comes from this hash, so a change here changes every generated and
// filled squad.
uint32_t lowbias32(uint32_t x)
{
    return hash_lowbias32(x);
}

static int skill_sum(const SquadPlayer* p)
{
    int s = 0;
    for (int k = 0; k < SKILL_COUNT; k++)
        s += p->skills[k];
    return s;
}

static void clamp_skills(SquadPlayer* p)
{
    // Skills are held to 1..7 before any sum uses them.
    for (int k = 0; k < SKILL_COUNT; k++)
        p->skills[k] = (uint8_t)clamp_i32(p->skills[k], 1, 7);
}

// Base of the card-proneness by role: defenders are booked most, keepers least.
static int card_base(int role)
{
    switch (role)
    {
    case ROLE_GK:
        return 2;
    case ROLE_DF:
        return 4;
    default:
        return 3;
    }
}

// Value and wage as the roster loader and squad completion set them: no age
// factor and no clamp.
static void set_flat_value(SquadPlayer* p)
{
    // For example, a skill sum of 28 gives wage 61 and value 28 x 28 x 18 = 14112. Unlike
    // update_player_value, age is not weighed and there is no 250..65000 clamp.
    int s = skill_sum(p);
    p->wage = (uint16_t)(2 * s + 5);
    p->value = (uint16_t)(s * s * 18);
}

static void make_fit(SquadPlayer* p)
{
    p->injury = 0;
    p->condition = 100;
    p->cautions = 0;
    p->ban = 0;
}

static void set_name(SquadPlayer* p, uint32_t initial, const char* surname)
{
    // The initial runs A to T from initial % 20 (23 gives 'D'). snprintf cuts the text to the name
    // field.
    snprintf(p->name, sizeof(p->name), "%c.%s", (char)('A' + initial % 20), surname);
}

// ---- surname pools -----------------------------------------------------------------

static const char* const surnames_other[36] = {
    "Brennick", "Falstow",    "Harrowby",  "Kettlewin", "Lindqvar",   "Morvane",
    "Norcott",  "Oskeby",     "Pellmar",   "Quenford",  "Ravensholt", "Strommel",
    "Tavener",  "Ulverin",    "Vasko",     "Wendholm",  "Yarrick",    "Zelinov",
    "Aldmark",  "Brockhurst", "Castellan", "Dervik",    "Elmsworth",  "Fennimar",
    "Gorvath",  "Hallgrim",   "Istrel",    "Jorvane",   "Kovrin",     "Lammerot",
    "Mirovec",  "Nethercott", "Orlavik",   "Penhallow", "Rostrand",   "Selvik"};
static const char* const surnames_south_america[24] = {
    "Arrabal",   "Benavira",  "Caldoro",   "Durazno",   "Escaleto", "Ferrandiz",
    "Galvarino", "Herradura", "Ibarrola",  "Jaramendi", "Lozavedo", "Montevar",
    "Naranjal",  "Orellano",  "Pazuelo",   "Quiroba",   "Ribarte",  "Solavera",
    "Tordesano", "Urquival",  "Valdemora", "Zamborel",  "Acevanto", "Bertolazo"};
static const char* const surnames_north_america[24] = {
    "Ashcombe", "Bramwell", "Cortavez", "Delgarro", "Eastlake",  "Fairholt",
    "Granmoor", "Halvarez", "Irondale", "Jessamy",  "Kinloway",  "Larrabee",
    "Mendavo",  "Northcut", "Orozaldo", "Prewitt",  "Quarrell",  "Riverton",
    "Salcedar", "Tennford", "Underhay", "Valcourt", "Westmarch", "Yellowby"};
static const char* const surnames_africa[24] = {
    "Abadoma", "Bekowe",   "Chidumbe", "Dakorro", "Ekwanze", "Fofamba", "Garumbe",  "Hakimbo",
    "Idowanu", "Jabarte",  "Kamborra", "Lusenje", "Mbawele", "Nkomaro", "Obafemo",  "Pembaru",
    "Quamoke", "Rukwanda", "Sekondu",  "Tawumbe", "Udenwa",  "Wanjeko", "Yakubari", "Zawedi"};
static const char* const surnames_asia[24] = {
    "Akatane", "Baoming",  "Chenwai",  "Daisuro",  "Enkhmar", "Fujimoro", "Gaoshan",  "Haradeki",
    "Itsuwa",  "Jinhao",   "Kawabeto", "Liangwei", "Minsoro", "Nakarai",  "Oyamado",  "Parkjun",
    "Qiaolin", "Ryumatsu", "Sunhwa",   "Tokorami", "Uemachi", "Wenlong",  "Yasuhara", "Zhaomei"};
static const char* const surnames_oceania[18] = {
    "Aruwai",   "Bellhaven", "Corallie", "Driftwell", "Eketoa",  "Fanoa",
    "Gullivan", "Harbourne", "Inalua",   "Kaimarau",  "Lowtide", "Moanaro",
    "Nukuvai",  "Ottaway",   "Paekoro",  "Reefmoor",  "Tasmere", "Wairongo"};

// Each size must equal its array's length, since pick_surname reduces by it. Any region not
// listed, negative ones included, uses the 36-name pool.
static const char* const* surname_pool(int32_t region, int32_t* size)
{
    switch (region)
    {
    case REGION_SOUTH_AMERICA:
        *size = 24;
        return surnames_south_america;
    case REGION_NORTH_CENTRAL_AMERICA:
        *size = 24;
        return surnames_north_america;
    case REGION_AFRICA:
        *size = 24;
        return surnames_africa;
    case REGION_ASIA:
        *size = 24;
        return surnames_asia;
    case REGION_OCEANIA:
        *size = 18;
        return surnames_oceania;
    default:
        *size = 36;
        return surnames_other;
    }
}

int32_t surname_pool_size(int32_t region)
{
    int32_t size;
    surname_pool(region, &size);
    return size;
}

const char* pick_surname(int32_t region, uint32_t x)
{
    int32_t size;
    const char* const* pool = surname_pool(region, &size);
    // The index is x modulo the pool size, so any x picks a name.
    return pool[x % (uint32_t)size];
}

// ---- value and rating --------------------------------------------------------------

void update_player_value(SquadPlayer* player)
{
    if (!player)
        return;
    clamp_skills(player);
    int s = skill_sum(player);
    int value;
    // Value is the squared skill sum times a factor by age: 18 for ages 22 to 31, 22.5 for 21 and
    // under, 12.6 for 32 to 34, and 8.1 from 35. For example, a sum of 28 is worth 14112 at 25 and
    // 784 x 2250 / 100 = 17640 at 20. The wage ignores age.
    if (player->age >= 22 && player->age <= 31)
        value = s * s * 18;
    else
    {
        int f = player->age <= 21 ? 2250 : (player->age <= 34 ? 1260 : 810);
        value = s * s * f / 100;
    }
    player->value = (uint16_t)clamp_i32(value, 250, 65000);
    player->wage = (uint16_t)(2 * s + 5);
}

void update_club_rating(Club* club)
{
    if (!club)
        return;
    int t = 0;
    for (int i = 0; i < SQUAD_STARTERS; i++)
        t += skill_sum(&club->players[i]);
    // Each step divides in integers. For example, starters totalling 308 give 3080 / 77 = 40, then
    // 40 x 84 / 70 = 48, so the rating is 58. Results under 12 become 22, and the rating never
    // exceeds 94.
    int v = ((t * 10) / 77) * 84 / 70;
    club->ovr = (uint8_t)(v < 12 ? 22 : (v + 10 > 94 ? 94 : v + 10));
}

// ---- roster players ------------------------------------------------------------------

static void set_card_prone(SquadPlayer* p, int32_t club_id, int slot)
{
    // This uses the same seed as derive_roster_player, so both give the same proneness for the
    // same club id, role and slot. Keepers get 1..4, defenders 3..6, and others 2..5.
    uint32_t h =
        lowbias32((uint32_t)club_id * 131u + (uint32_t)p->role * 19u + (uint32_t)slot * 53u);
    p->card_prone = (uint8_t)((h & 3u) + card_base(p->role) - 1);
}

void derive_roster_player(SquadPlayer* player, int32_t club_id, int32_t slot)
{
    if (!player)
        return;
    // Skills are clamped before set_flat_value sums them.
    clamp_skills(player);
    make_fit(player);
    set_flat_value(player);
    uint32_t h =
        lowbias32((uint32_t)club_id * 131u + (uint32_t)player->role * 19u + (uint32_t)slot * 53u);
    // Personal ranges over 72..91, taken from bits above the two used for card proneness.
    player->personal = (uint8_t)((h >> 5) % 20 + 72);
    player->card_prone = (uint8_t)((h & 3u) + card_base(player->role) - 1);
}

static void progress(int percent, const char* title, const char* detail)
{
    if (g_progress_cb)
        g_progress_cb(percent, title, detail);
}

// Three times the largest roster the club table can take (16 + 8192 x 640 bytes).
#define ROSTER_FILE_MAX_BYTES (16u << 20)

// Records come through one small block, used again for every load, instead
// of a copy of the whole file; no more than the header's clubs are read.
static char s_roster_block[64u << 10];

int world_load_rosters(WorldDb* db, const char* path)
{
    if (!db || !db->clubs || !path || db->club_count <= 0)
        return 0;
    FILE* f = data_open_read(path, ROSTER_FILE_MAX_BYTES, nullptr);
    if (!f)
        return 0;
    // setvbuf must come before the first read. The buffer is static, so two loads at once would
    // share it.
    setvbuf(f, s_roster_block, _IOFBF, sizeof(s_roster_block));
    RosterFileHeader h;
    // The file must hold exactly the world's club count with the expected players per club. On any
    // mismatch no club is changed.
    if (fread(&h, sizeof(h), 1, f) != 1 || memcmp(h.tag, ROSTER_TAG, 4) != 0 ||
        h.version != ROSTER_VERSION || h.club_count != (uint32_t)db->club_count ||
        h.players_per_club != ROSTER_PER_CLUB)
    {
        fclose(f);
        return 0;
    }
    int32_t count = db->club_count;
    RosterRecord recs[ROSTER_PER_CLUB];
    for (int32_t c = 0; c < count; c++)
    {
        // A short read ends the load with 0, but the clubs before it have already been
        // overwritten.
        if (fread(recs, sizeof(recs), 1, f) != 1)
        {
            fclose(f);
            return 0;
        }
        Club* club = &db->clubs[c];
        for (int s = 0; s < ROSTER_PER_CLUB; s++)
        {
            const RosterRecord* r = &recs[s];
            SquadPlayer* p = &club->players[s];
            // The record's fields are then made usable: an unknown role becomes midfielder, an age
            // outside 16..45 becomes 24, a look of 3 or more becomes 0, and the name always ends
            // inside its field.
            memset(p, 0, sizeof(*p));
            p->number = r->number;
            p->role = r->role >= ROLE_COUNT ? (uint8_t)ROLE_MD : r->role;
            p->age = (r->age < 16 || r->age > 45) ? 24 : r->age;
            p->look1 = r->look1 >= 3 ? 0 : r->look1;
            p->look2 = r->look2 >= 3 ? 0 : r->look2;
            memcpy(p->skills, r->skills, SKILL_COUNT);
            memcpy(p->name, r->name, sizeof(p->name));
            p->name[sizeof(p->name) - 1] = '\0';
            derive_roster_player(p, club->id, s);
        }
        club->squad_count = SQUAD_SIZE;
        int32_t n = c + 1;
        // Progress is reported every 1024 clubs and on the last one, rising from 46 to 66. The
        // 64-bit product keeps 20 x n from overflowing.
        if (n % 1024 == 0 || n == count)
        {
            char detail[64];
            snprintf(detail, sizeof(detail), "PLAYERS.KDB (%d / %d Squads)", n, count);
            progress(46 + (int)((20LL * n) / count), "Loading Player Rosters", detail);
        }
    }
    fclose(f);
    return 1;
}

int load_rosters(const char* path)
{
    return world_load_rosters(&g_world_db, path);
}

// ---- squad completion ------------------------------------------------------------------

void world_fill_squad(const WorldDb* db, Club* club)
{
    if (!club)
        return;
    // A negative region falls back to 0, and an unknown formation to formation 0.
    int32_t region = world_club_region(db, club);
    if (region < 0)
        region = 0;
    int32_t formation = club->formation < FORMATION_COUNT ? club->formation : 0;

    // Players already in the club take the first place of their role among
    // the eleven, else the last free place of the eleven, then the bench.
    SquadPlayer placed[SQUAD_SIZE];
    int used[SQUAD_SIZE] = {0};
    int have = club->squad_count < SQUAD_SIZE ? club->squad_count : SQUAD_SIZE;
    // At most SQUAD_SIZE existing players are considered. The fallback scan over the eleven runs
    // down from the last starter and stops at slot 1, so slot 0 is filled only by a player whose
    // role matches it.
    for (int j = 0; j < have; j++)
    {
        const SquadPlayer* p = &club->players[j];
        int place = -1;
        for (int i = 0; i < SQUAD_STARTERS && place < 0; i++)
            if (!used[i] && formation_slot_role(formation, i) == p->role)
                place = i;
        for (int i = SQUAD_STARTERS - 1; i >= 1 && place < 0; i--)
            if (!used[i])
                place = i;
        for (int i = SQUAD_STARTERS; i < SQUAD_SIZE && place < 0; i++)
            if (!used[i])
                place = i;
        // This can happen only when every place but slot 0 is taken and the player's role is not
        // slot 0's.
        if (place < 0)
            continue; // no room left: dropped
        placed[place] = *p;
        used[place] = 1;
    }

    // For example, ovr 60 gives 36 / 12 + 1 = 4. Any ovr below 36 gives 1, since integer division
    // truncates toward zero (ovr 20 gives 0 + 1).
    int level = (club->ovr - 24) / 12 + 1;
    level = clamp_i32(level, 1, 6);
    static const uint32_t skill_k[SKILL_COUNT] = {0, 13, 26, 39, 52, 65, 78};
    for (int i = 0; i < SQUAD_SIZE; i++)
    {
        if (used[i])
            continue;
        SquadPlayer* p = &placed[i];
        memset(p, 0, sizeof(*p));
        // The seed depends only on slot and club id, so a club's fill-in players are the same on
        // every run.
        uint32_t f = lowbias32((uint32_t)i * 31u + (uint32_t)club->id * 97u + 17u);
        p->number = (uint8_t)(i + 1);
        p->role = i < SQUAD_STARTERS ? formation_slot_role(formation, i) : slot_roles[i];
        // Ages fall in 19..33, and personal in 65..89. African clubs get look1 of 1 or 2 only.
        p->age = (uint8_t)(f % 15 + 19);
        p->look1 = (uint8_t)(region == REGION_AFRICA ? (f & 1u) + 1 : f % 3);
        p->look2 = (uint8_t)((f >> 3) % 3);
        p->personal = (uint8_t)((f >> 5) % 25 + 65);
        for (int k = 0; k < SKILL_COUNT; k++)
        {
            int bonus = 0;
            switch (k)
            {
            case SKILL_PA:
            case SKILL_CT:
                bonus = p->role == ROLE_MD;
                break;
            case SKILL_SH:
            case SKILL_SP:
            case SKILL_FI:
                bonus = p->role == ROLE_FW;
                break;
            default: // HD, TK
                bonus = p->role == ROLE_DF;
                break;
            }
            // A skill is level - 1 plus 0..2 plus the role bonus. For example, a level-4
            // midfielder's passing is 3 + (0..2) + 1, giving 4..6.
            int v = level - 1 + (int)(lowbias32(f + skill_k[k]) % 3) + bonus;
            p->skills[k] = (uint8_t)clamp_i32(v, 1, 7);
        }
        set_name(p, f, pick_surname(region, f >> 4));
    }

    // All places, kept players included, are made fit and revalued. Kept players lose their
    // injuries, cautions and bans.
    for (int i = 0; i < SQUAD_SIZE; i++)
    {
        SquadPlayer* p = &placed[i];
        make_fit(p);
        set_flat_value(p);
        set_card_prone(p, club->id, i);
    }
    memcpy(club->players, placed, sizeof(placed));
    club->squad_count = SQUAD_SIZE;
}

void fill_squad(Club* club)
{
    world_fill_squad(&g_world_db, club);
}

// ---- single new players ------------------------------------------------------------------

// lowbias32 from its multiplication step on.
static uint32_t skill_hash(uint32_t x)
{
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

void generate_player(const WorldDb* db, int32_t club_index, int32_t role, uint32_t s,
                     int32_t potential, int32_t number, SquadPlayer* out)
{
    if (!out)
        return;
    memset(out, 0, sizeof(*out));
    const Club* club = world_club(db, club_index);
    // Without a club, ovr defaults to 65 and region to 0.
    int ovr = 65;
    int32_t region = 0;
    if (club)
    {
        ovr = club->ovr;
        region = world_club_region(db, club);
        if (region < 0)
            region = 0;
    }

    int r = (role >= 0 && role < ROLE_COUNT) ? role : ROLE_MD;
    out->role = (uint8_t)r;
    // A number outside 1..99 is replaced by 20..49 from the seed.
    out->number = (uint8_t)((number >= 1 && number <= 99) ? (uint32_t)number : s % 30 + 20);
    // Ages are 16..18, so update_player_value always applies its youngest factor.
    out->age = (uint8_t)(s % 3 + 16);
    out->condition = 100;

    if (region == REGION_AFRICA)
    {
        out->look1 = (uint8_t)(((s >> 2) & 1u) + 1);
        out->look2 = 0;
    }
    else if (region == REGION_ASIA)
    {
        out->look1 = (uint8_t)((s >> 2) & 1u);
        out->look2 = 0;
    }
    else
    {
        out->look1 = (uint8_t)((s >> 2) % 3);
        out->look2 = (uint8_t)((s >> 5) % 3);
    }

    out->personal = (uint8_t)((s >> 7) % 18 + 72);
    // Card proneness is the role base plus 0..2 minus 1, held to 1..7.
    out->card_prone = (uint8_t)clamp_i32(card_base(r) + (int)((s >> 11) % 3) - 1, 1, 7);

    int pot = clamp_i32(potential, 3, 5);
    // For example, ovr 65 with potential 4 gives 39 / 14 = 2, then 2 + 4 - 2 = 4, minus 1 gives a
    // base of 3. Each skill is then 3 + (0..2) + role bonus, held to 1..7.
    int w = clamp_i32((ovr - 26) / 14 + pot - 2, 1, 5) - 1;

    // Per-skill bonus by role, rows PA SH HD TK CT SP FI, columns GK DF MD FW.
    static const int bonus[SKILL_COUNT][ROLE_COUNT] = {
        {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 0, 0},   {0, 1, 0, -1},
        {1, 0, 1, 0}, {1, 1, 1, 2}, {-2, -1, 0, 1},
    };
    // High bits are folded into the low ones, and each skill gets its own offset before hashing.
    uint32_t t = s ^ (s >> 16);
    for (int k = 0; k < SKILL_COUNT; k++)
    {
        uint32_t g = skill_hash(t ^ (19u + 97u * (uint32_t)k));
        out->skills[k] = (uint8_t)clamp_i32(w + (int)(g % 3) + bonus[k][r], 1, 7);
    }

    int32_t pool = surname_pool_size(region);
    int chosen = 0;
    // Up to 24 candidates, each hashed from s and the try index. A candidate is kept if no player
    // of the club has the same name. When every candidate collides, the fallback name from s is
    // used without a check.
    for (uint32_t i = 0; i < 24 && !chosen; i++)
    {
        uint32_t u = lowbias32(s + i * 0x9E3779B1u);
        set_name(out, u, pick_surname(region, (u >> 5) % (uint32_t)pool));
        chosen = 1;
        if (club)
            for (int j = 0; j < SQUAD_SIZE && chosen; j++)
                if (strncmp(club->players[j].name, out->name, sizeof(out->name)) == 0)
                    chosen = 0;
    }
    if (!chosen)
        set_name(out, s, pick_surname(region, (s >> 4) % (uint32_t)pool));

    // This last step clamps skills again and sets value and wage with the age factor and the
    // 250..65000 clamp.
    update_player_value(out);
}
