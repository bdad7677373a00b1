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

// Filter words of an actor's shapes: word0 its own groups, word1 the
// groups it collides with.
struct PxFilterData
{
    uint32_t word0, word1, word2, word3;
};

#define PX_PAIR_FLAGS_CONTACT 0x60D // solve, touch found and persists, points, discrete
#define PX_FILTER_DEFAULT     0
#define PX_FILTER_SUPPRESS    2

// One contact point as the library reports it.
struct PxContactPoint
{
    float position[3];
    float separation; // negative when penetrating
    float normal[3];  // the way side 0 must move to separate
    float impulse[3];
};

#define PX_PAIR_REMOVED_ACTOR_0 0x01 // pair header flags
#define PX_PAIR_REMOVED_ACTOR_1 0x02
#define PX_PAIR_REMOVED_SHAPE_0 0x01 // contact pair flags
#define PX_PAIR_REMOVED_SHAPE_1 0x02

// The contact points of one touching pair and the two actors' tags.
struct PxContactPairReport
{
    uint32_t tag0, tag1;
    uint32_t header_flags;
    uint32_t pair_flags;
    const PxContactPoint* points;
    int32_t point_count;
};

// Error codes below this carry no message worth a line.
#define PX_ERROR_DEBUG_INFO    1
#define PX_ERROR_OUT_OF_MEMORY 16

// Starts the layer with that many dispatcher threads; 1 when ready.
int physx_init(int worker_count);
// Releases everything the layer made; safe when it never started.
void physx_shutdown(void);
// Removes and releases the world actor and the cooked mesh.
void physx_release_world_mesh(void);

struct PhysxBodyRecord;
struct PhysxBodyResult;
struct VehicleState;
struct VehicleStepResult;

// Removes and releases an entity's body actor (0..31; others ignored).
void physx_remove_body_actor(int32_t entity);
// (Re)builds an entity's body actor from its record; on failure it has none.
void physx_create_body_actor(const PhysxBodyRecord* record);
// Cooks a static world mesh (three indices per triangle); 1 when it is in
// the scene.
int physx_cook_world_mesh(const float* vertices, uint32_t vertex_count, const uint32_t* indices,
                          uint32_t triangle_count);
// One frame of the layer: keeps the actors in step with the records,
// simulates and writes a result per body; returns the number of results.
int physx_step(float dt, const PhysxBodyRecord* bodies, int32_t body_count,
               PhysxBodyResult* results, PhysxContact* contacts_out, int32_t reserved,
               int32_t* contact_count_out);

// One frame of a vehicle: wheels, suspension and tyre forces on its chassis;
// 1 when the result was written.
int physx_vehicle_step(float dt, const VehicleState* state, VehicleStepResult* result,
                       void* reserved);
// Removes and releases an entity's chassis (0..31; others ignored).
void physx_remove_vehicle(int32_t entity);

// Pair rule: both actors must name each other's groups. Writes the pair
// flags when the pair touches; returns PX_FILTER_DEFAULT or _SUPPRESS.
uint16_t physx_filter_shader(const PxFilterData* a, const PxFilterData* b, uint16_t* pair_flags);
// Logs the library's warnings and errors; debug information is dropped.
struct VrnxPxErrorCallback
{
    void reportError(int32_t code, const char* message, const char* file, int32_t line);
};
// Turns the touching pairs of a step into contact records, grounded flags
// and ragdoll hit reactions; the step calls it after each simulate.
struct VrnxContactCallback
{
    void onContact(const PxContactPairReport* pairs, int32_t pair_count);
};
extern VrnxPxErrorCallback g_px_error_callback;
extern VrnxContactCallback g_contact_callback;
// Decodes an actor tag: the entity (or -1) and, for a ragdoll link, the
// ragdoll and link index (else -1).
void physx_decode_tag(uint32_t tag, int32_t* entity, int32_t* ragdoll, int32_t* link);

struct PxQuatF
{
    float x, y, z, w;
};
// qY(about y) x qX(about x) x qZ(about z), normalised.
PxQuatF quat_from_euler(float about_x, float about_y, float about_z);
PxQuatF quat_multiply(PxQuatF a, PxQuatF b);
// Row-major rotation matrix of a unit quaternion.
void quat_to_matrix(PxQuatF q, float out[9]);

// One wheel's spring: from the ray's hit distance (negative: no hit) to
// its length, compression and force. 1 when the wheel touches ground.
struct PxWheelSpring
{
    float rest_length, travel, radius, stiffness, damper;
    float previous_compression;
};
int physx_wheel_spring(const PxWheelSpring* w, float hit_distance, float h, float* length,
                       float* compression, float* force);

// One grounded tyre: what it pushes along its side and forward directions.
struct PxTyreInput
{
    float v_long, v_lat;    // chassis velocity at the contact, along f and g
    float suspension_force; // after anti-roll
    float grip;
    float mass; // the vehicle's own mass (not the chassis default)
    float h;
    float throttle, brake, brake_force, drive_force;
    int32_t handbrake;
    uint8_t steered, driven;
};
struct PxTyreForces
{
    float lateral, longitudinal, aero;
};
void physx_tyre_forces(const PxTyreInput* in, PxTyreForces* out);

// Substeps of a frame with ragdolls: the count and the length of each.
void physx_substeps(float t, int32_t* count, float* h);
// Sorts the contacts by entity, then other entity; equal keys keep their order.
void physx_sort_contacts(PhysxContact* contacts, int32_t count);
