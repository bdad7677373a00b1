// mesh_slots.h -- the ray tracer's mesh instance slots and dynamic meshes.
#pragma once

#include <stdint.h>

#define DYNAMIC_MESH_SLOTS 256

struct DynamicMeshSlot
{
    void* vertices; // heap arrays, null when unused
    void* triangles;
    int32_t vertex_count;
    int32_t triangle_count;
};

extern DynamicMeshSlot g_dynamic_mesh_slots[DYNAMIC_MESH_SLOTS];

// Frees both arrays of every slot and zeroes the table.
void dynamic_mesh_slots_free(void);

// Frees the tracer's instance slot of that id.
void raymesh_free_slot(int32_t instance_id);
