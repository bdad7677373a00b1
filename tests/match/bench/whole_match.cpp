// Simulation cost of whole computer-versus-computer matches at dt 1/60:
// from the kick-off to the final whistle, reported as ticks per second.
#include <benchmark/benchmark.h>

#include "match/kickoff.h"
#include "match/match_record.h"
#include "match/match_setup.h"
#include "match/match_tick.h"
#include "world/world_db.h"

static WorldDb* bench_world()
{
    static WorldDb db{};
    if (!db.clubs && world_db_alloc(&db))
        world_build_fallback(&db);
    return &db;
}

// Arg: the real minutes the 90 take (90 is a match in real time).
static void BM_WholeMatch(benchmark::State& state)
{
    WorldDb* db = bench_world();
    int32_t minutes = (int32_t)state.range(0);
    const float dt = 1.0f / 60.0f;
    int64_t ticks = 0;
    int64_t goals = 0;
    int64_t matches = 0;
    for (auto _ : state)
    {
        setup_match(&g_match, db, 0, 1, db->clubs[0].formation, db->clubs[1].formation, CONTROL_CPU,
                    CONTROL_CPU, minutes, 0);
        start_kick_off(&g_match);
        int64_t budget = (int64_t)(4.0f * (float)minutes * 60.0f / dt);
        for (int64_t i = 0; i < budget && g_match.phase != PHASE_FINISHED; i++)
        {
            kv_sim_update(&g_match, nullptr, nullptr, dt);
            ticks++;
        }
        goals += g_match.teams[0].goals + g_match.teams[1].goals;
        matches++;
    }
    state.counters["ticks_per_s"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
    state.counters["ticks_per_match"] = (double)ticks / (double)matches;
    state.counters["goals_per_match"] = (double)goals / (double)matches;
}
BENCHMARK(BM_WholeMatch)->Arg(5)->Arg(90)->Unit(benchmark::kMillisecond);
