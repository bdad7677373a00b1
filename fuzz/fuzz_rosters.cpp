// PLAYERS.KDB over the built-in two-club world. A file whose header does not
// fit the world changes no club; a short file changes only the clubs whose
// 20 records it holds whole; a loaded squad holds players in range.
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "platform/le_bytes.h"
#include "world/rosters.h"
#include "world/world_db.h"

static WorldDb s_db;
static Club s_clubs_before[2];

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    fuzz_fallback_world(&s_db);
    memcpy(s_clubs_before, s_db.clubs, sizeof(s_clubs_before));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WorldDb* db = &s_db;
    memcpy(db->clubs, s_clubs_before, sizeof(s_clubs_before));
    fuzz_write_file("ASSTS/KVDB/PLAYERS.KDB", data, size);

    const size_t club_bytes = ROSTER_PER_CLUB * sizeof(RosterRecord);
    int header_fits = size >= 16 && memcmp(data, "KPL1", 4) == 0 && le_read_u32(data + 4) == 1 &&
                      le_read_u32(data + 8) == 2 && le_read_u32(data + 12) == ROSTER_PER_CLUB;
    size_t whole = header_fits ? (size - 16) / club_bytes : 0;
    if (whole > 2)
        whole = 2;

    int ok = world_load_rosters(db, "ASSTS/KVDB/PLAYERS.KDB");
    FUZZ_CHECK(ok == (whole == 2 ? 1 : 0));
    for (size_t c = whole; c < 2; c++)
        FUZZ_CHECK(memcmp(&db->clubs[c], &s_clubs_before[c], sizeof(Club)) == 0);
    for (size_t c = 0; c < whole; c++)
    {
        FUZZ_CHECK(db->clubs[c].squad_count == SQUAD_SIZE);
        for (int s = 0; s < SQUAD_SIZE; s++)
        {
            const SquadPlayer* p = &db->clubs[c].players[s];
            FUZZ_CHECK(p->role < ROLE_COUNT && p->look1 < 3 && p->look2 < 3);
            FUZZ_CHECK(p->age >= 16 && p->age <= 45);
            for (int k = 0; k < SKILL_COUNT; k++)
                FUZZ_CHECK(p->skills[k] >= 1 && p->skills[k] <= 7);
            FUZZ_CHECK(fuzz_text_ended(p->name, sizeof(p->name)));
        }
    }
    return 0;
}
