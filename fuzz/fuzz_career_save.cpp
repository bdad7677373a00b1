// Manager career slots over the built-in world: the whole-slot loader and the
// slot screen's header reader on the same file. A refused slot changes
// neither the career nor any club; a loaded one holds only indexes inside
// the world and texts ended inside their fields, and its next fixture can be
// played through the quick result as the game plays it. Each input is tried
// as it is and once more with its checksum made right, so the checks behind
// the checksum are fuzzed too.
#include <string.h>

#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/hash.h"
#include "platform/le_bytes.h"
#include "shell/shell_state.h"
#include "world/career_results.h"
#include "world/career_save.h"
#include "world/career_state.h"
#include "world/press.h"
#include "world/world_db.h"

static CareerState s_career_before;
static std::vector<Club> s_clubs_before;
static std::vector<uint8_t> s_sealed;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    fuzz_fallback_world(&g_world_db);
    start_manager_career(&s_career_before, &g_world_db, 0, 0, 5, "FUZZ");
    s_clubs_before.assign(g_world_db.clubs, g_world_db.clubs + g_world_db.club_count);
    g_save_slot = 0;
    return 0;
}

static int in_range(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

static void check_loaded(const CareerState* c)
{
    const WorldDb* db = &g_world_db;
    const int clubs = db->club_count;
    FUZZ_CHECK(c->magic == CAREER_MAGIC);
    FUZZ_CHECK(in_range(c->own_club, 0, clubs - 1));
    FUZZ_CHECK(in_range(c->own_league, 0, db->league_count - 1));
    FUZZ_CHECK(in_range(c->table_size, 2, CAREER_MAX_TABLE));
    FUZZ_CHECK(in_range(c->rounds_played, 0, c->rounds) && in_range(c->cup_round, 0, 4));
    FUZZ_CHECK(in_range(c->news_count, 0, NEWS_LOG_SIZE) &&
               in_range(c->listing_count, 0, CAREER_MAX_LISTINGS) &&
               in_range(c->offer_count, 0, CAREER_MAX_OFFERS) &&
               in_range(c->prospect_count, 0, CAREER_PROSPECTS) &&
               in_range(c->history_count, 0, CAREER_MAX_HISTORY));
    for (int i = 0; i < c->table_size; i++)
        FUZZ_CHECK(in_range(c->table[i].club, 0, clubs - 1) &&
                   in_range(c->schedule[i], 0, clubs - 1));
    for (int i = 0; i < 16; i++)
        FUZZ_CHECK(in_range(c->cup.clubs[i], 0, clubs - 1));
    FUZZ_CHECK(in_range(c->cup.next_opponent, -1, clubs - 1));
    FUZZ_CHECK(fuzz_text_ended(c->manager_name, sizeof(c->manager_name)));
    FUZZ_CHECK(fuzz_text_ended(c->biggest_win, sizeof(c->biggest_win)));
    for (int i = 0; i < c->news_count; i++)
        FUZZ_CHECK(fuzz_text_ended(c->news[i].text, sizeof(c->news[i].text)));
    for (int i = 0; i < clubs; i++)
        FUZZ_CHECK(in_range(db->clubs[i].league, 0, db->league_count - 1));
    const Club* own = &db->clubs[c->own_club];
    for (int s = 0; s < SQUAD_SIZE; s++)
    {
        const SquadPlayer* p = &own->players[s];
        FUZZ_CHECK(p->role < ROLE_COUNT);
        for (int k = 0; k < SKILL_COUNT; k++)
            FUZZ_CHECK(p->skills[k] >= 1 && p->skills[k] <= 7);
        FUZZ_CHECK(fuzz_text_ended(p->name, sizeof(p->name)));
    }
}

static void try_slot(const uint8_t* data, size_t size)
{
    memcpy(g_world_db.clubs, s_clubs_before.data(), sizeof(Club) * s_clubs_before.size());
    fuzz_write_file("ASSTS/KVDB/CAR_0.SAV", data, size);

    CareerState c = s_career_before;
    if (load_career(&c))
    {
        check_loaded(&c);
        PressConference press;
        memset(&press, 0, sizeof(press));
        quick_sim_career_fixture(&c, &press);
    }
    else
    {
        FUZZ_CHECK(memcmp(&c, &s_career_before, sizeof(c)) == 0);
        FUZZ_CHECK(memcmp(g_world_db.clubs, s_clubs_before.data(),
                          sizeof(Club) * s_clubs_before.size()) == 0);
    }

    CareerSaveHeader h;
    memset(&h, 0x5A, sizeof(h));
    if (read_career_slot_header(0, &h))
    {
        FUZZ_CHECK(h.valid == 1);
        FUZZ_CHECK(fuzz_text_ended(h.manager_name, sizeof(h.manager_name)) &&
                   fuzz_text_ended(h.club_name, sizeof(h.club_name)) &&
                   fuzz_text_ended(h.league_name, sizeof(h.league_name)));
    }
    else
    {
        static const CareerSaveHeader zero = {};
        FUZZ_CHECK(memcmp(&h, &zero, sizeof(h)) == 0);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try_slot(data, size);

    // The same file with a checksum that matches its blocks.
    const size_t leagues = 2 * (size_t)g_world_db.club_count;
    if (size < CAREER_SAVE_LEAGUES_AT + leagues)
        return 0;
    s_sealed.assign(data, data + size);
    uint8_t* f = s_sealed.data();
    uint32_t sum = hash_fnv1a(f + CAREER_SAVE_STATE_AT, sizeof(CareerState)) ^
                   hash_fnv1a(f + CAREER_SAVE_SQUAD_AT, sizeof(SquadPlayer) * SQUAD_SIZE) ^
                   hash_fnv1a(f + CAREER_SAVE_LEAGUES_AT, leagues);
    le_write_u32(f + 8, sum);
    if (memcmp(f + 8, data + 8, 4) != 0)
        try_slot(f, size);
    return 0;
}
