// The texture folders: every size form of the 8-bit, particle and normal-map
// files, the log lines word for word, sub-folders and groups, full tables,
// lookups by name and freeing.
#include "render3d/asset_files.h"
#include "tests/render3d/data3d_fixture.h"

namespace
{

// One row of a file-size table. For refused albedo sizes `logged` stays 64, because the "Loading
// RAW" line is printed with that side before the file is turned away. The particle rows leave it
// at 0, since their test never compares that line.
struct SizeCase
{
    uint64_t size;
    uint32_t side;   // 0: refused
    bool two_byte;   // texels are the file's even bytes
    uint32_t logged; // side named in the "Loading RAW" line
};

// The texel k of a loaded file of the given form.
uint8_t expected_texel(const Bytes& file, bool two_byte, size_t k)
{
    // In the two-byte form texel k is byte 2k. For example, an 8192-byte file read as 64 x 64
    // takes bytes 0, 2, 4, and so on, and the odd bytes are dropped.
    return two_byte ? file[2 * k] : file[k];
}

// Albedo files are square. The one-byte form is side squared bytes, from 16 up to 512. The
// two-byte form is accepted only from side 64 up, so 512 (2 x 16 x 16) and 2048 (2 x 32 x 32) are
// refused. 12288 (3 x 64 x 64) is refused as well.
TEST_F(Data3dTest, AlbedoFileSizesGiveTheirSideOrAreRefused)
{
    const SizeCase cases[] = {
        {256, 16, false, 16},     {1024, 32, false, 32},    {4096, 64, false, 64},
        {8192, 64, true, 64},     {16384, 128, false, 128}, {32768, 128, true, 128},
        {65536, 256, false, 256}, {131072, 256, true, 256}, {262144, 512, false, 512},
        {524288, 512, true, 512}, {512, 0, false, 64},      {2048, 0, false, 64},
        {12345, 0, false, 64},    {0, 0, false, 64},        {12288, 0, false, 64},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.size);
        // Each case starts from empty tables and a deleted folder, so T.RAW is the only file and
        // must land in slot 0.
        data3d_reset_all();
        std::filesystem::remove_all("ASSTS/TEXTR");
        Bytes file = pattern_bytes(c.size, 7);
        write_bytes("ASSTS/TEXTR/ALBDO/T.RAW", file);
        start_log();
        // The pattern is lower case while the files on disk are upper case. The log lines use the
        // second argument as their path prefix.
        tex_load_folder("assts\\textr\\albdo\\*.raw", "ASSTS\\TEXTR\\ALBDO\\", &g_tex_albedo);
        std::string out = log();
        std::string head = "[CONSOLE] Loading texture:ASSTS\\TEXTR\\ALBDO\\T.RAW\n"
                           "[CONSOLE] Loading RAW:ASSTS\\TEXTR\\ALBDO\\T.RAW | w:" +
                           std::to_string(c.logged) + " h:" + std::to_string(c.logged) + "\n";
        const TextureSlot* s = &g_tex_albedo.slots[0];
        // A refused file leaves slot 0 with null pixels. The slot's name reads "sprtest", and
        // neither that name nor the file's own name is found by a lookup.
        if (c.side == 0)
        {
            EXPECT_EQ(out, head);
            EXPECT_EQ(s->pixels, nullptr);
            EXPECT_STREQ(s->name, "sprtest");
            EXPECT_EQ(tex_find(&g_tex_albedo, "sprtest"), -1);
            EXPECT_EQ(tex_find(&g_tex_albedo, "T.RAW"), -1);
            continue;
        }
        // A successful load ends its line with an extra blank line.
        EXPECT_EQ(out, head + "[CONSOLE] Loaded Image file: ASSTS\\TEXTR\\ALBDO\\T.RAW\n\n");
        ASSERT_NE(s->pixels, nullptr);
        EXPECT_EQ(s->width, c.side);
        EXPECT_EQ(s->height, c.side);
        EXPECT_STREQ(s->name, "T.RAW");
        EXPECT_STREQ(s->group, "ALBDO");
        size_t n = (size_t)c.side * c.side;
        // Mismatches are counted rather than asserted one by one, so a bad load reports a single
        // number instead of up to 262,144 failures.
        size_t wrong = 0;
        for (size_t k = 0; k < n; k++)
            wrong += s->pixels[k] != expected_texel(file, c.two_byte, k);
        EXPECT_EQ(wrong, 0u);
    }
}

// Unlike albedo, particle files also load in the two-byte form at sides 16 and 32 (512 and 2048
// bytes). A refused particle file prints nothing, not even a count line.
TEST_F(Data3dTest, ParticleFilesLoadInEverySizeOfTheirTable)
{
    const SizeCase cases[] = {
        {256, 16, false, 0},    {512, 16, true, 0},      {1024, 32, false, 0},
        {2048, 32, true, 0},    {4096, 64, false, 0},    {8192, 64, true, 0},
        {16384, 128, false, 0}, {32768, 128, true, 0},   {65536, 256, false, 0},
        {131072, 256, true, 0}, {262144, 512, false, 0}, {524288, 512, true, 0},
        {300, 0, false, 0},     {0, 0, false, 0},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.size);
        data3d_reset_all();
        std::filesystem::remove_all("ASSTS/TEXTR");
        // One albedo texture first: particles take the slots after it.
        fill_slot_by_hand(&g_tex_albedo.slots[0], "GRASS.RAW", 16, "ALBDO");
        Bytes file = pattern_bytes(c.size, 3);
        write_bytes("ASSTS/TEXTR/PRTCL/P.RAW", file);
        start_log();
        // The particle loader takes no pattern, and it writes into the albedo table after the
        // slots already in use.
        mat_load_particle_textures();
        std::string out = log();
        const TextureSlot* s = &g_tex_albedo.slots[1];
        if (c.side == 0)
        {
            EXPECT_EQ(out, "");
            EXPECT_EQ(s->pixels, nullptr);
            continue;
        }
        EXPECT_EQ(out, "[CONSOLE] Loaded Image file: ASSTS\\TEXTR\\PRTCL\\P.RAW\n\n"
                       "[CONSOLE] MAT: loaded 1 particle textures\n");
        ASSERT_NE(s->pixels, nullptr);
        EXPECT_EQ(s->width, c.side);
        EXPECT_STREQ(s->name, "P.RAW");
        EXPECT_STREQ(s->group, "PRTCL");
        size_t wrong = 0;
        for (size_t k = 0; k < (size_t)c.side * c.side; k++)
            wrong += s->pixels[k] != expected_texel(file, c.two_byte, k);
        EXPECT_EQ(wrong, 0u);
    }
}

// Normal maps hold three bytes per texel, so a side s needs exactly 3 s s bytes: 768 for 16, up to
// 786432 for 512. Near misses such as 12289, and sizes of other forms such as 4096 or 1536, leave
// the slot free.
TEST_F(Data3dTest, NormalMapsLoadOnlyInTheListedSizes)
{
    const struct
    {
        uint64_t size;
        uint16_t side; // 0: refused, the slot stays free
    } cases[] = {
        {768, 16}, {3072, 32}, {12288, 64}, {49152, 128}, {196608, 256}, {786432, 512},
        {4096, 0}, {100, 0},   {0, 0},      {12289, 0},   {1536, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        data3d_reset_all();
        std::filesystem::remove_all("ASSTS/TEXTR");
        Bytes file = pattern_bytes(c.size, 5);
        write_bytes("ASSTS/TEXTR/NRML/N.RAW", file);
        start_log();
        nrml_load_folder("assts\\textr\\nrml\\*.raw", "ASSTS\\TEXTR\\NRML\\");
        EXPECT_EQ(log(), ""); // the normal maps log nothing
        const NormalMapSlot* s = &g_normal_maps[0];
        if (c.side == 0)
        {
            EXPECT_EQ(s->pixels, nullptr);
            EXPECT_EQ(nrml_find("N.RAW"), -1);
            continue;
        }
        ASSERT_NE(s->pixels, nullptr);
        EXPECT_EQ(s->width, c.side);
        EXPECT_EQ(s->height, c.side);
        // The lookup folds letter case, so "n.raw" finds the file stored as N.RAW.
        EXPECT_EQ(nrml_find("n.raw"), 0);
        // The slot's pixels are the file bytes unchanged, all three channels included.
        EXPECT_EQ(memcmp(s->pixels, file.data(), file.size()), 0);
    }
}

// Only raw_read logs a missing file, followed by a blank line. A missing folder makes all three
// folder loaders return silently with their tables untouched.
TEST_F(Data3dTest, MissingFileAndMissingFolder)
{
    uint8_t dest[16 * 16];
    start_log();
    EXPECT_EQ(raw_read("ASSTS\\TEXTR\\ALBDO\\NONE.RAW", dest, 16, 16), 0);
    tex_load_folder("assts\\textr\\sky\\*.raw", "ASSTS\\TEXTR\\SKY\\", &g_tex_sky);
    nrml_load_folder("assts\\textr\\nrml\\*.raw", "ASSTS\\TEXTR\\NRML\\");
    mat_load_particle_textures();
    EXPECT_EQ(log(), "[CONSOLE] Image file: ASSTS\\TEXTR\\ALBDO\\NONE.RAW not found...\n\n");
    EXPECT_EQ(g_tex_sky.slots[0].pixels, nullptr);
}

// Expected order: the files of a folder come first, sorted by name, then each sub-folder in turn,
// down to its own sub-folders. A file's group is the name of the folder that holds it, written as
// it is on disk. The hidden folder and the .txt file load nothing, which is why slot 4 is free.
TEST_F(Data3dTest, FilesBeforeSubFoldersInNameOrderWithTheHoldingFolderAsGroup)
{
    // Made out of order and in lower case: the listing is sorted and the
    // names are found whatever their case.
    std::filesystem::remove_all("ASSTS");
    write_bytes("assts/textr/albdo/rocks/b.raw", pattern_bytes(256, 1));
    write_bytes("assts/textr/albdo/Zeta.RAW", pattern_bytes(256, 2));
    write_bytes("assts/textr/albdo/rocks/deep/c.raw", pattern_bytes(256, 3));
    write_bytes("assts/textr/albdo/ALPHA.RAW", pattern_bytes(256, 4));
    write_bytes("assts/textr/albdo/.hidden/h.raw", pattern_bytes(256, 5));
    write_bytes("assts/textr/albdo/notes.txt", pattern_bytes(256, 6));
    start_log();
    tex_load_folder("assts\\textr\\albdo\\*.raw", "ASSTS\\TEXTR\\ALBDO\\", &g_tex_albedo);
    std::string out = log();

    const struct
    {
        const char* name;
        const char* group;
        int seed;
    } want[] = {{"ALPHA.RAW", "ALBDO", 4},
                {"Zeta.RAW", "ALBDO", 2},
                {"b.raw", "rocks", 1},
                {"c.raw", "deep", 3}};
    for (int i = 0; i < 4; i++)
    {
        SCOPED_TRACE(i);
        const TextureSlot* s = &g_tex_albedo.slots[i];
        ASSERT_NE(s->pixels, nullptr);
        EXPECT_STREQ(s->name, want[i].name);
        EXPECT_STREQ(s->group, want[i].group);
        EXPECT_EQ(s->pixels[1], pattern_bytes(256, want[i].seed)[1]);
    }
    EXPECT_EQ(g_tex_albedo.slots[4].pixels, nullptr);
    // Below the upper-case prefix, the logged path keeps the sub-folder names as they are on disk,
    // joined by backslashes.
    EXPECT_NE(out.find("[CONSOLE] Loading texture:ASSTS\\TEXTR\\ALBDO\\rocks\\deep\\c.raw\n"),
              std::string::npos)
        << out;
}

TEST_F(Data3dTest, AFolderLinkedToItselfEndsWhereThePathWouldBeCut)
{
    write_bytes("ASSTS/TEXTR/ALBDO/A.RAW", pattern_bytes(256));
    // The link makes every level contain itself again, so only the path-length limit ends the
    // recursion.
    std::filesystem::create_directory_symlink(".", "ASSTS/TEXTR/ALBDO/loop");
    tex_load_folder("assts\\textr\\albdo\\*.raw", "ASSTS\\TEXTR\\ALBDO\\", &g_tex_albedo);
    // "assts\textr\albdo\" + k x "loop\" + "*.raw" fits 127 characters up
    // to k = 20: the file is found 21 times, and the walk ends.
    for (int k = 0; k <= 20; k++)
    {
        ASSERT_NE(g_tex_albedo.slots[k].pixels, nullptr) << k;
        EXPECT_STREQ(g_tex_albedo.slots[k].group, k == 0 ? "ALBDO" : "loop");
    }
    EXPECT_EQ(g_tex_albedo.slots[21].pixels, nullptr);
}

// Only the last slot is free. A.RAW takes it, and B.RAW and the sub-folder's C.RAW are skipped
// without a single log line.
TEST_F(Data3dTest, AFullTableSkipsFurtherFiles)
{
    for (int i = 0; i < TEXTURE_SLOTS - 1; i++)
        fill_slot_by_hand(&g_tex_albedo.slots[i], "X.RAW", 16);
    write_bytes("ASSTS/TEXTR/ALBDO/A.RAW", pattern_bytes(256));
    write_bytes("ASSTS/TEXTR/ALBDO/B.RAW", pattern_bytes(256));
    write_bytes("ASSTS/TEXTR/ALBDO/SUB/C.RAW", pattern_bytes(256));
    start_log();
    tex_load_folder("assts\\textr\\albdo\\*.raw", "ASSTS\\TEXTR\\ALBDO\\", &g_tex_albedo);
    std::string out = log();
    EXPECT_STREQ(g_tex_albedo.slots[TEXTURE_SLOTS - 1].name, "A.RAW");
    EXPECT_EQ(out.find("B.RAW"), std::string::npos) << out;
    EXPECT_EQ(out.find("C.RAW"), std::string::npos) << out;

    // Particles: one slot left, two files: one loads, one is refused aloud.
    data3d_reset_all();
    for (int i = 0; i < TEXTURE_SLOTS - 1; i++)
        fill_slot_by_hand(&g_tex_albedo.slots[i], "X.RAW", 16);
    write_bytes("ASSTS/TEXTR/PRTCL/P1.RAW", pattern_bytes(256));
    write_bytes("ASSTS/TEXTR/PRTCL/P2.RAW", pattern_bytes(256));
    start_log();
    mat_load_particle_textures();
    // Unlike the texture folders, the particle loader reports each file it cannot place. Its count
    // line counts only the files it loaded.
    EXPECT_EQ(log(), "[CONSOLE] Loaded Image file: ASSTS\\TEXTR\\PRTCL\\P1.RAW\n\n"
                     "[CONSOLE] MAT: texture slots full, can't load P2.RAW\n"
                     "[CONSOLE] MAT: loaded 1 particle textures\n");
    EXPECT_STREQ(g_tex_albedo.slots[TEXTURE_SLOTS - 1].name, "P1.RAW");
}

// tex_find returns the first matching slot in table order, which is why slot 2 wins over slot 5
// even though slots 0 and 1 are free. The extension is part of the name, and an empty or null name
// finds nothing.
TEST_F(Data3dTest, LookupsIgnoreLetterCaseKeepTheExtensionAndEndAtFree)
{
    fill_slot_by_hand(&g_tex_height.slots[2], "STONE.RAW", 16);
    fill_slot_by_hand(&g_tex_height.slots[5], "stone.raw", 16);
    fill_slot_by_hand(&g_tex_height.slots[7], "St\xC9ne.RAW", 16);
    EXPECT_EQ(tex_find(&g_tex_height, "stone.raw"), 2);
    EXPECT_EQ(tex_find(&g_tex_height, "STONE.RAW"), 2);
    EXPECT_EQ(tex_find(&g_tex_height, "STONE"), -1);
    // Case folding covers only ASCII a to z. So 0xC9 and 0xE9 stay distinct, and slot 7 is found
    // only by its exact upper byte.
    EXPECT_EQ(tex_find(&g_tex_height, "st\xE9ne.raw"), -1); // only a..z fold
    EXPECT_EQ(tex_find(&g_tex_height, "St\xC9NE.RAW"), 7);
    EXPECT_EQ(tex_find(&g_tex_height, ""), -1);
    EXPECT_EQ(tex_find(&g_tex_height, nullptr), -1);
    // Each table is searched on its own, so a name held in the height table is not found in the
    // albedo table.
    EXPECT_EQ(tex_find(&g_tex_albedo, "stone.raw"), -1);

    write_bytes("ASSTS/TEXTR/NRML/Wave.RAW", pattern_bytes(768));
    nrml_load_folder("assts\\textr\\nrml\\*.raw", "ASSTS\\TEXTR\\NRML\\");
    EXPECT_EQ(nrml_find("WAVE.raw"), 0);
    EXPECT_EQ(nrml_find("WAVE"), -1);

    // tex_free_all empties the texture tables and the normal maps alike, leaving pixels and group
    // null.
    tex_free_all();
    EXPECT_EQ(tex_find(&g_tex_height, "stone.raw"), -1);
    EXPECT_EQ(nrml_find("wave.raw"), -1);
    EXPECT_EQ(g_tex_height.slots[2].pixels, nullptr);
    EXPECT_EQ(g_tex_height.slots[2].group, nullptr);
}

// The readers work from bytes alone, with no engine and no file.
TEST(RawDecode, OneAndTwoByteFormsFromBytes)
{
    Bytes two = pattern_bytes(2 * 16 * 32, 9);
    uint8_t dest[16 * 32];
    // 1024 bytes for 16 x 32 texels is the two-byte form, so dest[511] comes from byte 1022. 1023
    // bytes fits neither form and is refused. Passing 512 bytes of the same buffer reads it in the
    // one-byte form.
    ASSERT_EQ(raw_decode(two.data(), two.size(), dest, 16, 32), 1);
    EXPECT_EQ(dest[0], two[0]);
    EXPECT_EQ(dest[511], two[1022]);
    EXPECT_EQ(raw_decode(two.data(), two.size() - 1, dest, 16, 32), 0);
    EXPECT_EQ(raw_decode(two.data(), 512, dest, 16, 32), 1);
    EXPECT_EQ(dest[511], two[511]);

    NormalMapSlot slot = {};
    Bytes n = pattern_bytes(3072);
    // The size must be exactly three bytes a texel. 3071 is refused and leaves the slot empty,
    // while 3072 gives a side of 32.
    EXPECT_EQ(nrml_install(&slot, "N.RAW", n.data(), 3071), 0);
    EXPECT_EQ(slot.pixels, nullptr);
    ASSERT_EQ(nrml_install(&slot, "N.RAW", n.data(), n.size()), 1);
    EXPECT_EQ(slot.width, 32);
    EXPECT_EQ(slot.pixels[3071], n[3071]);
    // After a direct install the caller owns the pixels and the name and releases both with free.
    free(slot.pixels);
    free(slot.name);
}

// The folder walks and the listings split their patterns the same way.
TEST(AssetSplitPattern, FolderAndFilePattern)
{
    const std::string long_folder(200, 'f');
    const struct
    {
        std::string pattern;
        std::string folder;
        const char* file; // null: no backslash
    } cases[] = {
        {"assts\\textr\\albdo\\*.raw", "assts\\textr\\albdo", "*.raw"},
        {"assts\\textr\\albdo\\rocks\\*.raw", "assts\\textr\\albdo\\rocks", "*.raw"},
        {"*.raw", ".", nullptr},
        {"\\*.raw", ".", "*.raw"},
        {"a\\b\\", "a\\b", ""},
        {long_folder + "\\*.cml", long_folder.substr(0, ASSET_PATH_CHARS), "*.cml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        // The extra byte holds the terminator of a folder cut to ASSET_PATH_CHARS characters.
        char folder[ASSET_PATH_CHARS + 1];
        const char* file = asset_split_pattern(c.pattern.c_str(), folder);
        EXPECT_EQ(std::string(folder), c.folder);
        if (c.file)
        {
            ASSERT_NE(file, nullptr);
            EXPECT_STREQ(file, c.file);
        }
        else
        {
            EXPECT_EQ(file, nullptr);
        }
    }
}

} // namespace
