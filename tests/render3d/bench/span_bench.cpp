// Cost of a span drawer per pixel: a 320-pixel run (one canvas line) over a
// 64 x 64 texture, for the plain drawer, a lit, fogged, depth-tested one
// with a normal map and blending, and the drawer with every feature. With a
// blend table and no depth write the depth line stays put, so every
// iteration draws the whole run.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <string.h>
#include <vector>

#include "render3d/span.h"

namespace
{

struct SpanBenchScene
{
    std::vector<uint8_t> texels, normals, heights, gloss, shade, blend, mask;
    std::vector<uint32_t> depth;
    std::vector<int32_t> offsets, fog;
    uint8_t dest[320];
    SpanContext ctx;

    SpanBenchScene()
        : texels(64 * 64), normals(64 * 64 * 3), heights(64 * 64, 128), gloss(64 * 64, 200),
          shade(32 * 32 * 256), blend(256 * 256), mask(320, 10), depth(320, 0), offsets(320, 0),
          fog(320, 0)
    {
        for (size_t i = 0; i < texels.size(); i++)
            texels[i] = (uint8_t)(i * 7 + 3);
        for (size_t i = 0; i < normals.size(); i++)
            normals[i] = (uint8_t)(100 + i % 50);
        for (size_t i = 0; i < shade.size(); i++)
            shade[i] = (uint8_t)i;
        for (size_t i = 0; i < blend.size(); i++)
            blend[i] = (uint8_t)(i >> 3);
        memset(dest, 0, sizeof(dest));
        memset(&ctx, 0, sizeof(ctx));
        ctx.texels = texels.data();
        ctx.size_mask = 63;
        ctx.row_shift = 6;
        ctx.key_index = 255;
        ctx.mask_threshold = 128;
        ctx.light_step = 1 << 12;
        ctx.shade_table = shade.data();
        ctx.fog_start = 1 << 20;
        ctx.fog_density = 1 << 14;
        ctx.light_dir[2] = 8000;
        ctx.light2_dir[2] = 8000;
    }

    void run(SpanDrawFn fn)
    {
        fn(dest, depth.data(), 320, 0, 0, 3 << 14, 1 << 13, 1000, 1, 8 << 16, 18 << 16, &ctx,
           offsets.data(), mask.data(), fog.data());
    }
};

void BM_SpanPlain(benchmark::State& state)
{
    SpanBenchScene s;
    for (auto _ : state)
    {
        s.run(span_draw_plain);
        benchmark::DoNotOptimize(s.dest);
    }
    state.SetItemsProcessed(state.iterations() * 320);
}
BENCHMARK(BM_SpanPlain);

void BM_SpanLitFoggedBumpedBlended(benchmark::State& state)
{
    SpanBenchScene s;
    s.ctx.normal_map = s.normals.data();
    s.ctx.blend_table = s.blend.data();
    for (auto _ : state)
    {
        s.run(span_draw_z_fog);
        benchmark::DoNotOptimize(s.dest);
    }
    state.SetItemsProcessed(state.iterations() * 320);
}
BENCHMARK(BM_SpanLitFoggedBumpedBlended);

void BM_SpanEveryFeature(benchmark::State& state)
{
    SpanBenchScene s;
    s.ctx.normal_map = s.normals.data();
    s.ctx.normal_avg = 1;
    s.ctx.height_map = s.heights.data();
    s.ctx.gloss_map = s.gloss.data();
    s.ctx.blend_table = s.blend.data();
    for (auto _ : state)
    {
        s.run(span_draw_z_ckey_fog_light2_mask_tap2);
        benchmark::DoNotOptimize(s.dest);
    }
    state.SetItemsProcessed(state.iterations() * 320);
}
BENCHMARK(BM_SpanEveryFeature);

} // namespace
