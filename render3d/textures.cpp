// textures.cpp -- the texture tables and the texture files.
#include "render3d/textures.h"

#include <stdlib.h>
#include <string.h>

#include "platform/console.h"
#include "render3d/asset_files.h"

// Slots point at this array, by address, while they have no name of their own. It is compared by
// address and never freed.
const char TEX_PLACEHOLDER_NAME[] = "sprtest";

// Static storage starts every table zeroed, so each slot starts free.
TextureTable g_tex_albedo;
TextureTable g_tex_sky;
TextureTable g_tex_height;
TextureTable g_tex_rough;
TextureTable g_tex_metal;
TextureTable g_tex_spec;
TextureTable g_terrain_height;
TextureTable g_terrain_blend;
NormalMapSlot g_normal_maps[TEXTURE_SLOTS];

// ---- sizes -----------------------------------------------------------------------

struct SideForm
{
    uint64_t one_byte; // side x side
    uint64_t two_byte; // 2 x side x side, or 0 when the form does not exist
    uint32_t side;
};

// Returns the side of the first form whose one-byte or two-byte size equals size, and other when
// none matches.
static uint32_t side_from_table(const SideForm* forms, int count, uint64_t size, uint32_t other)
{
    for (int i = 0; i < count; i++)
        if (size == forms[i].one_byte || (forms[i].two_byte && size == forms[i].two_byte))
            return forms[i].side;
    return other;
}

// 32768 bytes gives 128 (two bytes a texel). 16 and 32 have one-byte forms only. Any unlisted
// size, 4096 included, gives 64.
uint32_t tex_side_for_size(uint64_t size)
{
    static const SideForm forms[] = {
        {262144, 524288, 512}, {65536, 131072, 256}, {16384, 32768, 128},
        {256, 0, 16},          {1024, 0, 32},
    };
    return side_from_table(forms, 5, size, 64);
}

// 8192 bytes gives 64. An unlisted size gives 16.
uint32_t prtcl_side_for_size(uint64_t size)
{
    static const SideForm forms[] = {
        {262144, 524288, 512}, {65536, 131072, 256}, {16384, 32768, 128},
        {4096, 8192, 64},      {1024, 2048, 32},
    };
    return side_from_table(forms, 5, size, 16);
}

// Three bytes a texel. 64 x 64 x 3 = 12288 is not listed and reaches 64 as the default.
uint32_t nrml_side_for_size(uint64_t size)
{
    static const SideForm forms[] = {
        {768, 0, 16}, {3072, 0, 32}, {49152, 0, 128}, {196608, 0, 256}, {786432, 0, 512},
    };
    return side_from_table(forms, 5, size, 64);
}

// ---- slot names -------------------------------------------------------------------

static void slot_release_name(TextureSlot* slot)
{
    // The placeholder is not freed, and the name is nulled either way.
    if (slot->name != TEX_PLACEHOLDER_NAME)
        free(slot->name);
    slot->name = nullptr;
}

// Replaces the name by an owned copy of text (or the placeholder).
static void slot_set_name(TextureSlot* slot, const char* text)
{
    slot_release_name(slot);
    // Only the placeholder array itself, matched by address, is kept without a copy.
    slot->name = text == TEX_PLACEHOLDER_NAME ? (char*)TEX_PLACEHOLDER_NAME : strdup(text);
}

static void slot_set_group(TextureSlot* slot, const char* text)
{
    free(slot->group);
    // A null or empty group is stored as null.
    slot->group = text && text[0] ? strdup(text) : nullptr;
}

static int first_free_slot(const TextureTable* table)
{
    for (int i = 0; i < TEXTURE_SLOTS; i++)
        if (!table->slots[i].pixels)
            return i;
    return -1;
}

static int first_free_normal_map(void)
{
    for (int i = 0; i < TEXTURE_SLOTS; i++)
        if (!g_normal_maps[i].pixels)
            return i;
    return -1;
}

// ---- readers ------------------------------------------------------------------------

static int side_ok(uint32_t side)
{
    return side >= 1 && side <= TEX_SIDE_MAX;
}

// A texel takes one or two bytes, so 64 x 32 fits 2048 or 4096 bytes. A side of 0 or above
// TEX_SIDE_MAX fits nothing.
int raw_size_fits(uint64_t size, uint32_t width, uint32_t height)
{
    if (!side_ok(width) || !side_ok(height))
        return 0;
    uint64_t n = (uint64_t)width * height;
    return size == n || size == 2 * n;
}

// dest must hold width x height bytes. The two-byte form keeps the first byte of each pair:
// data[0], data[2], and so on.
int raw_decode(const uint8_t* data, uint64_t size, uint8_t* dest, uint32_t width, uint32_t height)
{
    if (!raw_size_fits(size, width, height))
        return 0;
    uint64_t n = (uint64_t)width * height;
    if (size == n)
    {
        memcpy(dest, data, (size_t)n);
        return 1;
    }
    for (uint64_t i = 0; i < n; i++)
        dest[i] = data[2 * i];
    return 1;
}

int raw_read(const char* path, uint8_t* dest, uint32_t width, uint32_t height)
{
    SysReadResult why;
    uint64_t size;
    // When asset_log_refused reports nothing, the failure is logged as not found.
    FILE* f = sys_open_read(path, RAW_FILE_MAX_BYTES, &why, &size);
    if (!f)
    {
        if (!asset_log_refused("Image file", path, why))
            console_print("Image file: %s not found...\n", path);
        return 0;
    }

    // A size of neither form, or a side no table holds, is refused before
    // the file is read at all.
    if (!raw_size_fits(size, width, height))
    {
        fclose(f);
        return 0;
    }
    uint8_t* buffer = (uint8_t*)malloc(size ? (size_t)size : 1);
    if (!buffer)
    {
        console_print("Image memory couldn't be allocated...");
        fclose(f);
        return 0;
    }
    // dest is written only after the whole file has been read.
    int ok =
        fread(buffer, 1, (size_t)size, f) == size && raw_decode(buffer, size, dest, width, height);
    free(buffer);
    fclose(f);
    if (!ok)
        return 0;
    console_print("Loaded Image file: %s\n", path);
    return 1;
}

int tex_load_raw_sized(TextureSlot* slot, const char* path, uint32_t width, uint32_t height)
{
    if (!side_ok(width) || !side_ok(height))
        return 0; // nothing is allocated for a map no reader could use
    uint64_t n = (uint64_t)width * height;
    // The sides and the placeholder name are set even when the load then fails. The pixels are
    // then null, so the slot counts as free.
    slot->width = width;
    slot->height = height;
    slot->pixels = (uint8_t*)malloc(n ? (size_t)n : 1);
    slot_set_name(slot, TEX_PLACEHOLDER_NAME);
    if (!slot->pixels)
        return 0;
    console_print("Loading RAW:%s | w:%d h:%d", path, (int)width, (int)height);
    if (!raw_read(path, slot->pixels, width, height))
    {
        free(slot->pixels);
        slot->pixels = nullptr;
        return 0;
    }
    return 1;
}

// Only the listed sizes hold a whole map; anything else is refused rather
// than labelled 64 x 64 over fewer bytes than readers address.
static int nrml_size_ok(uint64_t size)
{
    // 12288 bytes gives side 64, and 64 x 64 x 3 matches. 5000 bytes also gives 64, but 12288 does
    // not equal 5000, so it is refused.
    uint32_t side = nrml_side_for_size(size);
    return size == (uint64_t)side * side * 3;
}

int nrml_install(NormalMapSlot* slot, const char* name, const uint8_t* data, uint64_t size)
{
    if (!nrml_size_ok(size))
        return 0;
    uint32_t side = nrml_side_for_size(size);
    // Both copies are made before the old data is freed, so a failed allocation leaves the slot as
    // it was.
    uint8_t* pixels = (uint8_t*)malloc((size_t)size);
    char* copy = strdup(name);
    if (!pixels || !copy)
    {
        free(pixels);
        free(copy);
        return 0;
    }
    memcpy(pixels, data, (size_t)size);
    free(slot->pixels);
    free(slot->name);
    slot->pixels = pixels;
    slot->name = copy;
    // The sides are at most 512, so they fit 16 bits.
    slot->width = slot->height = (uint16_t)side;
    return 1;
}

// ---- folder walks ------------------------------------------------------------------

struct FolderWalk
{
    // The prefix of the folder being walked. walk_folder swaps it for the sub-folder and restores
    // it afterwards.
    const char* prefix;
    void (*load)(FolderWalk* walk, const char* entry);
    int (*full)(const FolderWalk* walk); // null: the walk never stops early
    TextureTable* table;
};

// Declared ahead because walk_sub_folder and walk_folder call each other.
static void walk_folder(FolderWalk* walk, const char* pattern, const char* prefix);

static void walk_file(const char* name, int is_dir, void* user)
{
    (void)is_dir; // a folder named *.RAW is tried and fails to open
    FolderWalk* walk = (FolderWalk*)user;
    walk->load(walk, name);
}

// Once stopped is set, the remaining entries of this listing are passed over.
struct SubFolders
{
    FolderWalk* walk;
    const char* folder;
    const char* file_pattern;
    const char* prefix;
    int stopped;
};

static void walk_sub_folder(const char* name, int is_dir, void* user)
{
    SubFolders* s = (SubFolders*)user;
    if (s->stopped || !is_dir || name[0] == '.')
        return;
    // A sub-folder whose pattern or prefix would be cut names no folder:
    // it is not entered (this also ends any loop of linked folders).
    char pattern[ASSET_PATH_CHARS + 1], prefix[ASSET_PATH_CHARS + 1];
    // Folder "ASSTS\TEXTR\ALBDO", entry ROCKS and "*.RAW" give the pattern
    // "ASSTS\TEXTR\ALBDO\ROCKS\*.RAW" and the prefix "ASSTS\TEXTR\ALBDO\ROCKS\".
    int n = snprintf(pattern, sizeof(pattern), "%s\\%s\\%s", s->folder, name, s->file_pattern);
    int m = snprintf(prefix, sizeof(prefix), "%s%s\\", s->prefix, name);
    if (n < 0 || n > ASSET_PATH_CHARS || m < 0 || m > ASSET_PATH_CHARS)
        return;
    walk_folder(s->walk, pattern, prefix);
    // The table is checked after each sub-folder, so a filled table ends the walk of its siblings.
    if (s->walk->full && s->walk->full(s->walk))
        s->stopped = 1;
}

static void walk_folder(FolderWalk* walk, const char* pattern, const char* prefix)
{
    const char* saved = walk->prefix;
    walk->prefix = prefix;
    // A folder's own files are loaded before its sub-folders are entered, depth first.
    asset_list(pattern, walk_file, walk);

    // A pattern without a backslash walks the sub-folders of "." for "*.*".
    char folder[ASSET_PATH_CHARS + 1];
    const char* file_pattern = asset_split_pattern(pattern, folder);
    if (!file_pattern)
        file_pattern = "*.*";
    // A table already full is not searched further.
    if (!(walk->full && walk->full(walk)))
    {
        SubFolders s = {walk, folder, file_pattern, prefix, 0};
        // Three more bytes hold "\*" and the nul.
        char all[ASSET_PATH_CHARS + 3];
        snprintf(all, sizeof(all), "%s\\*", folder); // every entry, dotted or not
        asset_list(all, walk_sub_folder, &s);
    }
    walk->prefix = saved;
}

// The last folder of a prefix: "ASSTS\TEXTR\ALBDO\ROCKS\" gives ROCKS.
static void prefix_group(const char* prefix, char* out)
{
    char text[ASSET_PATH_CHARS + 1];
    asset_path_join(text, prefix, "");
    // Trailing separators are removed. What remains is the text after the last backslash, or else
    // after the last slash, or else the whole text. out must hold ASSET_PATH_CHARS + 1 bytes.
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == '\\' || text[n - 1] == '/'))
        text[--n] = 0;
    const char* last = strrchr(text, '\\');
    if (!last)
        last = strrchr(text, '/');
    strcpy(out, last ? last + 1 : text);
}

static int table_full(const FolderWalk* walk)
{
    return first_free_slot(walk->table) < 0;
}

static void load_table_file(FolderWalk* walk, const char* entry)
{
    int index = first_free_slot(walk->table);
    if (index < 0)
        return;
    TextureSlot* slot = &walk->table->slots[index];
    char path[ASSET_PATH_CHARS + 1];
    asset_path_join(path, walk->prefix, entry);
    console_print("Loading texture:%s", path);

    uint64_t size;
    // An unreadable size tries side 64, and raw_read then decides.
    uint32_t side = asset_file_size(path, RAW_FILE_MAX_BYTES, &size) == SYS_READ_OK
                        ? tex_side_for_size(size)
                        : 64;
    if (!tex_load_raw_sized(slot, path, side, side))
        return;
    // The name is the entry alone, without its folder. The group is the last folder of the prefix.
    slot_set_name(slot, entry);
    char group[ASSET_PATH_CHARS + 1];
    prefix_group(walk->prefix, group);
    slot_set_group(slot, group);
}

void tex_load_folder(const char* pattern, const char* prefix, TextureTable* table)
{
    FolderWalk walk = {prefix, load_table_file, table_full, table};
    walk_folder(&walk, pattern, prefix);
}

static void load_normal_map(FolderWalk* walk, const char* entry)
{
    // Files found after every normal map slot is used are passed over, but the walk goes on: it
    // has no full test.
    int index = first_free_normal_map();
    if (index < 0)
        return;
    char path[ASSET_PATH_CHARS + 1];
    asset_path_join(path, walk->prefix, entry);
    SysReadResult why;
    uint64_t size;
    FILE* f = sys_open_read(path, NRML_FILE_MAX_BYTES, &why, &size);
    if (!f)
    {
        asset_log_refused("Normal map", path, why);
        return;
    }
    uint8_t* data = nullptr;
    if (nrml_size_ok(size)) // a refused size is not even read
    {
        data = (uint8_t*)malloc((size_t)size);
        // A short read is not installed, and a refused install is ignored.
        if (data && fread(data, 1, (size_t)size, f) == size)
            nrml_install(&g_normal_maps[index], entry, data, size);
    }
    // nrml_install keeps its own copy, so the read buffer is freed in every case.
    free(data);
    fclose(f);
}

void nrml_load_folder(const char* pattern, const char* prefix)
{
    FolderWalk walk = {prefix, load_normal_map, nullptr, nullptr};
    walk_folder(&walk, pattern, prefix);
}

// ---- particle textures ------------------------------------------------------------

static const char PRTCL_PREFIX[] = "ASSTS\\TEXTR\\PRTCL\\";

static void load_particle(const char* entry, int is_dir, void* user)
{
    (void)is_dir;
    int* count = (int*)user;
    char path[ASSET_PATH_CHARS + 1];
    asset_path_join(path, PRTCL_PREFIX, entry);
    // Particle textures share the albedo table, grouped as PRTCL.
    int index = first_free_slot(&g_tex_albedo);
    if (index < 0)
    {
        console_print("MAT: texture slots full, can't load %s", entry);
        return;
    }
    uint64_t size;
    uint32_t side = asset_file_size(path, RAW_FILE_MAX_BYTES, &size) == SYS_READ_OK
                        ? prtcl_side_for_size(size)
                        : 16;
    // raw_read refuses a size that does not fit the side. The slot is filled only after a
    // successful read, so a failed file leaves it free.
    uint8_t* pixels = (uint8_t*)malloc((size_t)side * side);
    if (!pixels)
        return;
    if (!raw_read(path, pixels, side, side))
    {
        free(pixels);
        return;
    }
    TextureSlot* slot = &g_tex_albedo.slots[index];
    slot->width = slot->height = side;
    slot->pixels = pixels;
    slot_set_name(slot, entry);
    slot_set_group(slot, "PRTCL");
    (*count)++;
}

void mat_load_particle_textures(void)
{
    int count = 0;
    // Only this folder is listed, not its sub-folders.
    asset_list("assts\\textr\\prtcl\\*.raw", load_particle, &count);
    if (count > 0)
        console_print("MAT: loaded %d particle textures", count);
}

// ---- lookups ----------------------------------------------------------------------

int32_t tex_find(const TextureTable* table, const char* name)
{
    // A null or empty name gives -1. Otherwise the first loaded slot in order whose name matches
    // is returned.
    if (!name || !name[0])
        return -1;
    for (int i = 0; i < TEXTURE_SLOTS; i++)
    {
        const TextureSlot* slot = &table->slots[i];
        if (slot->pixels && slot->name && asset_name_equal(slot->name, name))
            return i;
    }
    return -1;
}

// The same search over the normal maps.
int32_t nrml_find(const char* name)
{
    if (!name || !name[0])
        return -1;
    for (int i = 0; i < TEXTURE_SLOTS; i++)
        if (g_normal_maps[i].pixels && g_normal_maps[i].name &&
            asset_name_equal(g_normal_maps[i].name, name))
            return i;
    return -1;
}

// ---- freeing ----------------------------------------------------------------------

static void table_free(TextureTable* table)
{
    for (int i = 0; i < TEXTURE_SLOTS; i++)
    {
        TextureSlot* slot = &table->slots[i];
        free(slot->pixels);
        free(slot->group);
        // The placeholder name is dropped without being freed.
        slot_release_name(slot);
        slot->pixels = nullptr;
        slot->group = nullptr;
        slot->width = slot->height = 0;
    }
}

void tex_free_all(void)
{
    // Every table is emptied, then every normal map.
    TextureTable* tables[] = {&g_tex_albedo,    &g_tex_sky,   &g_tex_height, &g_terrain_height,
                              &g_terrain_blend, &g_tex_rough, &g_tex_metal,  &g_tex_spec};
    for (TextureTable* t : tables)
        table_free(t);
    for (int i = 0; i < TEXTURE_SLOTS; i++)
    {
        free(g_normal_maps[i].pixels);
        free(g_normal_maps[i].name);
        g_normal_maps[i].pixels = nullptr;
        g_normal_maps[i].name = nullptr;
        g_normal_maps[i].width = g_normal_maps[i].height = 0;
    }
}
