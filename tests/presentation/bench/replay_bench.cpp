// Recording a replay frame, playing an effect and saving a full reel.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "match/match_record.h"
#include "match/match_setup.h"
#include "platform/engine.h"
#include "platform/mixer.h"
#include "presentation/highlight_reels.h"
#include "presentation/match_sound.h"
#include "presentation/sound_bank.h"
#include "shell/shell_state.h"
#include "world/world_db.h"

static WorldDb s_world;

static void set_up_match(void)
{
    if (!s_world.clubs)
    {
        world_db_alloc(&s_world);
        world_build_fallback(&s_world);
    }
    setup_match(&g_match, &s_world, 0, 1, 0, 0, CONTROL_CPU, CONTROL_CPU, 5, 0);
    g_match.phase = PHASE_PLAY;
}

static void BM_RecordReplayFrame(benchmark::State& state)
{
    set_up_match();
    for (auto _ : state)
    {
        g_match.ball.x += 0.01f;
        record_replay_frame(&g_match);
        benchmark::DoNotOptimize(g_replay_ring);
    }
}
BENCHMARK(BM_RecordReplayFrame);

static void BM_PlaySfx(benchmark::State& state)
{
    load_match_sfx();
    g_sound_ready = 1;
    g_sfx_gain = 1.0f;
    int id = 0;
    for (auto _ : state)
    {
        play_sfx(id, 0.8f);
        id = (id + 1) % 8;
    }
    mix_stop_all();
}
BENCHMARK(BM_PlaySfx);

// Twelve clips of 76 frames: the largest reel, 688,360 bytes.
static void BM_SaveFullReel(benchmark::State& state)
{
    char pattern[] = "/tmp/korvell_reel_bench_XXXXXX";
    if (!mkdtemp(pattern))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::create_directories(std::filesystem::path(pattern) / "ASSTS" / "KVDB");
    std::filesystem::current_path(pattern);
    set_up_match();
    for (int i = 0; i < 96; i++)
        record_replay_frame(&g_match);
    for (int i = 0; i < 12; i++)
        capture_highlight(&g_match, HIGHLIGHT_GOAL, 76, -1, 0, 0, 0, 0, "GOAL", "");
    for (auto _ : state)
        benchmark::DoNotOptimize(save_highlight_reel(&g_match));
    state.SetBytesProcessed((int64_t)state.iterations() * 688360);
    clear_match_highlights();
    std::filesystem::current_path(old);
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_SaveFullReel)->Unit(benchmark::kMillisecond);

static void BM_ListReels(benchmark::State& state)
{
    char pattern[] = "/tmp/korvell_reel_bench_XXXXXX";
    if (!mkdtemp(pattern))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::create_directories(std::filesystem::path(pattern) / "ASSTS" / "KVDB");
    std::filesystem::current_path(pattern);
    set_up_match();
    for (int i = 0; i < 96; i++)
        record_replay_frame(&g_match);
    for (int i = 0; i < 12; i++)
        capture_highlight(&g_match, HIGHLIGHT_GOAL, 76, -1, 0, 0, 0, 0, "GOAL", "");
    for (int s = 0; s < 8; s++)
    {
        g_highlight_slot = s;
        g_highlight_sequence = (uint32_t)s + 1;
        save_highlight_reel(&g_match);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(list_highlight_reels());
    clear_match_highlights();
    std::filesystem::current_path(old);
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_ListReels)->Unit(benchmark::kMillisecond);
