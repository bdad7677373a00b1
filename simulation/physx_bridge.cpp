// physx_bridge.cpp -- the PhysX start-up, world mesh and per-entity objects.
//
// The physics SDK is not part of this build: start-up reports it missing and
// the engine runs its built-in fixed-point physics.
#include "simulation/physx_bridge.h"

#include "platform/console.h"

UploadedWorld g_uploaded_world;
int32_t g_px_ready = 0;

int physx_init(int worker_count)
{
    (void)worker_count;
    console_print("[PhysX] SDK not available, using built-in physics");
    g_px_ready = 0;
    return 0;
}

void physx_shutdown(void)
{
    g_px_ready = 0;
}

void physx_release_world_mesh(void) {}

void physx_remove_entity(int32_t entity)
{
    (void)entity;
}
