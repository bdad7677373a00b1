// ragdoll.h -- active ragdoll records.
//
// An active ragdoll is an articulated body whose joints are driven towards
// target angles by its controller so that it stands, balances, steps,
// walks, reacts to blows, falls, braces and gets up. One record per entity
// slot; nothing in the game builds one.
#pragma once

#include <stdint.h>

#define RAGDOLL_LINKS       64
#define RAGDOLL_NAMED_LINKS 18
#define RAGDOLL_RECORDS     32
#define RAGDOLL_LINK_NO_HIT 0x08 // link flag: its contacts never start a hit reaction

// The physics library's articulation objects, known here only by pointer.
struct PxArticulationReducedCoordinate;
struct PxArticulationLink;
struct PxArticulationCache;

enum RagdollMode
{
    RAGDOLL_ACTIVE = 0,
    RAGDOLL_LIMP = 1,
    RAGDOLL_HOLD = 2,
    RAGDOLL_FORCE_FALL = 3,
};

enum BalanceState
{
    BALANCE_BALANCING = 0,
    BALANCE_STEPPING = 1,
    BALANCE_FALLEN = 2,
    BALANCE_GETTING_UP = 3,
    BALANCE_LIMP = 4,
};

// Slots of the named links; left is the body's -x side.
enum RagdollNamedLink
{
    RLINK_ROOT = 0,
    RLINK_LOWER_SPINE = 1,
    RLINK_MIDDLE_SPINE = 2,
    RLINK_CHEST = 3,
    RLINK_NECK = 4,
    RLINK_HEAD = 5,
    RLINK_LEFT_UPPER_ARM = 6,
    RLINK_LEFT_FOREARM = 7,
    RLINK_LEFT_HAND = 8,
    RLINK_RIGHT_UPPER_ARM = 9,
    RLINK_RIGHT_FOREARM = 10,
    RLINK_RIGHT_HAND = 11,
    RLINK_LEFT_THIGH = 12,
    RLINK_LEFT_SHIN = 13,
    RLINK_LEFT_FOOT = 14,
    RLINK_RIGHT_THIGH = 15,
    RLINK_RIGHT_SHIN = 16,
    RLINK_RIGHT_FOOT = 17,
};

// The fields of a link that the controller reads; drive axes are twist,
// swing 1 and swing 2.
struct RagdollLinkDesc
{
    int16_t parent;         // -1 for the root
    uint8_t part_class;     // 2..7 and 10 raise a guarding arm when hit
    uint8_t driven;         // 0: the joint is never driven
    uint8_t axis_mask;      // bit 0 twist, bit 1 swing 1, bit 2 swing 2
    uint8_t flags;          // RAGDOLL_LINK_NO_HIT
    float rest_offset[3];   // root: position from the body origin; hip: x is the half width
    float rest_rotation[4]; // x, y, z, w; used for the root
    float joint_offset_y;   // its magnitude is the parent segment's length
    float shape_centre[3];  // link frame
    float shape_half_height;
    float lower[3];
    float upper[3];
    float stiffness[3];
    float damping[3];
    float force_limit[3];
    float max_velocity;
    // Read only by the builder.
    float joint_position[3]; // the joint in the parent link's frame (bind pose, no rotation)
    float radius;            // capsule radius; the capsule runs along the link's y
    float mass;
    float shape_half_length_z; // above 0: the capsule lies along the link's z instead (a foot)
};

struct RagdollOverride
{
    uint8_t mode; // 0 none, 1 replace the targets, 2 add to them
    float targets[3];
    float stiffness; // used when above 0
    float damping;   // used when above 0
};

struct RagdollRecord
{
    uint8_t active;
    int32_t index;      // the entity slot
    int32_t link_count; // at most 64; link 0 is the root
    RagdollLinkDesc links[RAGDOLL_LINKS];
    float leg_length; // body scale = leg length / 0.96
    float step_distance;
    float step_gain;
    float step_height;
    float balance_gain;
    float gravity_compensation;
    float hit_impulse_threshold;
    float hit_duration;
    float fall_probe_length;
    float brace_stiffness;
    uint8_t status; // copied into the skinned instance, read by nothing else
    float gait_rate_scale;
    float arm_scale;
    float head_scale;
    float getup_scale;
    float upright_scale;
    float step_delay;
    float strength;
    int16_t named_links[RAGDOLL_NAMED_LINKS]; // negative when absent
    float body_mass;
    PxArticulationReducedCoordinate* articulation;
    PxArticulationLink* link_actors[RAGDOLL_LINKS];
    PxArticulationCache* cache;
    int32_t dof_start[RAGDOLL_LINKS];
    int32_t dof_count[RAGDOLL_LINKS];
    int32_t total_dofs;
    int32_t mode;  // RagdollMode
    int32_t state; // BalanceState
    float drive_stiffness_gain;
    float drive_damping_gain;
    float clock;
    float state_timer;
    float step_timer;
    float air_timer;
    float settle_timer;
    float balance_strength; // 0.2..1
    uint8_t touched[RAGDOLL_LINKS];
    float peak_impulse[RAGDOLL_LINKS];
    float contact_point[RAGDOLL_LINKS][3];
    float contact_normal[RAGDOLL_LINKS][3];
    uint8_t left_foot_contact;
    uint8_t right_foot_contact;
    float left_foot_point[3];
    float right_foot_point[3];
    float com[3];
    float com_velocity[3];
    float capture_point[3]; // x, ground height, z
    float uprightness;
    float ground_height;
    uint8_t step_active;
    int32_t step_leg; // 0 left, 1 right
    float step_phase;
    float step_duration;
    float step_start[3];
    float step_target[3];
    int32_t step_count;
    float hit_weight[RAGDOLL_LINKS];
    int16_t hit_link; // -1 none
    float hit_timer;
    float hit_direction[3];
    float hit_intensity;
    uint8_t fall_target_valid;
    float fall_target[3];
    float fall_normal[3];
    float smoothed_targets[RAGDOLL_LINKS][3];
    float smoothed_stiffness[RAGDOLL_LINKS];
    float smoothed_damping[RAGDOLL_LINKS];
    uint8_t move_command;
    float command_velocity[2]; // x, z
    float heading;             // about y, 0 faces +z
    float gait_phase;
    float stride_speed;
    float cadence_gain;
    float hip_swing;
    float knee_lift;
    float arm_swing;
    float lean_gain;
    float walk_height;
    float velocity_gain;
    float max_acceleration;
    float brake_gain;
    float yaw_gain;
    float yaw_damping;
    float walk_upright_gain;
    float leg_stiffness;
    float walk_min_uprightness;
    float getup_delay;
    uint8_t overrides_enabled;
    RagdollOverride overrides[RAGDOLL_NAMED_LINKS];
};

extern RagdollRecord g_ragdolls[RAGDOLL_RECORDS];
extern int32_t g_ragdoll_count;
