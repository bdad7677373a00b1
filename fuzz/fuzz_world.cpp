// WORLD.KDB: a file with fewer than two clubs leaves exactly the built-in
// world; a loaded world keeps every count inside its array, every link in
// range or WORLD_NONE, and every text ended inside its field, and can be
// played: a friendly set up and a career started in it.
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "match/match_record.h"
#include "match/match_setup.h"
#include "shell/shell_state.h"
#include "world/career_state.h"
#include "world/world_db.h"

static WorldDb s_db;
static WorldDb s_fallback;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    fuzz_fallback_world(&s_fallback);
    fuzz_fallback_world(&s_db);
    return 0;
}

static int link_ok(int32_t link, int32_t count)
{
    return link == WORLD_NONE || (link >= 0 && link < count);
}

static void check_player(const SquadPlayer* p)
{
    FUZZ_CHECK(p->role < ROLE_COUNT && p->look1 < 3 && p->look2 < 3);
    for (int k = 0; k < SKILL_COUNT; k++)
        FUZZ_CHECK(p->skills[k] >= 1 && p->skills[k] <= 7);
    FUZZ_CHECK(fuzz_text_ended(p->name, sizeof(p->name)));
}

static void check_is_fallback(const WorldDb* db)
{
    const WorldDb* fb = &s_fallback;
    FUZZ_CHECK(db->region_count == fb->region_count && db->nation_count == fb->nation_count &&
               db->league_count == fb->league_count && db->club_count == fb->club_count);
    FUZZ_CHECK(memcmp(db->regions, fb->regions, sizeof(Region) * fb->region_count) == 0);
    FUZZ_CHECK(memcmp(db->nations, fb->nations, sizeof(Nation) * fb->nation_count) == 0);
    FUZZ_CHECK(memcmp(db->leagues, fb->leagues, sizeof(League) * fb->league_count) == 0);
    FUZZ_CHECK(memcmp(db->clubs, fb->clubs, sizeof(Club) * fb->club_count) == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No PLAYERS.KDB beside it: every squad is completed by the game's own rules.
    fuzz_write_file("ASSTS/KVDB/WORLD.KDB", data, size);
    WorldDb* db = &s_db;
    if (!load_world(db, "ASSTS\\KVDB\\world.kdb"))
    {
        check_is_fallback(db);
        return 0;
    }
    FUZZ_CHECK(db->region_count >= 0 && db->region_count <= WORLD_MAX_REGIONS);
    FUZZ_CHECK(db->nation_count >= 0 && db->nation_count <= WORLD_MAX_NATIONS);
    FUZZ_CHECK(db->league_count >= 0 && db->league_count <= WORLD_MAX_LEAGUES);
    FUZZ_CHECK(db->club_count >= 2 && db->club_count <= WORLD_MAX_CLUBS);
    for (int32_t i = 0; i < db->region_count; i++)
        FUZZ_CHECK(fuzz_text_ended(db->regions[i].name, sizeof(db->regions[i].name)) &&
                   fuzz_text_ended(db->regions[i].code, sizeof(db->regions[i].code)));
    for (int32_t i = 0; i < db->nation_count; i++)
    {
        const Nation* n = &db->nations[i];
        FUZZ_CHECK(link_ok(n->region, db->region_count));
        FUZZ_CHECK(fuzz_text_ended(n->name, sizeof(n->name)) &&
                   fuzz_text_ended(n->code, sizeof(n->code)));
    }
    for (int32_t i = 0; i < db->league_count; i++)
    {
        FUZZ_CHECK(link_ok(db->leagues[i].nation, db->nation_count));
        FUZZ_CHECK(fuzz_text_ended(db->leagues[i].name, sizeof(db->leagues[i].name)));
    }
    for (int32_t i = 0; i < db->club_count; i++)
    {
        const Club* c = &db->clubs[i];
        FUZZ_CHECK(link_ok(c->league, db->league_count) &&
                   link_ok(c->home_league, db->league_count));
        FUZZ_CHECK(fuzz_text_ended(c->code, sizeof(c->code)) &&
                   fuzz_text_ended(c->name, sizeof(c->name)));
        FUZZ_CHECK(c->squad_count == SQUAD_SIZE);
        for (int s = 0; s < SQUAD_SIZE; s++)
            check_player(&c->players[s]);
    }
    // What a player does next with the world: a friendly between the first
    // two clubs, a manager career at the first.
    setup_match(&g_match, db, 0, 1, db->clubs[0].formation, db->clubs[1].formation, CONTROL_CPU,
                CONTROL_CPU, 5, 0);
    static CareerState career;
    start_manager_career(&career, db, 0, 0, 5, "FUZZ");
    return 0;
}
