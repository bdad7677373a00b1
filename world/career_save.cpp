// Career save slots. A slot file is data from disk: it is checked whole
// before anything in memory changes, and written through a temporary file so
// that a failed save never destroys the previous one.
#include "world/career_save.h"
#include "world/career_state.h"
#include "world/rosters.h"
#include "world/save_file.h"
#include "shell/shell_state.h"
#include "platform/hash.h"
#include "platform/data_file.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Career progress is saved to and loaded from four slot files. save_career packs a header, the
// whole CareerState, the own club's 20 squad players and one 16-bit league value per club into a
// single buffer and writes it out. load_career reads every part into scratch buffers and checks
// the magic, version, club count, file length, checksum, ranges and text. Only when every check
// passes does it copy the parts into the record and the world. read_career_slot_header gives the
// slot screen just the header, and any_career_save asks it about each slot in turn.
static const size_t k_squad_bytes = sizeof(SquadPlayer) * 20;
// These asserts tie the 840-byte squad block to the fixed offsets in career_save.h. A 128-byte
// header at 0 and the state at 128 that ends at 8412 imply a CareerState of 8284 bytes. A change
// to SquadPlayer or CareerState therefore fails the build instead of shifting the file.
static_assert(sizeof(SquadPlayer) * 20 == 840, "the own squad block is 840 bytes");
static_assert(CAREER_SAVE_STATE_AT + sizeof(CareerState) == CAREER_SAVE_SQUAD_AT, "save layout");
static_assert(CAREER_SAVE_SQUAD_AT + 840 == CAREER_SAVE_LEAGUES_AT, "save layout");

// The longest save any world the game can hold makes; no larger file is read.
static const size_t CAREER_SAVE_MAX_BYTES = CAREER_SAVE_LEAGUES_AT + 2 * (size_t)WORLD_MAX_CLUBS;

// The path goes into a caller buffer of size bytes. snprintf cuts it to fit, and the callers here
// pass 64.
void career_slot_path(int slot, char* out, size_t size)
{
    // Any slot outside 0..3, such as -1 or 7, names the slot 0 file.
    if (slot < 0 || slot > 3)
        slot = 0;
    snprintf(out, size, "ASSTS/KVDB/CAR_%d.SAV", slot);
}

int save_career(CareerState* c)
{
    WorldDb* db = &g_world_db;
    // Refuses to save when there is no world or the own club index is outside the club table, so
    // own below always points into the table.
    if (!c || !db->clubs || c->own_club < 0 || c->own_club >= db->club_count)
        return 0;
    int n = db->club_count;
    // The file length grows with the world: for 500 clubs it is 9252 + 2 * 500 = 10252 bytes.
    // calloc zeroes the buffer, so header padding and unused bytes are written as zeros.
    size_t size = CAREER_SAVE_LEAGUES_AT + 2 * (size_t)n;
    uint8_t* buf = (uint8_t*)calloc(1, size);
    if (!buf)
        return 0;
    // Every club's current league is stored, because promotion and relegation change it during the
    // career. Each value is cut to 16 bits, and memcpy writes it to an unaligned position.
    uint8_t* leagues = buf + CAREER_SAVE_LEAGUES_AT;
    for (int i = 0; i < n; i++)
    {
        uint16_t v = (uint16_t)db->clubs[i].league;
        memcpy(leagues + 2 * i, &v, 2);
    }
    const Club& own = db->clubs[c->own_club];
    CareerSaveHeader h;
    memset(&h, 0, sizeof(h));
    h.magic = CAREER_MAGIC;
    h.version = CAREER_SAVE_VERSION;
    h.valid = 1;
    h.club_count = n;
    h.season = c->season;
    h.year = c->year;
    h.position = league_position(c);
    h.budget = c->budget;
    h.reputation = c->reputation;
    h.match_mode = c->match_mode;
    // The slot screen shows only this sum. The league titles and cups are kept apart in the full
    // record.
    h.trophies = c->league_titles + c->cups_won;
    // The precision caps each name at one byte less than its header field, so every field is
    // zero-ended.
    snprintf(h.manager_name, sizeof(h.manager_name), "%.19s", c->manager_name);
    snprintf(h.club_name, sizeof(h.club_name), "%.27s", own.name);
    if (db->leagues && c->own_league >= 0 && c->own_league < db->league_count)
        snprintf(h.league_name, sizeof(h.league_name), "%.31s", db->leagues[c->own_league].name);
    // The checksum covers the same three blocks that load_career hashes after reading them. It is
    // the XOR of their hashes, so the header itself is not covered.
    h.checksum = hash_fnv1a(c, sizeof(*c)) ^ hash_fnv1a(own.players, k_squad_bytes) ^
                 hash_fnv1a(leagues, 2 * (size_t)n);
    memcpy(buf, &h, sizeof(h));
    memcpy(buf + CAREER_SAVE_STATE_AT, c, sizeof(*c));
    memcpy(buf + CAREER_SAVE_SQUAD_AT, own.players, k_squad_bytes);

    char path[64];
    // The slot comes from the global g_save_slot, not from the caller.
    career_slot_path(g_save_slot, path, sizeof(path));
    int ok = sys_write_file_atomic(path, buf, size);
    free(buf);
    return ok ? 1 : 0;
}

// Forces the last byte of the field to zero, so the text ends inside its field whatever was read.
// size must be at least 1.
static void end_text(char* s, size_t size)
{
    s[size - 1] = 0;
}

// Makes one player from a file usable. A role above 3 becomes 2, every one of the 7 skills is
// pulled into 1..7 (0 becomes 1, 9 becomes 7), and the name is ended.
static void clamp_player(SquadPlayer* p)
{
    if (p->role > 3)
        p->role = 2;
    for (int k = 0; k < 7; k++)
        p->skills[k] = p->skills[k] < 1 ? 1 : (p->skills[k] > 7 ? 7 : p->skills[k]);
    end_text(p->name, sizeof(p->name));
}

// The career's own figures: those it keeps in a range must be in it, and the
// tallies and the budget, which only move by a match's worth at a time, must
// be far enough from the int32 limits for the next match's sums. 50 seasons
// come nowhere near either bound.
#define CAREER_TALLY_MAX  1000000
// The budget may be negative, down to minus this bound.
#define CAREER_BUDGET_MAX 1000000000

// Returns 1 only when every listed figure passes its range check. Each of the tallies must lie in
// 0..CAREER_TALLY_MAX. Every row of the table array is checked, not just the first table_size
// rows.
static int figures_in_range(const CareerState* s)
{
    if (!save_in_range(s->season, 1, CAREER_LAST_SEASON) || !save_in_range(s->year, 1900, 9999) ||
        !save_in_range(s->reputation, 25, 99) || !save_in_range(s->confidence, 10, 100) ||
        !save_in_range(s->fan_approval, 0, 100) || !save_in_range(s->expectation, 30, 88) ||
        !save_in_range(s->attendance, 35, 100) ||
        !save_in_range(s->budget, -CAREER_BUDGET_MAX, CAREER_BUDGET_MAX))
        return 0;
    const int32_t tallies[] = {s->gate_income,     s->fan_anger,
                               s->matches,         s->wins,
                               s->draws,           s->losses,
                               s->league_titles,   s->cups_won,
                               s->scout_trips,     s->prize_money,
                               s->summer_retired,  s->summer_youth,
                               s->total_retired,   s->total_sold_or_promoted,
                               s->total_goals_for, s->total_goals_against,
                               s->win_streak,      s->best_streak,
                               s->most_points,     s->most_wins,
                               s->most_goals,      s->clubs_managed,
                               s->promotions,      s->relegations,
                               s->biggest_margin};
    for (int32_t v : tallies)
        if (!save_in_range(v, 0, CAREER_TALLY_MAX))
            return 0;
    for (const LeagueTableRow& r : s->table)
    {
        const int32_t row[] = {r.played,    r.won,           r.drawn, r.lost,
                               r.goals_for, r.goals_against, r.points};
        for (int32_t v : row)
            if (!save_in_range(v, 0, CAREER_TALLY_MAX))
                return 0;
    }
    return 1;
}

// Every count and index the career reads is checked against its array; text
// fields are ended and squad fields clamped. 0 when the record is unusable.
static int sanitize_career(CareerState* s, const WorldDb* db)
{
    // Indexes into the world are checked against the world that is loaded now, and load_career has
    // already required that its club count equals the header's.
    int clubs = db->club_count;
    if (s->magic != CAREER_MAGIC || !figures_in_range(s))
        return 0;
    if (!save_in_range(s->own_club, 0, clubs - 1))
        return 0;
    // The own league is only checked when the world has leagues at all.
    if (db->league_count > 0 && !save_in_range(s->own_league, 0, db->league_count - 1))
        return 0;
    if (!save_in_range(s->news_count, 0, NEWS_LOG_SIZE) ||
        !save_in_range(s->listing_count, 0, CAREER_MAX_LISTINGS) ||
        !save_in_range(s->offer_count, 0, CAREER_MAX_OFFERS) ||
        !save_in_range(s->prospect_count, 0, CAREER_PROSPECTS) ||
        !save_in_range(s->history_count, 0, CAREER_MAX_HISTORY))
        return 0;
    // A table needs at least 2 clubs. rounds_played may not pass rounds, and cup_round may be
    // 0..4, where 4 means past the last of the four cup rounds.
    if (!save_in_range(s->table_size, 2, CAREER_MAX_TABLE) || !save_in_range(s->rounds, 0, 62) ||
        !save_in_range(s->rounds_played, 0, s->rounds) || !save_in_range(s->cup_round, 0, 4))
        return 0;
    // All 16 cup entries are checked, since find_next_fixture reads pairs from them in every
    // round.
    for (int i = 0; i < 16; i++)
        if (!save_in_range(s->cup.clubs[i], 0, clubs - 1))
            return 0;
    if (!save_in_range(s->cup.next_opponent, -1, clubs - 1))
        return 0;
    // Only the first table_size schedule and table entries must be valid clubs. The rest are never
    // read as clubs.
    for (int i = 0; i < s->table_size; i++)
        if (!save_in_range(s->schedule[i], 0, clubs - 1) || !save_in_range(s->table[i].club, 0, clubs - 1))
            return 0;
    // A listing's slot indexes a club's 20 players, so it must be 0..19.
    for (int i = 0; i < s->listing_count; i++)
        if (!save_in_range(s->listings[i].club, 0, clubs - 1) || !save_in_range(s->listings[i].slot, 0, 19))
            return 0;
    for (int i = 0; i < s->offer_count; i++)
        if (!save_in_range(s->offers[i].club, 0, clubs - 1) ||
            !save_in_range(s->offers[i].league, 0, db->league_count - 1) ||
            !save_in_range(s->offers[i].nation, 0, db->nation_count - 1))
            return 0;

    // Every text field must pass the text check, and for arrays only the entries that are in use
    // count. The record is refused as a whole if any one fails.
    int texts = save_text_ended(s->manager_name, sizeof(s->manager_name)) &&
                save_text_ended(s->status[0], sizeof(s->status[0])) &&
                save_text_ended(s->status[1], sizeof(s->status[1])) &&
                save_text_ended(s->moved_league, sizeof(s->moved_league)) &&
                save_text_ended(s->biggest_win, sizeof(s->biggest_win));
    for (auto& name : s->summer_names)
        texts = texts && save_text_ended(name, sizeof(name));
    for (int i = 0; i < s->news_count; i++)
        texts = texts && save_text_ended(s->news[i].text, sizeof(s->news[i].text));
    for (int i = 0; i < s->history_count; i++)
        texts = texts && save_text_ended(s->history[i].club_code, sizeof(s->history[i].club_code)) &&
                save_text_ended(s->history[i].club_name, sizeof(s->history[i].club_name)) &&
                save_text_ended(s->history[i].league_name, sizeof(s->history[i].league_name));
    for (int i = 0; i < s->listing_count; i++)
        texts = texts && save_text_ended(s->listings[i].player.name, sizeof(s->listings[i].player.name));
    for (int i = 0; i < s->prospect_count; i++)
        texts = texts && save_text_ended(s->prospects[i].player.name, sizeof(s->prospects[i].player.name));
    if (!texts)
        return 0;

    // The ending pass covers every entry, not just the used ones, so unused news, listings,
    // prospects and history also hold ended text and in-range players.
    end_text(s->manager_name, sizeof(s->manager_name));
    end_text(s->status[0], sizeof(s->status[0]));
    end_text(s->status[1], sizeof(s->status[1]));
    end_text(s->moved_league, sizeof(s->moved_league));
    for (auto& name : s->summer_names)
        end_text(name, sizeof(name));
    end_text(s->biggest_win, sizeof(s->biggest_win));
    for (auto& e : s->news)
        end_text(e.text, sizeof(e.text));
    for (auto& l : s->listings)
        clamp_player(&l.player);
    for (auto& y : s->prospects)
        clamp_player(&y.player);
    for (auto& h : s->history)
    {
        end_text(h.club_code, sizeof(h.club_code));
        end_text(h.club_name, sizeof(h.club_name));
        end_text(h.league_name, sizeof(h.league_name));
    }
    return 1;
}

int load_career(CareerState* c)
{
    WorldDb* db = &g_world_db;
    // A load needs a world already built, because the saved league column and squad are applied to
    // it.
    if (!c || !db->clubs || db->club_count <= 0)
        return 0;
    int n = db->club_count;
    char path[64];
    career_slot_path(g_save_slot, path, sizeof(path));
    // The open is given the largest size any world can produce, so a longer file is never read.
    FILE* f = data_open_read(path, CAREER_SAVE_MAX_BYTES, nullptr);
    if (!f)
        return 0;
    CareerSaveHeader h;
    CareerState* state = (CareerState*)malloc(sizeof(CareerState));
    SquadPlayer* squad = (SquadPlayer*)malloc(k_squad_bytes);
    uint8_t* leagues = (uint8_t*)malloc(2 * (size_t)n);
    // Each check runs only if the one before it passed. A wrong magic, a different version or a
    // save made for a world with a different club count stops the load before the state is read.
    int ok = state && squad && leagues && save_read_exact(f, &h, sizeof(h)) && h.magic == CAREER_MAGIC &&
             h.version == CAREER_SAVE_VERSION && h.club_count == n &&
             save_read_exact(f, state, sizeof(*state)) && save_read_exact(f, squad, k_squad_bytes) &&
             save_read_exact(f, leagues, 2 * (size_t)n);
    // The file must end exactly after the league column. Trailing bytes make the load fail.
    if (ok)
        ok = save_at_end(f);
    fclose(f);
    if (ok)
        ok = (hash_fnv1a(state, sizeof(*state)) ^ hash_fnv1a(squad, k_squad_bytes) ^
              hash_fnv1a(leagues, 2 * (size_t)n)) == h.checksum;
    if (ok)
        ok = sanitize_career(state, db);
    // The scratch squad's names get the same text check as the record's, before anything is
    // copied.
    for (int i = 0; ok && i < 20; i++)
        ok = save_text_ended(squad[i].name, sizeof(squad[i].name));
    if (ok)
    {
        // Only now is live memory written. Any failure above leaves the record and the world
        // exactly as they were.
        memcpy(c, state, sizeof(*c));
        Club& own = db->clubs[c->own_club];
        for (int i = 0; i < 20; i++)
        {
            own.players[i] = squad[i];
            clamp_player(&own.players[i]);
        }
        for (int i = 0; i < n; i++)
        {
            uint16_t v;
            memcpy(&v, leagues + 2 * i, 2);
            // A league value that does not fit the current league count is skipped, and that club
            // keeps its present league.
            if (v < db->league_count)
                db->clubs[i].league = v;
        }
        // The rating follows the restored squad.
        update_club_rating(&own);
    }
    // Every scratch buffer is freed on every path, including the one where a malloc failed and
    // returned null.
    free(state);
    free(squad);
    free(leagues);
    return ok ? 1 : 0;
}

int read_career_slot_header(int slot, CareerSaveHeader* out)
{
    if (!out)
        return 0;
    // On failure the caller gets an all-zero header, so its valid field is 0.
    memset(out, 0, sizeof(*out));
    char path[64];
    career_slot_path(slot, path, sizeof(path));
    CareerSaveHeader h;
    if (!save_read_slot_header(path, &h, sizeof(h), CAREER_SAVE_MAX_BYTES, CAREER_MAGIC,
                               CAREER_SAVE_VERSION))
        return 0;
    // The names are ended before the header reaches the slot screen, since the file's copy is not
    // trusted to be.
    end_text(h.manager_name, sizeof(h.manager_name));
    end_text(h.club_name, sizeof(h.club_name));
    end_text(h.league_name, sizeof(h.league_name));
    h.valid = 1;
    *out = h;
    return 1;
}

int any_career_save()
{
    CareerSaveHeader h;
    // Returns 1 as soon as any of slots 0..3 has a readable header. It does not run the full
    // checks of load_career.
    for (int slot = 0; slot < 4; slot++)
        if (read_career_slot_header(slot, &h))
            return 1;
    return 0;
}
