// Cost of one mixer block: all eight channels busy, and nothing playing.
#include "platform/mixer.h"

#include <benchmark/benchmark.h>
#include <string.h>
#include <vector>

// Sample bytes shared by every sample the first benchmark plays.
static std::vector<uint8_t> g_bytes(70000);

// A mono 8-bit PCM sample over g_bytes at the given rate; the memset leaves every field not set
// here at zero.
static WavSample bench_sample(uint32_t rate)
{
    WavSample s;
    memset(&s, 0, sizeof(s));
    s.audio_format = 1;
    s.channels = 1;
    s.bits_per_sample = 8;
    s.sample_rate = rate;
    s.data = g_bytes.data();
    s.length = (uint32_t)g_bytes.size();
    s.data_size = s.length;
    return s;
}

static void BM_MixEightChannels(benchmark::State& state)
{
    // Keeps one byte of a multiplied index, so the mixer reads varied bytes rather than one
    // repeated value.
    for (size_t i = 0; i < g_bytes.size(); i++)
        g_bytes[i] = (uint8_t)((i * 2654435761u) >> 24);
    WavSample fast = bench_sample(22050);
    // Odd channels use this sample at half the rate given to mix_start.
    WavSample slow = bench_sample(11025);
    mix_start(22050);
    Camera cam;
    memset(&cam, 0, sizeof(cam));
    cam.right = {FX_ONE, 0, 0};
    cam.forward = {0, 0, FX_ONE};
    mix_set_listener(&cam);
    // Seven channels get positions 3 units apart along x and 8 ahead; channel 7 gets none and is
    // made 2D, so all eight are busy.
    for (int ch = 0; ch < 7; ch++)
    {
        FixVec4 pos = {ch * 3 * FX_ONE, 0, 8 * FX_ONE, 0};
        mix_play(ch, ch % 2 ? &slow : &fast, &pos, FX_ONE, 80 * FX_ONE, 1);
    }
    mix_play(7, &fast, nullptr, FX_ONE / 2, 100 * FX_ONE, 1);
    mix_set_2d(7);
    int16_t out[MIX_BLOCK_FRAMES * 2];
    for (auto _ : state)
    {
        mix_callback(out, MIX_BLOCK_FRAMES);
        benchmark::DoNotOptimize(out);
    }
    // Counted in frames, so the report reads as frames mixed per second.
    state.SetItemsProcessed(state.iterations() * MIX_BLOCK_FRAMES);
}
BENCHMARK(BM_MixEightChannels);

static void BM_MixNothingPlaying(benchmark::State& state)
{
    // Nothing is played here, so each block mixes no channel.
    mix_start(22050);
    int16_t out[MIX_BLOCK_FRAMES * 2];
    for (auto _ : state)
    {
        mix_callback(out, MIX_BLOCK_FRAMES);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * MIX_BLOCK_FRAMES);
}
BENCHMARK(BM_MixNothingPlaying);
