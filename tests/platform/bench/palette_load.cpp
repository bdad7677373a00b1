// Start-up cost of the palette step: reading DARURO.PAL and building every
// colour table (the blend tables alone ask 262,144 nearest-colour questions).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include "platform/palette.h"

static void BM_PaletteLoad(benchmark::State& state)
{
    if (chdir(KORVELL_BINARY_DIR) != 0 || !palette_load_text("ASSTS\\PAL\\DARURO.PAL"))
    {
        state.SkipWithError("no built palette");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(palette_load_text("ASSTS\\PAL\\DARURO.PAL"));
}
BENCHMARK(BM_PaletteLoad)->Unit(benchmark::kMillisecond);

static void BM_NearestColour(benchmark::State& state)
{
    if (chdir(KORVELL_BINARY_DIR) != 0 || !palette_load_text("ASSTS\\PAL\\DARURO.PAL"))
    {
        state.SkipWithError("no built palette");
        return;
    }
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pal_nearest_colour(i & 63, (i >> 6) & 63, (i >> 12) & 63));
        i = (i + 4099) & 0x3FFFF;
    }
}
BENCHMARK(BM_NearestColour);
