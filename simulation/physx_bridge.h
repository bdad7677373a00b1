// physx_bridge.h -- the PhysX start-up, world mesh and per-entity objects.
#pragma once

#include <stdint.h>

struct UploadedWorld
{
    const void* record; // world collision record last handed to PhysX
    int32_t triangle_count;
};

extern UploadedWorld g_uploaded_world;
extern int32_t g_px_ready;

// Starts PhysX with that many dispatcher threads; non-zero on success.
int physx_init(int worker_count);
// Releases everything PhysX made; safe when it never started.
void physx_shutdown(void);
void physx_release_world_mesh(void);
void physx_remove_entity(int32_t entity);
