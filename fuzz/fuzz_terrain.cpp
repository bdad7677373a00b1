// Terrain maps with their size tags. The input is a name suffix (up to the
// first line feed within its first 41 bytes; none without one) and then the
// file's bytes, written as HEIGHT<suffix>.RAW and BLEND<suffix>.RAW in a
// terrain folder. Whatever size the loader picks must hold of the file: sides
// 1..TEX_SIDE_MAX whose one- or two-byte form is the file's size; a size off
// the power-of-two sides comes only from a tag in the name, a tag that fits
// is taken as written, and a file of any power-of-two form always loads. A
// map holds the file's bytes (or its even bytes) and every sample stays
// inside it; the tracer's blend mask goes in beside them. The size reader
// alone is also given sizes no file has.
#include <stdio.h>
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_texture_support.h"
#include "platform/le_bytes.h"
#include "render3d/terrain.h"
#include "render3d/textures.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    fuzz_silence_stdout();
    fuzz_make_folders("ASSTS/TEXTR/TERRN/F");
    return 0;
}

// ---- what any size must satisfy ----------------------------------------------------------

// A map of w x h matches a file of size bytes and the bound.
static int matches(uint64_t size, uint64_t w, uint64_t h)
{
    return w >= 1 && w <= TEX_SIDE_MAX && h >= 1 && h <= TEX_SIDE_MAX &&
           (size == w * h || size == 2 * w * h);
}

static int power_of_two(uint64_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

static int pow2_side(uint32_t v)
{
    return power_of_two(v) && v >= 16 && v <= TEX_SIDE_MAX;
}

// Some w x h with both sides powers of two in 16..TEX_SIDE_MAX matches: the
// texel count (size or half of it) is a power of two from 16 x 16 up to the
// largest map.
static int pow2_form(uint64_t size)
{
    const uint64_t most = (uint64_t)TEX_SIDE_MAX * TEX_SIDE_MAX;
    for (uint64_t n : {size, size % 2 == 0 ? size / 2 : 0})
        if (power_of_two(n) && n >= 256 && n <= most)
            return 1;
    return 0;
}

// Some square with a power-of-two side matches.
static int square_form(uint64_t size)
{
    for (uint64_t n : {size, size % 2 == 0 ? size / 2 : 0})
        for (uint64_t side = 16; side <= TEX_SIDE_MAX; side *= 2)
            if (n == side * side)
                return 1;
    return 0;
}

// The size the reader picks for a file of size bytes in group; 1 when it
// picks one.
static int check_size(const char* group, uint64_t size, uint32_t* out_w, uint32_t* out_h)
{
    uint32_t w = 0, h = 0;
    const int got = terrain_map_size(group, size, &w, &h);
    if (got)
    {
        FUZZ_CHECK(matches(size, w, h));
        if (!pow2_side(w) || !pow2_side(h))
            FUZZ_CHECK(strchr(group, '_') != nullptr);
        // Without a tag a square is taken before any rectangle.
        if (!strchr(group, '_') && square_form(size))
            FUZZ_CHECK(w == h);
    }
    else
        FUZZ_CHECK(!pow2_form(size));
    if (out_w)
        *out_w = w;
    if (out_h)
        *out_h = h;
    return got;
}

// A tag made of the input's numbers: one that fits the size is taken as
// written, after any "_" that is no tag; any other gives a size that holds.
static void check_tag(const uint8_t* data, size_t size)
{
    if (size < 5)
        return;
    const uint32_t tw = le_read_u16(data) % (TEX_SIDE_MAX + 64);
    const uint32_t th = le_read_u16(data + 2) % (TEX_SIDE_MAX + 64);
    const char x = data[4] & 1 ? 'X' : 'x';
    char group[64];
    snprintf(group, sizeof(group), "F_A%s_%u%c%u", data[4] & 2 ? "_1" : "", tw, x, th);
    for (uint64_t file : {(uint64_t)tw * th, (uint64_t)2 * tw * th})
    {
        uint32_t w, h;
        const int got = check_size(group, file, &w, &h);
        if (tw >= 1 && tw <= TEX_SIDE_MAX && th >= 1 && th <= TEX_SIDE_MAX)
            FUZZ_CHECK(got && w == tw && h == th);
    }
}

// ---- the maps ------------------------------------------------------------------------------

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
    fuzz_check_samples(s);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check_tag(data, size);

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
    if (size >= 8)
    {
        const uint64_t any = (uint64_t)le_read_u32(data + 4) << 32 | le_read_u32(data);
        check_size(group.c_str(), any, nullptr, nullptr);
        check_size(group.c_str(), any & 0x3FFFFF, nullptr, nullptr); // near the largest map
    }

    fuzz_clear_folder("ASSTS/TEXTR/TERRN/F");
    std::string height = "ASSTS/TEXTR/TERRN/F/HEIGHT" + suffix + ".RAW";
    fuzz_write_file(height.c_str(), data, size);
    fuzz_link_file(height.c_str(), ("ASSTS/TEXTR/TERRN/F/BLEND" + suffix + ".RAW").c_str());
    terrain_load_maps();

    // Names keep at most 31 characters of suffix, and the blend name at most
    // 31 characters in all.
    uint32_t w = 0, h = 0;
    int fit = check_size(group.c_str(), size, &w, &h);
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
            FUZZ_CHECK(s->width >= 1 && s->width <= TEX_SIDE_MAX && s->height >= 1 &&
                       s->height <= TEX_SIDE_MAX);
        }
    }
    FUZZ_CHECK(found);
    tex_free_all();
    return 0;
}
