// The particle folder PRTCL: a particle texture loads exactly at the sizes of
// its side table, in either form, into the first albedo slot after the
// folder textures; material seeding then makes it a keyed, transparent
// material of its base name. Any other size leaves the slot free.
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_texture_support.h"
#include "render3d/materials.h"
#include "render3d/ray_sample.h"
#include "render3d/textures.h"

static const FuzzRawForm FORMS[] = {
    {256, 16, 0},    {512, 16, 1},     {1024, 32, 0},    {2048, 32, 1},
    {4096, 64, 0},   {8192, 64, 1},    {16384, 128, 0},  {32768, 128, 1},
    {65536, 256, 0}, {131072, 256, 1}, {262144, 512, 0}, {524288, 512, 1},
};

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    fuzz_silence_stdout();
    fuzz_make_folders("ASSTS/TEXTR/PRTCL");
    return 0;
}

static void free_materials(void)
{
    for (int i = 0; i < MATERIAL_SLOTS; i++)
    {
        free(g_material_names[i]);
        g_material_names[i] = nullptr;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file("ASSTS/TEXTR/PRTCL/FUZZ.RAW", data, size);
    // One folder texture first: the particle takes the slot after it.
    TextureSlot* first = &g_tex_albedo.slots[0];
    first->pixels = (uint8_t*)calloc(16 * 16, 1);
    first->width = first->height = 16;
    first->name = strdup("GRASS.RAW");

    mat_load_particle_textures();
    const FuzzRawForm* form = fuzz_raw_form(FORMS, sizeof(FORMS) / sizeof(FORMS[0]), size);
    const TextureSlot* s = &g_tex_albedo.slots[1];
    if (form)
    {
        FUZZ_CHECK(s->pixels && s->width == form->side && s->height == form->side);
        FUZZ_CHECK(s->name && strcmp(s->name, "FUZZ.RAW") == 0);
        FUZZ_CHECK(s->group && strcmp(s->group, "PRTCL") == 0);
        size_t n = (size_t)form->side * form->side;
        for (size_t i = 0; i < n; i++)
            FUZZ_CHECK(s->pixels[i] == data[form->two ? 2 * i : i]);
        const float uvs[][2] = {{0, 0}, {0.999f, 0.999f}, {-0.001f, 1.5f}};
        for (const auto& uv : uvs)
        {
            int keyed = tex_sample_alpha(s->pixels, (int32_t)s->width, (int32_t)s->height, uv[0],
                                         uv[1], 0, 1);
            FUZZ_CHECK(keyed == 0 || keyed == 1);
        }
    }
    else
        FUZZ_CHECK(!s->pixels);
    FUZZ_CHECK(!g_tex_albedo.slots[2].pixels);

    mat_seed_from_textures();
    FUZZ_CHECK(strcmp(g_material_names[0], "GRASS") == 0);
    if (form)
    {
        FUZZ_CHECK(g_material_names[1] && strcmp(g_material_names[1], "FUZZ") == 0);
        FUZZ_CHECK(g_materials.texture[1] == 1 && g_materials.color_key[1] == 0);
        FUZZ_CHECK(g_materials.flags[1] & MAT_TRANSPARENT);
    }
    else
        FUZZ_CHECK(!g_material_names[1]);

    free_materials();
    tex_free_all();
    return 0;
}
