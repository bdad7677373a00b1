// skinning.h -- skinned characters and their bone spheres.
//
// An active ragdoll entity carries a SkinnedInstance: its model skinned by
// the ragdoll's link poses, the ragdoll's balance status mirrored for
// readers, and up to eight bone spheres placed in the character's tracer
// instance slot. Nothing in the game creates one.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"
#include "simulation/model.h"

#define SKELETON_MAX_BONES    64
#define SKELETON_SPHERE_BONES 6
#define BONE_SPHERES_MAX      8

struct SkeletonBone
{
    float px, py, pz; // a local point in the bone's frame
    float size;
    float width;
};

// Per vertex: four bone indexes, then four weights (weight / 255).
struct SkinWeights
{
    uint8_t bone[4];
    uint8_t weight[4];
};

struct Skeleton
{
    uint16_t bone_count;            // 1..64
    uint16_t weighted_vertex_count; // weights are used only when equal to the mesh's
    SkeletonBone* bones;
    SkinWeights* weights;
    float (*inverse_bind)[16];                   // per bone, row-major
    int16_t sphere_bones[SKELETON_SPHERE_BONES]; // body first; -1 none
};

struct BoneSphere
{
    float x, y, z;
    float radius;
    int32_t marker; // 1 for the first sphere
};
static_assert(sizeof(BoneSphere) == 20, "BoneSphere layout");

struct SkinnedInstance
{
    Skeleton* skeleton;
    ModelRecord* mesh;                   // source mesh
    FixVec4* positions;                  // skinned, w = 1.0; owned
    FixVec4* normals;                    // skinned, w = 0; owned
    FixVec4* previous_positions;         // copy taken before each skinning; owned
    int32_t bone_count;                  // the ragdoll's link count
    float bones[SKELETON_MAX_BONES][16]; // row-major, translation in the fourth column
    float root[3];
    float com[3];
    float com_velocity[3];
    float capture_point[3];
    float fall_target[3];
    uint8_t fall_target_valid;
    uint8_t left_foot_contact;
    uint8_t right_foot_contact;
    uint8_t balance_state;
    uint8_t ragdoll_status;
    int16_t hit_link; // -1 none
    float hit_timer;
    float uprightness;
    int32_t step_count;
    int32_t status_valid; // 1 after the first read-back
    int32_t slot_id;      // the character's tracer instance slot
    int32_t registered;   // non-zero while that slot exists
};

struct EntitySlot;

// Releases the entity's skinned instance and its tracer slot; clears the
// entity's instance and model pointers and its model and ragdoll flags.
void skinned_instance_free(EntitySlot* entity);

// Linear-blend skinning of mesh by bone matrices (row-major, translation in
// the fourth column) relative to origin. Normals only when normals_out is
// given and the mesh has source normals.
void skin_mesh(const Skeleton* skeleton, const ModelRecord* mesh, const float (*bones)[16],
               const float origin[3], FixVec4* positions_out,
               FixVec4* normals_out);

// Places up to eight bone spheres and the body bone's matrix in the tracer
// instance slot of that id.
void bone_spheres_update(EntitySlot* entity, int32_t slot_id);

// After each physics step: the ragdoll's link poses become the instance's
// bones, its status is mirrored, the entity moves to the root and the mesh
// is skinned.
void ragdoll_pose_readback(EntitySlot* entity, int32_t ragdoll);
