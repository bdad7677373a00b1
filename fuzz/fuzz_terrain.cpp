// Terrain maps with their size tags. The input is a name suffix (up to the
// first line feed within its first 41 bytes; none without one) and then the
// file's bytes, written as HEIGHT<suffix>.RAW and BLEND<suffix>.RAW in a
// terrain folder. The size a map takes follows the tag when it fits and has
// sides 1..1024, else the first square, else the first rectangle; a map
// holds the file's bytes (or its even bytes), and the tracer's blend mask
// goes in beside them. The tag reader alone is also given sizes no file has.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "render3d/terrain.h"
#include "render3d/textures.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    fuzz_silence_stdout();
    fuzz_make_folders("ASSTS/TEXTR/TERRN/F");
    return 0;
}

// ---- the expected size, from the loader's rules ----------------------------------------

static int fits(uint64_t size, uint64_t w, uint64_t h)
{
    return w >= 1 && w <= 1024 && h >= 1 && h <= 1024 && (size == w * h || size == 2 * w * h);
}

// Unsigned decimal digits only, at most 32 bits.
static const char* digits(const char* s, uint64_t* out)
{
    uint64_t v = 0;
    const char* p = s;
    for (; *p >= '0' && *p <= '9'; p++)
    {
        v = v * 10 + (uint64_t)(*p - '0');
        if (v > 0xFFFFFFFFull)
            return nullptr;
    }
    *out = v;
    return p == s ? nullptr : p;
}

static int expected_size(const char* group, uint64_t size, uint32_t* w, uint32_t* h)
{
    for (const char* u = strchr(group, '_'); u; u = strchr(u + 1, '_'))
    {
        uint64_t tw, th;
        const char* p = digits(u + 1, &tw);
        if (!p || (*p != 'x' && *p != 'X') || !digits(p + 1, &th))
            continue;
        if (fits(size, tw, th))
        {
            *w = (uint32_t)tw;
            *h = (uint32_t)th;
            return 1;
        }
        break;
    }
    for (uint32_t side = 1024; side >= 16; side /= 2)
        if (fits(size, side, side))
        {
            *w = *h = side;
            return 1;
        }
    for (uint32_t tw = 1024; tw >= 16; tw /= 2)
        for (uint32_t th = 1024; th >= 16; th /= 2)
            if (fits(size, tw, th))
            {
                *w = tw;
                *h = th;
                return 1;
            }
    return 0;
}

// ---- the checks ---------------------------------------------------------------------

static void check_map(const TextureSlot* s, const char* name, const char* group, int load,
                      uint32_t w, uint32_t h, const uint8_t* data, size_t size)
{
    if (!load)
    {
        FUZZ_CHECK(!s->pixels);
        return;
    }
    FUZZ_CHECK(s->pixels && s->width == w && s->height == h);
    FUZZ_CHECK(s->name && strcmp(s->name, name) == 0);
    FUZZ_CHECK(s->group && strcmp(s->group, group) == 0);
    size_t n = (size_t)w * h;
    int two = size == 2 * n;
    for (size_t i = 0; i < n; i++)
        FUZZ_CHECK(s->pixels[i] == data[two ? 2 * i : i]);
}

static void check_tag_reader(const char* group, const uint8_t* data, size_t size)
{
    uint64_t sizes[3] = {size, 0, 0};
    if (size >= 8)
        for (int i = 0; i < 8; i++)
            sizes[1] |= (uint64_t)data[i] << (8 * i);
    sizes[2] = sizes[1] & 0x3FFFFF; // within reach of the largest map
    for (uint64_t s : sizes)
    {
        uint32_t w = 0, h = 0, ew = 0, eh = 0;
        int got = terrain_map_size(group, s, &w, &h);
        int want = expected_size(group, s, &ew, &eh);
        FUZZ_CHECK(got == want);
        if (got)
            FUZZ_CHECK(w == ew && h == eh);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string suffix;
    const uint8_t* end = (const uint8_t*)memchr(data, '\n', size < 41 ? size : 41);
    if (end)
    {
        for (const uint8_t* p = data; p < end; p++)
            suffix += *p == 0 || *p == '/' || *p == '\\' ? '_' : (char)*p;
        size -= (size_t)(end + 1 - data);
        data = end + 1;
    }
    std::string group = "F" + suffix;
    check_tag_reader(group.c_str(), data, size);

    fuzz_clear_folder("ASSTS/TEXTR/TERRN/F");
    std::string height = "ASSTS/TEXTR/TERRN/F/HEIGHT" + suffix + ".RAW";
    fuzz_write_file(height.c_str(), data, size);
    fuzz_link_file(height.c_str(), ("ASSTS/TEXTR/TERRN/F/BLEND" + suffix + ".RAW").c_str());
    terrain_load_maps();

    // Names keep at most 31 characters of suffix, and the blend name at most
    // 31 characters in all.
    uint32_t w = 0, h = 0;
    int fit = expected_size(group.c_str(), size, &w, &h);
    int height_loads = fit && suffix.size() <= 31;
    int blend_loads = fit && suffix.size() <= 22;
    check_map(&g_terrain_height.slots[0], "HEIGHT.RAW", group.c_str(), height_loads, w, h, data,
              size);
    check_map(&g_terrain_blend.slots[0], "BLEND.RAW", group.c_str(), blend_loads, w, h, data, size);
    FUZZ_CHECK(!g_terrain_height.slots[1].pixels && !g_terrain_blend.slots[1].pixels);

    // The tracer's start puts its mask in the blend map of the height map's
    // group, or in a slot of its own.
    terrain_bootstrap_blend_mask(height_loads ? 0 : -1);
    const char* mask_group = height_loads ? group.c_str() : TERRAIN_DEFAULT_GROUP;
    int found = 0;
    for (int i = 0; i < 2; i++)
    {
        const TextureSlot* s = &g_terrain_blend.slots[i];
        if (s->pixels && s->group && strcmp(s->group, mask_group) == 0)
        {
            found = 1;
            FUZZ_CHECK(s->width >= 1 && s->width <= 1024 && s->height >= 1 && s->height <= 1024);
        }
    }
    FUZZ_CHECK(found);
    tex_free_all();
    return 0;
}
