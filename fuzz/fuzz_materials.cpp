// .CML material files over a table seeded from a few textures. The input is
// written as GRASS.CML, which overrides the seeded GRASS material, and as
// NEW.CML, which takes the first free slot. Every field a file sets stays in
// its range, every map it names is a loaded texture of the right table, the
// file read line by line gives what the same text applied from memory gives,
// and the shaders can read the materials it made.
#include <string.h>
#include <strings.h>

#include "fuzz/fuzz_support.h"
#include "render3d/materials.h"
#include "render3d/ray_sample.h"
#include "render3d/textures.h"

static void fill(TextureSlot* s, const char* name, uint32_t side)
{
    s->pixels = (uint8_t*)malloc((size_t)side * side);
    for (uint32_t i = 0; i < side * side; i++)
        s->pixels[i] = (uint8_t)(i * 37);
    s->width = s->height = side;
    s->name = strdup(name);
}

// The textures a material can name, loaded once: the loaders have targets of
// their own.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    fuzz_silence_stdout();
    fuzz_make_folders("ASSTS/MATL");
    fill(&g_tex_albedo.slots[0], "GRASS.RAW", 64);
    fill(&g_tex_albedo.slots[1], "MOSS.RAW", 16);
    fill(&g_tex_albedo.slots[2], "STONE.RAW", 128);
    fill(&g_tex_height.slots[0], "GRASS_H.RAW", 64);
    fill(&g_tex_rough.slots[0], "PLATE_R.RAW", 64);
    fill(&g_tex_metal.slots[0], "PLATE_M.RAW", 64);
    fill(&g_tex_spec.slots[0], "PLATE_S.RAW", 16);
    NormalMapSlot* n = &g_normal_maps[0];
    n->pixels = (uint8_t*)calloc(32 * 32 * 3, 1);
    n->width = n->height = 32;
    n->name = strdup("GRASS_N.RAW");
    return 0;
}

static int map_ok(int16_t slot, const TextureTable* table)
{
    return slot == -1 || (slot >= 0 && slot < TEXTURE_SLOTS && table->slots[slot].pixels);
}

static void check_slot(int32_t s)
{
    const MaterialTable& m = g_materials;
    FUZZ_CHECK(g_material_names[s] != nullptr);
    FUZZ_CHECK(map_ok(m.texture[s], &g_tex_albedo) && map_ok(m.lod_texture[s], &g_tex_albedo));
    FUZZ_CHECK(map_ok(m.heightmap[s], &g_tex_height) && map_ok(m.roughmap[s], &g_tex_rough));
    FUZZ_CHECK(map_ok(m.metalmap[s], &g_tex_metal) && map_ok(m.specmap[s], &g_tex_spec));
    FUZZ_CHECK(m.normalmap[s] == -1 || (m.normalmap[s] >= 0 && m.normalmap[s] < TEXTURE_SLOTS &&
                                        g_normal_maps[m.normalmap[s]].pixels));
    FUZZ_CHECK(m.color_key[s] >= -1 && m.color_key[s] <= 255);
    FUZZ_CHECK(m.ior[s] >= 100);
    FUZZ_CHECK(m.flags[s] & MAT_FROM_CML);
    FUZZ_CHECK((m.flags[s] & 0xF000) == 0);
    // What the shaders read of it.
    const float uv[2] = {0.3f, 0.7f};
    Vec3f colour;
    mat_base_colour(&colour, s, uv);
    float rough, metal;
    int glossy;
    mat_surface_params(s, uv, &colour, &rough, &metal, &glossy);
}

// Every field of slot a equals slot b's, but for the file flag.
static void check_same(int32_t a, int32_t b)
{
    const MaterialTable& m = g_materials;
#define SAME(field) FUZZ_CHECK(memcmp(&m.field[a], &m.field[b], sizeof(m.field[a])) == 0)
    SAME(texture);
    SAME(lod_texture);
    SAME(lod_distance);
    SAME(heightmap);
    SAME(heightmap_amp);
    SAME(normalmap);
    SAME(roughmap);
    SAME(metalmap);
    SAME(specmap);
    SAME(color_key);
    SAME(alpha);
    SAME(semantic_id);
    SAME(uv_scale);
    SAME(albedo_idx);
    SAME(albedo_rgb);
    SAME(emissive_rgb);
    SAME(emissive_intensity);
    SAME(emissive_threshold);
    SAME(roughness);
    SAME(metalness);
    SAME(ior);
    SAME(transmission);
    SAME(absorb);
    SAME(wave);
#undef SAME
    FUZZ_CHECK((m.flags[a] & ~MAT_FROM_CML) == (m.flags[b] & ~MAT_FROM_CML));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file("ASSTS/MATL/GRASS.CML", data, size);
    fuzz_link_file("ASSTS/MATL/GRASS.CML", "ASSTS/MATL/NEW.CML");
    for (int i = 0; i < MATERIAL_SLOTS; i++)
    {
        free(g_material_names[i]);
        g_material_names[i] = nullptr;
    }
    mat_seed_from_textures();
    mat_load_cml_overrides();

    // GRASS keeps slot 0; NEW takes slot 3, after the three seeded
    // materials, unless GRASS's lines renamed slot 0 to NEW.
    check_slot(0);
    FUZZ_CHECK(!g_material_names[4]);
    if (!g_material_names[3])
    {
        FUZZ_CHECK(strcasecmp(g_material_names[0], "NEW") == 0);
        return 0;
    }
    check_slot(3);

    // The same text from memory over a fresh slot.
    mat_reset_slot(4);
    g_material_names[4] = strdup("MEMORY");
    mat_apply_cml_text(4, (const char*)data, size);
    g_materials.flags[4] |= MAT_FROM_CML;
    check_same(3, 4);
    return 0;
}
