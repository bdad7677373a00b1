// mesh_slots.cpp -- the ray tracer's mesh instance slots and dynamic meshes.
#include "render3d/mesh_slots.h"

#include <stdlib.h>
#include <string.h>

DynamicMeshSlot g_dynamic_mesh_slots[DYNAMIC_MESH_SLOTS];

void dynamic_mesh_slots_free(void)
{
    for (int i = 0; i < DYNAMIC_MESH_SLOTS; i++)
    {
        free(g_dynamic_mesh_slots[i].vertices);
        free(g_dynamic_mesh_slots[i].triangles);
    }
    memset(g_dynamic_mesh_slots, 0, sizeof(g_dynamic_mesh_slots));
}

// Empty until the mesh slots land.
void raymesh_free_slot(int32_t instance_id)
{
    (void)instance_id;
}
