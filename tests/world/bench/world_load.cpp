// Loading the full generated world, WORLD.KDB with PLAYERS.KDB beside it,
// as the game does at start-up: over and over, and once in a fresh process.
//
// The first load in a process is what the player waits for; run it alone
// (--benchmark_filter=FirstInProcess) so nothing before it warms the heap.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "world/world_db.h"

static long minor_faults(void)
{
    struct rusage use;
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

static void BM_LoadGeneratedWorld(benchmark::State& state)
{
    const std::string path = std::string(KORVELL_BINARY_DIR) + "/ASSTS/KVDB/WORLD.KDB";
    WorldDb db;
    if (!world_db_alloc(&db))
    {
        state.SkipWithError("out of memory");
        return;
    }
    long faults = 0;
    for (auto _ : state)
    {
        const long before = minor_faults();
        int ok = load_world(&db, path.c_str());
        faults += minor_faults() - before;
        if (ok != 1)
        {
            state.SkipWithError("the generated world did not load");
            break;
        }
        benchmark::DoNotOptimize(db.clubs[db.club_count - 1].players[19].skills[0]);
    }
    state.counters["page_faults"] =
        benchmark::Counter((double)faults, benchmark::Counter::kAvgIterations);
    state.counters["clubs"] = db.club_count;
    world_db_free(&db);
}
// Registered first, so that even in a full run it is the process's first load.
BENCHMARK(BM_LoadGeneratedWorld)
    ->Name("BM_LoadGeneratedWorldFirstInProcess")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGeneratedWorld)->Unit(benchmark::kMillisecond);
