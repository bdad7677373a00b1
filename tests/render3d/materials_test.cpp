// The material manager: seeding from the albedo textures, the .CML folder
// (slots, log lines, a full table) and every key of a .CML file with its
// clamps, forms and flags.
#include <functional>

#include "tests/render3d/data3d_fixture.h"

namespace
{

// A reference to the live g_materials table, so every read sees whatever seeding, .CML application
// or a reset has just left in it.
MaterialTable& M = g_materials;

// Applies .CML text to slot 0 of a seeded GRASS material and returns the log.
struct CmlTest : Data3dTest
{
    // Builds the fixture that every CmlTest case starts from. Albedo slots 0 and 1 hold GRASS.RAW
    // and MUD.RAW. The height, rough, metal and spec textures, and two normal maps, give the map
    // keys names to look up. Seeding then turns slot 0 into the GRASS material with texture 0.
    void SetUp() override
    {
        Data3dTest::SetUp();
        fill_slot_by_hand(&g_tex_albedo.slots[0], "GRASS.RAW", 16, "ALBDO");
        fill_slot_by_hand(&g_tex_albedo.slots[1], "MUD.RAW", 16, "ALBDO");
        fill_slot_by_hand(&g_tex_height.slots[0], "BUMP.RAW", 16, "HEIGHT");
        fill_slot_by_hand(&g_tex_rough.slots[0], "R0.RAW", 16, "ROUG");
        fill_slot_by_hand(&g_tex_rough.slots[1], "R1.RAW", 16, "ROUG");
        fill_slot_by_hand(&g_tex_metal.slots[0], "M0.RAW", 16, "METAL");
        fill_slot_by_hand(&g_tex_metal.slots[1], "M1.RAW", 16, "METAL");
        fill_slot_by_hand(&g_tex_spec.slots[0], "S0.RAW", 16, "SPEC");
        fill_slot_by_hand(&g_tex_spec.slots[1], "S1.RAW", 16, "SPEC");
        // The normal maps are filled directly rather than through fill_slot_by_hand. Their names
        // N0.RAW and N1.RAW are what the normalmap key is matched against.
        g_normal_maps[0].pixels = (uint8_t*)calloc(768, 1);
        g_normal_maps[0].width = g_normal_maps[0].height = 16;
        g_normal_maps[0].name = strdup("N0.RAW");
        g_normal_maps[1].pixels = (uint8_t*)calloc(768, 1);
        g_normal_maps[1].width = g_normal_maps[1].height = 16;
        g_normal_maps[1].name = strdup("N1.RAW");
        // Seeding prints its summary line to stdout. That line is captured and thrown away here,
        // so only what apply() records reaches the log checks.
        testing::internal::CaptureStdout();
        mat_seed_from_textures();
        testing::internal::GetCapturedStdout();
    }
    // start_log runs first, so the returned log holds only the messages from this text. The text
    // always goes to material slot 0, and its size is passed explicitly.
    std::string apply(const std::string& text)
    {
        start_log();
        mat_apply_cml_text(0, text.data(), text.size());
        return log();
    }
};

// Seeding names each material after its texture with the extension cut off. It counts 4 materials:
// slots 0, 1, 3, and 4, which has pixels but no name. Slot 2 has no texture and stays free.
TEST_F(Data3dTest, SeedingGivesOneMaterialPerAlbedoTexture)
{
    fill_slot_by_hand(&g_tex_albedo.slots[0], "GRASS.RAW", 16, "ALBDO");
    // The PRTCL group is what gives SMOKE colour key 0 and MAT_TRANSPARENT. The lower-case "prtcl"
    // in slot 3 does not.
    fill_slot_by_hand(&g_tex_albedo.slots[1], "SMOKE.RAW", 16, "PRTCL");
    fill_slot_by_hand(&g_tex_albedo.slots[3], "a.b.c", 16, "prtcl");
    g_tex_albedo.slots[4].pixels = (uint8_t*)calloc(1, 1); // no name
    g_material_names[2] = strdup("LEFT OVER");
    start_log();
    mat_seed_from_textures();
    EXPECT_EQ(log(), "[CONSOLE] MAT: auto-seeded 4 materials from textures\n");

    EXPECT_STREQ(g_material_names[0], "GRASS");
    EXPECT_EQ(M.texture[0], 0);
    EXPECT_EQ(M.color_key[0], -1);
    EXPECT_EQ(M.flags[0], 0);
    EXPECT_STREQ(g_material_names[1], "SMOKE");
    EXPECT_EQ(M.texture[1], 1);
    EXPECT_EQ(M.color_key[1], 0);
    EXPECT_EQ(M.flags[1], MAT_TRANSPARENT);
    EXPECT_EQ(g_material_names[2], nullptr); // a free texture slot, a free material
    EXPECT_EQ(M.texture[2], -1);
    EXPECT_STREQ(g_material_names[3], "a.b"); // cut at the last dot
    EXPECT_EQ(M.flags[3], 0);                 // the group must be "PRTCL" exactly
    EXPECT_STREQ(g_material_names[4], "TEX4");

    // The defaults of a fresh slot, and what a released slot holds.
    const int s = 9;
    EXPECT_EQ(M.alpha[s], 255);
    EXPECT_EQ(M.uv_scale[s], 6);
    EXPECT_EQ(M.albedo_rgb[s][0], 128);
    EXPECT_EQ(M.roughness[s], 255);
    EXPECT_EQ(M.ior[s], 100);
    EXPECT_EQ(Bytes(M.absorb[s], M.absorb[s] + 4), (Bytes{200, 70, 20, 96}));
    EXPECT_EQ(Bytes(M.wave[s], M.wave[s] + 3), (Bytes{48, 64, 64}));
    EXPECT_EQ(M.specmap[s], -1);
    // Releasing zeroes the slot and sets texture back to -1. The last two wave bytes keep 64,
    // unlike the 0 in absorb.
    mat_release_slot(0);
    EXPECT_EQ(g_material_names[0], nullptr);
    EXPECT_EQ(M.texture[0], -1);
    EXPECT_EQ(M.albedo_rgb[0][1], 0);
    EXPECT_EQ(Bytes(M.absorb[0], M.absorb[0] + 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(M.wave[0], M.wave[0] + 3), (Bytes{0, 64, 64}));
    // Both -1 and MATERIAL_SLOTS are outside the table, and the call must leave everything
    // unchanged.
    mat_release_slot(-1); // out of range: nothing
    mat_release_slot(MATERIAL_SLOTS);
}

// Files are handled in the byte order of their names, so upper-case names come before "grass.cml".
// grass.cml still finds the seeded GRASS material despite the different case. New names take the
// lowest free slots: DIR gets 1 and NEW gets 2.
TEST_F(Data3dTest, CmlFilesOverrideTheirMaterialOrTakeAFreeSlot)
{
    fill_slot_by_hand(&g_tex_albedo.slots[0], "GRASS.RAW", 16, "ALBDO");
    mat_seed_from_textures();
    write_text("ASSTS/MATL/grass.cml",
               "# turf\nflags = liquid\nalpha = 300\nROUGHNESS=12 # shiny\n");
    // The CRLF line end is trimmed, so the value reads as 7.
    write_text("ASSTS/MATL/NEW.CML", "roughness = 7\r\n");
    // A folder with a .CML name gets a slot and a log line, but reading it fails, so the applied
    // count stays 2.
    std::filesystem::create_directories("ASSTS/MATL/DIR.CML");
    start_log();
    mat_load_cml_overrides();
    EXPECT_EQ(log(), "[CONSOLE] Loading material: ASSTS\\MATL\\DIR.CML -> slot 1\n"
                     "[CONSOLE] MAT: ASSTS\\MATL\\DIR.CML not a file\n"
                     "[CONSOLE] Loading material: ASSTS\\MATL\\NEW.CML -> slot 2\n"
                     "[CONSOLE] Loading material: ASSTS\\MATL\\grass.cml -> slot 0\n"
                     "[CONSOLE] MAT: applied 2 .CML override(s)\n");
    // 0x141 is the 0x101 that "flags = liquid" gives in the key table below, plus 0x40. The 0x40
    // bit is the same value NEW's flags equal, MAT_FROM_CML. Alpha 300 clamps to 255 without
    // setting the transparent bit. The trailing "# shiny" is dropped.
    EXPECT_EQ(M.flags[0], 0x141);
    EXPECT_EQ(M.ior[0], 133);
    EXPECT_EQ(M.transmission[0], 200);
    EXPECT_EQ(M.alpha[0], 255);
    EXPECT_EQ(M.roughness[0], 12);
    EXPECT_EQ(M.texture[0], 0); // kept from seeding
    // A file that cannot be read keeps its slot's new name and is not counted.
    EXPECT_STREQ(g_material_names[1], "DIR");
    EXPECT_EQ(M.flags[1], 0);
    EXPECT_STREQ(g_material_names[2], "NEW");
    EXPECT_EQ(M.roughness[2], 7);
    EXPECT_EQ(M.flags[2], MAT_FROM_CML);
    EXPECT_EQ(M.texture[2], -1);
}

// Seeding one material per albedo texture fills every material slot. NEW.CML then has no free slot
// and is refused with a message. T5.CML matches its seeded material and still applies.
TEST_F(Data3dTest, AFullMaterialTableRefusesANewFile)
{
    for (int i = 0; i < TEXTURE_SLOTS; i++)
        fill_slot_by_hand(&g_tex_albedo.slots[i], ("T" + std::to_string(i) + ".RAW").c_str(), 16);
    mat_seed_from_textures();
    write_text("ASSTS/MATL/NEW.CML", "alpha = 1\n");
    write_text("ASSTS/MATL/T5.CML", "alpha = 2\n");
    start_log();
    mat_load_cml_overrides();
    EXPECT_EQ(log(), "[CONSOLE] MAT: cannot load NEW.CML - material table full\n"
                     "[CONSOLE] Loading material: ASSTS\\MATL\\T5.CML -> slot 5\n"
                     "[CONSOLE] MAT: applied 1 .CML override(s)\n");
    EXPECT_EQ(M.alpha[5], 2);
    EXPECT_EQ(M.alpha[0], 255);

    // No folder: nothing at all.
    std::filesystem::remove_all("ASSTS/MATL");
    start_log();
    mat_load_cml_overrides();
    EXPECT_EQ(log(), "");
}

// Each case: lines applied to the seeded GRASS material (slot 0), then a
// field read back and the log expected.
struct KeyCase
{
    // The .CML lines, newline-separated, applied to slot 0.
    const char* text;
    // Runs after application and returns the fields under test as ints. The return is a vector, so
    // one case can check a value together with the flags it sets.
    std::function<std::vector<int>()> read;
    std::vector<int> want;
    // The exact log expected. An empty string means the text must log nothing.
    const char* log;
};

// Copies the first n bytes of a byte array into ints for comparison. n is 3 for colours and waves,
// and 4 for absorb, whose fourth byte defaults to 96.
std::vector<int> rgb(const uint8_t* v, int n = 3)
{
    return std::vector<int>(v, v + n);
}

// Covers every key's aliases, clamps, list forms and log messages. A lookup miss leaves the map at
// -1 or at its old value, depending on the key, as the cases show.
TEST_F(CmlTest, EveryKeyWithItsClampsFormsAndMessages)
{
    const KeyCase cases[] = {
        // maps by name, any letter case, extension kept
        {"Texture = mud.raw", [] { return std::vector<int>{M.texture[0]}; }, {1}, ""},
        {"texture = MUD",
         [] { return std::vector<int>{M.texture[0]}; },
         {0},
         "[CONSOLE] MAT: texture 'MUD' not found\n"},
        {"texture = ", [] { return std::vector<int>{M.texture[0]}; }, {0}, ""},
        {"lod_texture = MUD.RAW", [] { return std::vector<int>{M.lod_texture[0]}; }, {1}, ""},
        {"lod_texture = X",
         [] { return std::vector<int>{M.lod_texture[0]}; },
         {-1},
         "[CONSOLE] MAT: lod_texture 'X' not found\n"},
        {"lod_distance = 1.5", [] { return std::vector<int>{M.lod_distance[0]}; }, {98304}, ""},
        {"lod_distance = -0.25", [] { return std::vector<int>{M.lod_distance[0]}; }, {-16384}, ""},
        {"lod_distance = 1e30",
         [] { return std::vector<int>{M.lod_distance[0]}; },
         {INT32_MAX},
         ""},
        {"heightmap = bump.raw",
         [] {
             // A found heightmap with no amp set before it gets amp 16.
             return std::vector<int>{M.heightmap[0], M.heightmap_amp[0]};
         },
         {0, 16},
         ""},
        {"heightmap_amp = 5\nheightmap = BUMP.RAW",
         [] {
             // An amp given before the map is kept at 5, not replaced by 16.
             return std::vector<int>{M.heightmap[0], M.heightmap_amp[0]};
         },
         {0, 5},
         ""},
        {"heightmap = NO.RAW",
         [] {
             // A missing heightmap sets the index to -1 and the amp to 0, and logs the name.
             return std::vector<int>{M.heightmap[0], M.heightmap_amp[0]};
         },
         {-1, 0},
         "[CONSOLE] MAT: heightmap 'NO.RAW' not found\n"},
        {"heightmap_amp = -300", [] { return std::vector<int>{M.heightmap_amp[0]}; }, {-128}, ""},
        {"normalmap = n1.raw", [] { return std::vector<int>{M.normalmap[0]}; }, {1}, ""},
        {"normalmap = N9.RAW",
         [] { return std::vector<int>{M.normalmap[0]}; },
         {-1},
         "[CONSOLE] MAT: normalmap 'N9.RAW' not found\n"},
        {"roughmap = R1.RAW\nroughmap = R9.RAW",
         [] { return std::vector<int>{M.roughmap[0]}; },
         {1},
         "[CONSOLE] MAT: roughmap 'R9.RAW' not found\n"},
        {"metalmap = M1.RAW\nmetalmap = M9.RAW",
         [] { return std::vector<int>{M.metalmap[0]}; },
         {1},
         "[CONSOLE] MAT: metalmap 'M9.RAW' not found\n"},
        {"specmap = S1.RAW\nspecmap = S9.RAW",
         [] { return std::vector<int>{M.specmap[0]}; },
         {-1},
         "[CONSOLE] MAT: specmap 'S9.RAW' not found\n"},
        {"specmap = S1.RAW\nspecmap =", [] { return std::vector<int>{M.specmap[0]}; }, {-1}, ""},
        // integers, clamped
        {"color_key = -7",
         [] {
             // A negative key becomes -1, meaning no key, and leaves the flags clear.
             return std::vector<int>{M.color_key[0], M.flags[0]};
         },
         {-1, 0},
         ""},
        {"colorkey = 0",
         [] {
             // Key 0, given here under the alias colorkey, is a real key and sets flag bit 1.
             return std::vector<int>{M.color_key[0], M.flags[0]};
         },
         {0, 1},
         ""},
        {"color_key = 300", [] { return std::vector<int>{M.color_key[0]}; }, {255}, ""},
        {"semantic_id = -4", [] { return std::vector<int>{M.semantic_id[0]}; }, {0}, ""},
        {"alpha = 300",
         [] {
             // 300 clamps to 255, which is fully opaque, so no flag bit is set.
             return std::vector<int>{M.alpha[0], M.flags[0]};
         },
         {255, 0},
         ""},
        {"alpha = 254",
         [] {
             // Any alpha below 255 sets flag bit 1.
             return std::vector<int>{M.alpha[0], M.flags[0]};
         },
         {254, 1},
         ""},
        {"uv_scale = 200", [] { return std::vector<int>{M.uv_scale[0]}; }, {127}, ""},
        {"uv_scale = -9", [] { return std::vector<int>{M.uv_scale[0]}; }, {-9}, ""},
        {"albedo_idx = 77", [] { return std::vector<int>{M.albedo_idx[0]}; }, {77}, ""},
        {"emissive_threshold = 999",
         [] { return std::vector<int>{M.emissive_threshold[0]}; },
         {255},
         ""},
        {"roughness = abc", [] { return std::vector<int>{M.roughness[0]}; }, {0}, ""},
        {"roughness = 99999999999999999999",
         [] { return std::vector<int>{M.roughness[0]}; },
         {255},
         ""},
        {"metallic = 999", [] { return std::vector<int>{M.metalness[0]}; }, {255}, ""},
        {"metalness = 12", [] { return std::vector<int>{M.metalness[0]}; }, {12}, ""},
        // colour lists
        {"albedo_rgb = 300, -5, 7", [] { return rgb(M.albedo_rgb[0]); }, {255, 0, 7}, ""},
        {"albedo_rgb = 1 2", [] { return rgb(M.albedo_rgb[0]); }, {128, 128, 128}, ""},
        {"color_rgb = 1 2 3", [] { return rgb(M.albedo_rgb[0]); }, {1, 2, 3}, ""},
        {"albedo = 4,5,6", [] { return rgb(M.albedo_rgb[0]); }, {4, 5, 6}, ""},
        {"emissive_intensity = 9\nemissive = 255,128,0,0",
         []
         {
             // A fourth list value of 0 overwrites the intensity of 9, yet the emissive flag is
             // still set from the colour.
             auto v = rgb(M.emissive_rgb[0]);
             v.push_back(M.emissive_intensity[0]);
             v.push_back(M.flags[0]);
             return v;
         },
         {255, 128, 0, 0, MAT_EMISSIVE},
         ""},
        {"emissive_intensity = 9\nemissive = 255 128 0 -3",
         []
         {
             // A negative fourth value leaves the earlier intensity of 9 in place.
             auto v = rgb(M.emissive_rgb[0]);
             v.push_back(M.emissive_intensity[0]);
             return v;
         },
         {255, 128, 0, 9},
         ""},
        {"emissive_rgb = 1,2,3,300",
         []
         {
             // The fourth value 300 clamps to an intensity of 255.
             auto v = rgb(M.emissive_rgb[0]);
             v.push_back(M.emissive_intensity[0]);
             v.push_back(M.flags[0]);
             return v;
         },
         {1, 2, 3, 255, MAT_EMISSIVE},
         ""},
        {"emissive = 1,2", [] { return rgb(M.emissive_rgb[0]); }, {0, 0, 0}, ""},
        {"flags = emissive\nemissive_intensity = 0",
         [] {
             // An intensity of 0 clears the emissive flag that the flags line had just set.
             return std::vector<int>{M.emissive_intensity[0], M.flags[0]};
         },
         {0, 0},
         ""},
        {"absorb = 1,2,3", [] { return rgb(M.absorb[0], 4); }, {1, 2, 3, 96}, ""},
        {"absorption = 1 2 3 400", [] { return rgb(M.absorb[0], 4); }, {1, 2, 3, 255}, ""},
        {"absorb = 1 2", [] { return rgb(M.absorb[0], 4); }, {200, 70, 20, 96}, ""},
        {"wave = 10", [] { return rgb(M.wave[0]); }, {10, 64, 64}, ""},
        {"wave = 10 20 30", [] { return rgb(M.wave[0]); }, {10, 20, 30}, ""},
        {"wave = 10,20", [] { return rgb(M.wave[0]); }, {10, 20, 64}, ""},
        {"wave = x", [] { return rgb(M.wave[0]); }, {48, 64, 64}, ""},
        // refraction and transmission
        {"ior = 1.33",
         [] {
             // The ratio 1.33 is stored times 100 as 133. Any stored value above 100 also sets
             // MAT_LIQUID.
             return std::vector<int>{M.ior[0], M.flags[0]};
         },
         {133, MAT_LIQUID},
         ""},
        {"ior = 1",
         [] {
             // 1 becomes 100, which is not above 100, so no liquid flag is set.
             return std::vector<int>{M.ior[0], M.flags[0]};
         },
         {100, 0},
         ""},
        {"ior = 500",
         [] {
             // 500 is taken as a stored value and clamped down to 255.
             return std::vector<int>{M.ior[0], M.flags[0]};
         },
         {255, MAT_LIQUID},
         ""},
        {"ior = 10",
         [] {
             // 10 is taken as a stored value, not a ratio, and is raised to the floor of 100.
             return std::vector<int>{M.ior[0], M.flags[0]};
         },
         {100, 0},
         ""},
        {"ior = 152", [] { return std::vector<int>{M.ior[0]}; }, {152}, ""},
        {"ior = -3",
         [] {
             // A negative value also ends at 100 with no flag.
             return std::vector<int>{M.ior[0], M.flags[0]};
         },
         {100, 0},
         ""},
        {"transmission = 5",
         [] {
             // Any transmission value sets both the liquid and transparent bits.
             return std::vector<int>{M.transmission[0], M.flags[0]};
         },
         {5, MAT_LIQUID | MAT_TRANSPARENT},
         ""},
        // flags tokens
        {"flags = transparent\nflags = Sky|TWOSIDED,opaque",
         [] { return std::vector<int>{M.flags[0]}; },
         {0x402},
         ""},
        {"flags = hair", [] { return std::vector<int>{M.flags[0]}; }, {0xC80}, ""},
        {"flags = animated terrain\tgrass,caustics|aniso",
         [] { return std::vector<int>{M.flags[0]}; },
         {0x4 | 0x10 | 0x20 | 0x200 | 0x80},
         ""},
        {"flags = liquid",
         [] {
             // "liquid" also sets IOR 133 and transmission 200. These are the same values the
             // folder test reads back for grass.cml.
             return std::vector<int>{M.flags[0], M.ior[0], M.transmission[0]};
         },
         {0x101, 133, 200},
         ""},
        {"flags = dither",
         [] {
             // Dither sets flag bit 1 and a half alpha of 128.
             return std::vector<int>{M.flags[0], M.alpha[0]};
         },
         {1, 128},
         ""},
        {"flags = specular", [] { return std::vector<int>{M.roughness[0]}; }, {64}, ""},
        {"flags = transparent",
         [] {
             // The transparent flag also sets colour key 0.
             return std::vector<int>{M.flags[0], M.color_key[0]};
         },
         {1, 0},
         ""},
        {"flags = skyline emissive_", [] { return std::vector<int>{M.flags[0]}; }, {0}, ""},
        {"flags = 123456789012345678901234567890123456789012345678901234567890 sky",
         [] { return std::vector<int>{M.flags[0]}; },
         {0},
         ""}, // past 63 characters
        // the line format
        {"# alpha = 1\n; alpha = 2\nalpha 3\n  alpha = 4 # four\n",
         [] { return std::vector<int>{M.alpha[0]}; },
         {4},
         ""},
        {"alpha = 5 = 6", [] { return std::vector<int>{M.alpha[0]}; }, {5}, ""},
        {"nonsense = 1\n=\n",
         [] {
             // An unknown key and a line that is only "=" change nothing and log nothing.
             return std::vector<int>{M.alpha[0], M.flags[0]};
         },
         {255, 0},
         ""},
    };
    // The loop goes through the cases one by one, each on a fresh table.
    for (const KeyCase& c : cases)
    {
        // On a failure, the trace shows the case's text.
        SCOPED_TRACE(c.text);
        // The reset clears the tables first, because SetUp fills slots and seeds on top of
        // whatever is present. Calling SetUp again also reruns Data3dTest::SetUp.
        data3d_reset_all();
        SetUp();
        std::string out = apply(c.text);
        EXPECT_EQ(c.read(), c.want);
        EXPECT_EQ(out, c.log);
    }
}

TEST_F(CmlTest, NameKeyAndLongLines)
{
    // The name keeps its inner space and its letter case.
    apply("name = Pitch Turf\n");
    EXPECT_STREQ(g_material_names[0], "Pitch Turf");

    // A line is read 255 characters at a time: the key is cut in two and
    // neither half is a key.
    apply(std::string(250, ' ') + "roughness = 1\n");
    // 250 spaces plus "rough" make the first 255 characters. "ness = 1" is then read as a separate
    // line with an unknown key, so roughness keeps the seeded 255.
    EXPECT_EQ(M.roughness[0], 255);
    apply(std::string(240, ' ') + "roughness = 1\n");
    // 240 spaces plus the 13-character entry make 253 characters, which fits in one read, so the
    // key applies.
    EXPECT_EQ(M.roughness[0], 1);

    // Text and file give the same result.
    write_text("ASSTS/MATL/X.CML", "alpha = 17\nwave = 1,2,3\n");
    // The path uses backslashes and a lower-case "x.cml", yet it reaches the file written as
    // X.CML. A return of 1 means the file was read.
    ASSERT_EQ(mat_apply_cml_file(1, "ASSTS\\MATL\\x.cml"), 1);
    EXPECT_EQ(M.alpha[1], 17);
    EXPECT_EQ(rgb(M.wave[1]), (std::vector<int>{1, 2, 3}));
    // A missing file returns 0.
    EXPECT_EQ(mat_apply_cml_file(1, "ASSTS\\MATL\\NONE.CML"), 0);

    // Missing key or value, or a slot out of range: nothing.
    mat_apply_key(0, nullptr, "1");
    mat_apply_key(0, "alpha", nullptr);
    mat_apply_key(MATERIAL_SLOTS, "alpha", "1");
    mat_apply_key(-1, "alpha", "1");
    EXPECT_EQ(M.alpha[0], 255);
}

TEST(MatTrim, TrimsBlanksTabsAndLineEnds)
{
    // Space, tab, CR and LF are stripped from both ends. Inner blanks stay.
    char a[] = " \t\r\nkey = v \t\r\n";
    EXPECT_STREQ(mat_trim(a), "key = v");
    // Vertical tab and form feed are not among the stripped characters.
    char b[] = "\v x\f";
    EXPECT_STREQ(mat_trim(b), "\v x\f"); // only the four characters
    // A string of only blanks trims to empty.
    char c[] = "   ";
    EXPECT_STREQ(mat_trim(c), "");
    char name[64];
    // The name is everything before the last dot.
    mat_name_from_file("WATER.CML", name);
    EXPECT_STREQ(name, "WATER");
    // A name with no dot is kept whole.
    mat_name_from_file("NODOT", name);
    EXPECT_STREQ(name, "NODOT");
    std::string longer(70, 'L');
    // 70 characters are cut to 63, so the name and its terminator fit the 64-byte buffer.
    mat_name_from_file((longer + ".CML").c_str(), name);
    EXPECT_EQ(std::string(name), std::string(63, 'L'));
}

} // namespace
