// materials.cpp -- the material manager.
#include "render3d/materials.h"

#include <stdlib.h>

char* g_material_names[MATERIAL_SLOTS];
WorldMaterialSet g_world_material_sets[WORLD_MATERIAL_SETS_MAX];
int32_t g_world_material_set_count = 0;

// Empty until the material manager lands.
void mat_load_particle_textures(void) {}

// Empty until the material manager lands.
void mat_seed_from_textures(void) {}

// Empty until the material manager lands.
void mat_load_cml_overrides(void) {}

void mat_release_slot(int32_t slot)
{
    if (slot < 0 || slot >= MATERIAL_SLOTS)
        return;
    // The maps and colours are cleared once the material manager lands.
    free(g_material_names[slot]);
    g_material_names[slot] = nullptr;
}
