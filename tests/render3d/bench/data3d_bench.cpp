// Cost of the 3D data at start-up: the whole load of the generated data
// folder (textures, terrain, normal maps, particles, materials), the blend
// mask, a .CML file's lines and a lookup that misses a full table.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "render3d/materials.h"
#include "render3d/terrain.h"
#include "render3d/texture_folders.h"
#include "render3d/textures.h"

// The loaders log every file; the log goes to /dev/null while timing.
struct QuietStdout
{
    // Holds a duplicate of descriptor 1 made before the redirect, so the destructor can put the
    // real stdout back.
    int saved;
    QuietStdout()
    {
        // Flushing first sends text buffered before the benchmark to the real stdout instead of
        // losing it in /dev/null.
        fflush(stdout);
        saved = dup(1);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        close(null_fd);
    }
    ~QuietStdout()
    {
        // Flushing before the restore sends the lines buffered while timing to /dev/null rather
        // than to the terminal afterwards.
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

// Returns every material name and texture table to empty, so each timed start-up load begins from
// the same state; the names are nulled so a later free cannot free them twice.
static void free_all(void)
{
    for (int i = 0; i < MATERIAL_SLOTS; i++)
    {
        free(g_material_names[i]);
        g_material_names[i] = nullptr;
    }
    tex_free_all();
}

static void BM_StartUpLoad(benchmark::State& state)
{
    // The loaders open relative paths, so the working folder is set to the build folder first.
    if (chdir(KORVELL_BINARY_DIR) != 0)
        state.SkipWithError("no build folder");
    QuietStdout quiet;
    for (auto _ : state)
    {
        tex_load_all_folders();
        mat_load_particle_textures();
        mat_seed_from_textures();
        mat_load_cml_overrides();
        terrain_bootstrap_blend_mask(1);
        // Keeps the loaded albedo texels observable, so the load cannot be dropped as unused.
        benchmark::DoNotOptimize(g_tex_albedo.slots[0].pixels);
        free_all();
    }
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMicrosecond);

static void BM_BlendMask(benchmark::State& state)
{
    uint8_t mask[TERRAIN_MASK_SIDE * TERRAIN_MASK_SIDE];
    for (auto _ : state)
    {
        terrain_build_blend_mask(mask);
        benchmark::DoNotOptimize(mask[0]);
    }
}
BENCHMARK(BM_BlendMask)->Unit(benchmark::kMicrosecond);

static void BM_CmlText(benchmark::State& state)
{
    static const char text[] = "# a material using most keys\n"
                               "alpha = 200\nroughness = 60\nmetallic = 230\nuv_scale = 8\n"
                               "albedo_rgb = 70, 120, 50\nemissive = 255,220,150,200\n"
                               "absorption = 200,90,30,64\nwave = 40 72 60\nior = 1.33\n"
                               "flags = liquid caustics|twosided, aniso\nlod_distance = 48.5\n";
    for (auto _ : state)
        mat_apply_cml_text(0, text, sizeof(text) - 1);
}
BENCHMARK(BM_CmlText);

static void BM_TexFindMissInFullTable(benchmark::State& state)
{
    // One byte shared by every slot, so each slot counts as filled without any allocation.
    static uint8_t texel;
    char names[TEXTURE_SLOTS][16];
    for (int i = 0; i < TEXTURE_SLOTS; i++)
    {
        // Names run "T000.RAW", "T001.RAW" and so on; none matches "missing.raw", so the lookup
        // compares against every slot before it misses.
        snprintf(names[i], sizeof(names[i]), "T%03d.RAW", i);
        g_tex_albedo.slots[i].pixels = &texel;
        g_tex_albedo.slots[i].name = names[i];
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tex_find(&g_tex_albedo, "missing.raw"));
    // Clears the table so no slot keeps pointers into the local names array or the static byte
    // once this function returns.
    memset(&g_tex_albedo, 0, sizeof(g_tex_albedo));
}
BENCHMARK(BM_TexFindMissInFullTable);
