// The broadcast graphics of one frame: scoreboard with the momentum bar and
// the TV bug, a lower-third banner, each phase overlay, the lot together,
// and the bench screen. The scene under them is not drawn here.
#include <benchmark/benchmark.h>
#include <string.h>

#include "match/match_record.h"
#include "match/match_setup.h"
#include "platform/draw2d.h"
#include "presentation/bench_panel.h"
#include "presentation/phase_overlays.h"
#include "presentation/tv_channel.h"
#include "presentation/tv_graphics.h"
#include "shell/shell_state.h"
#include "world/world_db.h"

static uint8_t s_canvas[320 * 240];
static TvChannel s_channel;

// A friendly between the first two clubs, half way through the first half,
// with a goal just scored, a penalty whistled and a substitution board up.
static void set_up(void)
{
    static int world_ready;
    if (!world_ready)
    {
        world_db_alloc(&g_world_db);
        build_fallback_world();
        init_canvas_tables();
        world_ready = 1;
    }
    setup_match(&g_match, &g_world_db, 0, 1, 0, 0, CONTROL_PLAY_AND_COACH, CONTROL_CPU, 5, 0);
    MatchRecord* m = &g_match;
    m->phase = PHASE_PLAY;
    m->period = 1;
    m->clock = 23.4f;
    m->show_momentum_bar = 1;
    m->momentum = 0.3f;
    m->teams[0].goals = 1;
    m->goal_count = 1;
    m->goals[0] = GoalEntry{0, 23, 0, 0, "STRIKER", "WINGER"};
    m->stoppage.kind = STOPPAGE_PENALTY;
    m->stoppage.restart_team = 0;
    m->stoppage.duration = 3.0f;
    m->stoppage.remaining = 1.0f;
    m->subs_board_count = 2;
    m->subs_board_timer = 1.0f;
    for (int i = 0; i < 2; i++)
    {
        m->subs_board[i].kit[0] = m->teams[0].kit_shirt;
        memcpy(m->subs_board[i].code, m->teams[0].code, 4);
        strcpy(m->subs_board[i].name_in, "NEWCOMER");
        strcpy(m->subs_board[i].name_out, "TIRED");
    }
    m->walkout_total = 8.0f;
    m->walkout_left = 3.0f;
    m->walkout_stage = 1;
    m->celebration = 4;
    m->winner = 0;
    m->restart_team = 0;
    m->restart_x = 394.0f;
    m->restart_y = 820.0f;
    m->free_kick.shot_on = 1;
    m->free_kick.power = 0.6f;
    m->camera_y = 700.0f;
    pick_tv_channel(m, &s_channel);
    memset(s_canvas, 40, sizeof(s_canvas));
}

static void BM_ScoreboardAndBug(benchmark::State& state)
{
    set_up();
    float t = 0.0f;
    for (auto _ : state)
    {
        draw_scoreboard(s_canvas, &g_match, &s_channel, t);
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(s_canvas);
    }
}
BENCHMARK(BM_ScoreboardAndBug)->Unit(benchmark::kMicrosecond);

static void BM_GoalBanner(benchmark::State& state)
{
    set_up();
    g_match.phase = PHASE_GOAL_CELEBRATION;
    float t = 0.0f;
    for (auto _ : state)
    {
        draw_event_banner(s_canvas, &g_match, &s_channel, t);
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(s_canvas);
    }
}
BENCHMARK(BM_GoalBanner)->Unit(benchmark::kMicrosecond);

// range(0): 0 stoppage, 1 substitution board, 2 walk-out, 3 champions'
// full time, 4 free kick.
static void BM_PhaseOverlay(benchmark::State& state)
{
    set_up();
    static const char* const NAMES[5] = {"stoppage", "substitution board", "walk-out",
                                         "champions", "free kick"};
    const int which = (int)state.range(0);
    float t = 0.0f;
    for (auto _ : state)
    {
        switch (which)
        {
        case 0:
            draw_stoppage_banner(s_canvas, &g_match, t);
            break;
        case 1:
            draw_substitution_board(s_canvas, &g_match, t);
            break;
        case 2:
            draw_pre_match(s_canvas, &g_match, &s_channel, t);
            break;
        case 3:
            draw_post_match(s_canvas, &g_match, &s_channel, t);
            break;
        default:
            draw_free_kick_overlay(s_canvas, &g_match, t);
            break;
        }
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(s_canvas);
    }
    state.SetLabel(NAMES[which]);
}
BENCHMARK(BM_PhaseOverlay)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// What one frame lays over the scene at most: an overlay, the scoreboard
// with the bug, and a banner.
static void BM_BroadcastFrame(benchmark::State& state)
{
    set_up();
    g_match.phase = PHASE_GOAL_CELEBRATION;
    float t = 0.0f;
    for (auto _ : state)
    {
        draw_stoppage_banner(s_canvas, &g_match, t);
        draw_scoreboard(s_canvas, &g_match, &s_channel, t);
        draw_event_banner(s_canvas, &g_match, &s_channel, t);
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(s_canvas);
    }
}
BENCHMARK(BM_BroadcastFrame)->Unit(benchmark::kMicrosecond);

static void BM_BenchPanel(benchmark::State& state)
{
    set_up();
    g_bench_side = 0;
    g_bench_column = 1;
    for (auto _ : state)
    {
        draw_bench_panel(s_canvas, &g_match);
        benchmark::DoNotOptimize(s_canvas);
    }
}
BENCHMARK(BM_BenchPanel)->Unit(benchmark::kMicrosecond);
