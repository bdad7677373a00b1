// Terrain maps: sizes from size tags, squares and file sizes; the pairs of a
// terrain folder and their groups; the procedural blend mask, its file and
// where it is installed.
#include "render3d/ray.h"
#include "tests/render3d/data3d_fixture.h"

namespace
{

TEST(TerrainSize, TagsSquaresAndRefusals)
{
    const struct
    {
        const char* group;
        uint64_t size;
        uint32_t w, h; // 0 x 0: no fit
    } cases[] = {
        {"HILLS_256x128", 32768, 256, 128},
        {"HILLS_256x128", 65536, 256, 128}, // two bytes a texel
        {"HILLS_256x128", 40000, 0, 0},
        {"HILLS_128X64", 8192, 128, 64},    // capital X
        {"HILLS", 8192, 64, 64},            // no tag: a square first
        {"A_B_128x64", 8192, 128, 64},      // an "_" that reads no tag is passed over
        {"A_100x100_128x64", 8192, 64, 64}, // the first tag decides; it does not fit
        {"H_ 128x64", 8192, 64, 64},        // no blanks,
        {"H_+128x64", 8192, 64, 64},        // no signs
        {"H_128x-64", 8192, 64, 64},
        {"H_65536x65536", 0, 0, 0}, // 2^32 texels do not wrap to 0
        {"H_4294967296x1", 0, 0, 0},
        {"H_65536x65536", 8589934592ull, 0, 0}, // beyond the largest side: refused
        {"H_44721x44721", 44721ull * 44721ull, 0, 0},
        {"H_1024x1024", 1024 * 1024, 1024, 1024},
        {"H_16x1024", 2 * 16 * 1024, 16, 1024},
        {"H_1025x16", 1025 * 16, 0, 0},
        {"H_2048x512", 1024 * 1024, 1024, 1024}, // a refused tag leaves the square search
        {"H_0x16", 0, 0, 0},
        {"", 1024 * 1024, 1024, 1024},
        {"", 2 * 1024 * 1024, 1024, 1024},
        {"", 16 * 16, 16, 16},
        {"", 100, 0, 0},
        {"", 0, 0, 0},
        {nullptr, 4096, 64, 64},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.group ? c.group : "(none)") + " " + std::to_string(c.size));
        uint32_t w = 0, h = 0;
        int fits = terrain_map_size(c.group, c.size, &w, &h);
        EXPECT_EQ(fits, c.w != 0);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST(TerrainMask, ProceduralMaskBytes)
{
    uint8_t m[4096];
    terrain_build_blend_mask(m);
    const struct
    {
        int row, col, value;
    } at[] = {{31, 31, 16}, {0, 0, 240},  {32, 32, 112}, {0, 63, 16},
              {63, 0, 48},  {63, 63, 80}, {31, 32, 48}};
    for (const auto& a : at)
        EXPECT_EQ(m[a.row * 64 + a.col], a.value) << a.row << "," << a.col;
    int bad = 0;
    for (int i = 0; i < 4096; i++)
        bad += (m[i] & 0x1F) != 16;
    EXPECT_EQ(bad, 0); // bit 4 set, bits 0..3 clear everywhere
}

TEST_F(Data3dTest, TerrainFoldersLoadTheirPairsUnderTheirGroups)
{
    std::filesystem::remove_all("ASSTS");
    Bytes height = pattern_bytes(4096, 1), blend = pattern_bytes(4096, 2);
    write_bytes("assts/textr/terrn/world/height0000_64x64.raw", height);
    write_bytes("assts/textr/terrn/world/BLEND0000_64x64.RAW", blend);
    write_bytes("assts/textr/terrn/hills/HEIGHT.RAW", pattern_bytes(8192, 3));
    write_bytes("assts/textr/terrn/hills/BLEND.RAW", pattern_bytes(256, 4));
    // A height map alone loads alone; a blend map alone is never looked at.
    write_bytes("assts/textr/terrn/lone/HEIGHT_A.RAW", pattern_bytes(1024, 5));
    write_bytes("assts/textr/terrn/lone/BLEND_B.RAW", pattern_bytes(1024, 6));
    // 23 characters between HEIGHT and .RAW: the blend name is cut and
    // names no file; 32 characters: the height map is skipped too.
    std::string s23(23, 'q'), s32(32, 'r');
    write_bytes("assts/textr/terrn/long/HEIGHT" + s23 + ".RAW", pattern_bytes(256, 7));
    write_bytes("assts/textr/terrn/long/BLEND" + s23 + ".RAW", pattern_bytes(256, 8));
    write_bytes("assts/textr/terrn/long/HEIGHT" + s32 + ".RAW", pattern_bytes(256, 9));
    write_bytes("assts/textr/terrn/.skip/HEIGHT.RAW", pattern_bytes(256, 10));
    write_bytes("assts/textr/terrn/HEIGHT.RAW", pattern_bytes(256, 11));

    start_log();
    terrain_load_maps();
    std::string out = log();

    // Folders in name order: hills, lone, long, world.
    const struct
    {
        const char* group;
        uint32_t w, h;
        int seed;
    } heights[] = {{"HILLS", 64, 64, 3},
                   {"LONE_A", 32, 32, 5},
                   {"LONG"
                    "qqqqqqqqqqqqqqqqqqqqqqq",
                    16, 16, 7},
                   {"WORLD0000_64x64", 64, 64, 1}};
    for (int i = 0; i < 4; i++)
    {
        SCOPED_TRACE(i);
        const TextureSlot* s = &g_terrain_height.slots[i];
        ASSERT_NE(s->pixels, nullptr);
        EXPECT_STREQ(s->name, "HEIGHT.RAW");
        EXPECT_STREQ(s->group, heights[i].group);
        EXPECT_EQ(s->width, heights[i].w);
        EXPECT_EQ(s->height, heights[i].h);
    }
    EXPECT_EQ(g_terrain_height.slots[4].pixels, nullptr);
    // The untagged 8,192-byte map is a square of two-byte texels.
    EXPECT_EQ(g_terrain_height.slots[0].pixels[1], pattern_bytes(8192, 3)[2]);

    const TextureSlot* b0 = &g_terrain_blend.slots[0];
    const TextureSlot* b1 = &g_terrain_blend.slots[1];
    ASSERT_NE(b0->pixels, nullptr);
    ASSERT_NE(b1->pixels, nullptr);
    EXPECT_STREQ(b0->group, "HILLS");
    EXPECT_EQ(b0->width, 16u);
    EXPECT_STREQ(b1->name, "BLEND.RAW");
    EXPECT_STREQ(b1->group, "WORLD0000_64x64");
    EXPECT_EQ(memcmp(b1->pixels, blend.data(), 4096), 0);
    EXPECT_EQ(g_terrain_blend.slots[2].pixels, nullptr);
    EXPECT_NE(
        out.find("[CONSOLE] Loading RAW:ASSTS\\TEXTR\\TERRN\\WORLD\\height0000_64x64.raw | w:"),
        std::string::npos)
        << out;
}

TEST_F(Data3dTest, BootstrapWritesAMissingMaskFileAndInstallsTheMask)
{
    std::filesystem::create_directories("ASSTS/TEXTR/TERRN/world");
    terrain_bootstrap_blend_mask(-1);
    Bytes file = read_bytes("ASSTS/TEXTR/TERRN/world/BLEND0000_64x64.RAW");
    ASSERT_EQ(file.size(), 4096u);
    EXPECT_EQ(file[0], 240);
    EXPECT_EQ(file[31 * 64 + 31], 16);
    EXPECT_EQ(file[32 * 64 + 32], 112);
    EXPECT_EQ(file[63], 16);
    EXPECT_EQ(file[63 * 64], 48);
    EXPECT_EQ(file[4095], 80);

    const TextureSlot* s = &g_terrain_blend.slots[0];
    ASSERT_NE(s->pixels, nullptr);
    EXPECT_STREQ(s->name, "BLEND.RAW");
    EXPECT_STREQ(s->group, "WORLD0000_64x64");
    EXPECT_EQ(s->width, 64u);
    EXPECT_EQ(memcmp(s->pixels, file.data(), 4096), 0);

    // A second start finds its slot again and writes nothing new.
    terrain_bootstrap_blend_mask(-1);
    EXPECT_EQ(g_terrain_blend.slots[1].pixels, nullptr);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator("ASSTS/TEXTR/TERRN/world"))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(Data3dTest, AnExistingMaskFileIsLeftByteForByte)
{
    Bytes mine = pattern_bytes(4096, 42);
    write_bytes("ASSTS/TEXTR/TERRN/WORLD/blend0000_64x64.raw", mine);
    terrain_bootstrap_blend_mask(-1);
    EXPECT_EQ(read_bytes("ASSTS/TEXTR/TERRN/WORLD/blend0000_64x64.raw"), mine);
    EXPECT_FALSE(std::filesystem::exists("ASSTS/TEXTR/TERRN/WORLD/BLEND0000_64x64.RAW"));
    // The mask in memory is always the computed one.
    ASSERT_NE(g_terrain_blend.slots[0].pixels, nullptr);
    EXPECT_EQ(g_terrain_blend.slots[0].pixels[0], 240);

    // Without the folder nothing is written, and the mask is still installed.
    std::filesystem::remove_all("ASSTS/TEXTR");
    data3d_reset_all();
    terrain_bootstrap_blend_mask(-1);
    EXPECT_FALSE(std::filesystem::exists("ASSTS/TEXTR"));
    EXPECT_NE(g_terrain_blend.slots[0].pixels, nullptr);
}

TEST_F(Data3dTest, MaskGoesOverTheBlendMapOfTheHeightMapsGroup)
{
    fill_slot_by_hand(&g_terrain_height.slots[3], "HEIGHT.RAW", 64, "HILLS_A");
    fill_slot_by_hand(&g_terrain_blend.slots[0], "BLEND.RAW", 32, "HILLS_B");
    fill_slot_by_hand(&g_terrain_blend.slots[1], "blend.raw", 64, "hills_a");
    terrain_bootstrap_blend_mask(3);
    EXPECT_EQ(g_terrain_blend.slots[1].pixels[0], 240);
    EXPECT_EQ(g_terrain_blend.slots[1].pixels[4095], 80);
    EXPECT_EQ(g_terrain_blend.slots[0].pixels[0], 0);
    EXPECT_EQ(g_terrain_blend.slots[2].pixels, nullptr);

    // A map of that group in another size keeps its pixels, and no other
    // slot receives the mask.
    data3d_reset_all();
    fill_slot_by_hand(&g_terrain_height.slots[0], "HEIGHT.RAW", 64, "HILLS_A");
    fill_slot_by_hand(&g_terrain_blend.slots[0], "BLEND.RAW", 32, "HILLS_A");
    terrain_bootstrap_blend_mask(0);
    EXPECT_EQ(g_terrain_blend.slots[0].pixels[0], 0);
    EXPECT_EQ(g_terrain_blend.slots[1].pixels, nullptr);
}

TEST_F(Data3dTest, WithEveryBlendSlotInUseTheLastMapStays)
{
    for (int i = 0; i < TEXTURE_SLOTS; i++)
        fill_slot_by_hand(&g_terrain_blend.slots[i], "BLEND.RAW", 16, "HILLS");
    start_log();
    terrain_bootstrap_blend_mask(-1);
    EXPECT_EQ(log(), "[CONSOLE] TERRN: blend table full, mask for WORLD0000_64x64 not installed\n");
    const TextureSlot* last = &g_terrain_blend.slots[TEXTURE_SLOTS - 1];
    EXPECT_EQ(last->width, 16u);
    EXPECT_STREQ(last->group, "HILLS");
    EXPECT_EQ(last->pixels[0], 0);
}

TEST_F(Data3dTest, TracerStartPicksTheWorldTerrain)
{
    fill_slot_by_hand(&g_terrain_height.slots[0], "HEIGHT.RAW", 64, "HILLS");
    fill_slot_by_hand(&g_terrain_height.slots[1], "HEIGHT.RAW", 64, "world_b");
    fill_slot_by_hand(&g_terrain_blend.slots[0], "BLEND.RAW", 64, "HILLS");
    fill_slot_by_hand(&g_terrain_blend.slots[1], "BLEND.RAW", 64, "WORLD_B");
    ray_init();
    EXPECT_EQ(g_terrain_blend.slots[0].pixels[0], 0);
    EXPECT_EQ(g_terrain_blend.slots[1].pixels[0], 240);
    ray_shutdown();
}

} // namespace
