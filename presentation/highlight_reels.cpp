// highlight_reels.cpp -- reel files: a match's clips saved in the data folder,
// listed for the archive, loaded for the clip player and deleted.
//
// A reel is a 952-byte header, then each clip's 132-byte record followed by
// its frames. The header and every clip are checked whole (text fields ended
// inside their fields, kinds, weather, hour and frame counts in range,
// nothing missing and nothing after the last clip) before anything of the
// file is used; a file failing any test is treated as absent. The checksum
// is compared by the loader alone. Something in a slot's place that is
// refused unread (not a file, too large, no permission) is named in the log
// and never written over: it may be the player's.
#include "presentation/highlight_reels.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/data_file.h"
#include "platform/hash.h"
#include "platform/le_bytes.h"
#include "platform/sys.h"
#include "shell/shell_state.h"
#include "world/save_file.h"

ReelSummary g_reel_list[REEL_SLOTS];
HighlightReel g_loaded_reel;
MatchRecord g_clip_match;

#define REEL_VERSION 1
#define REEL_MAX_BYTES                                                                             \
    (REEL_HEADER_BYTES +                                                                           \
     HIGHLIGHT_MAX_CLIPS * (sizeof(HighlightClip) + HIGHLIGHT_MAX_FRAMES * sizeof(ReplayFrame)))

// Header offsets.
enum
{
    RH_TAG = 0,
    RH_VERSION = 4,
    RH_CHECKSUM = 8,
    RH_SEQUENCE = 12,
    RH_CLIPS = 16,
    RH_CLUBS = 20,
    RH_GOALS = 28,
    RH_SHOOTOUT = 36,
    RH_WEATHER = 44,
    RH_HOUR = 48,
    RH_MINUTE = 52,
    RH_LENGTH = 56,
    RH_ATTENDANCE = 60,
    RH_TIER = 64,
    RH_TEAM_BYTES = 68, // strengths, styles, then 4 kit bytes per side
    RH_NAMES = 80,
    RH_CODES = 136,
    RH_FEED = 144,
    RH_NATION_CODE = 168,
    RH_NATION_NAME = 172,
    RH_COMPETITION = 200,
    RH_MOTM_NAME = 232,
    RH_MOTM_CODE = 252,
    RH_MOTM_TEAM = 256,
    RH_MOTM_NUMBER = 260,
    RH_MOTM_RATING = 264,
    RH_LINEUPS = 268,
};

static_assert(4 + SKILL_COUNT + 20 == REEL_LINEUP_BYTES, "a line-up entry is 31 bytes");

struct TextField
{
    int offset;
    int size;
};

static const TextField HEADER_TEXTS[] = {
    {RH_NAMES, 28},     {RH_NAMES + 28, 28}, {RH_CODES, 4},        {RH_CODES + 4, 4},
    {RH_FEED, 24},      {RH_NATION_CODE, 4}, {RH_NATION_NAME, 28}, {RH_COMPETITION, 32},
    {RH_MOTM_NAME, 20}, {RH_MOTM_CODE, 4},
};

static void put_i32(uint8_t* p, int32_t v)
{
    le_write_u32(p, (uint32_t)v);
}

static int32_t get_i32(const uint8_t* p)
{
    return (int32_t)le_read_u32(p);
}

static void put_text(uint8_t* p, int size, const char* text)
{
    snprintf((char*)p, (size_t)size, "%s", text);
}

static void reel_path(int32_t slot, char* out, size_t size)
{
    snprintf(out, size, "ASSTS/KVDB/HGL_%d.SAV", (int)slot);
}

// ---- reading and checking ---------------------------------------------------------

// Reads the slot's whole file; null when it cannot be read or is too large.
static uint8_t* read_reel_file(int32_t slot, size_t* out_size)
{
    char path[64];
    reel_path(slot, path, sizeof(path));
    uint8_t* buf = nullptr;
    *out_size = 0;
    data_log_refusal(path, sys_read_file(path, REEL_MAX_BYTES, &buf, out_size));
    return buf;
}

static bool clip_record_ok(const HighlightClip* c)
{
    return c->kind >= HIGHLIGHT_GOAL && c->kind <= HIGHLIGHT_FOUL && c->frame_count >= 1 &&
           c->frame_count <= HIGHLIGHT_MAX_FRAMES && c->key_frame >= 0 &&
           c->key_frame < c->frame_count && save_text_ended((const uint8_t*)c->title, 40) &&
           save_text_ended((const uint8_t*)c->caption, 48);
}

// The header's own checks: tag, version, clip count, weather, hour and every
// text field ended inside its field.
static bool header_ok(const uint8_t* h)
{
    if (memcmp(h + RH_TAG, "HGL1", 4) != 0 || get_i32(h + RH_VERSION) != REEL_VERSION)
        return false;
    int32_t count = get_i32(h + RH_CLIPS);
    if (count < 1 || count > HIGHLIGHT_MAX_CLIPS)
        return false;
    int32_t weather = get_i32(h + RH_WEATHER);
    int32_t hour = get_i32(h + RH_HOUR);
    if (weather < WEATHER_CLEAR || weather > WEATHER_HOT || hour < 0 || hour > 23)
        return false;
    for (const TextField& t : HEADER_TEXTS)
        if (!save_text_ended(h + t.offset, t.size))
            return false;
    for (int i = 0; i < 2 * MATCH_TEAM_PLAYERS; i++)
        if (!save_text_ended(h + RH_LINEUPS + i * REEL_LINEUP_BYTES + 11, 20))
            return false;
    return true;
}

// Checks a whole reel image with its checksum, for the clip player. On
// success fills the clip records and the offset of each clip's frames in the
// image.
static bool verify_reel(const uint8_t* buf, size_t size, HighlightClip* clips,
                        size_t* frame_offsets)
{
    if (size < REEL_HEADER_BYTES || !header_ok(buf))
        return false;
    int32_t count = get_i32(buf + RH_CLIPS);
    uint32_t sum = hash_fnv1a(buf + RH_SEQUENCE, REEL_HEADER_BYTES - RH_SEQUENCE);
    size_t at = REEL_HEADER_BYTES;
    for (int32_t i = 0; i < count; i++)
    {
        if (size - at < sizeof(HighlightClip))
            return false;
        memcpy(&clips[i], buf + at, sizeof(HighlightClip));
        if (!clip_record_ok(&clips[i]))
            return false;
        size_t bytes = (size_t)clips[i].frame_count * sizeof(ReplayFrame);
        if (size - at - sizeof(HighlightClip) < bytes)
            return false;
        sum = hash_fnv1a_more(sum, buf + at, sizeof(HighlightClip) + bytes);
        frame_offsets[i] = at + sizeof(HighlightClip);
        at += sizeof(HighlightClip) + bytes;
    }
    return at == size && sum == (uint32_t)get_i32(buf + RH_CHECKSUM);
}

// Reads the slot's header and clip records, checked as a whole reel is but
// for the checksum, passing over the frames: true when the slot holds a reel.
// A reel whose frames were altered still lists and keeps its slot, and fails
// only when it is loaded. *refused is set when something stands at the
// slot's name that was refused unread (not a file, too large, no permission):
// it may be the player's own and is no damaged reel.
static bool read_reel_outline(int32_t slot, uint8_t* header, HighlightClip* clips, bool* refused)
{
    char path[64];
    reel_path(slot, path, sizeof(path));
    uint64_t size = 0;
    SysReadResult result;
    FILE* f = sys_open_read(path, REEL_MAX_BYTES, &result, &size);
    *refused = sys_read_refused(result) != 0;
    if (!f)
    {
        data_log_refusal(path, result);
        return false;
    }
    bool ok = size >= REEL_HEADER_BYTES && fread(header, REEL_HEADER_BYTES, 1, f) == 1 &&
              header_ok(header);
    int32_t count = ok ? get_i32(header + RH_CLIPS) : 0;
    uint64_t at = REEL_HEADER_BYTES;
    for (int32_t i = 0; i < count && ok; i++)
    {
        ok = size - at >= sizeof(HighlightClip) &&
             fread(&clips[i], sizeof(HighlightClip), 1, f) == 1 && clip_record_ok(&clips[i]);
        at += sizeof(HighlightClip);
        uint64_t bytes = ok ? (uint64_t)clips[i].frame_count * sizeof(ReplayFrame) : 0;
        ok = ok && size - at >= bytes && fseek(f, (long)bytes, SEEK_CUR) == 0;
        at += bytes;
    }
    fclose(f);
    return ok && at == size;
}

static int note_reel_file(const char*, const char* name, int, void* user)
{
    if (name[4] >= '0' && name[4] < '0' + REEL_SLOTS)
        *(uint32_t*)user |= 1u << (name[4] - '0');
    return 1;
}

// The slots with a file of the reel's name in the save folder, in any case,
// from one look at the folder: the others are free without a look of their
// own. Every slot when the folder cannot be read.
static uint32_t reel_files_present(void)
{
    uint32_t present = 0;
    if (sys_scan_folder("ASSTS/KVDB", "HGL_?.SAV", note_reel_file, &present) < 0)
        return (1u << REEL_SLOTS) - 1;
    return present;
}

// ---- writing ---------------------------------------------------------------------------

static void put_lineup(uint8_t* p, const PlayerState* player)
{
    p[0] = player->role;
    p[1] = player->number;
    p[2] = player->look1;
    p[3] = player->look2;
    memcpy(p + 4, player->skills, SKILL_COUNT);
    put_text(p + 11, 20, player->name);
}

static void build_header(uint8_t* h, const MatchRecord* m, uint32_t sequence)
{
    memset(h, 0, REEL_HEADER_BYTES);
    memcpy(h + RH_TAG, "HGL1", 4);
    put_i32(h + RH_VERSION, REEL_VERSION);
    put_i32(h + RH_SEQUENCE, (int32_t)sequence);
    put_i32(h + RH_CLIPS, g_highlight_count);
    const TeamState* t = m->teams;
    for (int s = 0; s < 2; s++)
    {
        put_i32(h + RH_CLUBS + 4 * s, t[s].club);
        put_i32(h + RH_GOALS + 4 * s, t[s].goals);
        put_i32(h + RH_SHOOTOUT + 4 * s, t[s].shootout_goals);
        h[RH_TEAM_BYTES + s] = t[s].strength;
        h[RH_TEAM_BYTES + 2 + s] = t[s].style;
        uint8_t* kit = h + RH_TEAM_BYTES + 4 + 4 * s;
        kit[0] = t[s].kit_shirt;
        kit[1] = t[s].kit_second;
        kit[2] = t[s].kit_third;
        kit[3] = t[s].kit_keeper;
        put_text(h + RH_NAMES + 28 * s, 28, t[s].name);
        put_text(h + RH_CODES + 4 * s, 4, t[s].code);
        for (int p = 0; p < MATCH_TEAM_PLAYERS; p++)
            put_lineup(h + RH_LINEUPS + (s * MATCH_TEAM_PLAYERS + p) * REEL_LINEUP_BYTES,
                       &t[s].players[p]);
    }
    put_i32(h + RH_WEATHER, m->conditions.weather);
    put_i32(h + RH_HOUR, m->conditions.kickoff_hour);
    put_i32(h + RH_MINUTE, m->conditions.kickoff_minute);
    put_i32(h + RH_LENGTH, m->length_minutes);
    put_i32(h + RH_ATTENDANCE, m->conditions.attendance);
    put_i32(h + RH_TIER, m->competition_tier);
    put_text(h + RH_FEED, 24, m->feed_caption);
    put_text(h + RH_NATION_CODE, 4, m->nation_code);
    put_text(h + RH_NATION_NAME, 28, m->nation_name);
    put_text(h + RH_COMPETITION, 32, m->competition_name);
    put_text(h + RH_MOTM_NAME, 20, m->motm_name);
    if (m->motm_team == 0 || m->motm_team == 1)
        put_text(h + RH_MOTM_CODE, 4, t[m->motm_team].code);
    put_i32(h + RH_MOTM_TEAM, m->motm_team);
    put_i32(h + RH_MOTM_NUMBER, m->motm_number);
    put_i32(h + RH_MOTM_RATING, m->motm_rating);
}

int32_t save_highlight_reel(MatchRecord* match)
{
    if (!match || g_highlight_count <= 0)
        return -1;
    int32_t count =
        g_highlight_count > HIGHLIGHT_MAX_CLIPS ? HIGHLIGHT_MAX_CLIPS : g_highlight_count;
    for (int32_t i = 0; i < count; i++)
    {
        int32_t n = g_highlight_clips[i].frame_count;
        if (!g_highlight_frames[i] || n < 1 || n > HIGHLIGHT_MAX_FRAMES)
            return -1;
    }

    int32_t slot;
    uint32_t sequence;
    if (g_highlight_slot >= 0 && g_highlight_slot < REEL_SLOTS && g_highlight_sequence != 0)
    {
        slot = g_highlight_slot;
        sequence = g_highlight_sequence;
    }
    else
    {
        // The first free slot, else the oldest reel's; a damaged file counts
        // as free, one with altered frames (a checksum that fails) as used.
        // What was refused unread is neither: it is never written over, and
        // with nothing else the reel is not saved.
        int32_t free_slot = -1, oldest = -1;
        uint32_t oldest_seq = 0, highest = 0;
        const uint32_t present = reel_files_present();
        for (int32_t s = 0; s < REEL_SLOTS; s++)
        {
            uint8_t header[REEL_HEADER_BYTES];
            HighlightClip clips[HIGHLIGHT_MAX_CLIPS];
            bool refused = false;
            if (!(present & (1u << s)) || !read_reel_outline(s, header, clips, &refused))
            {
                if (free_slot < 0 && !refused)
                    free_slot = s;
                continue;
            }
            uint32_t seq = (uint32_t)get_i32(header + RH_SEQUENCE);
            if (seq > highest)
                highest = seq;
            if (oldest < 0 || seq < oldest_seq)
            {
                oldest = s;
                oldest_seq = seq;
            }
        }
        slot = free_slot >= 0 ? free_slot : oldest;
        if (slot < 0)
            return -1;
        sequence = highest + 1;
    }

    // Through a temporary file: a failed write leaves the earlier reel whole.
    // Nothing is built before the file is made, and the checksum follows the
    // bytes written, so a folder that takes nothing costs the try alone.
    char path[64];
    reel_path(slot, path, sizeof(path));
    SysAtomicFile out;
    FILE* f = sys_atomic_begin(path, &out);
    if (!f)
        return -1;
    uint8_t header[REEL_HEADER_BYTES];
    // The count written is the count checked above.
    int32_t saved_count = g_highlight_count;
    g_highlight_count = count;
    build_header(header, match, sequence);
    g_highlight_count = saved_count;
    int ok = fwrite(header, REEL_HEADER_BYTES, 1, f) == 1;
    uint32_t sum = hash_fnv1a(header + RH_SEQUENCE, REEL_HEADER_BYTES - RH_SEQUENCE);
    for (int32_t i = 0; i < count && ok; i++)
    {
        size_t bytes = (size_t)g_highlight_clips[i].frame_count * sizeof(ReplayFrame);
        ok = fwrite(&g_highlight_clips[i], sizeof(HighlightClip), 1, f) == 1 &&
             fwrite(g_highlight_frames[i], bytes, 1, f) == 1;
        if (!ok)
            break;
        sum = hash_fnv1a_more(sum, &g_highlight_clips[i], sizeof(HighlightClip));
        sum = hash_fnv1a_more(sum, g_highlight_frames[i], bytes);
    }
    uint8_t sum_bytes[4];
    put_i32(sum_bytes, (int32_t)sum);
    ok = ok && fseek(f, RH_CHECKSUM, SEEK_SET) == 0 && fwrite(sum_bytes, 4, 1, f) == 1;
    if (!sys_atomic_end(&out, ok))
        return -1;

    g_highlight_sequence = sequence;
    g_highlight_slot = slot;
    g_highlight_unsaved = 0;
    // The clip player must not go on showing what this slot held before.
    if (g_loaded_reel.loaded && g_loaded_reel.slot == slot)
        free_highlight_reel(&g_loaded_reel);
    return slot;
}

// ---- listing, loading and deleting -------------------------------------------------

static void copy_text(char* dst, const uint8_t* src, int size)
{
    memcpy(dst, src, (size_t)size);
    dst[size - 1] = 0;
}

static void fill_summary(ReelSummary* r, int32_t slot, const uint8_t* h, const HighlightClip* clips)
{
    memset(r, 0, sizeof(*r));
    r->valid = 1;
    r->slot = slot;
    r->sequence = (uint32_t)get_i32(h + RH_SEQUENCE);
    r->clip_count = get_i32(h + RH_CLIPS);
    r->home_club = get_i32(h + RH_CLUBS);
    r->away_club = get_i32(h + RH_CLUBS + 4);
    r->home_goals = get_i32(h + RH_GOALS);
    r->away_goals = get_i32(h + RH_GOALS + 4);
    r->home_shootout_goals = get_i32(h + RH_SHOOTOUT);
    r->away_shootout_goals = get_i32(h + RH_SHOOTOUT + 4);
    r->weather = get_i32(h + RH_WEATHER);
    r->kickoff_hour = get_i32(h + RH_HOUR);
    memcpy(r->home_kit, h + RH_TEAM_BYTES + 4, 3);
    memcpy(r->away_kit, h + RH_TEAM_BYTES + 8, 3);
    copy_text(r->home_name, h + RH_NAMES, 28);
    copy_text(r->away_name, h + RH_NAMES + 28, 28);
    copy_text(r->home_code, h + RH_CODES, 4);
    copy_text(r->away_code, h + RH_CODES + 4, 4);
    copy_text(r->feed_caption, h + RH_FEED, 24);
    copy_text(r->motm_name, h + RH_MOTM_NAME, 20);
    copy_text(r->motm_code, h + RH_MOTM_CODE, 4);
    r->motm_rating = get_i32(h + RH_MOTM_RATING);
    memcpy(r->clips, clips, (size_t)r->clip_count * sizeof(HighlightClip));
}

int32_t list_highlight_reels(void)
{
    int32_t count = 0;
    memset(g_reel_list, 0, sizeof(g_reel_list));
    const uint32_t present = reel_files_present();
    for (int32_t s = 0; s < REEL_SLOTS && count < REEL_SLOTS; s++)
    {
        uint8_t header[REEL_HEADER_BYTES];
        HighlightClip clips[HIGHLIGHT_MAX_CLIPS];
        bool refused;
        if ((present & (1u << s)) && read_reel_outline(s, header, clips, &refused))
            fill_summary(&g_reel_list[count++], s, header, clips);
    }
    // Newest first; stable, so equal sequences keep their slot order.
    for (int32_t i = 1; i < count; i++)
    {
        ReelSummary item = g_reel_list[i];
        int32_t j = i - 1;
        while (j >= 0 && g_reel_list[j].sequence < item.sequence)
        {
            g_reel_list[j + 1] = g_reel_list[j];
            j--;
        }
        g_reel_list[j + 1] = item;
    }
    g_reel_count = count;
    return count;
}

void free_highlight_reel(HighlightReel* reel)
{
    if (!reel)
        return;
    for (int i = 0; i < HIGHLIGHT_MAX_CLIPS; i++)
    {
        free(reel->frames[i]);
        reel->frames[i] = nullptr;
    }
    reel->loaded = 0;
}

int32_t load_highlight_reel(int32_t slot, HighlightReel* reel)
{
    if (slot < 0 || slot >= REEL_SLOTS || !reel)
        return 0;
    free_highlight_reel(reel);
    memset(reel, 0, sizeof(*reel));

    size_t size = 0;
    uint8_t* buf = read_reel_file(slot, &size);
    if (!buf)
        return 0;
    size_t offsets[HIGHLIGHT_MAX_CLIPS];
    bool ok = verify_reel(buf, size, reel->clips, offsets);
    if (ok)
    {
        memcpy(reel->header, buf, REEL_HEADER_BYTES);
        int32_t count = get_i32(buf + RH_CLIPS);
        for (int32_t i = 0; i < count && ok; i++)
        {
            size_t bytes = (size_t)reel->clips[i].frame_count * sizeof(ReplayFrame);
            reel->frames[i] = (ReplayFrame*)malloc(bytes);
            if (!reel->frames[i])
                ok = false;
            else
                memcpy(reel->frames[i], buf + offsets[i], bytes);
        }
    }
    free(buf);
    if (!ok)
    {
        free_highlight_reel(reel);
        memset(reel, 0, sizeof(*reel));
        return 0;
    }
    reel->slot = slot;
    reel->loaded = 1;
    return 1;
}

int32_t delete_highlight_reel(int32_t slot)
{
    if (slot < 0 || slot >= REEL_SLOTS)
        return 0;
    char path[64], real[512];
    reel_path(slot, path, sizeof(path));
    sys_path_resolve(path, real, sizeof(real));
    if (real[0] == 0 || remove(real) != 0)
        return 0;
    // The clip player's reel of this slot is gone with its file.
    if (g_loaded_reel.loaded && g_loaded_reel.slot == slot)
        free_highlight_reel(&g_loaded_reel);
    if (slot == g_highlight_slot)
    {
        g_highlight_slot = -1;
        g_highlight_sequence = 0;
    }
    return 1;
}

// ---- the clip player's record ---------------------------------------------------------

static void read_lineup(PlayerState* p, const uint8_t* e)
{
    p->role = e[0];
    p->number = e[1];
    p->look1 = e[2];
    p->look2 = e[3];
    memcpy(p->skills, e + 4, SKILL_COUNT);
    copy_text(p->name, e + 11, 20);
    p->stamina = 1.0f;
}

int32_t start_clip_replay(HighlightReel* reel, int32_t clip)
{
    if (!reel || !reel->loaded)
        return 0;
    const uint8_t* h = reel->header;
    int32_t count = get_i32(h + RH_CLIPS);
    if (clip < 0 || clip >= count || clip >= HIGHLIGHT_MAX_CLIPS || !reel->frames[clip] ||
        reel->clips[clip].frame_count <= 0)
        return 0;

    MatchRecord* m = &g_clip_match;
    memset(m, 0, sizeof(*m));
    m->phase = PHASE_REPLAY;
    m->length_minutes = get_i32(h + RH_LENGTH);
    m->conditions.weather = get_i32(h + RH_WEATHER);
    m->conditions.kickoff_hour = get_i32(h + RH_HOUR);
    m->conditions.kickoff_minute = get_i32(h + RH_MINUTE);
    int32_t attendance = get_i32(h + RH_ATTENDANCE);
    m->conditions.attendance = attendance > 0 ? attendance : 75;
    m->competition_tier = get_i32(h + RH_TIER);
    copy_text(m->feed_caption, h + RH_FEED, 24);
    copy_text(m->nation_code, h + RH_NATION_CODE, 4);
    copy_text(m->nation_name, h + RH_NATION_NAME, 28);
    copy_text(m->competition_name, h + RH_COMPETITION, 32);
    for (int s = 0; s < 2; s++)
    {
        TeamState* t = &m->teams[s];
        t->club = get_i32(h + RH_CLUBS + 4 * s);
        t->shootout_goals = get_i32(h + RH_SHOOTOUT + 4 * s);
        t->strength = h[RH_TEAM_BYTES + s];
        t->style = h[RH_TEAM_BYTES + 2 + s];
        const uint8_t* kit = h + RH_TEAM_BYTES + 4 + 4 * s;
        t->kit_shirt = kit[0];
        t->kit_second = kit[1];
        t->kit_third = kit[2];
        t->kit_keeper = kit[3];
        copy_text(t->name, h + RH_NAMES + 28 * s, 28);
        copy_text(t->code, h + RH_CODES + 4 * s, 4);
        for (int p = 0; p < MATCH_TEAM_PLAYERS; p++)
            read_lineup(&t->players[p],
                        h + RH_LINEUPS + (s * MATCH_TEAM_PLAYERS + p) * REEL_LINEUP_BYTES);
    }

    const HighlightClip* c = &reel->clips[clip];
    m->clock = (float)c->minute;
    m->teams[0].goals = c->home_goals;
    m->teams[1].goals = c->away_goals;
    ReplayState* r = &m->replay;
    r->window_start = 0;
    r->window_length = c->frame_count;
    r->playhead = 0.0f;
    r->kind = c->kind;
    r->key_frame = c->key_frame;
    r->freeze = 0.0f;
    r->key_paused = c->kind == HIGHLIGHT_GOAL ? 1 : 0;
    r->speed = 0.55f;
    r->focus_x = c->focus_x;
    r->focus_y = c->focus_y;
    r->line_def_y = c->line_def_y;
    r->line_att_y = c->line_att_y;
    copy_text(r->title, (const uint8_t*)c->title, 40);
    copy_text(r->caption, (const uint8_t*)c->caption, 48);

    int32_t n = c->frame_count < REPLAY_RING_FRAMES ? c->frame_count : REPLAY_RING_FRAMES;
    memcpy(g_replay_ring, reel->frames[clip], (size_t)n * sizeof(ReplayFrame));
    g_replay_serial++;
    return 1;
}
