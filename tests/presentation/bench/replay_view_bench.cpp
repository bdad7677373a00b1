// One replay frame (draw_replay_view through kv_rndr_match) of a played
// match: the TV replay of the last 76 recorded frames and the VAR monitor
// over the same window, the playhead moving in slow motion. The scene copy
// is taken once, before timing, as it is once per replay in the game.
#include <benchmark/benchmark.h>
#include <string.h>

#include "match/match_record.h"
#include "match/match_setup.h"
#include "match/match_tick.h"
#include "platform/palette.h"
#include "presentation/compositor.h"
#include "presentation/lighting.h"
#include "presentation/stadium.h"
#include "shell/shell_state.h"
#include "world/world_db.h"

static WorldDb s_world;
static MatchRecord s_match;
static uint8_t s_canvas[320 * 240];

// range(0): 0 the TV replay, 1 the VAR monitor; at night in the rain, the
// floodlit scene the most work to draw.
static void set_up(int phase)
{
    static int ready;
    if (!ready)
    {
        palette_load_text(KORVELL_BINARY_DIR "/ASSTS/PAL/DARURO.PAL");
        world_db_alloc(&s_world);
        world_build_fallback(&s_world);
        init_lighting();
        ready = 1;
    }
    g_lighting_on = 1;
    setup_match(&s_match, &s_world, 0, 1, 0, 0, CONTROL_CPU, CONTROL_CPU, 5, 0);
    set_match_conditions(&s_match, WEATHER_RAINY, 21, 0);
    s_match.conditions.attendance = 95;
    for (int i = 0; i < 30 * 100 || s_match.phase != PHASE_PLAY; i++)
    {
        kv_sim_update(&s_match, nullptr, nullptr, 1.0f / 30.0f);
        if (i > 30 * 400)
            break;
    }
    ReplayState* r = &s_match.replay;
    r->window_length = r->held < 76 ? r->held : 76;
    r->window_start = (r->write_index - r->window_length + REPLAY_RING_FRAMES) % REPLAY_RING_FRAMES;
    r->key_frame = r->window_length - 10;
    r->kind = HIGHLIGHT_GOAL;
    r->speed = 0.55f;
    r->playhead = 0.0f;
    s_match.phase = phase ? PHASE_VAR_REVIEW : PHASE_REPLAY;
    g_stadium_cache.built = 0;
    build_stadium(&s_match);
}

static void BM_ReplayFrame(benchmark::State& state)
{
    set_up((int)state.range(0));
    float time = 0.0f;
    kv_rndr_match(s_canvas, &s_match, 0, time); // the scene copy
    for (auto _ : state)
    {
        s_match.replay.playhead += 0.55f * 20.0f / 60.0f;
        if (s_match.replay.playhead > (float)(s_match.replay.window_length - 1))
            s_match.replay.playhead = 0.0f;
        time += 1.0f / 60.0f;
        kv_rndr_match(s_canvas, &s_match, 0, time);
        benchmark::DoNotOptimize(s_canvas);
    }
}
BENCHMARK(BM_ReplayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
