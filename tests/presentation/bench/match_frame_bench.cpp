// One whole live-match frame (kv_rndr_match) on a mid-match record: the
// computer plays a match for a while, then the same record is drawn frame
// after frame with the UI clock running. The six section sums of the render
// profile are reported per frame as counters (microseconds).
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

// range(0): weather, range(1): kick-off hour. The match is played to about
// a third of its length; the stadium and light map are built before timing.
static void set_up(int weather, int hour)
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
    set_match_conditions(&s_match, weather, hour, 0);
    s_match.conditions.attendance = 95;
    s_match.show_radar = 1;
    s_match.show_momentum_bar = 1;
    for (int i = 0; i < 30 * 100 || s_match.phase != PHASE_PLAY; i++)
    {
        kv_sim_update(&s_match, nullptr, nullptr, 1.0f / 30.0f);
        if (i > 30 * 400)
            break;
    }
    g_stadium_cache.built = 0;
    build_stadium(&s_match);
}

static void BM_MatchFrame(benchmark::State& state)
{
    set_up((int)state.range(0), (int)state.range(1));
    memset(&g_render_profile, 0, sizeof(g_render_profile));
    g_render_profile.enabled = 1;
    float t = 100.0f;
    for (auto _ : state)
    {
        kv_rndr_match(s_canvas, &s_match, 0, t);
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(s_canvas);
    }
    g_render_profile.enabled = 0;
    const double n = (double)state.iterations();
    state.counters["pitch_us"] = (double)g_render_profile.pitch_us / n;
    state.counters["goals_us"] = (double)g_render_profile.goals_us / n;
    state.counters["actors_us"] = (double)g_render_profile.actors_us / n;
    state.counters["lighting_us"] = (double)g_render_profile.lighting_us / n;
    state.counters["weather_us"] = (double)g_render_profile.weather_us / n;
    state.counters["hud_us"] = (double)g_render_profile.hud_us / n;
    state.counters["actors"] = (double)g_render_profile.visible_actors / n;
    state.counters["tier"] = g_render_profile.stadium_tier;
}
// rain at 21:00 (floodlights, every row lit), rain at 15:00, clear at 15:00
BENCHMARK(BM_MatchFrame)
    ->Args({WEATHER_RAINY, 21})
    ->Args({WEATHER_RAINY, 15})
    ->Args({WEATHER_CLEAR, 15})
    ->Unit(benchmark::kMicrosecond);

// The same frame with the section clocks off: what the timers themselves cost.
static void BM_MatchFrameUntimed(benchmark::State& state)
{
    set_up(WEATHER_RAINY, 21);
    g_render_profile.enabled = 0;
    float t = 100.0f;
    for (auto _ : state)
    {
        kv_rndr_match(s_canvas, &s_match, 0, t);
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(s_canvas);
    }
}
BENCHMARK(BM_MatchFrameUntimed)->Unit(benchmark::kMicrosecond);
