// Referee career save slots. A slot file is data from disk: it is checked
// whole before anything in memory changes, and written through a temporary
// file so that a failed save never destroys the previous one.
#include "world/referee_save.h"
#include "world/referee_career.h"
#include "world/referee_grading.h"
#include "world/career_save.h"
#include "world/save_file.h"
#include "shell/shell_state.h"
#include "platform/hash.h"
#include "platform/data_file.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The career block must fill exactly the bytes between the 96-byte header and the player block at
// 3296, so RefCareer must be 3200 bytes. Any change to its size stops the build here.
static_assert(REF_SAVE_CAREER_AT + sizeof(RefCareer) == REF_SAVE_PLAYERS_AT, "save layout");

// The longest save any world the game can hold makes; no larger file is read.
static const size_t REF_SAVE_MAX_BYTES = REF_SAVE_PLAYERS_AT + REF_SAVE_CLUB_BYTES * (size_t)WORLD_MAX_CLUBS;

void referee_slot_path(int slot, char* out, size_t size)
{
    // A slot outside 0..3 is treated as slot 0, so the name always ends in a digit 0 to 3.
    if (slot < 0 || slot > 3)
        slot = 0;
    snprintf(out, size, "ASSTS/KVDB/REF_%d.SAV", slot);
}

static int average_x10(const RefCareer* c)
{
    // Career mean grade times ten, rounded half up, or 75 with no matches.
    if (c->career_matches <= 0)
        return 75;
    return (int)(c->grade_sum / (float)c->career_matches * 10.0f + 0.5f);
}

static int home_points(const RefCareer* c)
{
    int r = c->home_region;
    // A home region out of range gives 0 points, so neither the points array nor the licence
    // lookup is indexed with it.
    return (r >= 0 && r < REF_REGIONS) ? c->points[r] : 0;
}

int save_referee_career(RefCareer* c)
{
    const WorldDb* db = &g_world_db;
    // The player block is sized by the world's club count, so nothing is saved without loaded
    // clubs.
    if (!c || !db->clubs || db->club_count <= 0)
        return 0;
    size_t block = REF_SAVE_CLUB_BYTES * (size_t)db->club_count;
    size_t size = REF_SAVE_PLAYERS_AT + block;
    // calloc zeroes the buffer, so header padding and any gaps are written as zeros.
    uint8_t* buf = (uint8_t*)calloc(1, size);
    if (!buf)
        return 0;
    uint8_t* players = buf + REF_SAVE_PLAYERS_AT;
    for (int i = 0; i < db->club_count; i++)
        for (int s = 0; s < SQUAD_SIZE; s++)
        {
            const SquadPlayer& p = db->clubs[i].players[s];
            // Each club takes REF_SAVE_CLUB_BYTES, and each player takes four bytes in the order
            // condition, injury, cautions, ban. load_referee_career reads the same offsets.
            uint8_t* o = players + REF_SAVE_CLUB_BYTES * (size_t)i + 4 * (size_t)s;
            o[0] = p.condition;
            o[1] = p.injury;
            o[2] = p.cautions;
            o[3] = p.ban;
        }

    RefSaveHeader h;
    memset(&h, 0, sizeof(h));
    h.magic = REF_CAREER_MAGIC;
    h.version = REF_SAVE_VERSION;
    h.valid = 1;
    h.home_region = c->home_region;
    h.season = c->season;
    h.year = c->year;
    h.career_matches = c->career_matches;
    h.home_points = home_points(c);
    h.world_points = c->world_points;
    h.badge = c->badge;
    h.average_x10 = average_x10(c);
    // The precision limits keep every text within its field, with room for the terminator.
    snprintf(h.name, sizeof(h.name), "%.19s", c->name);
    snprintf(h.region_code, sizeof(h.region_code), "%.7s",
             ref_region_code(db, c->home_region, "UEFA"));
    snprintf(h.licence, sizeof(h.licence), "%.19s", licence_title(h.home_points));
    // The checksum covers the career and the player bytes but not the header. The loader
    // recomputes the same XOR of the two hashes.
    h.checksum = hash_fnv1a(c, sizeof(*c)) ^ hash_fnv1a(players, block);
    memcpy(buf, &h, sizeof(h));
    memcpy(buf + REF_SAVE_CAREER_AT, c, sizeof(*c));

    char path[64];
    referee_slot_path(g_save_slot, path, sizeof(path));
    // The buffer is freed whether or not the write succeeds.
    int ok = sys_write_file_atomic(path, buf, size);
    free(buf);
    return ok ? 1 : 0;
}

// Every count and index the career reads is checked against its array, every
// value the career keeps in a range must be in it, and every text field must
// end inside its field. 0 when the record is unusable.
static int check_career(const RefCareer* s, const WorldDb* db)
{
    if (s->magic != REF_CAREER_MAGIC)
        return 0;
    // These ranges match what the grading code keeps: fitness 65..100, trust 10..100, and points
    // 0..REF_POINTS_MAX.
    if (!save_in_range(s->home_region, 0, REF_REGIONS - 1) || !save_in_range(s->season, 1, REF_SEASONS) ||
        !save_in_range(s->match, 1, REF_SEASON_MATCHES) || !save_in_range(s->fitness, 65, 100) ||
        !save_in_range(s->trust, 10, 100) || !save_in_range(s->world_points, 0, REF_POINTS_MAX))
        return 0;
    for (int r = 0; r < REF_REGIONS; r++)
        if (!save_in_range(s->points[r], 0, REF_POINTS_MAX))
            return 0;
    // The month is checked before the day, so short-circuiting passes days_in_month only months
    // 1..12.
    if (!save_in_range(s->date_year, 1900, 9999) || !save_in_range(s->date_month, 1, 12) ||
        !save_in_range(s->date_day, 1, days_in_month(s->date_year, s->date_month)))
        return 0;
    // chosen must index the board even when the board is empty.
    if (!save_in_range(s->board_count, 0, REF_BOARD_SIZE) ||
        !save_in_range(s->chosen, 0, REF_BOARD_SIZE - 1) || !save_in_range(s->news_count, 0, NEWS_LOG_SIZE) ||
        !save_in_range(s->history_count, 0, REF_MAX_HISTORY))
        return 0;
    // Only the first board_count entries are checked. Their club indices are checked against the
    // world as it is now loaded.
    for (int i = 0; i < s->board_count; i++)
    {
        const RefAssignment& a = s->board[i];
        if (!save_in_range(a.home, 0, db->club_count - 1) || !save_in_range(a.away, 0, db->club_count - 1) ||
            !save_in_range(a.region, 0, REF_WORLD_REGION) || !save_in_range(a.tier, 1, 4) || a.day > 6 ||
            !save_text_ended(a.competition, sizeof(a.competition)))
            return 0;
    }
    if (!save_text_ended(s->name, sizeof(s->name)) || !save_text_ended(s->status[0], sizeof(s->status[0])) ||
        !save_text_ended(s->status[1], sizeof(s->status[1])))
        return 0;
    for (int i = 0; i < s->news_count; i++)
        if (!save_text_ended(s->news[i].text, sizeof(s->news[i].text)))
            return 0;
    // A season line's code may fill its five bytes; the byte after it ends it.
    for (int i = 0; i < s->history_count; i++)
        if (s->history[i].pad != 0)
            return 0;
    return 1;
}

// Nothing in the career or the world changes until every check passes. The file goes into scratch
// buffers first.
int load_referee_career(RefCareer* c)
{
    WorldDb* db = &g_world_db;
    if (!c || !db->clubs || db->club_count <= 0)
        return 0;
    size_t block = REF_SAVE_CLUB_BYTES * (size_t)db->club_count;
    uint8_t* players = (uint8_t*)malloc(block);
    RefCareer* scratch = (RefCareer*)malloc(sizeof(RefCareer));
    if (!players || !scratch)
    {
        free(players);
        free(scratch);
        return 0;
    }
    char path[64];
    referee_slot_path(g_save_slot, path, sizeof(path));
    FILE* f = data_open_read(path, REF_SAVE_MAX_BYTES, nullptr);
    int ok = f != nullptr;
    RefSaveHeader h;
    if (ok)
    {
        // Magic and version are checked before the body is read. Any failed step short-circuits
        // the rest.
        ok = save_read_exact(f, &h, sizeof(h)) && h.magic == REF_CAREER_MAGIC &&
             h.version == REF_SAVE_VERSION && save_read_exact(f, scratch, sizeof(*scratch)) &&
             save_read_exact(f, players, block);
        // A longer file was written for a larger world.
        if (ok)
            ok = save_at_end(f);
        fclose(f);
    }
    if (ok)
        ok = (hash_fnv1a(scratch, sizeof(*scratch)) ^ hash_fnv1a(players, block)) == h.checksum;
    if (ok)
        ok = check_career(scratch, db);
    // Every fourth byte is a player's condition, which must not exceed 100.
    for (size_t i = 0; ok && i < block; i += 4)
        ok = players[i] <= 100;
    if (ok)
    {
        memcpy(c, scratch, sizeof(*c));
        for (int i = 0; i < db->club_count; i++)
            for (int s = 0; s < SQUAD_SIZE; s++)
            {
                SquadPlayer& p = db->clubs[i].players[s];
                const uint8_t* o = players + REF_SAVE_CLUB_BYTES * (size_t)i + 4 * (size_t)s;
                p.condition = o[0];
                p.injury = o[1];
                p.cautions = o[2];
                p.ban = o[3];
            }
    }
    // Both scratch buffers are freed on every path.
    free(players);
    free(scratch);
    return ok ? 1 : 0;
}

int read_referee_slot_header(int slot, RefSaveHeader* out)
{
    if (!out)
        return 0;
    // Cleared first, so a failed read leaves a zeroed header with valid at 0.
    memset(out, 0, sizeof(*out));
    char path[64];
    referee_slot_path(slot, path, sizeof(path));
    RefSaveHeader h;
    if (!save_read_slot_header(path, &h, sizeof(h), REF_SAVE_MAX_BYTES, REF_CAREER_MAGIC,
                               REF_SAVE_VERSION))
        return 0;
    // The header is outside the checksum: its texts are ended here, since the
    // slot screen prints them whole.
    h.name[sizeof(h.name) - 1] = 0;
    h.region_code[sizeof(h.region_code) - 1] = 0;
    h.licence[sizeof(h.licence) - 1] = 0;
    // valid is set here whatever the file held.
    h.valid = 1;
    *out = h;
    return 1;
}

int any_referee_save()
{
    RefSaveHeader h;
    // True as soon as any slot from 0 to 3 has a readable header.
    for (int slot = 0; slot < 4; slot++)
        if (read_referee_slot_header(slot, &h))
            return 1;
    return 0;
}
