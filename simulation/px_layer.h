// px_layer.h -- the rigid-body layer's own objects over Bullet.
//
// The layer speaks in actors whose origin is where the engine placed them;
// Bullet's body frame is the centre of mass. Every actor keeps the offset of
// its centre of mass from its origin, and every pose, velocity-at-point and
// force-at-point goes through it. Only the layer's sources include this.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <stdint.h>

// Collision groups of the layer (own groups / groups collided with).
#define PX_GROUP_WORLD 1u
#define PX_GROUP_BODY  2u

struct PxMaterial
{
    float static_friction;
    float dynamic_friction;
    float restitution;
};

// A dynamic actor: one Bullet body with one shape.
struct PxRigidDynamic
{
    btRigidBody* body;
    btCollisionShape* shape; // what the body carries (a compound when the shape is offset)
    btCollisionShape* child; // the shape itself, or null when shape is it
    btVector3 com_local;     // centre of mass in the actor frame
    btVector3 pending_force; // added since the last simulate, about the centre of mass
    btVector3 pending_torque;
    int in_world;
};

struct PxRigidStatic
{
    btRigidBody* body;
    int in_world;
};

// A cooked triangle mesh; Bullet reads the arrays in place, so it owns them.
struct PxTriangleMesh
{
    float* vertices;
    int32_t* indices;
    uint32_t vertex_count;
    uint32_t triangle_count;
    btTriangleIndexVertexArray* array;
    btBvhTriangleMeshShape* shape;
};

extern btDiscreteDynamicsWorld* g_px_scene;
extern PxMaterial* g_px_material_world;
extern PxMaterial* g_px_material_prop;
extern PxMaterial* g_px_material_vehicle;
extern int32_t g_px_dispatcher_threads;

// Converts a per-second damping coefficient into Bullet's per-second
// fraction (Bullet clamps to 0..1 and scales velocity by (1 - d)^dt).
float px_damping_to_bullet(float d);

// Makes a dynamic actor at position p, rotation q, with `shape` placed at
// shape_local in the actor frame and the centre of mass at com_local.
PxRigidDynamic* px_dynamic_create(const btVector3& p, const btQuaternion& q,
                                  btCollisionShape* shape, const btTransform& shape_local,
                                  const btVector3& com_local, float mass, const btVector3& inertia,
                                  const PxMaterial* material);
void px_dynamic_release(PxRigidDynamic* actor);
void px_dynamic_add(PxRigidDynamic* actor, uint32_t group, uint32_t mask);
// Removes the actor from the scene and wakes what touched it.
void px_dynamic_remove(PxRigidDynamic* actor);
btTransform px_dynamic_pose(const PxRigidDynamic* actor);
void px_dynamic_set_pose(PxRigidDynamic* actor, const btTransform& pose);
btVector3 px_dynamic_velocity_at(const PxRigidDynamic* actor, const btVector3& p);
void px_dynamic_add_force_at(PxRigidDynamic* actor, const btVector3& force, const btVector3& p);
void px_dynamic_set_gravity(PxRigidDynamic* actor, int on);
void px_set_linear_velocity(PxRigidDynamic* actor, const btVector3& v);
void px_set_angular_velocity(PxRigidDynamic* actor, const btVector3& w);

// One simulate: applies the held forces scaled by `force_scale`, steps
// the scene by h and gathers the contacts into the layer's table.
void px_simulate(float h, float force_scale);
// Drops the forces held for the next simulate.
void px_clear_pending_forces(void);

// Closest hit on a static actor along dir (unit) within length.
int px_raycast_static(const btVector3& origin, const btVector3& dir, float length, btVector3* point,
                      btVector3* normal, float* distance);
