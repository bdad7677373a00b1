// materials.h -- the material manager.
#pragma once

#include <stdint.h>

#define MATERIAL_SLOTS          768
#define WORLD_MATERIAL_SETS_MAX 256

// One name per material slot, heap strings; null = free.
extern char* g_material_names[MATERIAL_SLOTS];

struct WorldMaterialSet
{
    char name[64];
    int32_t slot;
    uint8_t world_scoped;
};

extern WorldMaterialSet g_world_material_sets[WORLD_MATERIAL_SETS_MAX];
extern int32_t g_world_material_set_count;

void mat_load_particle_textures(void);
void mat_seed_from_textures(void);
void mat_load_cml_overrides(void);
// Releases one slot (name, maps and colours).
void mat_release_slot(int32_t slot);
