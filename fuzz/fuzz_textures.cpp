// The six 8-bit texture folders (ALBDO, SKY, HEIGHT, ROUG, METAL, SPEC): the
// same file in each, and once more in a sub-folder of ALBDO. A texture loads
// exactly at the sizes of the side table, holds the file's bytes (or its even
// bytes in the two-byte form), carries its folder as group and can be
// sampled anywhere; any other size leaves the slot free. Then the RAW reader
// itself, with a width and height taken from the input's first bytes.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_texture_support.h"
#include "platform/le_bytes.h"
#include "render3d/texture_folders.h"
#include "render3d/textures.h"

static const FuzzRawForm FORMS[] = {
    {256, 16, 0},    {1024, 32, 0},   {4096, 64, 0},    {8192, 64, 1},    {16384, 128, 0},
    {32768, 128, 1}, {65536, 256, 0}, {131072, 256, 1}, {262144, 512, 0}, {524288, 512, 1},
};

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    fuzz_silence_stdout();
    for (const TexFolder& k : TEX_FOLDERS)
        fuzz_make_folders((std::string("ASSTS/TEXTR/") + k.name).c_str());
    fuzz_make_folders("ASSTS/TEXTR/ALBDO/SUB");
    return 0;
}

static void check_texture(const TextureSlot* s, const FuzzRawForm* form, const uint8_t* data,
                          const char* group)
{
    if (!form)
    {
        FUZZ_CHECK(!s->pixels);
        return;
    }
    FUZZ_CHECK(s->pixels && s->width == form->side && s->height == form->side);
    FUZZ_CHECK(s->name && strcmp(s->name, "FUZZ.RAW") == 0);
    FUZZ_CHECK(s->group && strcmp(s->group, group) == 0);
    size_t n = (size_t)form->side * form->side;
    if (form->two)
    {
        for (size_t i = 0; i < n; i++)
            FUZZ_CHECK(s->pixels[i] == data[2 * i]);
    }
    else
        FUZZ_CHECK(memcmp(s->pixels, data, n) == 0);
    fuzz_check_samples(s);
}

// raw_read at any width and height: only sides 1..TEX_SIDE_MAX whose one- or
// two-byte form is the file's size load; the destination is exactly as large
// as asked (one byte past a refused size), so any stray write is caught.
static void check_raw_read(const uint8_t* data, size_t size, uint32_t w, uint32_t h)
{
    uint64_t n = (uint64_t)w * h;
    int fits =
        w >= 1 && w <= TEX_SIDE_MAX && h >= 1 && h <= TEX_SIDE_MAX && (size == n || size == 2 * n);
    size_t room = n >= 1 && n <= (uint64_t)TEX_SIDE_MAX * TEX_SIDE_MAX ? (size_t)n : 1;
    uint8_t* dest = (uint8_t*)malloc(room);
    memset(dest, 0xA5, room);
    int ok = raw_read("ASSTS\\TEXTR\\ALBDO\\FUZZ.RAW", dest, w, h);
    FUZZ_CHECK(ok == fits);
    if (ok)
    {
        for (size_t i = 0; i < n; i++)
            FUZZ_CHECK(dest[i] == (size == n ? data[i] : data[2 * i]));
    }
    else
    {
        for (size_t i = 0; i < room; i++)
            FUZZ_CHECK(dest[i] == 0xA5);
    }
    free(dest);
}

// Width and height from the first four bytes, and the heights that make the
// file's size one of the two forms for that width.
static void check_raw_reads(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    uint32_t w = le_read_u16(data);
    uint32_t h = le_read_u16(data + 2);
    check_raw_read(data, size, w, h);
    if (w == 0)
        return;
    if (size % w == 0)
        check_raw_read(data, size, w, (uint32_t)(size / w));
    if (size % (2 * (size_t)w) == 0)
        check_raw_read(data, size, w, (uint32_t)(size / (2 * (size_t)w)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file("ASSTS/TEXTR/ALBDO/FUZZ.RAW", data, size);
    fuzz_link_file("ASSTS/TEXTR/ALBDO/FUZZ.RAW", "ASSTS/TEXTR/ALBDO/SUB/FUZZ.RAW");
    for (const TexFolder& k : TEX_FOLDERS)
        if (k.table != &g_tex_albedo)
            fuzz_link_file("ASSTS/TEXTR/ALBDO/FUZZ.RAW",
                           (std::string("ASSTS/TEXTR/") + k.name + "/FUZZ.RAW").c_str());

    const FuzzRawForm* form = fuzz_raw_form(FORMS, sizeof(FORMS) / sizeof(FORMS[0]), size);
    for (const TexFolder& k : TEX_FOLDERS)
    {
        tex_load_folder(k.pattern, k.prefix, k.table);
        check_texture(&k.table->slots[0], form, data, k.name);
        FUZZ_CHECK(tex_find(k.table, "fuzz.raw") == (form ? 0 : -1));
    }
    // The sub-folder's copy follows in the next free slot under its own group.
    check_texture(&g_tex_albedo.slots[form ? 1 : 0], form, data, "SUB");
    FUZZ_CHECK(!g_tex_albedo.slots[form ? 2 : 1].pixels);

    check_raw_reads(data, size);
    tex_free_all();
    return 0;
}
