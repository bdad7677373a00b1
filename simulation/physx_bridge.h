// physx_bridge.h -- hand-off between the 16.16 entities and the rigid-body layer.
//
// While the rigid-body layer runs, bodies, vehicles and ragdolls are stepped
// there: these records carry entity state to it as floats (Fixed / 65536)
// and its results back (float x 65536, truncated).
#pragma once

#include <stdint.h>

#include "platform/fixed.h"
#include "simulation/physx.h"

struct EntitySlot;
struct WorldCollision;

// Shapes of a body record.
#define PX_SHAPE_CAPSULE 0
#define PX_SHAPE_BOX     1
#define PX_SHAPE_SPHERE  2

struct PhysxBodyRecord
{
    int32_t entity;
    float position[3];
    float velocity[3];
    float radius;
    float height;
    uint8_t collision_bits; // bit 0 static world, bit 1 other bodies
    uint8_t gravity;        // 1 with ENTITY_GRAVITY
    uint8_t shape;          // PX_SHAPE_*
};

struct PhysxBodyResult
{
    int32_t entity;
    float position[3];
    float velocity[3];
    float rotation[9]; // row-major
    uint8_t grounded;
    uint8_t rotation_valid;
};

struct VehicleWheelParams
{
    float mount[3]; // body frame
    float rest_length;
    float travel;
    float stiffness;
    float damper;
    float radius;
    float grip;
    uint8_t steered; // 0 or 1
    uint8_t driven;  // 0 or 1
};

struct VehicleState
{
    int32_t entity;
    float position[3];
    float velocity[3];
    float angles[3]; // about x, y, z
    float angular_velocity[3];
    float mass;
    float half_extents[3];
    float throttle;
    float steer;
    float brake;
    int32_t handbrake;
    float drive_force;
    float brake_force;
    float max_steer_angle;
    float steer_rate;
    float linear_damping;
    float angular_damping;
    float anti_roll;
    uint8_t reset; // 1: place the chassis at the given pose and velocities
    VehicleWheelParams wheels[4];
};

struct VehicleWheelResult
{
    uint8_t contact;
    float suspension_length;
    float compression;
    float suspension_force;
    float steer_angle;
    float spin_angle;
    float spin_rate;
    float centre[3];   // world
    float rotation[9]; // row-major
};

// The chassis read-back uses the same layout without the wheels.
struct VehicleStepResult
{
    float position[3];
    float velocity[3];
    float angular_velocity[3];
    float rotation[9]; // row-major
    VehicleWheelResult wheels[4];
};

// One byte per entity: place its vehicle at the entity's pose next time.
extern uint8_t g_vehicle_reset_requests[PX_ENTITIES];
// The world collision record last cooked and its triangle count.
extern const WorldCollision* g_px_uploaded_world;
extern uint32_t g_px_uploaded_tris;

// The rigid-body form of the per-frame physics step (dt already capped).
void physx_entity_step(Fixed dt);
// 1 when the rigid-body layer moved the vehicle this frame, 0 when the
// 16.16 vehicle step must run.
int vehicle_physx_bridge(EntitySlot* entity, Fixed dt);
// Writes a float body or vehicle result into the entity.
void entity_import_float(EntitySlot* entity, const VehicleStepResult* result, int with_wheels);
// Cooks the static world collision for the rigid-body layer.
void physx_upload_world(const WorldCollision* world);
// Chassis half extents of a vehicle block: its body when it is big enough,
// else a car of 1.9 x 0.84 x 4.2.
void physx_vehicle_half_extents(Fixed body_radius, Fixed body_length, float out[3]);
// Removes an entity's rigid-body objects: 0..31 one entity, negative all.
void physx_remove_entity(int32_t index);
