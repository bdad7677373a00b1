// The pitch scene for one frame: grass, stands and crowd, goals and the light
// map, over a four-tier ground at night (every row lit, the most work), and
// the cache rebuild a condition change costs (never inside a frame).
#include <benchmark/benchmark.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/palette.h"
#include "presentation/lighting.h"
#include "presentation/stadium.h"
#include "shell/shell_state.h"

static MatchRecord s_match;
static uint8_t s_canvas[320 * 240];

// A tier-3 home side at night in the rain, the camera on the far end: the
// stands, crowd, boards, towers and goal are all in view. range(0) picks the
// camera row: 0 the far end, 1 midfield.
static void set_up(float camera_y, int hour)
{
    static int palette_ready;
    if (!palette_ready)
    {
        palette_ready = palette_load_text(KORVELL_BINARY_DIR "/ASSTS/PAL/DARURO.PAL");
        init_lighting();
    }
    memset(&s_match, 0, sizeof(s_match));
    s_match.phase = PHASE_PLAY;
    s_match.conditions.weather = WEATHER_RAINY;
    s_match.conditions.kickoff_hour = hour;
    s_match.conditions.attendance = 95;
    s_match.teams[0].club = 3;
    s_match.teams[0].strength = 88;
    s_match.teams[0].kit_shirt = 143;
    s_match.teams[0].kit_second = 255;
    s_match.teams[1].kit_shirt = 88;
    memcpy(s_match.teams[0].code, "HOM", 4);
    memcpy(s_match.nation_code, "ENG", 4);
    s_match.camera_x = 234.0f;
    s_match.camera_y = camera_y;
    g_lighting_on = 1;
    g_stadium_cache.built = 0;
    build_stadium(&s_match); // the rebuild happens here, before the timed frames
}

static float camera_row(int64_t which)
{
    return which == 0 ? 20.0f : 462.0f;
}

static void BM_PitchAndStands(benchmark::State& state)
{
    set_up(camera_row(state.range(0)), 21);
    float t = 0.0f;
    for (auto _ : state)
    {
        StadiumCache* c = build_stadium(&s_match);
        draw_pitch_and_stadium(s_canvas, &s_match, c, t);
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(s_canvas);
    }
}
BENCHMARK(BM_PitchAndStands)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_ApplyLightMap(benchmark::State& state)
{
    set_up(camera_row(0), 21);
    uint16_t* pair = g_pair_shade_table;
    if (state.range(0) == 0)
        g_pair_shade_table = nullptr; // "-lowram": four byte lookups a group
    draw_pitch_and_stadium(s_canvas, &s_match, &g_stadium_cache, 0.0f);
    for (auto _ : state)
    {
        apply_light_map(s_canvas, s_match.camera_x, s_match.camera_y);
        benchmark::DoNotOptimize(s_canvas);
    }
    g_pair_shade_table = pair;
    state.SetLabel(state.range(0) ? "pair table" : "byte lookups");
}
BENCHMARK(BM_ApplyLightMap)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Pitch, stands, both goals, the light map and the glares: the scene's whole
// share of a frame.
static void BM_SceneFrame(benchmark::State& state)
{
    set_up(camera_row(state.range(0)), 21);
    float t = 0.0f;
    for (auto _ : state)
    {
        StadiumCache* c = build_stadium(&s_match);
        draw_pitch_and_stadium(s_canvas, &s_match, c, t);
        draw_goal(s_canvas, &s_match, &c->theme, 1);
        draw_goal(s_canvas, &s_match, &c->theme, 0);
        apply_light_map(s_canvas, s_match.camera_x, s_match.camera_y);
        draw_floodlight_glares(s_canvas, &s_match, t);
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(s_canvas);
    }
}
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A condition change: theme, channel, shade and pair tables, light samples,
// the map and the crowd.
static void BM_CacheRebuild(benchmark::State& state)
{
    set_up(camera_row(0), 21);
    for (auto _ : state)
    {
        g_stadium_cache.built = 0;
        benchmark::DoNotOptimize(build_stadium(&s_match));
    }
}
BENCHMARK(BM_CacheRebuild)->Unit(benchmark::kMillisecond);
