// physx.cpp -- the rigid-body layer's start-up and shutdown.
//
// The rigid-body library is not part of this build yet: start-up reports it
// missing and the engine runs its built-in fixed-point physics.
#include "simulation/physx.h"

#include "platform/console.h"

int32_t g_px_ready = 0;
PhysxContact g_px_contacts[PX_CONTACTS];
int32_t g_px_contact_count = 0;
uint8_t g_px_grounded[PX_ENTITIES];
PhysxActorRecord g_px_actors[PX_ENTITIES];
PhysxVehicle g_px_vehicles[PX_ENTITIES];
int32_t g_px_vehicle_count = 0;
PxTriangleMesh* g_px_world_mesh = nullptr;
PxRigidStatic* g_px_world_actor = nullptr;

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
