// materials.h -- the material manager and .CML material files.
//
// 768 materials held as parallel arrays, one per field; a material's id is
// its slot number and a slot is in use while it has a name. Start-up seeds
// one material per albedo texture (same slot, same base name), then applies
// every ASSTS\MATL\<name>.CML file over the material of that name or a new
// one in the first free slot.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define MATERIAL_SLOTS          768
#define MATERIAL_NAME_CHARS     63
#define WORLD_MATERIAL_SETS_MAX 256

enum MaterialFlags : uint16_t
{
    MAT_TRANSPARENT = 0x1,
    MAT_SKY = 0x2,
    MAT_ANIMATED = 0x4,
    MAT_EMISSIVE = 0x8,
    MAT_TERRAIN = 0x10,
    MAT_GRASS = 0x20,
    MAT_FROM_CML = 0x40,
    MAT_ANISO = 0x80,
    MAT_LIQUID = 0x100,
    MAT_CAUSTICS = 0x200,
    MAT_TWOSIDED = 0x400,
    MAT_HAIR = 0x800,
};

// One name per material slot, heap strings; null = free.
extern char* g_material_names[MATERIAL_SLOTS];

struct MaterialTable
{
    int16_t texture[MATERIAL_SLOTS];      // g_tex_albedo slot, -1 none
    int16_t lod_texture[MATERIAL_SLOTS];  // g_tex_albedo slot, -1 none
    int32_t lod_distance[MATERIAL_SLOTS]; // 16.16
    int16_t heightmap[MATERIAL_SLOTS];    // g_tex_height slot, -1 none
    int8_t heightmap_amp[MATERIAL_SLOTS];
    int16_t normalmap[MATERIAL_SLOTS]; // g_normal_maps slot, -1 none
    int16_t roughmap[MATERIAL_SLOTS];  // g_tex_rough slot, -1 none
    int16_t metalmap[MATERIAL_SLOTS];  // g_tex_metal slot, -1 none
    int16_t specmap[MATERIAL_SLOTS];   // g_tex_spec slot, -1 none
    int16_t color_key[MATERIAL_SLOTS]; // palette index drawn transparent, -1 none
    uint8_t alpha[MATERIAL_SLOTS];     // 255 opaque
    uint8_t semantic_id[MATERIAL_SLOTS];
    int8_t uv_scale[MATERIAL_SLOTS];
    uint8_t albedo_idx[MATERIAL_SLOTS];
    uint8_t albedo_rgb[MATERIAL_SLOTS][3];
    uint8_t emissive_rgb[MATERIAL_SLOTS][3];
    uint8_t emissive_intensity[MATERIAL_SLOTS];
    uint8_t emissive_threshold[MATERIAL_SLOTS];
    uint8_t roughness[MATERIAL_SLOTS]; // 0 smooth .. 255 rough
    uint8_t metalness[MATERIAL_SLOTS];
    uint8_t ior[MATERIAL_SLOTS]; // index of refraction x 100
    uint8_t transmission[MATERIAL_SLOTS];
    uint8_t absorb[MATERIAL_SLOTS][4]; // red, green, blue, distance
    uint8_t wave[MATERIAL_SLOTS][3];
    uint16_t flags[MATERIAL_SLOTS]; // MaterialFlags
};

extern MaterialTable g_materials;

struct WorldMaterialSet
{
    char name[64];
    int32_t slot;
    uint8_t world_scoped;
};

extern WorldMaterialSet g_world_material_sets[WORLD_MATERIAL_SETS_MAX];
extern int32_t g_world_material_set_count;

// Writes the defaults into one slot; the name becomes none without being
// released.
void mat_reset_slot(int32_t slot);
// Releases the name of a slot 0..767 and writes the released values.
void mat_release_slot(int32_t slot);
// Resets all slots and creates one material per albedo texture.
void mat_seed_from_textures(void);
// Applies every ASSTS\MATL\*.CML file.
void mat_load_cml_overrides(void);

// Applies one key = value pair; unknown keys and missing texts do nothing.
void mat_apply_key(int32_t slot, const char* key, const char* value);
// Applies .CML text (size bytes) or a .CML file, line by line, to a slot.
void mat_apply_cml_text(int32_t slot, const char* text, size_t size);
int mat_apply_cml_file(int32_t slot, const char* path); // 1 read, 0 missing or refused

// Trims spaces, tabs, CR and LF at both ends, in place; returns the start.
char* mat_trim(char* text);
// The material name of a file: at most 63 characters, cut at the last '.'.
void mat_name_from_file(const char* file_name, char out[MATERIAL_NAME_CHARS + 1]);
