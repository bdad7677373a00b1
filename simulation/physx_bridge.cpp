// physx_bridge.cpp -- hand-off between the 16.16 entities and the rigid-body layer.
#include "simulation/physx_bridge.h"

uint8_t g_vehicle_reset_requests[PX_ENTITIES];
const WorldCollision* g_px_uploaded_world = nullptr;
uint32_t g_px_uploaded_tris = 0;

// Empty until the rigid-body layer lands: the layer never starts, so the
// physics step never hands anything over.
void physx_entity_step(Fixed dt)
{
    (void)dt;
}

int vehicle_physx_bridge(EntitySlot* entity, Fixed dt)
{
    (void)entity;
    (void)dt;
    return 0;
}

void physx_remove_entity(int32_t index)
{
    (void)index;
}
