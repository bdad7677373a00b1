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
