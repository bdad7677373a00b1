// The engine's start-up over the data our tool draws into build/ASSTS: the
// textures, particles, terrain and materials load and are logged, every
// material's references resolve, the tracer's start installs the world's
// blend mask without touching the file, and shutdown empties every table.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "tests/render3d/data3d_fixture.h" // gtest before the X11 headers and their macros

#include "platform/engine.h"
#include "platform/sys.h"
#include "render3d/jit.h"
#include "render3d/ray.h"
#include "platform/video.h"
#include "tests/platform/window_support.h"
#include "tests/platform/engine_start.h"
#include "tests/platform/video_globals.h"

namespace
{

void expect_in_order(const std::string& out, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        size_t pos = out.find(line, at);
        ASSERT_NE(pos, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = pos + line.size();
    }
}

TEST(EngineTest, StartUpLoadsAndLogsThe3dDataAndShutdownEmptiesIt)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    // The window state of a new process and no sound device, both put back.
    FreshVideo video;
    WaveOutput sound(missing_sound_folder("data3d_engine_test"));
    ASSERT_EQ(chdir(game_folder_home()), 0);
    const char* blend_path = "ASSTS/TEXTR/TERRN/WORLD/BLEND0000_64x64.RAW";
    Bytes blend_file = read_bytes(blend_path);
    ASSERT_EQ(blend_file.size(), 4096u);

    std::string out;
    ASSERT_NO_FATAL_FAILURE(start_engine(&out));

    expect_in_order(
        out, {
                 "[CONSOLE] Initializing texture manager...\n\n",
                 "[CONSOLE] Loading texture:ASSTS\\TEXTR\\ALBDO\\GRASS.RAW\n"
                 "[CONSOLE] Loading RAW:ASSTS\\TEXTR\\ALBDO\\GRASS.RAW | w:64 h:64\n"
                 "[CONSOLE] Loaded Image file: ASSTS\\TEXTR\\ALBDO\\GRASS.RAW\n\n",
                 "[CONSOLE] Loading RAW:ASSTS\\TEXTR\\ALBDO\\STONE.RAW | w:128 h:128\n",
                 "[CONSOLE] Loading texture:ASSTS\\TEXTR\\ALBDO\\ROCKS\\MOSS.RAW\n",
                 "[CONSOLE] Loading texture:ASSTS\\TEXTR\\SKY\\DUSK.RAW\n",
                 "[CONSOLE] Loaded Image file: ASSTS\\TEXTR\\TERRN\\HILLS\\HEIGHT_128x64.RAW\n",
                 "[CONSOLE] Loaded Image file: ASSTS\\TEXTR\\TERRN\\WORLD\\BLEND0000_64x64.RAW\n",
                 "[CONSOLE] Loading texture:ASSTS\\TEXTR\\HEIGHT\\GRASS_H.RAW\n",
                 "[CONSOLE] Loading texture:ASSTS\\TEXTR\\ROUG\\PLATE_R.RAW\n",
                 "[CONSOLE] Loading texture:ASSTS\\TEXTR\\METAL\\PLATE_M.RAW\n",
                 "[CONSOLE] Loading texture:ASSTS\\TEXTR\\SPEC\\PLATE_S.RAW\n",
                 "[CONSOLE] Texture manager initialized.\n\n",
                 "[CONSOLE] Initializing material manager...\n\n",
                 "[CONSOLE] Loaded Image file: ASSTS\\TEXTR\\PRTCL\\DUST.RAW\n\n",
                 "[CONSOLE] MAT: loaded 3 particle textures\n",
                 "[CONSOLE] MAT: auto-seeded 10 materials from textures\n",
                 "[CONSOLE] Loading material: ASSTS\\MATL\\GRASS.CML -> slot 0\n",
                 "[CONSOLE] MAT: applied 9 .CML override(s)\n",
                 "[CONSOLE] Material manager initialized.\n",
             });
    // The tracer starts last, its workers parked; the console keeps 63 characters.
    const int workers = sys_cpu_count() < 16 ? sys_cpu_count() : 16;
    const std::string raytrc = ("RAYTRC: Initialized with " + std::to_string(workers) +
                                " worker threads (Active Backend: CPU x64-JIT)")
                                   .substr(0, 63);
    expect_in_order(out, {"[CONSOLE] Material manager initialized.\n",
                          "[CONSOLE] RAY_X64: Initialized 1MB JIT cache (768 shaders)\n",
                          "[CONSOLE] " + raytrc + "\n"});
    EXPECT_EQ(ray_workers_running(), workers);
    EXPECT_EQ(out.find("[FOGVOL]"), std::string::npos); // no scene, no fog compile
    EXPECT_EQ(out.find("not found"), std::string::npos) << out;
    EXPECT_EQ(out.find("Image memory"), std::string::npos) << out;

    // Albedo slots: the folder's files, its sub-folder, then the particles.
    const char* albedo[] = {"GRASS.RAW", "LAMP.RAW",   "PLATE.RAW", "STONE.RAW", "WATER.RAW",
                            "MOSS.RAW",  "PEBBLE.RAW", "DUST.RAW",  "SMOKE.RAW", "SPARK.RAW"};
    for (int i = 0; i < 10; i++)
        EXPECT_STREQ(g_tex_albedo.slots[i].name, albedo[i]) << i;
    EXPECT_STREQ(g_tex_albedo.slots[5].group, "ROCKS");
    EXPECT_STREQ(g_tex_albedo.slots[8].group, "PRTCL");
    EXPECT_EQ(nrml_find("stone_n.raw"), 1);
    EXPECT_EQ(g_normal_maps[1].width, 128);

    // Materials: seeded names, overrides, and new ones after them.
    EXPECT_STREQ(g_material_names[4], "WATER");
    EXPECT_EQ(g_materials.flags[4], MAT_LIQUID | MAT_CAUSTICS | MAT_TRANSPARENT | MAT_FROM_CML);
    EXPECT_EQ(g_materials.ior[4], 133);
    EXPECT_EQ(g_materials.normalmap[4], nrml_find("WATER_N.RAW"));
    EXPECT_EQ(g_materials.lod_texture[0], tex_find(&g_tex_albedo, "MOSS.RAW"));
    EXPECT_EQ(g_materials.specmap[2], tex_find(&g_tex_spec, "PLATE_S.RAW"));
    EXPECT_EQ(g_materials.flags[8], MAT_TRANSPARENT | MAT_FROM_CML); // SMOKE, a particle
    EXPECT_EQ(g_materials.alpha[8], 128);
    EXPECT_STREQ(g_material_names[11], "GLASS");
    EXPECT_EQ(g_materials.texture[11], -1);

    // Terrain: two pairs; the world's blend map holds the computed mask in
    // memory while the file the tool wrote stays as it was.
    EXPECT_STREQ(g_terrain_height.slots[0].group, "HILLS_128x64");
    EXPECT_EQ(g_terrain_height.slots[0].width, 128u);
    EXPECT_EQ(g_terrain_height.slots[0].height, 64u);
    EXPECT_STREQ(g_terrain_blend.slots[1].group, "WORLD0000_64x64");
    EXPECT_EQ(g_terrain_blend.slots[1].pixels[0], 240);
    EXPECT_EQ(g_terrain_blend.slots[1].pixels[31 * 64 + 31], 16);
    EXPECT_EQ(g_terrain_blend.slots[2].pixels, nullptr);
    EXPECT_EQ(read_bytes(blend_path), blend_file);

    testing::internal::CaptureStdout();
    engine_shutdown();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ray_workers_running(), 0); // joined
    EXPECT_EQ(g_jit_arena.base, nullptr);
    EXPECT_EQ(tex_find(&g_tex_albedo, "GRASS.RAW"), -1);
    EXPECT_EQ(nrml_find("STONE_N.RAW"), -1);
    EXPECT_EQ(g_terrain_blend.slots[1].pixels, nullptr);
    for (int i = 0; i < MATERIAL_SLOTS; i++)
        ASSERT_EQ(g_material_names[i], nullptr) << i;
}

} // namespace
