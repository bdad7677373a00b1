// The normal-map folder NRML, a file directly in it and the same file in a
// sub-folder: a map loads exactly at the listed sizes of three bytes a texel,
// holds the whole file and can be sampled anywhere; any other size leaves
// the slot free. The installer that takes the file's bytes agrees.
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "render3d/ray_sample.h"
#include "render3d/textures.h"

static uint16_t side_of(size_t size)
{
    static const struct
    {
        size_t size;
        uint16_t side;
    } forms[] = {{768, 16}, {3072, 32}, {12288, 64}, {49152, 128}, {196608, 256}, {786432, 512}};
    for (const auto& f : forms)
        if (f.size == size)
            return f.side;
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    fuzz_silence_stdout();
    fuzz_make_folders("ASSTS/TEXTR/NRML/SUB");
    return 0;
}

static void check_map(const NormalMapSlot* s, uint16_t side, const uint8_t* data, size_t size)
{
    if (!side)
    {
        FUZZ_CHECK(!s->pixels);
        return;
    }
    FUZZ_CHECK(s->pixels && s->width == side && s->height == side);
    FUZZ_CHECK(s->name && strcmp(s->name, "FUZZ.RAW") == 0);
    FUZZ_CHECK(memcmp(s->pixels, data, size) == 0);
    const float uvs[][2] = {{0, 0}, {0.999f, 0.999f}, {-0.001f, 1.5f}, {3.25f, -2.75f}};
    for (const auto& uv : uvs)
        for (int bilinear = 0; bilinear < 2; bilinear++)
        {
            float x, y, z;
            tex_sample_normal(s->pixels, s->width, s->height, uv[0], uv[1], bilinear, &x, &y, &z);
            FUZZ_CHECK(x >= 0.0f && x <= 255.0f && y >= 0.0f && y <= 255.0f && z >= 0.0f &&
                       z <= 255.0f);
        }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file("ASSTS/TEXTR/NRML/FUZZ.RAW", data, size);
    fuzz_link_file("ASSTS/TEXTR/NRML/FUZZ.RAW", "ASSTS/TEXTR/NRML/SUB/FUZZ.RAW");
    uint16_t side = side_of(size);

    nrml_load_folder("assts\\textr\\nrml\\*.raw", "ASSTS\\TEXTR\\NRML\\");
    check_map(&g_normal_maps[0], side, data, size);
    check_map(&g_normal_maps[side ? 1 : 0], side, data, size);
    FUZZ_CHECK(!g_normal_maps[side ? 2 : 1].pixels);
    FUZZ_CHECK(nrml_find("fuzz.raw") == (side ? 0 : -1));
    tex_free_all();

    NormalMapSlot slot = {};
    FUZZ_CHECK(nrml_install(&slot, "FUZZ.RAW", data, size) == (side ? 1 : 0));
    check_map(&slot, side, data, size);
    free(slot.pixels);
    free(slot.name);
    return 0;
}
