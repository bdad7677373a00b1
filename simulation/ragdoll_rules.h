// ragdoll_rules.h -- the ragdoll's pure rules: two-bone IK, joint drive
// values, capture point, balance states, output smoothing and step length.
//
// None of these touch the physics library, so the controller's decisions
// can be checked from plain records.
#pragma once

#include <stdint.h>

#include "simulation/ragdoll.h"

// Largest drive target sent to a joint: pi - 0.02.
#define RAGDOLL_TARGET_LIMIT 3.1215927f

// Limp joints: no stiffness, this damping, target 0.
#define RAGDOLL_LIMP_DAMPING 0.35f
#define RAGDOLL_LIMP_EFFORT  8.0f
#define RAGDOLL_LIMP_TERM3   0.25f

// Time constant of the drive output filter, seconds.
#define RAGDOLL_SMOOTH_TAU 0.045f

// One drive axis as written to the joint: stiffness, damping, the four
// envelope words (effort limit, maximum velocity, acceleration term, 0),
// the drive type (0: force) and the target.
struct RagdollDrive
{
    float stiffness;
    float damping;
    float envelope[4];
    int32_t type;
    float target;
};

// Per-call scales of the controller, from the record's parameters.
struct RagdollScales
{
    float mass;     // M
    float body;     // B
    float strength; // K
    float gait;     // Kg
    float arms;     // Ka
    float head;     // Kh
    float getup;    // Ku
    float upright;  // Kr
    float step_delay;
    float gain; // G
};

// What the controller measured this call, beyond what the record holds.
struct RagdollMeasure
{
    uint8_t support;         // a foot touches the ground
    uint8_t command;         // cf: a move command above 0.08 m/s in Active mode
    uint8_t body_touched;    // root or chest link touched something this step
    float capture_error;     // dc, metres
    float speed;             // v, horizontal centre-of-mass speed
    float root_height;       // hg, root above the ground
};

// Two-bone IK in the limb's parent frame; bend +1 for knees, -1 for elbows.
void ik_two_bone(const float target[3], float upper, float lower, float bend, float* pitch,
                 float* roll, float* bend_angle);

// The drive of one axis (0 twist, 1 swing 1, 2 swing 2) of link desc; 0 when
// the axis is not driven.
int ragdoll_drive_values(const RagdollLinkDesc* desc, int axis, float stiffness_gain,
                         float damping_gain, float ks, float kd, float target, bool limp,
                         RagdollDrive* out);

// Capture point (x, ground, z) of a body at com moving at vel.
void ragdoll_capture_point(const float com[3], const float vel[3], float ground, float out[3]);

void ragdoll_scales(const RagdollRecord* r, RagdollScales* out);

// The fall test of the balance machine.
int ragdoll_is_fallen(const RagdollRecord* r, const RagdollMeasure* m);

// Runs the balance machine over record r for substep h. Returns 1 when a
// getting-up body is due to be stood back on its feet.
int ragdoll_balance_transition(RagdollRecord* r, const RagdollMeasure* m, float h);

// Share of the way the drive outputs move towards their targets per call.
float ragdoll_smoothing_alpha(float h);

// Seconds a recovery step lasts at horizontal speed v with gait rate kg.
float ragdoll_step_duration(float v, float kg);

// ---- posture rules of the controller's behaviours ----------------------------------------------

// Targets and stiffness and damping multipliers one behaviour writes for the
// named slots. Only the axes marked in `set` replace the call's targets; the
// multipliers (1 when untouched) multiply the call's.
struct RagdollPose
{
    float target[RAGDOLL_NAMED_LINKS][3];
    uint8_t set[RAGDOLL_NAMED_LINKS]; // bit a: axis a written
    float stiffness[RAGDOLL_NAMED_LINKS];
    float damping[RAGDOLL_NAMED_LINKS];
};

void ragdoll_pose_clear(RagdollPose* p);
void ragdoll_pose_set(RagdollPose* p, int slot, int axis, float v);

// Walking gait. The phase moves on by the cadence of commanded speed c.
float ragdoll_gait_advance(float phase, float c, float cadence_gain, float h, float kg);
// Leg, trunk and arm targets at r's gait phase for commanded speed c, with
// vf and vs the command along the body's forward and right axes and ka the
// arm scale; thighs and shins stiffened by the leg stiffness.
void ragdoll_gait_pose(const RagdollRecord* r, float c, float vf, float vs, float ka,
                       RagdollPose* p);
// Horizontal root acceleration towards the commanded velocity (walking) or
// to a stop (braking), from the centre-of-mass velocity vx, vz.
void ragdoll_walk_accel(const RagdollRecord* r, int walking, float vx, float vz, float* ax,
                        float* az);
// Vertical root acceleration that holds the root at its height; b is the
// body scale, walking adds the walk height.
float ragdoll_height_accel(const RagdollRecord* r, int walking, float b, float root_y, float vy);

// Recovery steps. 1 when the right leg steps, 0 the left: the only foot
// off the ground, else the foot further back along dir from the support.
int ragdoll_step_leg(int left_contact, int right_contact, const float left[3],
                     const float right[3], const float support[3], const float dir[3]);
// Where a step aims (y of the support): the support moved by the step gain
// times the capture error (ex, ez), shortened to the reach, and out to the
// stepping leg's side by the hip half width hip_x.
void ragdoll_step_aim(const RagdollRecord* r, const float support[3], float ex, float ez,
                      const float side[3], float hip_x, int leg, float aim[3]);
// The swinging foot's goal at step phase: eased from start to target and
// lifted by the step height; returns the phase held in 0..1.
float ragdoll_step_goal(const float start[3], const float target[3], float phase,
                        float step_height, float b, float goal[3]);
// Leg targets that bring the stepping foot to delta (hip to goal in the
// root frame), with upper and lower leg lengths; both legs stiffened.
void ragdoll_step_leg_pose(const float delta[3], float upper, float lower, int leg,
                           RagdollPose* p);
// Arms swung against a recovery step: ka arm scale, ef forward capture
// error, dc its length, clock the controller's clock.
void ragdoll_step_arm_pose(float ka, float ef, float dc, float clock, int leg, RagdollPose* p);

// Hit reactions. How strong the reaction still is.
float ragdoll_hit_amount(float timer, float duration, float intensity);
// Which arm guards a hit on a link of part_class from local direction lx:
// 1 left, 0 right, -1 none.
int ragdoll_guard_arm(int part_class, float lx);
// Upper arm twist, swing 2 and forearm twist of a guarding arm: the
// current targets blended by a towards the arm reaching delta (shoulder to
// the struck link, chest frame).
void ragdoll_guard_targets(const float delta[3], float upper, float lower, float a,
                           const float current[3], float out[3]);

// Falling. The goal of a bracing hand (side -1 left, +1 right).
void ragdoll_brace_goal(const float target[3], const float normal[3], const float side_axis[3],
                        float side, float b, float goal[3]);
// A bracing arm reaching delta (shoulder to goal, chest frame).
void ragdoll_brace_arm_pose(const float delta[3], float upper, float lower, int left,
                            float brace_stiffness, RagdollPose* p);
// The falling body's legs, and its head and arms: tucked against the fall
// target's normal (facing = chest forward . normal) or, with no target,
// guarding the head.
void ragdoll_fallen_pose(int has_target, float facing, float kh, float ka, RagdollPose* p);

// Getting up at t seconds into the state; every link's stiffness and
// damping multipliers go to *all_stiffness and *all_damping.
void ragdoll_getup_pose(float t, float ku, float kh, float balance_strength, RagdollPose* p,
                        float* all_stiffness, float* all_damping);

// A named slot's override onto its three targets and multipliers.
void ragdoll_override_apply(const RagdollOverride* o, float target[3], float* ks, float* kd);
