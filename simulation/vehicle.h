// vehicle.h -- the 16.16 four-wheel vehicle block of an entity.
//
// A vehicle entity is a rigid body on four raycast wheels; its whole state
// lives in the entity's vehicle block. Wheels 0 and 1 form one axle pair,
// 2 and 3 the other, and 2 and 3 take the handbrake.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"

#define VEHICLE_WHEELS 4

struct VehicleWheel
{
    FixVec3 mount; // body frame
    Fixed rest_length;
    Fixed travel; // largest compression
    Fixed stiffness;
    Fixed damper;
    Fixed radius;
    Fixed grip;
    int32_t steered;
    int32_t driven;
    int32_t contact; // 1 while the wheel touches ground
    Fixed suspension_length;
    Fixed compression;
    Fixed load; // suspension force
    FixVec3 contact_normal;
    FixVec4 contact_point;
    Fixed steer_angle;
    Fixed spin_angle; // 0..2 pi
    Fixed spin_rate;
    FixVec4 centre; // world
    FixMat4 matrix; // rotation only
};

struct VehicleBlock
{
    Fixed mass;
    Fixed inverse_mass;
    Fixed inverse_inertia_x, inverse_inertia_y, inverse_inertia_z; // per world axis
    Fixed body_radius;
    Fixed body_length;                     // along the body's forward axis
    Fixed body_centre_height;              // along the body's up axis
    Fixed angular_x, angular_y, angular_z; // radians per second about the world axes
    Fixed angle1, angle2, angle3;          // about x, y, z; 0..2 pi
    VehicleWheel wheels[VEHICLE_WHEELS];
    Fixed throttle; // signed
    Fixed steer;
    Fixed brake;
    int32_t handbrake;
    Fixed drive_force; // shared by the driven wheels at full throttle
    Fixed brake_force;
    Fixed max_steer_angle;
    Fixed steer_rate;
    Fixed linear_damping;
    Fixed angular_damping;
    Fixed anti_roll;
};

struct EntitySlot;

// Moves a vehicle entity one step; nothing for a null entity, an entity
// without ENTITY_VEHICLE or a dt of 0 or less.
void vehicle_step_fixed(EntitySlot* entity, Fixed dt);
