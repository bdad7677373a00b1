// Loading the full generated world, WORLD.KDB with PLAYERS.KDB beside it,
// as the game does at start-up.

#include <benchmark/benchmark.h>

#include <string>

#include "world/world_db.h"

static void BM_LoadGeneratedWorld(benchmark::State& state)
{
    const std::string path = std::string(KORVELL_BINARY_DIR) + "/ASSTS/KVDB/WORLD.KDB";
    WorldDb db;
    if (!world_db_alloc(&db))
    {
        state.SkipWithError("out of memory");
        return;
    }
    for (auto _ : state)
    {
        int ok = load_world(&db, path.c_str());
        if (ok != 1)
        {
            state.SkipWithError("the generated world did not load");
            break;
        }
        benchmark::DoNotOptimize(db.clubs[db.club_count - 1].players[19].skills[0]);
    }
    state.counters["clubs"] = db.club_count;
    world_db_free(&db);
}
BENCHMARK(BM_LoadGeneratedWorld)->Unit(benchmark::kMillisecond);
