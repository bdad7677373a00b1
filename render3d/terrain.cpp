// terrain.cpp -- terrain height maps, blend masks and the procedural mask.
#include "render3d/terrain.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "platform/console.h"
#include "platform/sys.h"
#include "render3d/asset_files.h"

// These are the longest texts kept from listed names. copy_cut stops at these counts, so each
// buffer below is one byte longer.
#define TERRAIN_FOLDER_CHARS 63
#define TERRAIN_SUFFIX_MAX   31
#define TERRAIN_BLEND_CHARS  31
#define TERRAIN_GROUP_CHARS  63

// ---- sizes -----------------------------------------------------------------------

// Reads unsigned decimal digits only (no blank, no sign), at most 32 bits.
static const char* read_u32(const char* s, uint32_t* out)
{
    // Overflow is checked after every digit, so "4294967296" is refused. A string that starts with
    // no digit is refused too. On success the result points past the digits.
    uint64_t v = 0;
    const char* p = s;
    while (*p >= '0' && *p <= '9')
    {
        v = v * 10 + (uint64_t)(*p - '0');
        if (v > 0xFFFFFFFFu)
            return nullptr;
        p++;
    }
    if (p == s)
        return nullptr;
    *out = (uint32_t)v;
    return p;
}

// "_<w>x<h>" or "_<w>X<h>" at s; 1 when it reads.
static int read_size_tag(const char* s, uint32_t* w, uint32_t* h)
{
    // "_64x32" gives 64 and 32. Text after the height is not examined, so "_64x32A" reads as well.
    if (*s != '_')
        return 0;
    const char* p = read_u32(s + 1, w);
    if (!p || (*p != 'x' && *p != 'X'))
        return 0;
    return read_u32(p + 1, h) != nullptr;
}

int terrain_map_size(const char* group, uint64_t size, uint32_t* width, uint32_t* height)
{
    if (group)
    {
        // Each '_' is tried in turn. One that starts no tag is passed over: in "ROCK_A_64x64",
        // "_A" fails and "_64x64" is the tag.
        for (const char* p = strchr(group, '_'); p; p = strchr(p + 1, '_'))
        {
            uint32_t w, h;
            if (!read_size_tag(p, &w, &h))
                continue;
            // A tag beyond the largest side fits no file, however large.
            if (raw_size_fits(size, w, h))
            {
                *width = w;
                *height = h;
                return 1;
            }
            break; // this tag decides: the size does not fit it
        }
    }
    // Squares are tried from the largest side down, each in its one-byte and two-byte form. 4096
    // bytes gives 64 x 64, and 8192 bytes gives 64 x 64 at two bytes a texel.
    for (uint32_t side = TEX_SIDE_MAX; side >= 16; side /= 2)
        if (raw_size_fits(size, side, side))
        {
            *width = *height = side;
            return 1;
        }
    // Widths are tried from the largest down, and for each width the heights from the largest
    // down.
    for (uint32_t w = TEX_SIDE_MAX; w >= 16; w /= 2)
        for (uint32_t h = TEX_SIDE_MAX; h >= 16; h /= 2)
            if (raw_size_fits(size, w, h))
            {
                *width = w;
                *height = h;
                return 1;
            }
    return 0;
}

// ---- loading -------------------------------------------------------------------------

int tex_load_raw_named(TextureSlot* slot, const char* path, const char* name, const char* group)
{
    uint64_t size;
    // The file's size, checked against RAW_FILE_MAX_BYTES, fixes the map's sides before anything
    // is read. A refusal is logged.
    SysReadResult why = asset_file_size(path, RAW_FILE_MAX_BYTES, &size);
    if (why != SYS_READ_OK)
    {
        asset_log_refused("Image file", path, why);
        return 0;
    }
    uint32_t w, h;
    if (!terrain_map_size(group, size, &w, &h))
        return 0;
    if (!tex_load_raw_sized(slot, path, w, h))
        return 0;
    // tex_load_raw_sized left the placeholder name, which is static and is never freed.
    if (slot->name != TEX_PLACEHOLDER_NAME)
        free(slot->name);
    slot->name = strdup(name);
    free(slot->group);
    slot->group = group ? strdup(group) : nullptr;
    return 1;
}

// A slot is free while its pixels are null.
static int first_free(const TextureTable* table)
{
    for (int i = 0; i < TEXTURE_SLOTS; i++)
        if (!table->slots[i].pixels)
            return i;
    return -1;
}

// Copies at most cap bytes and ends them with a nul, so out must hold cap + 1 bytes.
static void copy_cut(char* out, size_t cap, const char* text, size_t len)
{
    size_t n = len < cap ? len : cap;
    memcpy(out, text, n);
    out[n] = 0;
}

struct TerrainFolder
{
    const char* listed; // the folder's name as listed
    // The listed name, cut to 63 characters and upper-cased. It is used in the paths and the
    // group.
    char upper[TERRAIN_FOLDER_CHARS + 1];
};

static void load_height_entry(const char* entry, int is_dir, void* user)
{
    TerrainFolder* tf = (TerrainFolder*)user;
    // Only files whose name starts with HEIGHT in any case and whose last extension equals .RAW
    // are taken.
    if (is_dir)
        return;
    const char* dot = strrchr(entry, '.');
    if (strlen(entry) < 6 || strncasecmp(entry, "HEIGHT", 6) != 0 || !dot ||
        !asset_name_equal(dot, ".RAW"))
        return;
    // k is the length before the last dot. "HEIGHT_64x64.RAW" gives k = 12 and the suffix
    // "_64x64".
    size_t k = (size_t)(dot - entry);
    if (k < 6 || k > 6 + TERRAIN_SUFFIX_MAX)
        return;
    char suffix[TERRAIN_SUFFIX_MAX + 1];
    copy_cut(suffix, TERRAIN_SUFFIX_MAX, entry + 6, k - 6);

    char folder[ASSET_PATH_CHARS + 1];
    snprintf(folder, sizeof(folder), "ASSTS\\TEXTR\\TERRN\\%s\\", tf->upper);
    char height_path[ASSET_PATH_CHARS + 1], blend_path[ASSET_PATH_CHARS + 1];
    asset_path_join(height_path, folder, entry);
    char blend_name[64], blend_cut[TERRAIN_BLEND_CHARS + 1];
    snprintf(blend_name, sizeof(blend_name), "BLEND%s.RAW", suffix);
    copy_cut(blend_cut, TERRAIN_BLEND_CHARS, blend_name, strlen(blend_name));
    asset_path_join(blend_path, folder, blend_cut);
    char group[TERRAIN_GROUP_CHARS + 1], joined[128];
    // Folder "world" with suffix "0000_64x64" gives the group "WORLD0000_64x64".
    snprintf(joined, sizeof(joined), "%s%s", tf->upper, suffix);
    copy_cut(group, TERRAIN_GROUP_CHARS, joined, strlen(joined));

    // Each map of the pair goes to the first free slot of its own table. If one table is full, the
    // other map still loads. A failed load leaves that slot's pixels null, so the slot stays free.
    int hs = first_free(&g_terrain_height);
    int bs = first_free(&g_terrain_blend);
    if (hs >= 0)
        tex_load_raw_named(&g_terrain_height.slots[hs], height_path, "HEIGHT.RAW", group);
    if (bs >= 0)
        tex_load_raw_named(&g_terrain_blend.slots[bs], blend_path, "BLEND.RAW", group);
}

static void load_terrain_folder(const char* name, int is_dir, void* user)
{
    (void)user;
    // Skips files and dotted names such as "." and "..".
    if (!is_dir || name[0] == '.')
        return;
    TerrainFolder tf;
    tf.listed = name;
    copy_cut(tf.upper, TERRAIN_FOLDER_CHARS, name, strlen(name));
    // Upper-cases ASCII letters only.
    for (char* c = tf.upper; *c; c++)
        if (*c >= 'a' && *c <= 'z')
            *c = (char)(*c - 32);
    char pattern[ASSET_PATH_CHARS + 1];
    // The pattern uses the listed name as it is; the paths built for its entries use the
    // upper-case copy.
    int n = snprintf(pattern, sizeof(pattern), "assts\\textr\\terrn\\%s\\height*.raw", name);
    if (n < 0 || n > ASSET_PATH_CHARS)
        return; // a cut pattern names no folder
    asset_list(pattern, load_height_entry, &tf);
}

void terrain_load_maps(void)
{
    asset_list("assts\\textr\\terrn\\*", load_terrain_folder, nullptr);
}

// ---- the procedural mask -----------------------------------------------------------

void terrain_build_blend_mask(uint8_t mask[TERRAIN_MASK_SIDE * TERRAIN_MASK_SIDE])
{
    for (int i = 0; i < TERRAIN_MASK_SIDE; i++)
        for (int j = 0; j < TERRAIN_MASK_SIDE; j++)
        {
            // a and b run from -0.984 to 0.984 about the centre, and w is a wave of at most 0.08.
            // At i = j = 0, r is about 1.392, w is 0 and ring = (int)7.24 = 7, giving quadrant 0
            // and layer 7, so the byte is 7 x 32 + 16 = 240.
            float a = ((float)i - 31.5f) * 0.03125f;
            float b = ((float)j - 31.5f) * 0.03125f;
            float r = sqrtf(a * a + b * b);
            float w = 0.08f * sinf(0.35f * (float)j) * cosf(0.35f * (float)i);
            int ring = (int)((r + w) * 5.2f);
            int quadrant = (j >= 32 ? 1 : 0) + (i >= 32 ? 2 : 0);
            int layer = ((quadrant + ring) % 8 + 8) % 8;
            mask[i * TERRAIN_MASK_SIDE + j] = (uint8_t)(layer * 32 + 16);
        }
}

static void write_mask_file_once(const uint8_t* mask)
{
    char path[ASSET_PATH_CHARS + 1];
    asset_path_join(path, TERRAIN_MASK_FOLDER "\\", TERRAIN_MASK_FILE);
    if (sys_file_exists(path))
        return; // an existing file is neither read nor changed
    // The folder is not created, and the write's result is not checked.
    if (!sys_dir_exists(TERRAIN_MASK_FOLDER))
        return;
    sys_write_file_atomic(path, mask, TERRAIN_MASK_SIDE * TERRAIN_MASK_SIDE);
}

void terrain_bootstrap_blend_mask(int16_t height_slot)
{
    const char* group = TERRAIN_DEFAULT_GROUP;
    // The cast turns -1 into 65535, which fails the bound and keeps the default group.
    uint16_t hs = (uint16_t)height_slot;
    if (hs < TEXTURE_SLOTS && g_terrain_height.slots[hs].group)
        group = g_terrain_height.slots[hs].group;

    uint8_t mask[TERRAIN_MASK_SIDE * TERRAIN_MASK_SIDE];
    terrain_build_blend_mask(mask);
    write_mask_file_once(mask);

    // The first BLEND.RAW of the group is overwritten only when it is 64 x 64. Either way the
    // function returns here, so the group never receives a second mask.
    for (int i = 0; i < TEXTURE_SLOTS; i++)
    {
        TextureSlot* s = &g_terrain_blend.slots[i];
        if (s->pixels && s->name && s->group && asset_name_equal(s->name, "BLEND.RAW") &&
            asset_name_equal(s->group, group))
        {
            if (s->width == TERRAIN_MASK_SIDE && s->height == TERRAIN_MASK_SIDE)
                memcpy(s->pixels, mask, sizeof(mask));
            return;
        }
    }

    int index = first_free(&g_terrain_blend);
    if (index < 0)
    {
        // Every slot holds a loaded map: none is given up for the mask.
        console_print("TERRN: blend table full, mask for %s not installed", group);
        return;
    }
    TextureSlot* s = &g_terrain_blend.slots[index];
    // The slot is filled only after the allocation succeeds. A failure leaves it free and unnamed.
    uint8_t* pixels = (uint8_t*)malloc(sizeof(mask));
    if (!pixels)
        return;
    char* group_copy = strdup(group); // group may be the height slot's own text
    memcpy(pixels, mask, sizeof(mask));
    s->pixels = pixels;
    s->width = s->height = TERRAIN_MASK_SIDE;
    if (s->name != TEX_PLACEHOLDER_NAME)
        free(s->name);
    s->name = strdup("BLEND.RAW");
    free(s->group);
    s->group = group_copy;
}
