// The controller's behaviours as pure rules: the walking gait and its
// accelerations, recovery-step planning, the hit guard's blend, bracing,
// the fallen and get-up postures and the overrides. Expected values are
// worked out by hand from the rules; the comments show the arithmetic.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "simulation/ragdoll_rules.h"

namespace
{

// Axis indexes into a slot's row of targets. Axis a is bit (1 << a) of that slot's set mask, and
// expect_pose reads both that way.
enum
{
    TW = 0, // twist
    S1 = 1, // swing 1
    S2 = 2, // swing 2
};

// One expected joint target: a named slot, one of the three axes above, and the angle that axis
// must hold within 1e-5.
struct Target
{
    int slot, axis;
    float value;
};

// Expected stiffness and damping multipliers for one slot. A slot of -1 matches no slot, so the
// one-entry list {-1, 1, 1} used further down expects every slot at 1 and 1 while still giving
// sizeof a non-empty array.
struct Gain
{
    int slot;
    float stiffness, damping;
};

// Every listed target is set to its value and nothing else is set; every
// listed slot has its multipliers and every other slot has 1 and 1.
void expect_pose(const RagdollPose& p, const Target* t, int nt, const Gain* g, int ng,
                 const char* name)
{
    // Counts set bits over every named slot and all three axes. Each listed target is also checked
    // to be set below, so equality with nt means no extra target was set. A list that names one
    // slot and axis twice can never pass.
    int marked = 0;
    for (int s = 0; s < RAGDOLL_NAMED_LINKS; s++)
        for (int a = 0; a < 3; a++)
            marked += (p.set[s] >> a) & 1;
    EXPECT_EQ(marked, nt) << name;
    for (int i = 0; i < nt; i++)
    {
        // The set bit is checked on its own, so a target that was never written cannot pass just
        // because its stored value happens to match.
        EXPECT_TRUE(p.set[t[i].slot] & (1u << t[i].axis))
            << name << " slot " << t[i].slot << " axis " << t[i].axis;
        EXPECT_NEAR(p.target[t[i].slot][t[i].axis], t[i].value, 1e-5f)
            << name << " slot " << t[i].slot << " axis " << t[i].axis;
    }
    for (int s = 0; s < RAGDOLL_NAMED_LINKS; s++)
    {
        // Slots missing from g must read exactly 1 and 1. If g names a slot twice, the later entry
        // wins, because the loop keeps overwriting.
        float ks = 1.0f, kd = 1.0f;
        for (int i = 0; i < ng; i++)
            if (g[i].slot == s)
            {
                ks = g[i].stiffness;
                kd = g[i].damping;
            }
        EXPECT_NEAR(p.stiffness[s], ks, 1e-5f) << name << " stiffness of slot " << s;
        EXPECT_NEAR(p.damping[s], kd, 1e-5f) << name << " damping of slot " << s;
    }
}

// The counts come from sizeof, so t and g must be arrays declared in the calling scope. Passing a
// pointer would give a wrong count with no compile error.
#define EXPECT_POSE(p, t, g, name) \
    expect_pose(p, t, (int)(sizeof(t) / sizeof(t[0])), g, (int)(sizeof(g) / sizeof(g[0])), name)

// Base record for the gait tests. It is zeroed, then given only the gait fields, a command of 1
// along index 1 and a root rest height of 0.95. Each case copies it and changes one or two fields.
RagdollRecord walker()
{
    RagdollRecord r;
    memset(&r, 0, sizeof(r));
    r.leg_length = 0.96f;
    r.stride_speed = 1.2f;
    r.hip_swing = 0.5f;
    r.knee_lift = 0.6f;
    r.arm_swing = 0.4f;
    r.lean_gain = 0.1f;
    r.leg_stiffness = 1.2f;
    r.velocity_gain = 3.0f;
    r.max_acceleration = 5.0f;
    r.brake_gain = 2.0f;
    r.command_velocity[1] = 1.0f;
    r.walk_height = 0.05f;
    r.links[0].rest_offset[1] = 0.95f;
    return r;
}

TEST(RagdollGait, PhaseAdvancesByCadence)
{
    // A step of 1/120 s, so a rate of 6 rad/s moves the phase 0.05 per call.
    const float h = 1.0f / 120.0f;
    struct
    {
        const char* name;
        float phase, c, cadence, kg, next;
    } cases[] = {
        {"6 rad/s", 0.0f, 1.0f, 6.0f, 1.0f, 0.05f},          // 6 / 120
        {"slow: at least 3 rad/s", 0.0f, 0.1f, 6.0f, 1.0f, 0.025f},
        {"fast: at most 12 rad/s", 0.0f, 3.0f, 6.0f, 1.0f, 0.1f},
        {"gait rate 2", 0.0f, 1.0f, 6.0f, 2.0f, 0.1f},
        {"past a turn", 6.25f, 1.0f, 6.0f, 1.0f, 0.0168147f}, // 6.30 - 2 pi
    };
    // From the expected values: the slow case gets 0.025 = 3 / 120 and the fast case 0.1 = 12 /
    // 120, the bounds its names give. A gait rate of 2 doubles the step. In the last case 6.25 +
    // 0.05 = 6.30, which wraps to 6.30 - 2 pi.
    for (auto& c : cases)
        EXPECT_NEAR(ragdoll_gait_advance(c.phase, c.c, c.cadence, h, c.kg), c.next, 1e-5f)
            << c.name;
}

TEST(RagdollGait, LegTrunkAndArmTargets)
{
    // Forward at half stride: phase pi/2 (p = 1, cos 0), c 0.6 of stride
    // speed 1.2 gives r = 0.5; arm amount m = 0.5 x 0.95.
    {
        // Each block builds its own record and cleared pose, so set bits from one case never reach
        // the next.
        RagdollRecord r = walker();
        // Phase pi/2 makes p = 1 for a forward stride: the left thigh takes -0.1 - 0.25 and the
        // right thigh -0.1 + 0.25.
        r.gait_phase = (float)M_PI / 2;
        RagdollPose p;
        ragdoll_pose_clear(&p);
        // The arguments after the record, as the comments name them, are c, the forward speed vf,
        // the side speed, the arm scale, and then the pose to fill.
        ragdoll_gait_pose(&r, 0.6f, 0.6f, 0.0f, 1.0f, &p);
        const Target t[] = {
            {RLINK_LEFT_THIGH, TW, -0.35f},  // -0.1 - 0.5 x 0.5
            {RLINK_LEFT_THIGH, S2, -0.04f},  // no side lean
            {RLINK_RIGHT_THIGH, TW, 0.15f},  // 0.25 - 0.1
            {RLINK_RIGHT_THIGH, S2, 0.04f},
            {RLINK_LEFT_SHIN, TW, 0.46f},    // 0.16 + 0.5 x 0.6
            {RLINK_RIGHT_SHIN, TW, 0.16f},   // the knee lifts only on its half
            {RLINK_LEFT_FOOT, TW, -0.055f},  // -(-0.35 + 0.46) / 2
            {RLINK_RIGHT_FOOT, TW, -0.155f}, // -(0.15 + 0.16) / 2
            {RLINK_LOWER_SPINE, TW, 0.06f},  // lean 0.6 x 0.1
            {RLINK_LOWER_SPINE, S1, 0.05f},  // 0.1 x 0.5
            {RLINK_CHEST, TW, 0.042f},       // 0.7 x 0.06
            {RLINK_CHEST, S1, -0.07f},
            {RLINK_LEFT_UPPER_ARM, TW, 0.13f},   // 0.475 x 0.4 - 0.06
            {RLINK_LEFT_UPPER_ARM, S2, -0.12f},
            {RLINK_RIGHT_UPPER_ARM, TW, -0.25f}, // -0.06 - 0.19
            {RLINK_RIGHT_UPPER_ARM, S2, 0.12f},
            {RLINK_LEFT_FOREARM, TW, -0.28f},
            {RLINK_RIGHT_FOREARM, TW, -0.375f}, // -0.28 - 0.2 x 0.475
        };
        // Only the four leg slots carry multipliers: stiffness from leg_stiffness 1.2 and damping
        // 1. Every other slot must stay at 1 and 1.
        const Gain g[] = {{RLINK_LEFT_THIGH, 1.2f, 1}, {RLINK_RIGHT_THIGH, 1.2f, 1},
                          {RLINK_LEFT_SHIN, 1.2f, 1},  {RLINK_RIGHT_SHIN, 1.2f, 1}};
        EXPECT_POSE(p, t, g, "forward");
    }
    // Backwards (vf -0.5 flips the stride: p = -1), full stride (r 1),
    // stepping right at 1 m/s (lean 0.14), arms at scale 3 (m 1.25), leg
    // stiffness 3 held at 2.5.
    {
        RagdollRecord r = walker();
        r.gait_phase = (float)M_PI / 2;
        // Set above the cap, so the expected 2.5 multipliers show the cap on leg stiffness.
        r.leg_stiffness = 3.0f;
        RagdollPose p;
        ragdoll_pose_clear(&p);
        // c 2.4 is twice the stride speed of 1.2, and r is held at 1, so the full 0.5 hip swing is
        // used.
        ragdoll_gait_pose(&r, 2.4f, -0.5f, 1.0f, 3.0f, &p);
        const Target t[] = {
            {RLINK_LEFT_THIGH, TW, 0.4f},   // -0.1 + 0.5
            {RLINK_LEFT_THIGH, S2, -0.18f}, // -0.14 - 0.04
            {RLINK_RIGHT_THIGH, TW, -0.6f},
            {RLINK_RIGHT_THIGH, S2, 0.18f},
            {RLINK_LEFT_SHIN, TW, 0.16f},
            {RLINK_RIGHT_SHIN, TW, 0.76f},  // 0.16 + 0.6
            {RLINK_LEFT_FOOT, TW, -0.28f},  // -(0.4 + 0.16) / 2
            {RLINK_RIGHT_FOOT, TW, -0.08f}, // -(-0.6 + 0.76) / 2
            {RLINK_LOWER_SPINE, TW, -0.05f},
            {RLINK_LOWER_SPINE, S1, -0.1f},
            {RLINK_CHEST, TW, -0.035f},
            {RLINK_CHEST, S1, 0.14f},
            {RLINK_LEFT_UPPER_ARM, TW, -0.56f}, // -1.25 x 0.4 - 0.06
            {RLINK_LEFT_UPPER_ARM, S2, -0.12f},
            {RLINK_RIGHT_UPPER_ARM, TW, 0.44f},
            {RLINK_RIGHT_UPPER_ARM, S2, 0.12f},
            {RLINK_LEFT_FOREARM, TW, -0.53f}, // -0.28 - 0.2 x 1.25
            {RLINK_RIGHT_FOREARM, TW, -0.28f},
        };
        const Gain g[] = {{RLINK_LEFT_THIGH, 2.5f, 1}, {RLINK_RIGHT_THIGH, 2.5f, 1},
                          {RLINK_LEFT_SHIN, 2.5f, 1},  {RLINK_RIGHT_SHIN, 2.5f, 1}};
        EXPECT_POSE(p, t, g, "backwards");
    }
    // Sideways with a little backward drift (vf -0.1 keeps the stride
    // forward: p = 1), full stride, side lean 0.14, lean -0.01.
    {
        RagdollRecord r = walker();
        r.gait_phase = (float)M_PI / 2;
        RagdollPose p;
        ragdoll_pose_clear(&p);
        // vf -0.1 gives lean -0.1 x 0.1 = -0.01 and chest twist 0.7 x -0.01 = -0.007. The left
        // thigh S2 is -0.04 + 0.14 = 0.1 with p = 1 here, against -0.04 - 0.14 = -0.18 with p = -1
        // in the backward case.
        ragdoll_gait_pose(&r, 1.2f, -0.1f, 1.0f, 1.0f, &p);
        const Target t[] = {
            {RLINK_LEFT_THIGH, TW, -0.6f},       {RLINK_LEFT_THIGH, S2, 0.1f},
            {RLINK_RIGHT_THIGH, TW, 0.4f},       {RLINK_RIGHT_THIGH, S2, -0.1f},
            {RLINK_LEFT_SHIN, TW, 0.76f},        {RLINK_RIGHT_SHIN, TW, 0.16f},
            {RLINK_LEFT_FOOT, TW, -0.08f},       {RLINK_RIGHT_FOOT, TW, -0.28f},
            {RLINK_LOWER_SPINE, TW, -0.01f},     {RLINK_LOWER_SPINE, S1, 0.1f},
            {RLINK_CHEST, TW, -0.007f},          {RLINK_CHEST, S1, -0.14f},
            {RLINK_LEFT_UPPER_ARM, TW, 0.32f},   {RLINK_LEFT_UPPER_ARM, S2, -0.12f},
            {RLINK_RIGHT_UPPER_ARM, TW, -0.44f}, {RLINK_RIGHT_UPPER_ARM, S2, 0.12f},
            {RLINK_LEFT_FOREARM, TW, -0.28f},    {RLINK_RIGHT_FOREARM, TW, -0.47f},
        };
        const Gain g[] = {{RLINK_LEFT_THIGH, 1.2f, 1}, {RLINK_RIGHT_THIGH, 1.2f, 1},
                          {RLINK_LEFT_SHIN, 1.2f, 1},  {RLINK_RIGHT_SHIN, 1.2f, 1}};
        EXPECT_POSE(p, t, g, "sideways");
    }
    // Phase 0 (p 0, cos 1) at 3 m/s: the lean held at 0.16, the side lean
    // at -0.22 (but p is 0), leg stiffness 0.1 held at 0.5.
    {
        RagdollRecord r = walker();
        // Set below the floor, so the expected 0.5 multipliers show it being raised.
        r.leg_stiffness = 0.1f;
        RagdollPose p;
        ragdoll_pose_clear(&p);
        ragdoll_gait_pose(&r, 3.0f, 3.0f, -3.0f, 1.0f, &p);
        // With p 0, both legs share the neutral pose: thighs -0.1, shins 0.16 and feet -(-0.1 +
        // 0.16) / 2 = -0.03. Thigh S2 keeps only its ±0.04 base.
        const Target t[] = {
            {RLINK_LEFT_THIGH, TW, -0.1f},       {RLINK_LEFT_THIGH, S2, -0.04f},
            {RLINK_RIGHT_THIGH, TW, -0.1f},      {RLINK_RIGHT_THIGH, S2, 0.04f},
            {RLINK_LEFT_SHIN, TW, 0.16f},        {RLINK_RIGHT_SHIN, TW, 0.16f},
            {RLINK_LEFT_FOOT, TW, -0.03f},       {RLINK_RIGHT_FOOT, TW, -0.03f},
            {RLINK_LOWER_SPINE, TW, 0.16f},      {RLINK_LOWER_SPINE, S1, 0.0f},
            {RLINK_CHEST, TW, 0.132f}, // 0.7 x 0.16 + 0.02
            {RLINK_CHEST, S1, 0.0f},             {RLINK_LEFT_UPPER_ARM, TW, -0.06f},
            {RLINK_LEFT_UPPER_ARM, S2, -0.12f},  {RLINK_RIGHT_UPPER_ARM, TW, -0.06f},
            {RLINK_RIGHT_UPPER_ARM, S2, 0.12f},  {RLINK_LEFT_FOREARM, TW, -0.28f},
            {RLINK_RIGHT_FOREARM, TW, -0.28f},
        };
        const Gain g[] = {{RLINK_LEFT_THIGH, 0.5f, 1}, {RLINK_RIGHT_THIGH, 0.5f, 1},
                          {RLINK_LEFT_SHIN, 0.5f, 1},  {RLINK_RIGHT_SHIN, 0.5f, 1}};
        EXPECT_POSE(p, t, g, "phase 0, fast");
    }
}

TEST(RagdollGait, WalkingAndBrakingAccelerations)
{
    // Gain 3 towards (0, 1) capped at 5; braking gain 2 capped at 0.85 x 5.
    struct
    {
        const char* name;
        int walking;
        float max_acc, vx, vz, ax, az;
    } cases[] = {
        {"from rest", 1, 5.0f, 0.0f, 0.0f, 0.0f, 3.0f},
        {"drifting sideways, going back", 1, 5.0f, 0.5f, -1.0f, -1.5f, 5.0f},
        {"a small cap counts as 4", 1, 2.0f, 0.0f, -1.0f, 0.0f, 4.0f},
        {"braking", 0, 5.0f, 1.0f, -3.0f, -2.0f, 4.25f},
        {"braking, small cap", 0, 2.0f, 1.0f, -3.0f, -2.0f, 4.0f},
    };
    // Each axis is capped on its own. Drifting gives 3 x (-0.5, 2) = (-1.5, 6), and only z is cut
    // to 5. Braking gives -2 x (1, -3) = (-2, 6), which is cut to 0.85 x 5 = 4.25. With a cap of
    // 2, both walking and braking still reach 4.
    for (auto& c : cases)
    {
        RagdollRecord r = walker();
        r.max_acceleration = c.max_acc;
        // Preset to 9, so a call that leaves an output unwritten fails instead of matching by
        // chance.
        float ax = 9, az = 9;
        ragdoll_walk_accel(&r, c.walking, c.vx, c.vz, &ax, &az);
        EXPECT_NEAR(ax, c.ax, 1e-5f) << c.name;
        EXPECT_NEAR(az, c.az, 1e-5f) << c.name;
    }

    struct
    {
        const char* name;
        int walking;
        float rest_y, ground, root_y, vy, ay;
    } heights[] = {
        {"0.05 low", 0, 0.95f, 0.0f, 0.9f, 0.0f, 11.0f},      // 0.05 x 220
        {"walking adds its height", 1, 0.95f, 0.0f, 0.9f, 0.0f, 22.0f},
        {"rising", 1, 0.95f, 0.0f, 0.9f, 1.0f, 4.0f},          // 22 - 18
        {"no rest height: leg length", 0, 0.1f, 0.0f, 0.96f, 0.0f, 0.0f},
        {"far below: at most 45", 0, 0.95f, 0.2f, 0.5f, 0.0f, 45.0f},
        {"far above: at least -10", 0, 0.95f, 0.0f, 1.2f, 0.0f, -10.0f},
    };
    // The cases fit this rule: the target is the rest height above ground_height, plus walk_height
    // when walking. The error is multiplied by 220, 18 x vy is taken off, and the result is held
    // to [-10, 45]. Far below: (0.2 + 0.95 - 0.5) x 220 = 143, cut to 45. Far above: -0.25 x 220 =
    // -55, raised to -10.
    for (auto& c : heights)
    {
        RagdollRecord r = walker();
        r.links[0].rest_offset[1] = c.rest_y;
        r.ground_height = c.ground;
        // The tolerance is 1e-3 because the expected values run into the tens. The 1.0 argument is
        // the same in every case.
        EXPECT_NEAR(ragdoll_height_accel(&r, c.walking, 1.0f, c.root_y, c.vy), c.ay, 1e-3f)
            << c.name;
    }
}

TEST(RagdollStep, FootChoice)
{
    // Feet placed around a support at the origin. In the first pair the left foot lies behind
    // along +z, in the second pair the right, and in the third both are even.
    const float back_left[3] = {-0.1f, 0, -0.1f}, front_right[3] = {0.1f, 0, 0.1f};
    const float front_left[3] = {-0.1f, 0, 0.1f}, back_right[3] = {0.1f, 0, -0.1f};
    const float even_left[3] = {-0.1f, 0, 0}, even_right[3] = {0.1f, 0, 0};
    const float support[3] = {0, 0, 0};
    const float ahead[3] = {0, 0, 1}, to_right[3] = {1, 0, 0}, to_left[3] = {-1, 0, 0};
    struct
    {
        const char* name;
        int lc, rc;
        const float *left, *right, *dir;
        int leg;
    } cases[] = {
        {"only the left touches: the right steps", 1, 0, back_left, front_right, ahead, 1},
        {"only the right touches: the left steps", 0, 1, front_left, back_right, ahead, 0},
        {"the left lies back", 1, 1, back_left, front_right, ahead, 0},
        {"the right lies back", 1, 1, front_left, back_right, ahead, 1},
        {"even: the left", 1, 1, even_left, even_right, ahead, 0},
        {"pushed right: the left lies back", 1, 1, even_left, even_right, to_right, 0},
        {"pushed left: the right lies back", 1, 1, even_left, even_right, to_left, 1},
    };
    // Returns 0 for the left leg and 1 for the right. The foot that is off the ground steps. With
    // both feet down, the foot lying further back along dir steps, and a tie picks the left.
    // Pushed along +x, the left foot at x -0.1 is the one behind.
    for (auto& c : cases)
        EXPECT_EQ(ragdoll_step_leg(c.lc, c.rc, c.left, c.right, support, c.dir), c.leg) << c.name;
}

TEST(RagdollStep, AimReachAndSide)
{
    const float origin[3] = {0, 0, 0}, raised[3] = {1.0f, 0.3f, 2.0f};
    const float right_of_z[3] = {1, 0, 0}, right_of_x[3] = {0, 0, -1};
    struct
    {
        const char* name;
        float gain, leg_length, hip_x;
        const float *support, *side;
        float ex, ez;
        int leg;
        float aim[3];
    } cases[] = {
        {"right leg, short reach", 1, 0.96f, 0.1f, origin, right_of_z, 0, 0.3f, 1, {0.1f, 0, 0.3f}},
        {"left leg", 1, 0.96f, 0.1f, origin, right_of_z, 0, 0.3f, 0, {-0.1f, 0, 0.3f}},
        {"shortened to 0.58", 1, 0.96f, 0.1f, origin, right_of_z, 0, 1.0f, 1, {0.1f, 0, 0.58f}},
        // 0.58 x (0.6, 0.8) = (0.348, 0.464)
        {"diagonal", 1, 0.96f, 0.1f, origin, right_of_z, 0.6f, 0.8f, 1, {0.448f, 0, 0.464f}},
        // 2 / 0.96 held at 1.35: 0.783
        {"long legs", 1, 2.0f, 0.1f, origin, right_of_z, 0, 1.0f, 1, {0.1f, 0, 0.783f}},
        // 0.3 / 0.96 held at 0.55: 0.319
        {"short legs", 1, 0.3f, 0.1f, origin, right_of_z, 0, 1.0f, 1, {0.1f, 0, 0.319f}},
        {"narrow hip counts as 0.1", 1, 0.96f, 0.02f, origin, right_of_z, 0, 0.3f, 1,
         {0.1f, 0, 0.3f}},
        {"hip width from a left offset", 1, 0.96f, -0.15f, origin, right_of_z, 0, 0.3f, 1,
         {0.15f, 0, 0.3f}},
        {"step gain 1.5", 1.5f, 0.96f, 0.1f, origin, right_of_z, 0, 0.2f, 1, {0.1f, 0, 0.3f}},
        {"facing +x: right is -z", 1, 0.96f, 0.1f, origin, right_of_x, 0.3f, 0, 1,
         {0.3f, 0, -0.1f}},
        {"from a raised support", 1, 0.96f, 0.1f, raised, right_of_z, 0, 0.3f, 0,
         {0.9f, 0.3f, 2.3f}},
    };
    // The cases fit aim = support + side x hip width + (ex, ez) x gain. The step length is held at
    // 0.58 x clamp(leg_length / 0.96, 0.55, 1.35). Hip width is |hip_x| but at least 0.1, added to
    // the right for leg 1 and to the left for leg 0. The aim's y stays at the support's y.
    for (auto& c : cases)
    {
        RagdollRecord r;
        memset(&r, 0, sizeof(r));
        r.step_gain = c.gain;
        r.leg_length = c.leg_length;
        // Preset to 9, so any component left unwritten fails.
        float aim[3] = {9, 9, 9};
        ragdoll_step_aim(&r, c.support, c.ex, c.ez, c.side, c.hip_x, c.leg, aim);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(aim[k], c.aim[k], 1e-5f) << c.name << " " << k;
    }
}

TEST(RagdollStep, SwingingFootPath)
{
    const float start[3] = {0, 0, 0}, target[3] = {0, 0, 0.4f};
    const float up_start[3] = {0, 0.1f, 0}, up_target[3] = {0, 0.3f, 0.4f};
    struct
    {
        const char* name;
        const float *start, *target;
        float phase, b, x;
        float goal[3];
    } cases[] = {
        {"lift-off: clearance only", start, target, 0.0f, 1.0f, 0.0f, {0, 0.05f, 0}},
        // eased (3 - 1) x 0.25 = 0.5 of the way, full step height
        {"halfway", start, target, 0.5f, 1.0f, 0.5f, {0, 0.13f, 0.2f}},
        // (3 - 0.5) x 0.0625 = 0.15625; 0.08 sin(pi / 4) + 0.05
        {"a quarter", start, target, 0.25f, 1.0f, 0.25f, {0, 0.1065685f, 0.0625f}},
        {"past the end: held at 1", start, target, 1.3f, 1.0f, 1.0f, {0, 0.05f, 0.4f}},
        {"before the start: held at 0", start, target, -0.2f, 1.0f, 0.0f, {0, 0.05f, 0}},
        {"small body: less clearance", start, target, 0.0f, 0.5f, 0.0f, {0, 0.025f, 0}},
        {"up a step", up_start, up_target, 0.5f, 1.0f, 0.5f, {0, 0.33f, 0.2f}},
    };
    // The returned value is the phase held to [0, 1]. The goal moves from start toward target by
    // the eased fraction (3 - 2x) x², then rises by a clearance of 0.05 x b plus 0.08 x sin(pi x).
    // For example, up a step at halfway, y is 0.2 + 0.13 = 0.33.
    for (auto& c : cases)
    {
        float goal[3];
        // 0.08 is the step height. At phase 0 the sine term is 0, so the small-body case shows b
        // 0.5 halving the clearance to 0.025.
        EXPECT_NEAR(ragdoll_step_goal(c.start, c.target, c.phase, 0.08f, c.b, goal), c.x, 1e-6f)
            << c.name;
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(goal[k], c.goal[k], 1e-5f) << c.name << " " << k;
    }
}

TEST(RagdollStep, LegTargetsFromTheIk)
{
    // Law of cosines on 0.42 and 0.4 (knees bend +1): straight down 0.5 gives
    // pitch -0.883712 and bend 1.830861; forward (0, -0.2, 0.3) gives
    // -2.049077 and 2.232277. The foot takes -0.7 of their sum.
    {
        const float delta[3] = {0, -0.5f, 0};
        RagdollPose p;
        ragdoll_pose_clear(&p);
        // The arguments are the hip-to-foot delta, the thigh and shin lengths, and the leg (1
        // right, 0 left).
        ragdoll_step_leg_pose(delta, 0.42f, 0.4f, 1, &p);
        // The foot twist is -0.7 x (pitch + bend) = -0.7 x (-0.883712 + 1.830861) = -0.663004.
        const Target t[] = {{RLINK_RIGHT_THIGH, TW, -0.883712f},
                            {RLINK_RIGHT_THIGH, S2, 0.0f},
                            {RLINK_RIGHT_SHIN, TW, 1.830861f},
                            {RLINK_RIGHT_FOOT, TW, -0.663004f}};
        // The stepping leg's thigh and shin get stiffness 1.25 and the other leg's get 1.2, with
        // damping 1 on all four.
        const Gain g[] = {{RLINK_RIGHT_THIGH, 1.25f, 1},
                          {RLINK_RIGHT_SHIN, 1.25f, 1},
                          {RLINK_LEFT_THIGH, 1.2f, 1},
                          {RLINK_LEFT_SHIN, 1.2f, 1}};
        EXPECT_POSE(p, t, g, "right leg down");
    }
    {
        const float delta[3] = {0, -0.2f, 0.3f};
        RagdollPose p;
        ragdoll_pose_clear(&p);
        ragdoll_step_leg_pose(delta, 0.42f, 0.4f, 0, &p);
        // -0.7 x (-2.049077 + 2.232277) = -0.128240.
        const Target t[] = {{RLINK_LEFT_THIGH, TW, -2.049077f},
                            {RLINK_LEFT_THIGH, S2, 0.0f},
                            {RLINK_LEFT_SHIN, TW, 2.232277f},
                            {RLINK_LEFT_FOOT, TW, -0.128240f}};
        const Gain g[] = {{RLINK_LEFT_THIGH, 1.25f, 1},
                          {RLINK_LEFT_SHIN, 1.25f, 1},
                          {RLINK_RIGHT_THIGH, 1.2f, 1},
                          {RLINK_RIGHT_SHIN, 1.2f, 1}};
        EXPECT_POSE(p, t, g, "left leg forward");
    }
    {
        // Out to the side: roll atan2(0.05, |(-0.6, 0.2)|) = 0.078893;
        // the reach held at 0.80.
        const float delta[3] = {0.05f, -0.6f, 0.2f};
        RagdollPose p;
        ragdoll_pose_clear(&p);
        ragdoll_step_leg_pose(delta, 0.42f, 0.4f, 1, &p);
        // S2 holds the roll. The foot is -0.7 x (-0.988160 + 1.372779) = -0.269233.
        const Target t[] = {{RLINK_RIGHT_THIGH, TW, -0.988160f},
                            {RLINK_RIGHT_THIGH, S2, 0.078893f},
                            {RLINK_RIGHT_SHIN, TW, 1.372779f},
                            {RLINK_RIGHT_FOOT, TW, -0.269233f}};
        const Gain g[] = {{RLINK_RIGHT_THIGH, 1.25f, 1},
                          {RLINK_RIGHT_SHIN, 1.25f, 1},
                          {RLINK_LEFT_THIGH, 1.2f, 1},
                          {RLINK_LEFT_SHIN, 1.2f, 1}};
        EXPECT_POSE(p, t, g, "right leg out to the side");
    }
}

TEST(RagdollStep, ArmsSwingAgainstTheStep)
{
    struct
    {
        const char* name;
        float ka, ef, dc, clock;
        int leg;
        float left_twist, left_swing, right_twist, right_swing, forearm;
    } cases[] = {
        // qa 0.72, oa 0.56, no oscillation at arm scale 1
        {"left steps", 1, 0.3f, 0.4f, 0.7f, 0, 0.01f, -0.56f, -0.926f, 0.56f, -0.65f},
        {"right steps", 1, 0.3f, 0.4f, 0.7f, 1, -0.926f, -0.56f, 0.01f, 0.56f, -0.65f},
        // qa -4.8 held at -1.6, oa 3.36 held at 1.35, osc 0.25 sin(pi / 2)
        {"arm scale 2, thrown back", 2, -1.0f, 1.2f, (float)M_PI / 22, 1, 1.18f, -1.35f, -1.4f,
         1.35f, -0.91f},
        // no arms: qa 0, oa held at 0.15, forearm -0.65 x 0.6
        {"arm scale 0", 0, 0.3f, 0.05f, 0.0f, 0, -0.35f, -0.15f, -0.35f, 0.15f, -0.39f},
    };
    // The arguments are as the case fields name them: arm scale ka, ef, dc, clock and the stepping
    // leg. Choosing the other leg swaps the two upper-arm twists (0.01 and -0.926), while the
    // swings and the shared forearm twist stay. The none list means the arm pose must set no
    // multiplier.
    for (auto& c : cases)
    {
        RagdollPose p;
        ragdoll_pose_clear(&p);
        ragdoll_step_arm_pose(c.ka, c.ef, c.dc, c.clock, c.leg, &p);
        const Target t[] = {{RLINK_LEFT_UPPER_ARM, TW, c.left_twist},
                            {RLINK_LEFT_UPPER_ARM, S2, c.left_swing},
                            {RLINK_RIGHT_UPPER_ARM, TW, c.right_twist},
                            {RLINK_RIGHT_UPPER_ARM, S2, c.right_swing},
                            {RLINK_LEFT_FOREARM, TW, c.forearm},
                            {RLINK_RIGHT_FOREARM, TW, c.forearm}};
        const Gain none[] = {{-1, 1, 1}};
        EXPECT_POSE(p, t, none, c.name);
    }
}

TEST(RagdollHit, AmountAndGuardingArm)
{
    struct
    {
        float timer, duration, intensity, a;
    } amounts[] = {
        {0.8f, 0.8f, 1.0f, 1.0f}, // right after the contact
        {0.4f, 0.8f, 1.0f, 0.5f}, // halfway
        {0.1f, 0.1f, 1.0f, 0.5f}, // a short duration counts as 0.2
        {1.0f, 0.8f, 0.6f, 0.6f}, // held at 1, times the intensity
        {0.0f, 0.8f, 1.0f, 0.0f},
    };
    // The cases fit timer / duration x intensity, with the duration at least 0.2 and the ratio
    // held at 1: 0.1 / 0.2 = 0.5, and 1.0 / 0.8 = 1.25 is cut to 1 before the 0.6.
    for (auto& c : amounts)
        EXPECT_NEAR(ragdoll_hit_amount(c.timer, c.duration, c.intensity), c.a, 1e-6f)
            << c.timer << " " << c.duration;

    struct
    {
        int part_class;
        float lx;
        int arm;
    } arms[] = {
        {2, 0.3f, 0}, {2, -0.3f, 1}, {7, 0.0f, 0}, {10, 0.3f, 1},
        {1, -0.3f, -1}, {8, -0.3f, -1}, {0, 0.3f, -1}, {11, 0.3f, -1},
    };
    // -1 means no guarding arm. Classes 2, 7 and 10 get an arm. With class 2 a positive lx picks 0
    // and a negative one picks 1, while class 10 with lx 0.3 picks 1. Classes 1, 8, 0 and 11 give
    // -1 in these cases.
    for (auto& c : arms)
        EXPECT_EQ(ragdoll_guard_arm(c.part_class, c.lx), c.arm) << c.part_class << " " << c.lx;
}

TEST(RagdollHit, GuardBlendsPostureWithTheReach)
{
    // Law of cosines on 0.28 and 0.26 with the elbow bending -1:
    // (0, -0.4, 0) gives pitch 0.703628, roll 0, bend -1.474494;
    // (0.1, -0.2, 0.25) gives -0.041356, 0.302746, -1.802959.
    const float posture[3] = {-0.08f, -0.1f, -0.25f}; // the base arm
    const float down[3] = {0, -0.4f, 0}, across[3] = {0.1f, -0.2f, 0.25f};
    struct
    {
        const char* name;
        const float* delta;
        float a;
        float out[3];
    } cases[] = {
        {"a = 1: the reach", down, 1.0f, {0.703628f, 0.0f, -1.474494f}},
        {"a = 0.5: the mean", down, 0.5f, {0.311814f, -0.05f, -0.862247f}},
        {"a = 0: the posture", down, 0.0f, {-0.08f, -0.1f, -0.25f}},
        {"across, a = 1", across, 1.0f, {-0.041356f, 0.302746f, -1.802959f}},
        {"across, a = 0.5", across, 0.5f, {-0.060678f, 0.101373f, -1.026479f}},
    };
    // Each component is a x reach + (1 - a) x posture. At a 0.5 the pitch is 0.5 x 0.703628 + 0.5
    // x -0.08 = 0.311814.
    for (auto& c : cases)
    {
        float out[3];
        ragdoll_guard_targets(c.delta, 0.28f, 0.26f, c.a, posture, out);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(out[k], c.out[k], 1e-5f) << c.name << " " << k;
    }
}

TEST(RagdollFall, BraceGoalAndArm)
{
    const float target[3] = {1.0f, 0.0f, 2.0f};
    const float up[3] = {0, 1, 0}, slope[3] = {0, 0.6f, 0.8f};
    const float x_axis[3] = {1, 0, 0}, z_axis[3] = {0, 0, 1};
    struct
    {
        const char* name;
        const float *normal, *axis;
        float side, b;
        float goal[3];
    } goals[] = {
        {"left hand", up, x_axis, -1.0f, 1.0f, {0.76f, 0.05f, 2.0f}},
        {"right hand, small body", up, x_axis, 1.0f, 0.5f, {1.12f, 0.025f, 2.0f}},
        {"on a slope", slope, z_axis, 1.0f, 1.0f, {1.0f, 0.03f, 2.28f}},
    };
    // The cases fit goal = target + axis x side x 0.24 x b + normal x 0.05 x b. On the slope, (0,
    // 0.03, 0.04) + (0, 0, 0.24) added to (1, 0, 2) gives (1, 0.03, 2.28).
    for (auto& c : goals)
    {
        float goal[3];
        ragdoll_brace_goal(target, c.normal, c.axis, c.side, c.b, goal);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(goal[k], c.goal[k], 1e-5f) << c.name << " " << k;
    }

    {
        // The guard's reach down 0.4: pitch 0.703628, bend -1.474494.
        const float delta[3] = {0, -0.4f, 0};
        RagdollPose p;
        ragdoll_pose_clear(&p);
        // The arguments are the delta, the upper and lower arm lengths, the arm (1 fills the left
        // slots, 0 the right), and the multiplier taken by the upper arm's and forearm's
        // stiffness.
        ragdoll_brace_arm_pose(delta, 0.28f, 0.26f, 1, 1.5f, &p);
        const Target t[] = {{RLINK_LEFT_UPPER_ARM, TW, 0.703628f},
                            {RLINK_LEFT_UPPER_ARM, S2, 0.0f},
                            {RLINK_LEFT_FOREARM, TW, -1.474494f},
                            {RLINK_LEFT_HAND, TW, 0.55f}};
        const Gain g[] = {{RLINK_LEFT_UPPER_ARM, 1.5f, 1}, {RLINK_LEFT_FOREARM, 1.5f, 1}};
        EXPECT_POSE(p, t, g, "left arm");
    }
    {
        // Long bones nearly straight: bend -0.200083 is held at -0.22.
        const float delta[3] = {0, -5.0f, 0};
        RagdollPose p;
        ragdoll_pose_clear(&p);
        ragdoll_brace_arm_pose(delta, 2.0f, 2.0f, 0, 2.0f, &p);
        // With the bend capped, the pitch 0.100042 is still half the uncapped bend with its sign
        // flipped, -(-0.200083) / 2. The cap changes only the forearm.
        const Target t[] = {{RLINK_RIGHT_UPPER_ARM, TW, 0.100042f},
                            {RLINK_RIGHT_UPPER_ARM, S2, 0.0f},
                            {RLINK_RIGHT_FOREARM, TW, -0.22f},
                            {RLINK_RIGHT_HAND, TW, 0.55f}};
        const Gain g[] = {{RLINK_RIGHT_UPPER_ARM, 2.0f, 1}, {RLINK_RIGHT_FOREARM, 2.0f, 1}};
        EXPECT_POSE(p, t, g, "right arm straight");
    }
}

TEST(RagdollFall, FallenPostures)
{
    struct
    {
        const char* name;
        float facing, kh;
        float tuck, stiffness, damping;
    } tucks[] = {
        {"falling backwards", -0.5f, 1.0f, -0.45f, 1.4f, 2.0f},
        {"falling forwards, head scale 2", 0.3f, 2.0f, 0.992f, 1.65f, 2.5f}, // 0.62 x 1.6
        {"side on counts as forwards", 0.0f, 1.0f, 0.62f, 1.4f, 2.0f},
        {"head scale 0.2", 0.5f, 0.2f, 0.434f, 1.2f, 1.6f}, // 0.62 x 0.7
    };
    for (auto& c : tucks)
    {
        RagdollPose p;
        ragdoll_pose_clear(&p);
        // The first argument is 1 here and 0 in the cases named no target, followed by facing, the
        // head scale kh and the arm scale. Both groups share tucked legs (thighs -0.35, shins
        // 0.65, at stiffness 0.35) and foot multipliers of 0.3 with no foot target.
        ragdoll_fallen_pose(1, c.facing, c.kh, 1.0f, &p);
        // Negative facing tucks the neck back by -0.45. Otherwise it tucks forward by 0.62 times a
        // head factor: 1.6 at kh 2 and 0.7 at kh 0.2. The head takes 0.75 of the neck. Neck and
        // head stiffness and damping also follow kh, at 1.4 and 2 when kh is 1.
        const Target t[] = {{RLINK_LEFT_THIGH, TW, -0.35f}, {RLINK_RIGHT_THIGH, TW, -0.35f},
                            {RLINK_LEFT_SHIN, TW, 0.65f},   {RLINK_RIGHT_SHIN, TW, 0.65f},
                            {RLINK_NECK, TW, c.tuck},       {RLINK_HEAD, TW, 0.75f * c.tuck}};
        const Gain g[] = {{RLINK_LEFT_THIGH, 0.35f, 1}, {RLINK_RIGHT_THIGH, 0.35f, 1},
                          {RLINK_LEFT_SHIN, 0.35f, 1},  {RLINK_RIGHT_SHIN, 0.35f, 1},
                          {RLINK_LEFT_FOOT, 0.3f, 1},   {RLINK_RIGHT_FOOT, 0.3f, 1},
                          {RLINK_NECK, c.stiffness, c.damping},
                          {RLINK_HEAD, c.stiffness, c.damping}};
        EXPECT_POSE(p, t, g, c.name);
    }
    struct
    {
        const char* name;
        float kh, ka, neck, swing;
    } guards[] = {
        {"no target", 1.0f, 2.0f, 0.5f, 0.6f},
        {"no target, head scale 2 held at 1.5", 2.0f, 1.0f, 0.75f, 0.3f},
    };
    for (auto& c : guards)
    {
        RagdollPose p;
        ragdoll_pose_clear(&p);
        // With no target, both upper arms rise to twist -1.35 with forearms at -1.5, and the arm
        // swing is 0.3 x ka. The neck is 0.5 x kh with kh held at 1.5, and the head takes 0.7 of
        // it. In both cases neck and head have multipliers 1 and 1.8.
        ragdoll_fallen_pose(0, 1.0f, c.kh, c.ka, &p);
        const Target t[] = {{RLINK_LEFT_THIGH, TW, -0.35f},      {RLINK_RIGHT_THIGH, TW, -0.35f},
                            {RLINK_LEFT_SHIN, TW, 0.65f},        {RLINK_RIGHT_SHIN, TW, 0.65f},
                            {RLINK_NECK, TW, c.neck},            {RLINK_HEAD, TW, 0.7f * c.neck},
                            {RLINK_LEFT_UPPER_ARM, TW, -1.35f},  {RLINK_LEFT_UPPER_ARM, S2, -c.swing},
                            {RLINK_RIGHT_UPPER_ARM, TW, -1.35f}, {RLINK_RIGHT_UPPER_ARM, S2, c.swing},
                            {RLINK_LEFT_FOREARM, TW, -1.5f},     {RLINK_RIGHT_FOREARM, TW, -1.5f}};
        const Gain g[] = {{RLINK_LEFT_THIGH, 0.35f, 1}, {RLINK_RIGHT_THIGH, 0.35f, 1},
                          {RLINK_LEFT_SHIN, 0.35f, 1},  {RLINK_RIGHT_SHIN, 0.35f, 1},
                          {RLINK_LEFT_FOOT, 0.3f, 1},   {RLINK_RIGHT_FOOT, 0.3f, 1},
                          {RLINK_NECK, 1, 1.8f},        {RLINK_HEAD, 1, 1.8f}};
        EXPECT_POSE(p, t, g, c.name);
    }
}

TEST(RagdollGetUp, PostureOverTime)
{
    struct
    {
        const char* name;
        float t, ku, kh, strength;
        float spine, spine_roll, chest, chest_sway, neck, head, left_thigh, right_thigh, arm;
        float stiffness;
    } cases[] = {
        // sin 0 = 0: lift 0.55; arm scale 0.85
        {"at the start", 0.0f, 1, 1, 1.0f, 0.3575f, 0.0f, 0.3025f, 0.18f, 0.35f, 0.25f, -0.75f,
         -0.6f, 0.85f, 0.32f},
        // 2.6 t = pi / 2: lift 0.73; sway 0.18 cos(2.1 t) = 0.053551
        {"at the top of the rock", 0.6041524f, 1, 1, 0.5f, 0.4745f, 0.22f, 0.4015f, 0.053551f,
         0.35f, 0.25f, -0.9f, -0.45f, 0.85f, 0.16f},
        // sin 1.3 = 0.963558, lift (0.55 + 0.173440) x 1.4 = 1.012817; head
        // scale 2 held at 1.6 for the neck, 1.35 for the arms
        {"scales 2", 0.25f, 2, 2, 1.0f, 0.658331f, 0.423966f, 0.557049f, 0.089563f, 0.56f, 0.4f,
         -1.039067f, -0.310933f, 1.35f, 0.32f},
    };
    for (auto& c : cases)
    {
        RagdollPose p;
        ragdoll_pose_clear(&p);
        float ks = 9, kd = 9;
        // The lift is (0.55 + 0.18 sin(2.6 t)) times a factor, which is 1 at ku 1 and 1.4 at ku 2.
        // The lower spine twists 0.65 x lift and the chest 0.55 x lift, giving 0.3575 and 0.3025
        // at the start. ks and kd start at 9, so both must be written: ks is 0.32 x strength and
        // kd is 0.75 in every case.
        ragdoll_getup_pose(c.t, c.ku, c.kh, c.strength, &p, &ks, &kd);
        // At scale 1 the thighs rock against each other: -0.75 - 0.15 sin(2.6 t) and -0.6 + 0.15
        // sin(2.6 t), which is -0.9 and -0.45 at the top. The neck's 0.35 and the head's 0.25
        // scale with kh held at 1.6, giving 0.56 and 0.4.
        const Target t[] = {{RLINK_LOWER_SPINE, TW, c.spine},
                            {RLINK_LOWER_SPINE, S1, c.spine_roll},
                            {RLINK_CHEST, TW, c.chest},
                            {RLINK_CHEST, S2, c.chest_sway},
                            {RLINK_NECK, TW, c.neck},
                            {RLINK_HEAD, TW, c.head},
                            {RLINK_LEFT_THIGH, TW, c.left_thigh},
                            {RLINK_RIGHT_THIGH, TW, c.right_thigh},
                            {RLINK_LEFT_SHIN, TW, 1.15f},
                            {RLINK_RIGHT_SHIN, TW, 1.0f},
                            {RLINK_LEFT_UPPER_ARM, TW, -0.95f * c.arm},
                            {RLINK_LEFT_UPPER_ARM, S2, 0.25f},
                            {RLINK_RIGHT_UPPER_ARM, TW, -0.85f * c.arm},
                            {RLINK_RIGHT_UPPER_ARM, S2, -0.25f},
                            {RLINK_LEFT_FOREARM, TW, -1.45f},
                            {RLINK_RIGHT_FOREARM, TW, -1.35f}};
        const Gain none[] = {{-1, 1, 1}};
        EXPECT_POSE(p, t, none, c.name);
        EXPECT_NEAR(ks, c.stiffness, 1e-6f) << c.name;
        EXPECT_NEAR(kd, 0.75f, 1e-6f) << c.name;
    }
}

TEST(RagdollOverride, ReplaceAddAndScale)
{
    struct
    {
        const char* name;
        RagdollOverride o;
        float target[3], ks, kd;
    } cases[] = {
        {"off", {0, {0.5f, 0.5f, 0.5f}, 2.0f, 2.0f}, {0.1f, -0.2f, 0.3f}, 0.8f, 0.9f},
        {"replace", {1, {0.5f, 0.0f, -0.4f}, 0.0f, 0.0f}, {0.5f, 0.0f, -0.4f}, 0.8f, 0.9f},
        {"add", {2, {0.5f, 0.0f, -0.4f}, 0.0f, 0.0f}, {0.6f, -0.2f, -0.1f}, 0.8f, 0.9f},
        {"stiffer and softer", {2, {0, 0, 0}, 2.0f, 0.5f}, {0.1f, -0.2f, 0.3f}, 1.6f, 0.45f},
        {"negative factors unused", {1, {0, 0, 0}, -1.0f, -2.0f}, {0, 0, 0}, 0.8f, 0.9f},
    };
    for (auto& c : cases)
    {
        // The same starting target and multipliers are used for every case, so each expected value
        // shows what the override changed or left alone.
        float t[3] = {0.1f, -0.2f, 0.3f}, ks = 0.8f, kd = 0.9f;
        // The override fields, in the order used here, are mode, three target values, a stiffness
        // factor and a damping factor. Mode 0 leaves everything, 1 replaces the targets, and 2
        // adds to them: 0.1 + 0.5 = 0.6 and 0.3 - 0.4 = -0.1. A positive factor multiplies ks or
        // kd (0.8 x 2 = 1.6, 0.9 x 0.5 = 0.45). Zero or negative factors leave them as they were,
        // and mode 0 ignores factors of 2.
        ragdoll_override_apply(&c.o, t, &ks, &kd);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(t[k], c.target[k], 1e-6f) << c.name << " " << k;
        EXPECT_NEAR(ks, c.ks, 1e-6f) << c.name;
        EXPECT_NEAR(kd, c.kd, 1e-6f) << c.name;
    }
}

} // namespace
