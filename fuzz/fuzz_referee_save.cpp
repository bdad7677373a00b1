// Referee career slots over the built-in world: the whole-slot loader and the
// slot screen's header reader on the same file. A refused slot changes
// neither the career nor any player; a loaded one holds its values in their
// ranges, its assignments inside the world and its texts ended, and every
// assignment on its board sets up a match. Each input is tried as it is and
// once more with its checksum made right.
#include <string.h>

#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/hash.h"
#include "platform/le_bytes.h"
#include "match/match_record.h"
#include "shell/shell_state.h"
#include "world/referee_career.h"
#include "world/career_save.h"
#include "world/referee_save.h"
#include "world/world_db.h"

static RefCareer s_career_before;
static std::vector<Club> s_clubs_before;
static std::vector<uint8_t> s_sealed;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    fuzz_fallback_world(&g_world_db);
    start_referee_career(&s_career_before, &g_world_db, 0, 5, "FUZZ");
    s_clubs_before.assign(g_world_db.clubs, g_world_db.clubs + g_world_db.club_count);
    g_save_slot = 0;
    return 0;
}

static int in_range(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

static void check_loaded(const RefCareer* c)
{
    const WorldDb* db = &g_world_db;
    FUZZ_CHECK(c->magic == REF_CAREER_MAGIC);
    FUZZ_CHECK(in_range(c->home_region, 0, REF_REGIONS - 1) &&
               in_range(c->season, 1, REF_SEASONS) && in_range(c->match, 1, REF_SEASON_MATCHES));
    FUZZ_CHECK(in_range(c->fitness, 65, 100) && in_range(c->trust, 10, 100) &&
               in_range(c->world_points, 0, REF_POINTS_MAX));
    for (int r = 0; r < REF_REGIONS; r++)
        FUZZ_CHECK(in_range(c->points[r], 0, REF_POINTS_MAX));
    FUZZ_CHECK(in_range(c->date_month, 1, 12) && in_range(c->date_day, 1, 31));
    FUZZ_CHECK(in_range(c->board_count, 0, REF_BOARD_SIZE) &&
               in_range(c->chosen, 0, REF_BOARD_SIZE - 1) &&
               in_range(c->news_count, 0, NEWS_LOG_SIZE) &&
               in_range(c->history_count, 0, REF_MAX_HISTORY));
    for (int i = 0; i < c->board_count; i++)
    {
        const RefAssignment* a = &c->board[i];
        FUZZ_CHECK(in_range(a->home, 0, db->club_count - 1) &&
                   in_range(a->away, 0, db->club_count - 1));
        FUZZ_CHECK(fuzz_text_ended(a->competition, sizeof(a->competition)));
    }
    FUZZ_CHECK(fuzz_text_ended(c->name, sizeof(c->name)) &&
               fuzz_text_ended(c->status[0], sizeof(c->status[0])) &&
               fuzz_text_ended(c->status[1], sizeof(c->status[1])));
    for (int i = 0; i < c->news_count; i++)
        FUZZ_CHECK(fuzz_text_ended(c->news[i].text, sizeof(c->news[i].text)));
    for (int i = 0; i < db->club_count; i++)
        for (int s = 0; s < SQUAD_SIZE; s++)
            FUZZ_CHECK(db->clubs[i].players[s].condition <= 100);
}

static void try_slot(const uint8_t* data, size_t size)
{
    memcpy(g_world_db.clubs, s_clubs_before.data(), sizeof(Club) * s_clubs_before.size());
    fuzz_write_file("ASSTS/KVDB/REF_0.SAV", data, size);

    RefCareer c = s_career_before;
    if (load_referee_career(&c))
    {
        check_loaded(&c);
        for (int i = 0; i < c.board_count; i++)
        {
            g_assignment_cursor = i;
            setup_assignment_match(&c, &g_match);
        }
    }
    else
    {
        FUZZ_CHECK(memcmp(&c, &s_career_before, sizeof(c)) == 0);
        FUZZ_CHECK(memcmp(g_world_db.clubs, s_clubs_before.data(),
                          sizeof(Club) * s_clubs_before.size()) == 0);
    }

    RefSaveHeader h;
    memset(&h, 0x5A, sizeof(h));
    if (read_referee_slot_header(0, &h))
    {
        FUZZ_CHECK(h.valid == 1);
        FUZZ_CHECK(fuzz_text_ended(h.name, sizeof(h.name)) &&
                   fuzz_text_ended(h.region_code, sizeof(h.region_code)) &&
                   fuzz_text_ended(h.licence, sizeof(h.licence)));
    }
    else
    {
        static const RefSaveHeader zero = {};
        FUZZ_CHECK(memcmp(&h, &zero, sizeof(h)) == 0);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try_slot(data, size);

    // The same file with a checksum that matches its blocks.
    const size_t players = REF_SAVE_CLUB_BYTES * (size_t)g_world_db.club_count;
    if (size < REF_SAVE_PLAYERS_AT + players)
        return 0;
    s_sealed.assign(data, data + size);
    uint8_t* f = s_sealed.data();
    uint32_t sum = hash_fnv1a(f + REF_SAVE_CAREER_AT, sizeof(RefCareer)) ^
                   hash_fnv1a(f + REF_SAVE_PLAYERS_AT, players);
    le_write_u32(f + 8, sum);
    if (memcmp(f + 8, data + 8, 4) != 0)
        try_slot(f, size);
    return 0;
}
