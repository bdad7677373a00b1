// ragdoll_bullet.h -- ragdoll bodies on Bullet, and the record's routines
// that read or move them.
//
// A ragdoll is a tree of rigid links, each one Bullet body carrying a
// capsule, joined to its parent by a six-axis spring joint whose linear
// axes are locked. Angular axes x, y, z of the joint are the drive axes
// twist, swing 1 and swing 2. The cache holds what the controller reads
// and writes between substeps: joint forces, gravity compensation and the
// linear rows of the dense Jacobian.
#pragma once

#include <stdint.h>

#include "simulation/ragdoll.h"

#define RAGDOLL_MAX_DOFS (RAGDOLL_LINKS * 3)
#define RAGDOLL_JAC_COLS (6 + RAGDOLL_MAX_DOFS)

// Collision group of ragdoll links: they meet the world only.
#define RAGDOLL_GROUP 4u
#define RAGDOLL_MASK  1u

struct RagdollLinkCache;

struct PxArticulationCache
{
    float joint_force[RAGDOLL_MAX_DOFS];
    float gravity_compensation[RAGDOLL_MAX_DOFS];
    // Rows of 6 per link (only the three linear rows are filled), jac_cols
    // columns, the first 6 for the free root.
    float* dense_jacobian;
    int32_t jac_rows;
    int32_t jac_cols;
    // The root pose and velocities to apply: position, rotation (x, y, z, w).
    float root_position[3];
    float root_rotation[4];
    float root_linear[3];
    float root_angular[3];
    float joint_position[RAGDOLL_MAX_DOFS];
    float joint_velocity[RAGDOLL_MAX_DOFS];
};

// Flags of ragdoll_apply_cache.
#define RAGDOLL_CACHE_VELOCITY 0x01
#define RAGDOLL_CACHE_POSITION 0x04
#define RAGDOLL_CACHE_FORCE    0x08
#define RAGDOLL_CACHE_ROOT     0x40
#define RAGDOLL_CACHE_ROOT_VEL 0x80

// 1 when ragdoll `index` was built from `tmpl` (descriptors, named links,
// parameters and mode) and placed at `position` with `yaw`; 0 when refused
// (no scene, bad index or record in use, link counts, parents, named links
// or dof tables out of range). Nothing is left behind on refusal.
int ragdoll_build(int32_t index, const RagdollRecord* tmpl, const float position[3], float yaw);
// Removes the bodies and joints, frees the cache, clears the record.
void ragdoll_release(int32_t index);

// World pose of a link's frame: rotation (x, y, z, w) and position.
int ragdoll_link_pose(const RagdollRecord* r, int32_t link, float q[4], float p[3]);

// The articulation's state into the cache: gravity compensation and the
// Jacobian rows; the joint forces cleared.
void ragdoll_fill_cache(RagdollRecord* r);
// The cache's flags applied to the bodies; `wake` wakes them.
void ragdoll_apply_cache(RagdollRecord* r, uint32_t flags, int wake);

void ragdoll_balance_update(RagdollRecord* r);
bool physx_raycast(const float origin[3], const float direction[3], float max_distance,
                   float hit_point[3], float hit_normal[3], float* hit_distance);
void ragdoll_set_drives(RagdollRecord* r, int32_t link, float ks, float kd, const float targets[3],
                        bool limp);
void ragdoll_set_root(int32_t index, const float* position, float yaw, float pitch);
void ragdoll_force_torques(RagdollRecord* r, int32_t link, const float force[3], float limit,
                           int32_t columns);

// Force and torque on a link about its centre of mass; acceleration mode
// multiplies by the mass (force) or the world inertia (torque).
void ragdoll_link_add_force(RagdollRecord* r, int32_t link, const float f[3], int acceleration);
void ragdoll_link_add_torque(RagdollRecord* r, int32_t link, const float t[3], int acceleration);
// Linear and angular velocity of a link's centre of mass.
void ragdoll_link_velocity(const RagdollRecord* r, int32_t link, float v[3], float w[3]);

// The per-substep controller (before each substep).
void ragdoll_controller_step(RagdollRecord* r, float h);
