// Cost of one presented frame (canvas upload, colour program, swap) and of
// one engine step, under a real window. Run under a display (xvfb-run); the
// software renderer's thread count comes from LP_NUM_THREADS, so pin it
// (1, 2, 8) when comparing figures.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include "platform/engine.h"
#include "platform/video.h"

namespace
{

bool start_engine(int w, int h)
{
    if (!getenv("DISPLAY"))
        return false;
    setenv("ALSOFT_DRIVERS", "null", 1);
    platfrm_set_resolution(w, h);
    static const SoundConfig sound = {0x220, 5, 1, 22050};
    EngineConfig c = {};
    c.title = "Vornex - KORVELL (Win64)";
    c.palette_path = "ASSTS\\PAL\\DARURO.PAL";
    c.sound = &sound;
    c.flags = 0x87;
    c.reserved_count = 1;
    c.frame_rate_cap = -1; // no limiter: measure the work alone
    return engine_init(&c) == 1;
}

// Arguments: canvas width and height (both give a 1280 x 960 window).
void present_frames(benchmark::State& state, int full_program)
{
    if (!start_engine((int)state.range(0), (int)state.range(1)))
    {
        state.SkipWithError("no display or no engine");
        return;
    }
    for (int i = 0; i < g_canvas_width * g_canvas_height; i++)
        g_canvas[i] = (uint8_t)(i * 7);
    g_video.present_full = full_program;
    for (auto _ : state)
        vga_flip(nullptr);
    g_video.present_full = 0;
    state.SetBytesProcessed(state.iterations() * g_canvas_width * g_canvas_height);
    engine_shutdown();
}

// The game's path: neutral stages, the colour table.
void BM_PresentFrame(benchmark::State& state)
{
    present_frames(state, 0);
}
BENCHMARK(BM_PresentFrame)->Args({320, 240})->Args({1280, 960})->Unit(benchmark::kMicrosecond);

// The whole palette program, as any other parameters would run it.
void BM_PresentFrameFullProgram(benchmark::State& state)
{
    present_frames(state, 1);
}
BENCHMARK(BM_PresentFrameFullProgram)
    ->Args({320, 240})
    ->Args({1280, 960})
    ->Unit(benchmark::kMicrosecond);

void BM_EngineStep(benchmark::State& state)
{
    if (!start_engine(320, 240))
    {
        state.SkipWithError("no display or no engine");
        return;
    }
    Camera cam = {};
    for (auto _ : state)
        engine_update(&cam);
    engine_shutdown();
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

} // namespace
