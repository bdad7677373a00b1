// world_kdb.cpp -- the WORLD.KDB text reader.
//
// One record a line: a one-letter kind, then '|'-separated fields:
//   C|id|name|code                      region
//   N|id|region|name|code|number        nation
//   L|id|nation|tier|name               league
//   T|id|league|code|name|k1..k5|formation|reputation|budget|ovr   club
//   P|number|role|name|age|look1|look2|PA|SH|HD|TK|CT|SP|FI   player of the last club
// Blank lines and lines starting with '#' are skipped, and so is anything
// malformed. Links that point past the records read become WORLD_NONE.

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "platform/data_file.h"
#include "platform/sys.h"
#include "shell/shell_state.h"
#include "world/rosters.h"
#include "world/world_db.h"

#define KDB_LINE_MAX   255 // longer lines arrive in pieces
#define KDB_FIELDS_MAX 16
// Far past any world: the shipped one is about 4.5 MB, and a full table of
// 8192 clubs, each with its 20 players, at 256 bytes a line is 44 MB.
#define KDB_FILE_MAX_BYTES (64u << 20)

static const char* const world_title = "Loading World Database";

static void progress(int percent, const char* detail)
{
    if (g_progress_cb)
        g_progress_cb(percent, world_title, detail);
}

// The world file is read through one small block, used again for every
// load, instead of a copy of the whole file.
#define KDB_BLOCK_BYTES (64u << 10)

struct KdbText
{
    FILE* f;
    uint64_t left; // bytes the size bound still allows
    size_t at, end;
    int done; // nothing more comes from the file
};

static char s_block[KDB_BLOCK_BYTES];

// Keeps more than a piece in the block while the file lasts, so a piece is
// cut from the same bytes as from the whole text, and the end of the block
// is the end of the text. A read error ends the text where it happened.
static void fill_block(KdbText* t)
{
    if (t->done || t->end - t->at > KDB_LINE_MAX)
        return;
    size_t kept = t->end - t->at;
    memmove(s_block, s_block + t->at, kept);
    t->at = 0;
    t->end = kept;
    size_t room = KDB_BLOCK_BYTES - kept;
    if (room > t->left)
        room = (size_t)t->left;
    size_t got = room ? fread(s_block + kept, 1, room, t->f) : 0;
    t->end += got;
    t->left -= got;
    t->done = got < room || t->left == 0;
}

// Copies the next piece of at most KDB_LINE_MAX bytes of the text, stopping
// after a line feed. Returns the length, or -1 at the end of the text.
// *ended tells whether the piece reached the end of its line.
static int next_piece(KdbText* t, char* buf, int* ended)
{
    fill_block(t);
    if (t->at >= t->end)
        return -1;
    const char* at = s_block + t->at;
    size_t avail = t->end - t->at;
    size_t n = avail < KDB_LINE_MAX ? avail : KDB_LINE_MAX;
    const char* lf = (const char*)memchr(at, '\n', n);
    if (lf)
        n = (size_t)(lf - at) + 1;
    memcpy(buf, at, n);
    buf[n] = '\0';
    t->at += n;
    *ended = lf != nullptr || (t->done && t->at == t->end);
    return (int)n;
}

// Decimal with leading blanks and a sign, digits up to the first other
// character, no digits giving 0; held at the int32 range instead of
// overflowing.
static int32_t parse_int(const char* s, const char* end)
{
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\v' || *s == '\f'))
        s++;
    int negative = 0;
    if (s < end && (*s == '+' || *s == '-'))
        negative = *s++ == '-';
    int64_t v = 0;
    while (s < end && *s >= '0' && *s <= '9')
    {
        v = v * 10 + (*s++ - '0');
        if (v > (int64_t)INT_MAX + 1)
            v = (int64_t)INT_MAX + 1;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        v = INT_MAX;
    return (int32_t)v;
}

struct KdbFields
{
    int count;
    const char* start[KDB_FIELDS_MAX];
    const char* end[KDB_FIELDS_MAX];
};

static int32_t field_int(const KdbFields* fl, int i)
{
    return parse_int(fl->start[i], fl->end[i]);
}

// Copies a field into a text of the given size, cut to size - 1 bytes.
static void field_text(const KdbFields* fl, int i, char* dst, size_t size)
{
    size_t len = (size_t)(fl->end[i] - fl->start[i]);
    if (len > size - 1)
        len = size - 1;
    memcpy(dst, fl->start[i], len);
    dst[len] = '\0';
}

// A record needs `need` fields and a non-empty last one.
static int has_fields(const KdbFields* fl, int need)
{
    return fl->count >= need && fl->end[need - 1] > fl->start[need - 1];
}

static int32_t clamp_link(int32_t v, int32_t count)
{
    return (v >= 0 && v < count) ? v : WORLD_NONE;
}

struct KdbState
{
    WorldDb* db;
    int32_t last_club; // the club P records go to, -1 before any
};

static void store_region(KdbState* st, const KdbFields* fl)
{
    WorldDb* db = st->db;
    if (!has_fields(fl, 3) || !db->regions || db->region_count >= WORLD_MAX_REGIONS)
        return;
    Region* r = &db->regions[db->region_count++];
    memset(r, 0, sizeof(*r));
    r->id = field_int(fl, 0);
    field_text(fl, 1, r->name, sizeof(r->name));
    field_text(fl, 2, r->code, sizeof(r->code));
}

static void store_nation(KdbState* st, const KdbFields* fl)
{
    WorldDb* db = st->db;
    if (!has_fields(fl, 5) || !db->nations || db->nation_count >= WORLD_MAX_NATIONS)
        return;
    Nation* n = &db->nations[db->nation_count++];
    memset(n, 0, sizeof(*n));
    n->id = field_int(fl, 0);
    n->region = field_int(fl, 1);
    field_text(fl, 2, n->name, sizeof(n->name));
    field_text(fl, 3, n->code, sizeof(n->code));
    n->number = field_int(fl, 4);
}

static void store_league(KdbState* st, const KdbFields* fl)
{
    WorldDb* db = st->db;
    if (!has_fields(fl, 4) || !db->leagues || db->league_count >= WORLD_MAX_LEAGUES)
        return;
    League* l = &db->leagues[db->league_count++];
    memset(l, 0, sizeof(*l));
    l->id = field_int(fl, 0);
    l->nation = field_int(fl, 1);
    l->tier = field_int(fl, 2);
    field_text(fl, 3, l->name, sizeof(l->name));
}

static void store_club(KdbState* st, const KdbFields* fl)
{
    WorldDb* db = st->db;
    if (!has_fields(fl, 13) || db->club_count >= WORLD_MAX_CLUBS)
        return;
    int32_t index = db->club_count++;
    Club* c = &db->clubs[index];
    memset(c, 0, sizeof(*c));
    c->id = field_int(fl, 0);
    c->league = field_int(fl, 1);
    c->home_league = c->league;
    field_text(fl, 2, c->code, sizeof(c->code));
    field_text(fl, 3, c->name, sizeof(c->name));
    for (int k = 0; k < KIT_COLOURS; k++)
        c->kit[k] = (uint8_t)field_int(fl, 4 + k);
    c->formation = (uint8_t)(field_int(fl, 9) % FORMATION_COUNT); // -1 stays 255: read as 0
    c->reputation = (uint8_t)field_int(fl, 10);
    c->budget = (uint32_t)field_int(fl, 11);
    c->ovr = (uint8_t)field_int(fl, 12);
    st->last_club = index;

    if ((index + 1) % 1024 == 0)
    {
        int32_t n = index + 1;
        int pct = 24 + n * 18 / 5400;
        char detail[64];
        snprintf(detail, sizeof(detail), "WORLD.KDB (%d Clubs Parsed)", n);
        progress(pct < 42 ? pct : 42, detail);
    }
}

static void store_player(KdbState* st, const KdbFields* fl)
{
    WorldDb* db = st->db;
    if (!has_fields(fl, 13) || st->last_club < 0)
        return;
    Club* c = &db->clubs[st->last_club];
    if (c->squad_count >= SQUAD_SIZE)
        return;
    SquadPlayer* p = &c->players[c->squad_count++];
    memset(p, 0, sizeof(*p));
    p->number = (uint8_t)field_int(fl, 0);
    // Role and looks index tables: out-of-range values read as the roster
    // file reads them.
    int32_t role = field_int(fl, 1);
    p->role = (uint8_t)((role >= 0 && role < ROLE_COUNT) ? role : ROLE_MD);
    field_text(fl, 2, p->name, sizeof(p->name));
    p->age = (uint8_t)field_int(fl, 3);
    int32_t look1 = field_int(fl, 4);
    int32_t look2 = field_int(fl, 5);
    p->look1 = (uint8_t)((look1 >= 0 && look1 < 3) ? look1 : 0);
    p->look2 = (uint8_t)((look2 >= 0 && look2 < 3) ? look2 : 0);
    for (int k = 0; k < SKILL_COUNT; k++)
    {
        int32_t v = field_int(fl, 6 + k);
        p->skills[k] = (uint8_t)(v < 1 ? 1 : (v > 7 ? 7 : v));
    }
    p->personal = 80;
}

static void parse_line(KdbState* st, char* line)
{
    size_t cut = strcspn(line, "\r\n");
    line[cut] = '\0';
    if (line[0] == '\0' || line[0] == '#')
        return;
    char* bar = strchr(line, '|');
    if (!bar || bar - line != 1)
        return;

    KdbFields fl;
    fl.count = 0;
    const char* p = bar + 1;
    while (fl.count < KDB_FIELDS_MAX)
    {
        const char* e = strchr(p, '|');
        fl.start[fl.count] = p;
        fl.end[fl.count] = e ? e : p + strlen(p);
        fl.count++;
        if (!e)
            break;
        p = e + 1;
    }

    switch (line[0])
    {
    case 'C':
        store_region(st, &fl);
        break;
    case 'N':
        store_nation(st, &fl);
        break;
    case 'L':
        store_league(st, &fl);
        break;
    case 'T':
        store_club(st, &fl);
        break;
    case 'P':
        store_player(st, &fl);
        break;
    default:
        break;
    }
}

// Links are checked once the whole file is in, so a record may name one
// that comes later in the file.
static void check_links(WorldDb* db)
{
    for (int32_t i = 0; i < db->nation_count; i++)
        db->nations[i].region = clamp_link(db->nations[i].region, db->region_count);
    for (int32_t i = 0; i < db->league_count; i++)
        db->leagues[i].nation = clamp_link(db->leagues[i].nation, db->nation_count);
    for (int32_t i = 0; i < db->club_count; i++)
    {
        db->clubs[i].league = clamp_link(db->clubs[i].league, db->league_count);
        db->clubs[i].home_league = clamp_link(db->clubs[i].home_league, db->league_count);
    }
}

int load_world(WorldDb* db, const char* path)
{
    if (!db || !db->clubs || !path)
        return 0;
    SysReadResult result;
    FILE* f = sys_open_read(path, KDB_FILE_MAX_BYTES, &result, nullptr);
    data_log_refusal(path, result);
    // A file that does not open (missing, one the game may not read, a
    // failing open) changes nothing.
    if (result == SYS_READ_MISSING || result == SYS_READ_DENIED || result == SYS_READ_FAILED)
        return 0;
    if (f)
        setvbuf(f, nullptr, _IONBF, 0); // the block is the only buffer
    // Something that is no world file at all (a folder, a pipe, a huge file)
    // goes on as a file with no clubs in it: the built-in world serves.
    progress(22, "ASSTS\\KVDB\\WORLD.KDB");
    db->region_count = 0;
    db->nation_count = 0;
    db->league_count = 0;
    db->club_count = 0;

    KdbState st;
    st.db = db;
    st.last_club = -1;
    KdbText text;
    text.f = f;
    // Never more than the bound checked on opening, even if the file grows.
    text.left = KDB_FILE_MAX_BYTES;
    text.at = 0;
    text.end = 0;
    text.done = f == nullptr;
    char buf[KDB_LINE_MAX + 1];
    int ended = 1;
    for (;;)
    {
        // Ctrl+C or TERM while a long file loads: the program is closing.
        if (sys_quit_signalled())
        {
            if (f)
                fclose(f);
            return 0;
        }
        int starts_line = ended; // the piece before finished its line
        if (next_piece(&text, buf, &ended) < 0)
            break;
        // The rest of an over-long line is never read as a record.
        if (starts_line)
            parse_line(&st, buf);
    }
    if (f)
        fclose(f);

    if (db->club_count < 2)
    {
        world_build_fallback(db);
        return 0;
    }
    check_links(db);

    // PLAYERS.KDB beside the world file, else every squad is completed.
    const char* slash = strrchr(path, '/');
    const char* back = strrchr(path, '\\');
    const char* sep = (back && (!slash || back > slash)) ? back : slash;
    size_t folder = sep ? (size_t)(sep - path) + 1 : 0;
    int rosters = 0;
    if (folder + 13 < 256)
    {
        char roster_path[256];
        memcpy(roster_path, path, folder);
        memcpy(roster_path + folder, "PLAYERS.KDB", 12);
        rosters = world_load_rosters(db, roster_path);
    }
    if (!rosters)
        for (int32_t i = 0; i < db->club_count; i++)
            world_fill_squad(db, &db->clubs[i]);
    return 1;
}
