// Loading the full generated world, WORLD.KDB with PLAYERS.KDB beside it,
// as the game does at start-up: once in a fresh process, and over and over.
//
// The first load in a process is what the player waits for; run it alone
// (--benchmark_filter=FirstInProcess) so nothing before it warms the heap.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "world/world_db.h"

static std::string world_path(void)
{
    return std::string(KORVELL_BINARY_DIR) + "/ASSTS/KVDB/WORLD.KDB";
}

static long minor_faults(void)
{
    struct rusage use;
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// One load, the first of the process: the page faults it takes are counted.
static void BM_LoadGeneratedWorldFirstInProcess(benchmark::State& state)
{
    const std::string path = world_path();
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
    }
    state.counters["page_faults"] = (double)faults;
    state.counters["clubs"] = db.club_count;
    world_db_free(&db);
}
BENCHMARK(BM_LoadGeneratedWorldFirstInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_LoadGeneratedWorld(benchmark::State& state)
{
    const std::string path = world_path();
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
