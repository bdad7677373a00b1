// physx.h -- the rigid-body layer's records: contacts, actors and vehicles.
//
// The layer keeps one dynamic actor per entity body, one chassis per vehicle
// entity and the cooked static world, steps them in float metres and seconds
// (y up) and reports contacts per entity. Its objects are opaque here: the
// layer that owns them defines them.
#pragma once

#include <stdint.h>

#define PX_CONTACTS 256
#define PX_ENTITIES 32
#define PX_LINK_TAG 0x40000000u // actor tag of a ragdoll link: entity << 8 | link

// Objects of the physics library, known here only by pointer.
struct PxRigidDynamic;
struct PxRigidStatic;
struct PxTriangleMesh;

// One contact of an entity's body, as seen from that entity.
struct PhysxContact
{
    int32_t entity;
    int32_t other;    // -1: the static world, a ragdoll link or an untagged actor
    float nx, ny, nz; // the way this body must move to separate
    float depth;      // metres, 0 or more
};
static_assert(sizeof(PhysxContact) == 24, "PhysxContact layout");

struct PhysxActorRecord
{
    PxRigidDynamic* actor; // null when none
    float radius;          // as built, unclamped
    float height;
    float position[3]; // at creation, then after each step
    float velocity[3];
    uint8_t collision_bits;
    uint8_t shape; // 0 capsule or small sphere, 1 box, 2 sphere
    uint8_t exists;
};

struct PhysxVehicle
{
    PxRigidDynamic* chassis; // null when none
    float previous_compression[4];
    float steer_angle[4];
    float spin_angle[4]; // within -2 pi..2 pi
    float spin_rate[4];
    uint8_t active;
};

extern int32_t g_px_ready; // 1 after a complete start-up
extern PhysxContact g_px_contacts[PX_CONTACTS];
extern int32_t g_px_contact_count;
extern uint8_t g_px_grounded[PX_ENTITIES];
extern PhysxActorRecord g_px_actors[PX_ENTITIES];
extern PhysxVehicle g_px_vehicles[PX_ENTITIES];
extern int32_t g_px_vehicle_count;
extern PxTriangleMesh* g_px_world_mesh;
extern PxRigidStatic* g_px_world_actor;

// Starts the layer with that many dispatcher threads; 1 when ready.
int physx_init(int worker_count);
// Releases everything the layer made; safe when it never started.
void physx_shutdown(void);
// Removes and releases the world actor and the cooked mesh.
void physx_release_world_mesh(void);
