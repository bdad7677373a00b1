// ragdoll_rules.cpp -- the ragdoll's pure rules.
#include "simulation/ragdoll_rules.h"

#include <math.h>
#include <string.h>

#include "platform/clamp.h"

// Solves a two-bone chain for a target offset from the chain's root, giving a root pitch, a root
// roll and a middle-joint bend. The bend argument sets both the sign and the share of the bend:
// the leg poses pass 1 and the arm poses pass -1.
void ik_two_bone(const float t[3], float l1, float l2, float bend, float* pitch, float* roll,
                 float* bend_angle)
{
    float d = sqrtf(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    // A target at the root has no direction, and later steps would divide by d, so all three
    // angles are zeroed instead.
    if (d < 1e-4f)
    {
        *pitch = 0.0f;
        *roll = 0.0f;
        *bend_angle = 0.0f;
        return;
    }
    // The reach is clamped so the triangle never degenerates. It stays at least 0.04 longer than
    // the difference of the bones, and at least 0.02 short of full extension. For example, with l1
    // = l2 = 0.45 and d = 1.0, r becomes 0.88.
    float r = clamp_f32(d, fabsf(l1 - l2) + 0.04f, l1 + l2 - 0.02f);
    // Law of cosines gives the cosine of the inner middle-joint angle; the clamp keeps acosf
    // inside its domain against rounding. With 0.45, 0.45 and 0.88 the cosine is about -0.912, the
    // inner angle about 2.72 rad, and the bend about 0.42 rad times bend.
    float knee = clamp_f32((l1 * l1 + l2 * l2 - r * r) / (2.0f * l1 * l2), -1.0f, 1.0f);
    *bend_angle = ((float) M_PI - acosf(knee)) * bend;
    // The distance in the y-z plane is floored at 1e-4, so a target lying on the x axis still
    // gives a finite roll of about ±pi/2.
    float side = sqrtf(t[1] * t[1] + t[2] * t[2]);
    *roll = atan2f(t[0], side > 1e-4f ? side : 1e-4f);
    // The angle between the first bone and the line to the target, again by law of cosines. With
    // the numbers above, the cosine is about 0.978 and the angle about 0.21 rad, which is then
    // subtracted from the straight-line pitch in proportion to bend.
    float hip = clamp_f32((r * r + l1 * l1 - l2 * l2) / (2.0f * l1 * r), -1.0f, 1.0f);
    *pitch = atan2f(-t[2], -t[1]) - acosf(hip) * bend;
}

// Fills one joint-axis drive from the link description and returns 1. It returns 0 without
// touching out when the axis is outside 0..2 or absent from axis_mask, so callers can loop over
// all three axes.
int ragdoll_drive_values(const RagdollLinkDesc* desc, int axis, float stiffness_gain,
                         float damping_gain, float ks, float kd, float target, bool limp,
                         RagdollDrive* out)
{
    if (axis < 0 || axis > 2 || !(desc->axis_mask & (1u << axis)))
        return 0;
    // These three fields are shared by the limp and active branches and are set before the split.
    out->type = 0;
    out->envelope[3] = 0.0f;
    out->envelope[1] = desc->max_velocity;
    // A limp drive ignores the gains and the target entirely: there is no stiffness, the damping
    // and effort are fixed, and the target is zero.
    if (limp)
    {
        out->stiffness = 0.0f;
        out->damping = RAGDOLL_LIMP_DAMPING;
        out->envelope[0] = RAGDOLL_LIMP_EFFORT;
        out->envelope[2] = RAGDOLL_LIMP_TERM3;
        out->target = 0.0f;
        return 1;
    }
    // The target is held first inside the joint's own limits and then inside the global limit, so
    // neither bound can be exceeded.
    float t = clamp_f32(target, desc->lower[axis], desc->upper[axis]);
    out->target = clamp_f32(t, -RAGDOLL_TARGET_LIMIT, RAGDOLL_TARGET_LIMIT);
    out->stiffness = stiffness_gain * desc->stiffness[axis] * ks;
    out->damping = desc->damping[axis] * damping_gain * kd;
    // The effort cap follows ks only within 0.2..1.8. For example, ks = 3 raises the stiffness
    // threefold but the force limit only 1.8 times.
    out->envelope[0] = stiffness_gain * desc->force_limit[axis] * clamp_f32(ks, 0.2f, 1.8f);
    // Derived from the already scaled damping, so envelope[2] tracks every damping factor.
    out->envelope[2] = 0.02f * out->damping;
    return 1;
}

// Linear inverted-pendulum capture point: the COM plus its horizontal velocity divided by omega =
// sqrt(g/h), placed at ground height. For example, h = 0.9 gives omega ≈ 3.30, so vel 0.66 m/s
// puts the point 0.2 m ahead.
void ragdoll_capture_point(const float com[3], const float vel[3], float ground, float out[3])
{
    float h = com[1] - ground;
    // The height floor keeps omega finite and stops a crouched or sunken COM from shrinking the
    // offset toward zero.
    if (h < 0.18f)
        h = 0.18f;
    float w = sqrtf(9.81f / h);
    out[0] = com[0] + vel[0] / w;
    out[1] = ground;
    out[2] = com[2] + vel[2] / w;
}

// A scale with a fallback of 1 when unset (at or below unset), then held in lo..hi.
static float scale_or_one(float v, float unset, float lo, float hi)
{
    return clamp_f32(v <= unset ? 1.0f : v, lo, hi);
}

// Turns raw record values into bounded multipliers. Mass is relative to 75 kg and body size to a
// 0.96 m leg; for example, a 0.72 m leg gives a body scale of 0.75. The other scales fall back to
// 1 when unset.
void ragdoll_scales(const RagdollRecord* r, RagdollScales* s)
{
    s->mass = clamp_f32(r->body_mass / 75.0f, 0.15f, 3.0f);
    s->body = clamp_f32(r->leg_length / 0.96f, 0.25f, 1.5f);
    s->strength = scale_or_one(r->strength, 0.05f, 0.25f, 2.5f);
    s->gait = scale_or_one(r->gait_rate_scale, 0.1f, 0.4f, 2.5f);
    s->arms = scale_or_one(r->arm_scale, 0.01f, 0.0f, 3.0f);
    s->head = scale_or_one(r->head_scale, 0.01f, 0.2f, 3.0f);
    s->getup = scale_or_one(r->getup_scale, 0.01f, 0.0f, 3.0f);
    s->upright = scale_or_one(r->upright_scale, 0.01f, 0.1f, 3.0f);
    s->step_delay = clamp_f32(r->step_delay, 0.0f, 0.35f);
    // The balance gain is copied without any clamp.
    s->gain = r->balance_gain;
}

// Walking for the fall test: commanded, active, moving and not being hit.
static int is_walking(const RagdollRecord* r, const RagdollMeasure* m)
{
    return r->move_command && r->mode == RAGDOLL_ACTIVE && (m->command || m->speed > 0.2f) &&
           r->hit_timer <= 0.05f;
}

// Applies the fall tests in order and reports a fall on the first one that trips.
int ragdoll_is_fallen(const RagdollRecord* r, const RagdollMeasure* m)
{
    int walking = is_walking(r, m);
    // A walking body uses its tunable tilt limit, held within 0.25..0.85; otherwise the limit is
    // fixed at 0.6.
    float umin = walking ? clamp_f32(r->walk_min_uprightness, 0.25f, 0.85f) : 0.6f;
    if (r->uprightness < umin)
        return 1;
    // A commanded, unhit and fairly upright body may crouch lower before it counts as fallen. With
    // a 0.96 m leg, the root limit is about 0.33 m instead of 0.46 m.
    float low = (r->move_command && r->hit_timer <= 0.05f && r->uprightness > 0.75f) ? 0.34f
                                                                                       : 0.48f;
    if (m->root_height < low * r->leg_length)
        return 1;
    // Time off the ground is tolerated longer (0.45 s instead of 0.22 s) when commanded and the
    // root is below 1.45 leg lengths.
    float air =
        (r->move_command && m->root_height < 1.45f * r->leg_length) ? 0.45f : 0.22f;
    if (r->air_timer > air)
        return 1;
    if (r->com_velocity[1] < -1.5f)
        return 1;
    if (m->speed > (walking ? 6.0f : 4.2f))
        return 1;
    return 0;
}

// Shared entry into the fallen state. It restarts the state and step clocks and cancels any step,
// but leaves fall_target_valid as it is.
static void enter_fallen(RagdollRecord* r)
{
    r->state = BALANCE_FALLEN;
    r->state_timer = 0.0f;
    r->step_timer = 0.0f;
    r->step_active = 0;
}

// Advances the balance state machine by one tick of length h. Only settle_timer is advanced here;
// state_timer is reset but read elsewhere, so it must be advanced outside. The return value is
// nonzero only from GETTING_UP.
int ragdoll_balance_transition(RagdollRecord* r, const RagdollMeasure* m, float h)
{
    // HOLD overrides every state on every call, clearing the fall target and any step.
    if (r->mode == RAGDOLL_HOLD)
    {
        r->state = BALANCE_BALANCING;
        r->fall_target_valid = 0;
        r->step_active = 0;
        return 0;
    }
    // Unlike enter_fallen, a forced fall keeps state_timer running, so a body already in FALLEN
    // does not restart its get-up wait.
    if (r->mode == RAGDOLL_FORCE_FALL)
    {
        r->state = BALANCE_FALLEN;
        r->step_active = 0;
        return 0;
    }
    // The same 0.05 s hit threshold as the walking and fall tests.
    int unhit = r->hit_timer <= 0.05f;
    switch (r->state)
    {
    case BALANCE_BALANCING:
        // Falling is tested before stepping, so a step never starts on a tick that is already a
        // fall.
        if (ragdoll_is_fallen(r, m))
            enter_fallen(r);
        else if (m->support && !is_walking(r, m) &&
                 (m->capture_error > r->step_distance || m->speed > 0.55f))
        {
            // A recovery step starts only with ground support and when not walking, once the
            // capture point strays beyond step_distance or the speed exceeds 0.55.
            r->state = BALANCE_STEPPING;
            r->state_timer = 0.0f;
            r->step_timer = 0.0f;
            r->settle_timer = 0.0f;
        }
        return 0;
    case BALANCE_STEPPING:
    {
        if (ragdoll_is_fallen(r, m))
        {
            enter_fallen(r);
            return 0;
        }
        // There are two ways to settle. The first is being back inside 78% of step_distance, slow,
        // and with no step in flight; the margin below the entry threshold stops rapid toggling.
        // The second is a commanded, unhit, upright body after 0.45 s of stepping.
        int settled = (m->capture_error < 0.78f * r->step_distance && m->speed < 0.35f &&
                       !r->step_active) ||
                      (m->command && unhit && r->uprightness > 0.8f && r->state_timer > 0.45f);
        if (!settled)
        {
            // Any unsettled tick clears the timer, so the 0.28 s below must be continuous.
            r->settle_timer = 0.0f;
            return 0;
        }
        r->settle_timer += h;
        // A commanded, unhit body returns to balancing on the first settled tick without waiting.
        if (r->settle_timer > 0.28f || (m->command && unhit))
        {
            r->state = BALANCE_BALANCING;
            r->state_timer = 0.0f;
            r->step_active = 0;
        }
        return 0;
    }
    case BALANCE_FALLEN:
    {
        // The same body scale as ragdoll_scales. With a 0.96 m leg, b = 1 and the root must be
        // below 0.38 m.
        float b = clamp_f32(r->leg_length / 0.96f, 0.25f, 1.5f);
        // Get-up begins only once the body rests on something or lies low, has nearly stopped
        // moving vertically, and has been down more than 0.35 s.
        if ((m->body_touched || m->root_height < 0.38f * b) && fabsf(r->com_velocity[1]) < 0.45f &&
            r->state_timer > 0.35f)
        {
            r->state = BALANCE_GETTING_UP;
            r->state_timer = 0.0f;
            r->fall_target_valid = 0;
        }
        return 0;
    }
    case BALANCE_GETTING_UP:
        // This state is never left here. The caller is told to act once the delay has passed with
        // a move command, and a delay of zero or less keeps returning 0.
        return r->move_command && r->getup_delay > 0.0f && r->state_timer > r->getup_delay;
    default: // Limp stays until the body is set on its feet again
        return 0;
    }
}

// Exponential smoothing factor: blending twice with h gives the same result as once with 2h, so
// the smoothing does not depend on the frame rate. h = 0 gives 0.
float ragdoll_smoothing_alpha(float h)
{
    return 1.0f - expf(-h / RAGDOLL_SMOOTH_TAU);
}

float ragdoll_step_duration(float v, float kg)
{
    // Faster speeds shorten the step and kg divides the duration. For example, v = 1 and kg = 1
    // give 0.28 s; the result always stays within 0.14..0.42.
    return clamp_f32((0.32f - 0.04f * v) / kg, 0.14f, 0.42f);
}

// ---- posture rules of the controller's behaviours ----------------------------------------------

#define AX_TWIST  0
#define AX_SWING1 1
#define AX_SWING2 2

// Zeroes every target and set mask, then sets the multipliers to 1 so that later poses can scale
// them with *=. Each pose builder relies on this having been called first.
void ragdoll_pose_clear(RagdollPose* p)
{
    memset(p, 0, sizeof(*p));
    for (int s = 0; s < RAGDOLL_NAMED_LINKS; s++)
    {
        p->stiffness[s] = 1.0f;
        p->damping[s] = 1.0f;
    }
}

// Stores the target and marks that axis in the slot's bit mask.
void ragdoll_pose_set(RagdollPose* p, int slot, int axis, float v)
{
    p->target[slot][axis] = v;
    p->set[slot] |= (uint8_t)(1u << axis);
}

// Walking gait.
#define GAIT_CADENCE_MIN   3.0f // radians of phase per second
#define GAIT_CADENCE_MAX   12.0f
#define GAIT_STRIDE_MIN    0.25f // m/s: slower strides count as this
#define GAIT_AMOUNT_MIN    0.25f
#define GAIT_BACKWARD      -0.15f // forward speed below which the stride runs backwards
#define GAIT_SIDE_LEAN     0.14f
#define GAIT_SIDE_LEAN_MAX 0.22f
#define GAIT_THIGH_TWIST   -0.1f
#define GAIT_THIGH_SPLAY   0.04f
#define GAIT_SHIN_TWIST    0.16f
#define GAIT_LEAN_MIN      -0.14f
#define GAIT_LEAN_MAX      0.16f
#define GAIT_SPINE_ROLL    0.1f
#define GAIT_CHEST_ROLL    -0.14f
#define GAIT_CHEST_LEAN    0.7f
#define GAIT_CHEST_BOB     0.02f
#define GAIT_ARM_TWIST     -0.06f
#define GAIT_ARM_SPLAY     0.12f
#define GAIT_FOREARM_TWIST -0.28f
#define GAIT_FOREARM_PUMP  0.2f

// The cadence is held in 3..12 rad/s before scaling by h and kg. A single subtraction wraps the
// phase while each increment stays below 2π; for example, 12 rad/s at h = 0.016 adds about 0.19.
float ragdoll_gait_advance(float phase, float c, float cadence_gain, float h, float kg)
{
    const float two_pi = 2.0f * (float)M_PI;
    phase += clamp_f32(c * cadence_gain, GAIT_CADENCE_MIN, GAIT_CADENCE_MAX) * h * kg;
    if (phase > two_pi)
        phase -= two_pi;
    return phase;
}

void ragdoll_gait_pose(const RagdollRecord* r, float c, float vf, float vs, float ka,
                       RagdollPose* p)
{
    // The stride amount is the share of stride speed reached, with stride speed floored at 0.25
    // m/s. For example, c = 0.6 with a stride speed of 1.2 gives 0.5; the result stays within
    // 0.25..1.
    float rr = clamp_f32(c / fmaxf(r->stride_speed, GAIT_STRIDE_MIN), GAIT_AMOUNT_MIN, 1.0f);
    // Flips the swing so the stride runs backwards once the forward speed drops below -0.15.
    float n = vf < GAIT_BACKWARD ? -1.0f : 1.0f;
    float s = sinf(r->gait_phase) * n, q2 = cosf(r->gait_phase);
    float l = clamp_f32(GAIT_SIDE_LEAN * vs, -GAIT_SIDE_LEAN_MAX, GAIT_SIDE_LEAN_MAX);
    // The two thighs swing in opposite phase around the same base twist.
    float lt = GAIT_THIGH_TWIST - rr * r->hip_swing * s;
    float rt = rr * r->hip_swing * s + GAIT_THIGH_TWIST;
    // Each knee lifts only during its own half of the cycle: the left knee while s > 0, the right
    // knee while s < 0.
    float ls = GAIT_SHIN_TWIST + rr * r->knee_lift * fmaxf(s, 0.0f);
    float rs = GAIT_SHIN_TWIST + rr * r->knee_lift * fmaxf(-s, 0.0f);
    ragdoll_pose_set(p, RLINK_LEFT_THIGH, AX_TWIST, lt);
    ragdoll_pose_set(p, RLINK_LEFT_THIGH, AX_SWING2, s * l - GAIT_THIGH_SPLAY);
    ragdoll_pose_set(p, RLINK_RIGHT_THIGH, AX_TWIST, rt);
    ragdoll_pose_set(p, RLINK_RIGHT_THIGH, AX_SWING2, GAIT_THIGH_SPLAY - s * l);
    ragdoll_pose_set(p, RLINK_LEFT_SHIN, AX_TWIST, ls);
    ragdoll_pose_set(p, RLINK_RIGHT_SHIN, AX_TWIST, rs);
    // Each foot counter-rotates by half of its thigh and shin angles.
    ragdoll_pose_set(p, RLINK_LEFT_FOOT, AX_TWIST, -(lt + ls) / 2.0f);
    ragdoll_pose_set(p, RLINK_RIGHT_FOOT, AX_TWIST, -(rt + rs) / 2.0f);
    // Leg stiffness multiplies the existing factors, so it combines with any earlier changes made
    // to the pose.
    float legk = clamp_f32(r->leg_stiffness, 0.5f, 2.5f);
    const int legs[4] = {RLINK_LEFT_THIGH, RLINK_RIGHT_THIGH, RLINK_LEFT_SHIN, RLINK_RIGHT_SHIN};
    for (int slot : legs)
        p->stiffness[slot] *= legk;
    // Forward lean follows forward speed within -0.14..0.16, and the chest repeats 70% of it.
    float t = clamp_f32(vf * r->lean_gain, GAIT_LEAN_MIN, GAIT_LEAN_MAX);
    ragdoll_pose_set(p, RLINK_LOWER_SPINE, AX_TWIST, t);
    ragdoll_pose_set(p, RLINK_LOWER_SPINE, AX_SWING1, GAIT_SPINE_ROLL * rr * s);
    ragdoll_pose_set(p, RLINK_CHEST, AX_TWIST, GAIT_CHEST_LEAN * t + GAIT_CHEST_BOB * q2);
    ragdoll_pose_set(p, RLINK_CHEST, AX_SWING1, GAIT_CHEST_ROLL * rr * s);
    // The arm swing scale comes from ka within 0.7..1.25; for example, ka = 1 gives 0.95 times the
    // stride amount.
    float m = rr * clamp_f32(0.25f * ka + 0.7f, 0.7f, 1.25f);
    // Each upper arm swings opposite to the thigh on its own side.
    ragdoll_pose_set(p, RLINK_LEFT_UPPER_ARM, AX_TWIST, m * r->arm_swing * s + GAIT_ARM_TWIST);
    ragdoll_pose_set(p, RLINK_LEFT_UPPER_ARM, AX_SWING2, -GAIT_ARM_SPLAY);
    ragdoll_pose_set(p, RLINK_RIGHT_UPPER_ARM, AX_TWIST, GAIT_ARM_TWIST - m * r->arm_swing * s);
    ragdoll_pose_set(p, RLINK_RIGHT_UPPER_ARM, AX_SWING2, GAIT_ARM_SPLAY);
    // Each forearm bends further during the half-cycle in which its upper arm's swing term is
    // negative.
    ragdoll_pose_set(p, RLINK_LEFT_FOREARM, AX_TWIST,
                     GAIT_FOREARM_TWIST - GAIT_FOREARM_PUMP * m * fmaxf(-s, 0.0f));
    ragdoll_pose_set(p, RLINK_RIGHT_FOREARM, AX_TWIST,
                     GAIT_FOREARM_TWIST - GAIT_FOREARM_PUMP * m * fmaxf(s, 0.0f));
}

#define WALK_ACCEL_MIN   4.0f  // m/s^2, the least acceleration cap
#define BRAKE_ACCEL_SHARE 0.85f // of the maximum acceleration when braking

// While walking, acceleration steers toward the commanded velocity, whose second component is the
// z axis. Otherwise it brakes toward rest with a cap of 85% of max_acceleration. Both caps are at
// least 4; for example, max_acceleration = 3 gives a cap of 4.
void ragdoll_walk_accel(const RagdollRecord* r, int walking, float vx, float vz, float* ax,
                        float* az)
{
    if (walking)
    {
        float amax = fmaxf(r->max_acceleration, WALK_ACCEL_MIN);
        *ax = clamp_f32((r->command_velocity[0] - vx) * r->velocity_gain, -amax, amax);
        *az = clamp_f32((r->command_velocity[1] - vz) * r->velocity_gain, -amax, amax);
        return;
    }
    float amax = fmaxf(BRAKE_ACCEL_SHARE * r->max_acceleration, WALK_ACCEL_MIN);
    *ax = clamp_f32(-vx * r->brake_gain, -amax, amax);
    *az = clamp_f32(-vz * r->brake_gain, -amax, amax);
}

#define HEIGHT_REST_MIN 0.15f // a root rest height below this falls back to the leg length
#define HEIGHT_GAIN     220.0f
#define HEIGHT_DAMPING  18.0f
#define HEIGHT_ACCEL_MIN -10.0f
#define HEIGHT_ACCEL_MAX 45.0f

// A spring-damper on the root height above the ground. The rest height comes from the root link's
// rest offset, or from the leg length when that offset is below 0.15, and walking raises it by b
// times walk_height.
float ragdoll_height_accel(const RagdollRecord* r, int walking, float b, float root_y, float vy)
{
    float h0 = r->links[0].rest_offset[1];
    if (h0 < HEIGHT_REST_MIN)
        h0 = r->leg_length;
    if (walking)
        h0 += b * r->walk_height;
    // The bounds are asymmetric: the push up may reach 45 but the pull down only -10. A 0.05 m sag
    // at rest gives 11.
    return clamp_f32((h0 + r->ground_height - root_y) * HEIGHT_GAIN - vy * HEIGHT_DAMPING,
                     HEIGHT_ACCEL_MIN, HEIGHT_ACCEL_MAX);
}

// Recovery steps.
#define STEP_REACH        0.58f // metres at body scale 1
#define STEP_HIP_MIN      0.04f // a hip half width below this counts as STEP_HIP_DEFAULT
#define STEP_HIP_DEFAULT  0.1f
#define STEP_FOOT_CLEAR   0.05f // extra lift of the swinging foot at body scale 1
#define STEP_KNEE_BEND    1.0f
#define STEP_FOOT_SHARE   -0.7f
#define STEP_SWING_STIFF  1.25f
#define STEP_STANCE_STIFF 1.2f

// Returns 1 to step with the right leg and 0 for the left. A single planted foot always stays the
// stance foot. Otherwise the foot lying further back along dir, relative to the support point,
// steps.
int ragdoll_step_leg(int left_contact, int right_contact, const float left[3],
                     const float right[3], const float support[3], const float dir[3])
{
    if (left_contact && !right_contact)
        return 1;
    if (right_contact && !left_contact)
        return 0;
    float lb = (left[0] - support[0]) * dir[0] + (left[2] - support[2]) * dir[2];
    float rb = (right[0] - support[0]) * dir[0] + (right[2] - support[2]) * dir[2];
    return rb < lb ? 1 : 0;
}

// Aims the stepping foot at the support point plus the gained capture error, limited to a reach
// that scales with body size within 0.55..1.35. For example, an offset of (0.8, 0.6) at scale 1 is
// cut from 1.0 m to (0.464, 0.348).
void ragdoll_step_aim(const RagdollRecord* r, const float support[3], float ex, float ez,
                      const float side[3], float hip_x, int leg, float aim[3])
{
    float rx = r->step_gain * ex, rz = r->step_gain * ez;
    float len = sqrtf(rx * rx + rz * rz);
    float reach = STEP_REACH * clamp_f32(r->leg_length / 0.96f, 0.55f, 1.35f);
    if (len > reach && len > 0.0f)
    {
        rx *= reach / len;
        rz *= reach / len;
    }
    // The foot is offset sideways by the hip half width, or by 0.1 when that width is too small to
    // use; the left leg takes the negative side.
    float lateral = fabsf(hip_x);
    if (lateral < STEP_HIP_MIN)
        lateral = STEP_HIP_DEFAULT;
    if (leg == 0)
        lateral = -lateral;
    aim[0] = support[0] + rx + lateral * side[0];
    aim[1] = support[1] + lateral * side[1];
    aim[2] = support[2] + rz + lateral * side[2];
}

float ragdoll_step_goal(const float start[3], const float target[3], float phase,
                        float step_height, float b, float goal[3])
{
    // Smoothstep easing 3x²-2x³ starts and ends the horizontal move at zero speed; for example, x
    // = 0.5 gives l = 0.5.
    float x = clamp_f32(phase, 0.0f, 1.0f);
    float l = (3.0f - 2.0f * x) * x * x;
    for (int k = 0; k < 3; k++)
        goal[k] = start[k] + (target[k] - start[k]) * l;
    // The lift peaks at mid-step with step_height plus the clearance. The clearance stays at x = 0
    // and x = 1, so the goal never quite touches down.
    goal[1] = goal[1] + step_height * sinf((float)M_PI * x) + STEP_FOOT_CLEAR * b;
    return x;
}

// Poses the stepping leg by IK toward delta with the knee bending positive, and turns the foot
// back by 70% of pitch plus bend. The swinging leg is stiffened by 1.25 and the stance leg by 1.2.
void ragdoll_step_leg_pose(const float delta[3], float upper, float lower, int leg,
                           RagdollPose* p)
{
    const int thigh = leg ? RLINK_RIGHT_THIGH : RLINK_LEFT_THIGH;
    const int shin = leg ? RLINK_RIGHT_SHIN : RLINK_LEFT_SHIN;
    const int foot = leg ? RLINK_RIGHT_FOOT : RLINK_LEFT_FOOT;
    float pitch, roll, bend;
    ik_two_bone(delta, upper, lower, STEP_KNEE_BEND, &pitch, &roll, &bend);
    ragdoll_pose_set(p, thigh, AX_TWIST, pitch);
    ragdoll_pose_set(p, thigh, AX_SWING2, roll);
    ragdoll_pose_set(p, shin, AX_TWIST, bend);
    ragdoll_pose_set(p, foot, AX_TWIST, STEP_FOOT_SHARE * (pitch + bend));
    p->stiffness[thigh] *= STEP_SWING_STIFF;
    p->stiffness[shin] *= STEP_SWING_STIFF;
    p->stiffness[leg ? RLINK_LEFT_THIGH : RLINK_RIGHT_THIGH] *= STEP_STANCE_STIFF;
    p->stiffness[leg ? RLINK_LEFT_SHIN : RLINK_RIGHT_SHIN] *= STEP_STANCE_STIFF;
}

void ragdoll_step_arm_pose(float ka, float ef, float dc, float clock, int leg, RagdollPose* p)
{
    // The arm pitch grows with ka times ef within ±1.6, and the spread grows with dc within
    // 0.15..1.35.
    float qa = clamp_f32(2.4f * ka * ef, -1.6f, 1.6f);
    float oa = clamp_f32(1.4f * ka * dc, 0.15f, 1.35f);
    // The flail term vanishes when ka is 1 and has the opposite sign on the two arms.
    float osc = 0.25f * (ka - 1.0f) * sinf(11.0f * clock);
    // The arm on the stepping leg's side takes 0.5 of the pitch and the other arm takes -0.8.
    ragdoll_pose_set(p, RLINK_LEFT_UPPER_ARM, AX_TWIST, (leg == 0 ? 0.5f : -0.8f) * qa - 0.35f + osc);
    ragdoll_pose_set(p, RLINK_LEFT_UPPER_ARM, AX_SWING2, -oa);
    ragdoll_pose_set(p, RLINK_RIGHT_UPPER_ARM, AX_TWIST, (leg == 1 ? 0.5f : -0.8f) * qa - 0.35f - osc);
    ragdoll_pose_set(p, RLINK_RIGHT_UPPER_ARM, AX_SWING2, oa);
    float fa = -0.65f * clamp_f32(ka, 0.6f, 1.4f);
    ragdoll_pose_set(p, RLINK_LEFT_FOREARM, AX_TWIST, fa);
    ragdoll_pose_set(p, RLINK_RIGHT_FOREARM, AX_TWIST, fa);
}

// Hit reactions.
#define HIT_DURATION_MIN 0.2f
#define ARM_ELBOW_BEND   -1.0f

// The reaction's progress as a share of its duration, with the duration floored at 0.2 s, held in
// 0..1 and times intensity. For example, timer 0.1 with duration 0.1 gives half the intensity.
float ragdoll_hit_amount(float timer, float duration, float intensity)
{
    return clamp_f32(timer / fmaxf(duration, HIT_DURATION_MIN), 0.0f, 1.0f) * intensity;
}

// Returns -1 when no guard applies, and only classes 2..7 and 10 get one. Class 10 always uses arm
// 1; otherwise a negative lx picks arm 1 and any other value picks arm 0.
int ragdoll_guard_arm(int part_class, float lx)
{
    if (!((part_class >= 2 && part_class <= 7) || part_class == 10))
        return -1;
    return part_class == 10 || lx < 0.0f ? 1 : 0;
}

// Blends the current angles toward an elbow-negative IK solution: a = 0 keeps the current angles
// and a = 1 uses the IK. The value of a is not clamped here.
void ragdoll_guard_targets(const float delta[3], float upper, float lower, float a,
                           const float current[3], float out[3])
{
    float ik[3];
    ik_two_bone(delta, upper, lower, ARM_ELBOW_BEND, &ik[0], &ik[1], &ik[2]);
    for (int k = 0; k < 3; k++)
        out[k] = (1.0f - a) * current[k] + a * ik[k];
}

// Falling.
#define BRACE_HAND_SPREAD  0.24f // metres out from the chest at body scale 1
#define BRACE_HAND_LIFT    0.05f // off the surface along its normal
#define BRACE_FOREARM_MAX  -0.22f
#define BRACE_HAND_TWIST   0.55f

// The sign of side picks which way the hand is spread from the target. Both offsets scale with b,
// so a smaller body braces closer in.
void ragdoll_brace_goal(const float target[3], const float normal[3], const float side_axis[3],
                        float side, float b, float goal[3])
{
    for (int k = 0; k < 3; k++)
        goal[k] = target[k] + side * BRACE_HAND_SPREAD * b * side_axis[k] +
                  BRACE_HAND_LIFT * b * normal[k];
}

void ragdoll_brace_arm_pose(const float delta[3], float upper, float lower, int left,
                            float brace_stiffness, RagdollPose* p)
{
    const int up = left ? RLINK_LEFT_UPPER_ARM : RLINK_RIGHT_UPPER_ARM;
    const int fore = left ? RLINK_LEFT_FOREARM : RLINK_RIGHT_FOREARM;
    float pitch, roll, bend;
    ik_two_bone(delta, upper, lower, ARM_ELBOW_BEND, &pitch, &roll, &bend);
    ragdoll_pose_set(p, up, AX_TWIST, pitch);
    ragdoll_pose_set(p, up, AX_SWING2, roll);
    // fminf keeps the elbow bent at least 0.22 rad, even when the IK asks for a straighter arm.
    ragdoll_pose_set(p, fore, AX_TWIST, fminf(BRACE_FOREARM_MAX, bend));
    ragdoll_pose_set(p, left ? RLINK_LEFT_HAND : RLINK_RIGHT_HAND, AX_TWIST, BRACE_HAND_TWIST);
    p->stiffness[up] *= brace_stiffness;
    p->stiffness[fore] *= brace_stiffness;
}

// Softens the legs into a loose bend. With a fall target, the head tucks according to facing.
// Without one, the arms are drawn in and the neck is damped.
void ragdoll_fallen_pose(int has_target, float facing, float kh, float ka, RagdollPose* p)
{
    ragdoll_pose_set(p, RLINK_LEFT_THIGH, AX_TWIST, -0.35f);
    ragdoll_pose_set(p, RLINK_RIGHT_THIGH, AX_TWIST, -0.35f);
    ragdoll_pose_set(p, RLINK_LEFT_SHIN, AX_TWIST, 0.65f);
    ragdoll_pose_set(p, RLINK_RIGHT_SHIN, AX_TWIST, 0.65f);
    const int legs[4] = {RLINK_LEFT_THIGH, RLINK_RIGHT_THIGH, RLINK_LEFT_SHIN, RLINK_RIGHT_SHIN};
    for (int slot : legs)
        p->stiffness[slot] *= 0.35f;
    p->stiffness[RLINK_LEFT_FOOT] *= 0.3f;
    p->stiffness[RLINK_RIGHT_FOOT] *= 0.3f;
    if (has_target)
    {
        // The sign of facing chooses the direction of the tuck. For example, kh = 1 with facing ≥
        // 0 gives 0.62 at the neck and 0.465 at the head.
        float tuck = (facing < 0.0f ? -0.45f : 0.62f) * clamp_f32(kh, 0.7f, 1.6f);
        ragdoll_pose_set(p, RLINK_NECK, AX_TWIST, tuck);
        ragdoll_pose_set(p, RLINK_HEAD, AX_TWIST, 0.75f * tuck);
        const int head[2] = {RLINK_NECK, RLINK_HEAD};
        for (int slot : head)
        {
            // Both the stiffness and the damping of the head grow with kh, not with the clamped
            // value.
            p->stiffness[slot] *= 0.25f * kh + 1.15f;
            p->damping[slot] *= 0.5f * kh + 1.5f;
        }
        return;
    }
    float k = clamp_f32(kh, 0.8f, 1.5f);
    ragdoll_pose_set(p, RLINK_NECK, AX_TWIST, 0.5f * k);
    ragdoll_pose_set(p, RLINK_HEAD, AX_TWIST, 0.35f * k);
    p->damping[RLINK_NECK] *= 1.8f;
    p->damping[RLINK_HEAD] *= 1.8f;
    ragdoll_pose_set(p, RLINK_LEFT_UPPER_ARM, AX_TWIST, -1.35f);
    ragdoll_pose_set(p, RLINK_LEFT_UPPER_ARM, AX_SWING2, -0.3f * ka);
    ragdoll_pose_set(p, RLINK_RIGHT_UPPER_ARM, AX_TWIST, -1.35f);
    ragdoll_pose_set(p, RLINK_RIGHT_UPPER_ARM, AX_SWING2, 0.3f * ka);
    ragdoll_pose_set(p, RLINK_LEFT_FOREARM, AX_TWIST, -1.5f);
    ragdoll_pose_set(p, RLINK_RIGHT_FOREARM, AX_TWIST, -1.5f);
}

// Getting up.
#define GETUP_RATE        2.6f // radians of the rocking per second at scale 1
#define GETUP_SWAY_RATE   2.1f
#define GETUP_STIFFNESS   0.32f
#define GETUP_DAMPING     0.75f

// Rocks the trunk with a sine of t times ku. The overall stiffness and damping are returned for
// the caller to apply. For example, ku = 1 keeps lu between 0.37 and 0.73.
void ragdoll_getup_pose(float t, float ku, float kh, float balance_strength, RagdollPose* p,
                        float* all_stiffness, float* all_damping)
{
    float s = sinf(GETUP_RATE * t * ku);
    float lu = (0.55f + 0.18f * s) * clamp_f32(0.4f * ku + 0.6f, 0.4f, 1.6f);
    ragdoll_pose_set(p, RLINK_LOWER_SPINE, AX_TWIST, 0.65f * lu);
    ragdoll_pose_set(p, RLINK_LOWER_SPINE, AX_SWING1, 0.22f * s * ku);
    ragdoll_pose_set(p, RLINK_CHEST, AX_TWIST, 0.55f * lu);
    ragdoll_pose_set(p, RLINK_CHEST, AX_SWING2, 0.18f * cosf(GETUP_SWAY_RATE * t * ku));
    ragdoll_pose_set(p, RLINK_NECK, AX_TWIST, 0.35f * clamp_f32(kh, 0.8f, 1.6f));
    ragdoll_pose_set(p, RLINK_HEAD, AX_TWIST, 0.25f * clamp_f32(kh, 0.8f, 1.6f));
    ragdoll_pose_set(p, RLINK_LEFT_THIGH, AX_TWIST, -0.75f - 0.15f * s * ku);
    ragdoll_pose_set(p, RLINK_RIGHT_THIGH, AX_TWIST, 0.15f * s * ku - 0.6f);
    ragdoll_pose_set(p, RLINK_LEFT_SHIN, AX_TWIST, 1.15f);
    ragdoll_pose_set(p, RLINK_RIGHT_SHIN, AX_TWIST, 1.0f);
    float arm = clamp_f32(0.85f * kh, 0.8f, 1.35f);
    ragdoll_pose_set(p, RLINK_LEFT_UPPER_ARM, AX_TWIST, -0.95f * arm);
    ragdoll_pose_set(p, RLINK_LEFT_UPPER_ARM, AX_SWING2, 0.25f);
    ragdoll_pose_set(p, RLINK_RIGHT_UPPER_ARM, AX_TWIST, -0.85f * arm);
    ragdoll_pose_set(p, RLINK_RIGHT_UPPER_ARM, AX_SWING2, -0.25f);
    ragdoll_pose_set(p, RLINK_LEFT_FOREARM, AX_TWIST, -1.45f);
    ragdoll_pose_set(p, RLINK_RIGHT_FOREARM, AX_TWIST, -1.35f);
    *all_stiffness = GETUP_STIFFNESS * balance_strength;
    *all_damping = GETUP_DAMPING;
}

// Mode 0 leaves everything unchanged. Mode 1 replaces the targets, and any other mode adds the
// offsets. A gain is multiplied only when the override value is positive.
void ragdoll_override_apply(const RagdollOverride* o, float target[3], float* ks, float* kd)
{
    if (o->mode == 0)
        return;
    for (int a = 0; a < 3; a++)
        target[a] = o->mode == 1 ? o->targets[a] : target[a] + o->targets[a];
    if (o->stiffness > 0.0f)
        *ks *= o->stiffness;
    if (o->damping > 0.0f)
        *kd *= o->damping;
}
