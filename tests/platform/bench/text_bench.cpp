// Cost of the common text and canvas calls of a frame: a menu line in the
// fast and the general path, a full-screen fill, the staging transfer.
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/staging.h"

#include <benchmark/benchmark.h>
#include <vector>

static std::vector<uint8_t> g_canvas320(320 * 240);

static void BM_DrawTextFastPath(benchmark::State& state)
{
    for (auto _ : state)
    {
        draw_text(g_canvas320.data(), 10, 100, "FRIENDLY MATCH  MANAGER CAREER  OPTIONS", 1, 255);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTextFastPath);

static void BM_DrawTextGeneralPath(benchmark::State& state)
{
    // Partly above the canvas: the general path, glyph by glyph.
    for (auto _ : state)
    {
        draw_text(g_canvas320.data(), 10, -2, "FRIENDLY MATCH  MANAGER CAREER  OPTIONS", 1, 255);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTextGeneralPath);

static void BM_DrawTextHangul(benchmark::State& state)
{
    for (auto _ : state)
    {
        draw_text(g_canvas320.data(), 10, 100, "\xED\x95\x9C\xEA\xB5\xAD \xEC\x84\xA0\xEC\x88\x98",
                  1, 255);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTextHangul);

static void BM_FillWholeCanvas(benchmark::State& state)
{
    for (auto _ : state)
    {
        fill_rect(g_canvas320.data(), 0, 0, 319, 239, 3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillWholeCanvas);

static void BM_StagingTransfer(benchmark::State& state)
{
    int w = (int)state.range(0), h = (int)state.range(1);
    std::vector<uint8_t> dst((size_t)w * h);
    for (auto _ : state)
    {
        staging_transfer(g_canvas320.data(), dst.data(), w, h);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StagingTransfer)->Args({320, 240})->Args({1280, 720})->Args({1920, 1080});
