// Quick-simulated manager-career seasons per second in the generated world
// (the built-in world when the build made none): every fixture of a season
// by quick result, then the rollover with promotion, relegation and ageing.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include "world/world_db.h"
#include "world/career_state.h"
#include "world/career_results.h"
#include "world/career_season.h"
#include "platform/sys.h"

static int bench_world()
{
    static int loaded = -1;
    if (loaded >= 0)
        return loaded;
    world_db_free(&g_world_db);
    if (!world_db_alloc(&g_world_db))
        return loaded = 0;
    const char* path = KORVELL_BINARY_DIR "/ASSTS/KVDB/WORLD.KDB";
    if (sys_file_exists(path) && load_world(&g_world_db, path))
        return loaded = 1;
    build_fallback_world();
    return loaded = 2;
}

static void BM_QuickSimSeason(benchmark::State& state)
{
    int world = bench_world();
    if (!world)
    {
        state.SkipWithError("no world");
        return;
    }
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "BENCH");
    int64_t seasons = 0;
    for (auto _ : state)
    {
        if (g_career.season >= 50)
        {
            state.PauseTiming();
            start_manager_career(&g_career, &g_world_db, (int)(seasons % 7), 3, 5, "BENCH");
            state.ResumeTiming();
        }
        while (g_career.cup.next_opponent >= 0)
            quick_sim_career_fixture(&g_career, nullptr);
        season_rollover(&g_career);
        seasons++;
    }
    state.counters["seasons_per_s"] =
        benchmark::Counter((double)seasons, benchmark::Counter::kIsRate);
    state.counters["clubs"] = g_world_db.club_count;
    state.SetLabel(world == 1 ? "generated world" : "built-in world");
}
BENCHMARK(BM_QuickSimSeason)->Unit(benchmark::kMillisecond);
