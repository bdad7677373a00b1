// Cost of the referee's line of sight with every player on the pitch, of one
// officials' tick in referee mode, and of composing an incident's headset lines.
#include <benchmark/benchmark.h>

#include "match/kickoff.h"
#include "match/match_record.h"
#include "match/match_setup.h"
#include "match/officials.h"
#include "match/officials_comms.h"
#include "match/referee_mode.h"
#include "world/world_db.h"

// The world is built once in a static, as in the other benchmarks. A referee-mode match between
// clubs 0 and 1 is put straight into Play with the ball at x 394, y 400, so every benchmark here
// starts from the same position.
static void start_referee_play(MatchRecord* m)
{
    static WorldDb db{};
    if (!db.clubs && world_db_alloc(&db))
        world_build_fallback(&db);
    setup_referee_match(m, &db, 0, 1, 0, 1, 0.85f, 5);
    start_kick_off(m);
    m->phase = PHASE_PLAY;
    m->ball.x = 394.0f;
    m->ball.y = 400.0f;
}

static void BM_OfficialViewClass(benchmark::State& state)
{
    start_referee_play(&g_match);
    // The viewed point moves one unit in y per call from 300 to just past 800 and then wraps to
    // 300. The cost is therefore averaged over that whole stretch of the pitch rather than a
    // single spot.
    float y = 300.0f;
    for (auto _ : state)
    {
        y = y > 800.0f ? 300.0f : y + 1.0f;
        benchmark::DoNotOptimize(official_view_class(&g_match, 394.0f, y, -1, -1, -1, -1, nullptr));
    }
}
BENCHMARK(BM_OfficialViewClass);

static void BM_UserRefereeTick(benchmark::State& state)
{
    start_referee_play(&g_match);
    // The stick's x is negated before every tick, so the input alternates between left and right
    // while y stays at -0.2.
    PlayerInput in{};
    in.x = 0.3f;
    in.y = -0.2f;
    for (auto _ : state)
    {
        in.x = -in.x;
        update_officials(&g_match, &in, 1.0f / 60.0f);
        benchmark::DoNotOptimize(g_match.officials.ref_x);
    }
}
BENCHMARK(BM_UserRefereeTick);

static void BM_ComposeIncidentLines(benchmark::State& state)
{
    start_referee_play(&g_match);
    Incident* inc = &g_match.incident;
    inc->pending = 1;
    inc->offender_team = 1;
    inc->victim_team = 0;
    int32_t kind = 1;
    for (auto _ : state)
    {
        // kind runs 2, 3, ..., 10 and then back to 1, covering kinds 1 to 10. heat is put back to
        // 20 before each call, so every composition starts from the same value whatever the
        // previous call left.
        kind = kind >= 10 ? 1 : kind + 1;
        inc->kind = kind;
        g_match.officials.heat = 20.0f;
        compose_officials_lines(&g_match);
        benchmark::DoNotOptimize(g_match.assistant_line[0]);
    }
}
BENCHMARK(BM_ComposeIncidentLines);
