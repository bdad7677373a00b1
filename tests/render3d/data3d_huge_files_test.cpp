// Files far larger than any texture table holds, made sparse so they take no
// disk: every loader refuses them without reading them, and the good files
// beside them still load.
#include "tests/render3d/data3d_fixture.h"

namespace
{

// A file of size bytes that holds no data blocks.
void write_sparse(const std::string& rel, uint64_t size)
{
    write_bytes(rel, Bytes());
    std::filesystem::resize_file(rel, size);
}

const uint64_t GIB = 1ull << 30;

TEST_F(Data3dTest, TerrainMapsTaggedBeyondTheLargestSideAreRefused)
{
    std::filesystem::remove_all("ASSTS");
    // Each size matches its tag, and none fits a square or rectangle of the
    // untagged search, so a refused tag leaves the file unloaded.
    const struct
    {
        const char* suffix;
        uint64_t size;
    } huge[] = {
        {"_44721x44721", 44721ull * 44721ull},
        {"_2048x2048", 2048ull * 2048ull},
        {"_16x1025", 16ull * 1025ull},
        {"_0x64", 0},
    };
    for (const auto& h : huge)
    {
        write_sparse(std::string("ASSTS/TEXTR/TERRN/BIG/HEIGHT") + h.suffix + ".RAW", h.size);
        if (h.size < GIB)
            write_sparse(std::string("ASSTS/TEXTR/TERRN/BIG/BLEND") + h.suffix + ".RAW", h.size);
    }
    // The largest side a terrain map may have still loads from its tag.
    write_bytes("ASSTS/TEXTR/TERRN/EDGE/HEIGHT_1024x16.RAW", pattern_bytes(16384, 1));
    write_bytes("ASSTS/TEXTR/TERRN/WORLD/HEIGHT0000_64x64.RAW", pattern_bytes(4096, 2));
    write_bytes("ASSTS/TEXTR/TERRN/WORLD/BLEND0000_64x64.RAW", pattern_bytes(4096, 3));

    start_log();
    terrain_load_maps();
    std::string out = log();

    const TextureSlot* edge = &g_terrain_height.slots[0];
    const TextureSlot* world = &g_terrain_height.slots[1];
    ASSERT_NE(edge->pixels, nullptr);
    EXPECT_STREQ(edge->group, "EDGE_1024x16");
    EXPECT_EQ(edge->width, 1024u);
    EXPECT_EQ(edge->height, 16u);
    ASSERT_NE(world->pixels, nullptr);
    EXPECT_STREQ(world->group, "WORLD0000_64x64");
    EXPECT_EQ(world->pixels[5], pattern_bytes(4096, 2)[5]);
    EXPECT_EQ(g_terrain_height.slots[2].pixels, nullptr);
    ASSERT_NE(g_terrain_blend.slots[0].pixels, nullptr);
    EXPECT_STREQ(g_terrain_blend.slots[0].group, "WORLD0000_64x64");
    EXPECT_EQ(g_terrain_blend.slots[1].pixels, nullptr);
    // Refused before the RAW reader is asked; a file over the largest map's
    // size is refused unopened, and says so.
    EXPECT_EQ(out.find("Loading RAW:ASSTS\\TEXTR\\TERRN\\BIG\\"), std::string::npos) << out;
    EXPECT_NE(out.find("] Image file: ASSTS\\TEXTR\\TERRN\\BIG\\BLEND_2048x2048.RAW too large\n"),
              std::string::npos)
        << out;
}

TEST_F(Data3dTest, HugeFilesInEveryTextureFolderAreRefusedAndTheRestLoads)
{
    std::filesystem::remove_all("ASSTS");
    const struct
    {
        const char* folder;
        TextureTable* table;
    } kinds[] = {{"ALBDO", &g_tex_albedo}, {"SKY", &g_tex_sky},     {"HEIGHT", &g_tex_height},
                 {"ROUG", &g_tex_rough},   {"METAL", &g_tex_metal}, {"SPEC", &g_tex_spec}};
    for (const auto& k : kinds)
    {
        std::string dir = std::string("ASSTS/TEXTR/") + k.folder + "/";
        write_sparse(dir + "A_HUGE.RAW", 4 * GIB);
        write_sparse(dir + "B_HUGE.RAW", 2 * 1024ull * 1024ull); // 1024 x 1024, two bytes
        write_bytes(dir + "C.RAW", pattern_bytes(1024, 4));
    }
    write_sparse("ASSTS/TEXTR/NRML/A_HUGE.RAW", 3 * GIB);
    write_sparse("ASSTS/TEXTR/NRML/B_HUGE.RAW", 3ull * 1024 * 1024);
    write_bytes("ASSTS/TEXTR/NRML/C.RAW", pattern_bytes(768, 5));
    write_sparse("ASSTS/TEXTR/PRTCL/A_HUGE.RAW", 4 * GIB);
    write_bytes("ASSTS/TEXTR/PRTCL/C.RAW", pattern_bytes(256, 6));

    start_log();
    for (const auto& k : kinds)
    {
        std::string lower = k.folder;
        for (char& c : lower)
            c = (char)tolower((unsigned char)c);
        tex_load_folder(("assts\\textr\\" + lower + "\\*.raw").c_str(),
                        (std::string("ASSTS\\TEXTR\\") + k.folder + "\\").c_str(), k.table);
    }
    nrml_load_folder("assts\\textr\\nrml\\*.raw", "ASSTS\\TEXTR\\NRML\\");
    mat_load_particle_textures();
    std::string out = log();

    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.folder);
        const TextureSlot* s = &k.table->slots[0];
        ASSERT_NE(s->pixels, nullptr);
        EXPECT_STREQ(s->name, "C.RAW");
        EXPECT_EQ(s->width, 32u);
        EXPECT_EQ(s->pixels[7], pattern_bytes(1024, 4)[7]);
        if (k.table != &g_tex_albedo) // the albedo table's next slot takes the particle
        {
            EXPECT_EQ(k.table->slots[1].pixels, nullptr);
        }
        // Taken as 64 x 64 by the side table and refused by the RAW reader.
        std::string tried =
            std::string("Loading RAW:ASSTS\\TEXTR\\") + k.folder + "\\A_HUGE.RAW | w:64 h:64\n";
        EXPECT_NE(out.find(tried), std::string::npos) << out;
    }
    EXPECT_EQ(out.find("Loaded Image file: ASSTS\\TEXTR\\ALBDO\\A_HUGE"), std::string::npos);
    EXPECT_EQ(out.find("Image memory"), std::string::npos) << out;

    EXPECT_EQ(nrml_find("C.RAW"), 0);
    EXPECT_EQ(nrml_find("A_HUGE.RAW"), -1);
    EXPECT_EQ(nrml_find("B_HUGE.RAW"), -1);
    EXPECT_EQ(g_normal_maps[1].pixels, nullptr);

    // The particle texture follows the albedo folder's one.
    EXPECT_STREQ(g_tex_albedo.slots[1].name, "C.RAW");
    EXPECT_STREQ(g_tex_albedo.slots[1].group, "PRTCL");
    EXPECT_EQ(g_tex_albedo.slots[1].width, 16u);
    EXPECT_EQ(g_tex_albedo.slots[2].pixels, nullptr);
}

// The RAW reader and the sized loader take no side beyond the largest a
// table holds, even when the file's size matches it: nothing is read and
// nothing of the destination is written. A file larger than the largest map
// is refused unopened, with a line that says so.
TEST_F(Data3dTest, RawReadRefusesSidesBeyondTheLargestTable)
{
    write_sparse("ASSTS/TEXTR/BIG.RAW", 2048ull * 2048ull);
    write_sparse("ASSTS/TEXTR/WIDE.RAW", 2ull * 1025ull * 16ull);
    write_bytes("ASSTS/TEXTR/EDGE.RAW", pattern_bytes(2 * 1024 * 16, 8));
    const char* BIG_LOG = "[CONSOLE] Image file: ASSTS\\TEXTR\\BIG.RAW too large\n";
    const struct
    {
        const char* path;
        uint32_t w, h;
        int ok;
        const char* refused_log;
    } cases[] = {
        {"ASSTS\\TEXTR\\BIG.RAW", 2048, 2048, 0, BIG_LOG},
        {"ASSTS\\TEXTR\\BIG.RAW", 4096, 1024, 0, BIG_LOG},
        {"ASSTS\\TEXTR\\WIDE.RAW", 1025, 16, 0, ""},
        {"ASSTS\\TEXTR\\WIDE.RAW", 16, 1025, 0, ""},
        {"ASSTS\\TEXTR\\EDGE.RAW", 1024, 16, 1, ""},
        {"ASSTS\\TEXTR\\EDGE.RAW", 16, 1024, 1, ""},
    };
    Bytes dest(2048 * 2048);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        std::fill(dest.begin(), dest.end(), 0xA5);
        start_log();
        int got = raw_read(c.path, dest.data(), c.w, c.h);
        std::string out = log();
        EXPECT_EQ(got, c.ok);
        if (c.ok)
        {
            EXPECT_EQ(dest[1], pattern_bytes(2 * 1024 * 16, 8)[2]);
        }
        else
        {
            EXPECT_EQ(out, c.refused_log);
            EXPECT_EQ(std::count(dest.begin(), dest.end(), 0xA5), (long)dest.size());
        }

        data3d_reset_all();
        TextureSlot* s = &g_tex_sky.slots[0];
        start_log();
        got = tex_load_raw_sized(s, c.path, c.w, c.h);
        log();
        EXPECT_EQ(got, c.ok);
        EXPECT_EQ(s->pixels != nullptr, c.ok == 1);
    }
}

} // namespace
