// Cost of one match tick in open play, and of the player contacts alone.
#include <benchmark/benchmark.h>

#include "match/kickoff.h"
#include "match/match_record.h"
#include "match/match_setup.h"
#include "match/match_tick.h"
#include "match/player_body.h"
#include "world/world_db.h"

// The world is kept in a function-local static and built only while db.clubs is still null, so
// every benchmark in this binary after the first reuses it. world_build_fallback runs only when
// world_db_alloc returns nonzero.
static WorldDb* bench_world()
{
    static WorldDb db{};
    if (!db.clubs && world_db_alloc(&db))
        world_build_fallback(&db);
    return &db;
}

// Sets up a computer-versus-computer match between clubs 0 and 1, then forces the phase to Play
// after start_kick_off, so timing begins in open play.
static void start_play(MatchRecord* m)
{
    WorldDb* db = bench_world();
    setup_match(m, db, 0, 1, 0, 1, CONTROL_CPU, CONTROL_CPU, 90, 0);
    start_kick_off(m);
    m->phase = PHASE_PLAY;
}

static void BM_TickInPlay(benchmark::State& state)
{
    start_play(&g_match);
    // Each iteration is one 1/60 s tick. When the tick leaves Play, the match is set up again
    // inside the timed loop, so those resets are part of the measured cost.
    for (auto _ : state)
    {
        kv_sim_update(&g_match, nullptr, nullptr, 1.0f / 60.0f);
        if (g_match.phase != PHASE_PLAY)
            start_play(&g_match);
        benchmark::DoNotOptimize(g_match.clock);
    }
}
BENCHMARK(BM_TickInPlay);

// Everybody bunched around the ball: every pair is tested in full.
static void BM_ContactsCrowded(benchmark::State& state)
{
    start_play(&g_match);
    for (auto _ : state)
    {
        // Moving the players runs with timing paused, so only resolve_player_contacts is measured.
        state.PauseTiming();
        for (int t = 0; t < 2; t++)
            for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            {
                PlayerState* p = &g_match.teams[t].players[s];
                // The modular offsets keep all 22 players within 0 to 30 units of x 394 and 0 to
                // 24 units of y 582. For example, home slot 4 gets (28 % 11) * 3 = 18 in x. The
                // sides are given opposite x velocities of 80, and the fall, get-up and guard
                // timers are cleared each time, so nothing left by the previous iteration's
                // contacts carries over.
                p->x = 394.0f + (float)((s * 7 + t * 3) % 11) * 3.0f;
                p->y = 582.0f + (float)((s * 5 + t * 2) % 9) * 3.0f;
                p->vx = t ? -80.0f : 80.0f;
                p->fallen_timer = 0.0f;
                p->getup_timer = 0.0f;
                p->contact_guard_timer = 0.0f;
            }
        state.ResumeTiming();
        resolve_player_contacts(&g_match);
        benchmark::DoNotOptimize(g_match.teams[0].players[1].x);
    }
}
BENCHMARK(BM_ContactsCrowded);
