// textures.h -- the texture tables and the texture files.
//
// Every surface image lives in a fixed table of 768 slots, one table per kind
// of map, filled once at engine start-up from headerless .RAW files under
// ASSTS\TEXTR and emptied at shutdown. A texture's id is its slot number
// (-1 none); slots are filled in order and never compacted, so ids stay valid
// until shutdown. The side of a texture follows from its file size.
#pragma once

#include <stdint.h>

#define TEXTURE_SLOTS 768
// The largest side of a map in any table (terrain maps reach it; the other
// folders stop at 512). No RAW file is read for a larger side.
#define TEX_SIDE_MAX 1024
// The largest files the readers open: RAW files have no header, so a map of
// the largest side at two bytes a texel (normal maps: three).
#define RAW_FILE_MAX_BYTES  (2ull * TEX_SIDE_MAX * TEX_SIDE_MAX)
#define NRML_FILE_MAX_BYTES (3ull * TEX_SIDE_MAX * TEX_SIDE_MAX)

struct TextureSlot
{
    // The file name with its extension, owned; the borrowed placeholder
    // TEX_PLACEHOLDER_NAME while a load runs and after one that failed.
    char* name;
    uint32_t width, height;
    uint8_t* pixels; // width x height bytes, row after row; set = slot in use
    char* group;     // owned: the folder that held the file, or null
};

struct TextureTable
{
    TextureSlot slots[TEXTURE_SLOTS];
};

struct NormalMapSlot
{
    uint8_t* pixels; // three bytes per texel as the file stores them; set = in use
    uint16_t width, height;
    char* name; // owned
};

extern const char TEX_PLACEHOLDER_NAME[]; // "sprtest", never released

extern TextureTable g_tex_albedo; // palette indexes; particle textures join it
extern TextureTable g_tex_sky;
extern TextureTable g_tex_height;
extern TextureTable g_tex_rough;
extern TextureTable g_tex_metal;
extern TextureTable g_tex_spec;
extern TextureTable g_terrain_height;
extern TextureTable g_terrain_blend;
extern NormalMapSlot g_normal_maps[TEXTURE_SLOTS];

// ---- sizes -----------------------------------------------------------------------

// Side of a square texture from its file size: the 8-bit folders, the
// particle folder and the normal-map folder each have their own table.
uint32_t tex_side_for_size(uint64_t size);
uint32_t prtcl_side_for_size(uint64_t size);
uint32_t nrml_side_for_size(uint64_t size);

// ---- readers ------------------------------------------------------------------------

// 1 when size bytes hold a width x height RAW image, one byte per texel or
// two, with each side 1..TEX_SIDE_MAX.
int raw_size_fits(uint64_t size, uint32_t width, uint32_t height);

// Decodes a RAW image of width x height texels held in size bytes: one byte
// per texel, or two of which the first is the texel. 1 ok, 0 other size.
int raw_decode(const uint8_t* data, uint64_t size, uint8_t* dest, uint32_t width, uint32_t height);

// Reads the RAW file at path into dest (width x height bytes). 1 or 0; a file
// whose size does not fit is refused before it is read.
int raw_read(const char* path, uint8_t* dest, uint32_t width, uint32_t height);

// Loads one RAW image of a known size into a slot; the caller names it. A
// side beyond TEX_SIDE_MAX is refused with the slot untouched.
int tex_load_raw_sized(TextureSlot* slot, const char* path, uint32_t width, uint32_t height);

// Installs a normal map from a file's bytes; a size of none of the table's
// forms is refused. 1 ok (slot filled, name copied), 0 refused.
int nrml_install(NormalMapSlot* slot, const char* name, const uint8_t* data, uint64_t size);

// ---- folder loaders ---------------------------------------------------------------

// Loads every file matching the pattern ("assts\textr\albdo\*.raw"), then
// its sub-folders depth first, into free slots of the table. prefix is the
// folder path as it is logged ("ASSTS\TEXTR\ALBDO\").
void tex_load_folder(const char* pattern, const char* prefix, TextureTable* table);
void nrml_load_folder(const char* pattern, const char* prefix);
// Adds the PRTCL folder's files to g_tex_albedo under the group "PRTCL".
void mat_load_particle_textures(void);

// ---- lookups ----------------------------------------------------------------------

// Slot of the first texture with that name (extension included, letters
// a..z in any case), or -1.
int32_t tex_find(const TextureTable* table, const char* name);
int32_t nrml_find(const char* name);

// Frees every texture table and the normal maps.
void tex_free_all(void);
