// The ragdoll's pure rules: two-bone IK, drive values and their limits,
// the capture point, the balance machine over measurement records, the
// output filter and the recovery step's length.
#include <gtest/gtest.h>
#include <string.h>

#include "simulation/ragdoll_rules.h"

namespace
{

// Each row gives ik_two_bone a target point, two bone lengths and a bend sign, with the pitch,
// roll and angle it should return. Example: straight down at 0.5, the interior angle is
// acos((0.1764 + 0.16 − 0.25) / (2·0.42·0.4)) = acos(0.2571) = 1.3107, so the expected angle is π
// − 1.3107 = 1.8309.
struct IkCase
{
    const char* name;
    float t[3], l1, l2, bend;
    float pitch, roll, angle; // worked out by hand with the law of cosines
};

TEST(RagdollIk, TwoBoneTable)
{
    // The out-of-reach row and the reach-limit row expect the same values. At 0.80 the interior
    // cosine is (0.1764 + 0.16 − 0.64) / 0.336 = −0.9036, so the angle is π − 2.6988 = 0.4428. The
    // pitch is −acos((0.1764 + 0.64 − 0.16) / 0.672) = −0.2159. Only the arm row has an x offset,
    // and it is the only row with a nonzero roll; its bend of −1 makes the angle negative.
    const IkCase cases[] = {
        {"at the hip", {0, 0, 0}, 0.42f, 0.4f, 1, 0, 0, 0},
        {"straight down", {0, -0.5f, 0}, 0.42f, 0.4f, 1, -0.883712f, 0, 1.830861f},
        // beyond reach: as if at 0.42 + 0.4 - 0.02 = 0.80
        {"out of reach", {0, -2.0f, 0}, 0.42f, 0.4f, 1, -0.215892f, 0, 0.442763f},
        {"at the reach limit", {0, -0.8f, 0}, 0.42f, 0.4f, 1, -0.215892f, 0, 0.442763f},
        // too close: as if at |0.42 - 0.4| + 0.04 = 0.06
        {"too close", {0, -0.01f, 0}, 0.42f, 0.4f, 1, -1.162741f, 0, 3.003470f},
        {"forward", {0, -0.2f, 0.3f}, 0.42f, 0.4f, 1, -2.049077f, 0, 2.232277f},
        {"arm to the side", {0.3f, -0.3f, 0.1f}, 0.28f, 0.26f, -1, 0.283043f, 0.759070f,
         -1.263799f},
    };
    for (const IkCase& c : cases)
    {
        // The sentinel 9 makes the test fail if a call leaves any output unwritten, even in the
        // all-zero "at the hip" row.
        float p = 9, r = 9, a = 9;
        ik_two_bone(c.t, c.l1, c.l2, c.bend, &p, &r, &a);
        EXPECT_NEAR(p, c.pitch, 1e-4f) << c.name;
        EXPECT_NEAR(r, c.roll, 1e-4f) << c.name;
        EXPECT_NEAR(a, c.angle, 1e-4f) << c.name;
    }
}

// Builds a driven link whose three axes share the limits [lo, hi], stiffness 100, damping 10 and
// force limit 50. The mask drives only axes 0 and 2, so axis 1 serves as the undriven axis.
RagdollLinkDesc drive_desc(float lo, float hi)
{
    RagdollLinkDesc d;
    // Zeroing first means any field not set below is 0, so no case depends on leftover stack
    // bytes.
    memset(&d, 0, sizeof(d));
    d.driven = 1;
    d.axis_mask = 1 | 4; // twist and swing 2
    for (int a = 0; a < 3; a++)
    {
        d.lower[a] = lo;
        d.upper[a] = hi;
        d.stiffness[a] = 100.0f;
        d.damping[a] = 10.0f;
        d.force_limit[a] = 50.0f;
    }
    d.max_velocity = 20.0f;
    return d;
}

// One row per call to ragdoll_drive_values: limits, target, the two gain scales, the limp flag and
// axis, then the expected return value and written values.
struct DriveCase
{
    const char* name;
    float lo, hi, target, ks, kd;
    bool limp;
    int axis;
    int written;
    float stiffness, damping, effort, term3, sent;
};

// Worked values from drive_desc: stiffness is 100·2·ks with no clamp (200, 100, 600, 20) and
// damping is 10·1.5·kd (15, 12). The first envelope term is 50·2·ks with ks held in 0.2..1.8, so
// ks 3 gives 180 and ks 0.1 gives 20. The third term is 0.3·kd (0.3, 0.24).
TEST(RagdollDrive, TargetsLimitsAndEnvelope)
{
    // gains: stiffness 2, damping 1.5
    const DriveCase cases[] = {
        {"held at pi - 0.02", -3.5f, 3.5f, 4.0f, 1, 1, false, 0, 1, 200, 15, 100, 0.3f,
         3.1215927f},
        {"negative side", -3.5f, 3.5f, -4.0f, 1, 1, false, 2, 1, 200, 15, 100, 0.3f,
         -3.1215927f},
        {"the joint's own limit", -0.5f, 1.0f, 2.0f, 0.5f, 0.8f, false, 0, 1, 100, 12, 50, 0.24f,
         1.0f},
        {"effort scale held at 1.8", -1, 1, 0.25f, 3.0f, 1, false, 0, 1, 600, 15, 180, 0.3f,
         0.25f},
        {"effort scale held at 0.2", -1, 1, -0.25f, 0.1f, 1, false, 0, 1, 20, 15, 20, 0.3f,
         -0.25f},
        {"limp ignores targets", -1, 1, 0.9f, 1.5f, 2, true, 0, 1, 0, 0.35f, 8, 0.25f, 0},
        {"undriven axis", -1, 1, 0.5f, 1, 1, false, 1, 0, 0, 0, 0, 0, 0},
    };
    // A target of ±4 lies outside π but inside limits of ±3.5, and is sent as ±(π − 0.02). The row
    // with limits −0.5..1.0 is held at its own upper limit of 1.0. The limp row sends target 0
    // with zero stiffness, whatever its target and gains.
    for (const DriveCase& c : cases)
    {
        RagdollLinkDesc d = drive_desc(c.lo, c.hi);
        RagdollDrive out;
        // Cleared so that a written field can be told apart from one left alone.
        memset(&out, 0, sizeof(out));
        // A return of 0 for axis 1 shows that an axis outside axis_mask is refused; the loop then
        // skips the value checks.
        ASSERT_EQ(ragdoll_drive_values(&d, c.axis, 2.0f, 1.5f, c.ks, c.kd, c.target, c.limp, &out),
                  c.written)
            << c.name;
        if (!c.written)
            continue; // nothing was written, checked above
        EXPECT_FLOAT_EQ(out.target, c.sent) << c.name;
        EXPECT_FLOAT_EQ(out.stiffness, c.stiffness) << c.name;
        EXPECT_FLOAT_EQ(out.damping, c.damping) << c.name;
        EXPECT_FLOAT_EQ(out.envelope[0], c.effort) << c.name;
        // In every written row, limp included, the second envelope entry is the link's
        // max_velocity of 20.
        EXPECT_FLOAT_EQ(out.envelope[1], 20.0f) << c.name;
        EXPECT_FLOAT_EQ(out.envelope[2], c.term3) << c.name;
        EXPECT_EQ(out.envelope[3], 0.0f) << c.name;
        EXPECT_EQ(out.type, 0) << c.name;
    }
}

TEST(RagdollCapture, PointAheadOfTheBody)
{
    const float com[3] = {1.0f, 0.9f, 2.0f}, vel[3] = {0.5f, -3.0f, -1.0f};
    float cp[3];
    ragdoll_capture_point(com, vel, 0.0f, cp);
    // w = sqrt(9.81 / 0.9) = 3.3015148
    EXPECT_NEAR(cp[0], 1.1514456f, 1e-5f);
    EXPECT_EQ(cp[1], 0.0f);
    EXPECT_NEAR(cp[2], 2.0f - 0.3028913f, 1e-5f);

    // 0.1 above the ground counts as 0.18: w = sqrt(9.81 / 0.18)
    const float low[3] = {0.0f, 0.6f, 0.0f}, v2[3] = {0.3f, 0.0f, 0.0f};
    // The height 0.6 − 0.5 = 0.1 is raised to 0.18, so w = 7.3824 and x = 0.3 / 7.3824 = 0.0406.
    ragdoll_capture_point(low, v2, 0.5f, cp);
    EXPECT_NEAR(cp[0], 0.0406371f, 1e-5f);
    EXPECT_EQ(cp[1], 0.5f);
}

// A standing body of leg length 0.96, upright and at rest on its feet.
RagdollRecord standing()
{
    // Zeroed first so that timers, velocities and flags start at 0, and only the fields set below
    // describe the pose.
    RagdollRecord r;
    memset(&r, 0, sizeof(r));
    r.active = 1;
    r.leg_length = 0.96f;
    r.step_distance = 0.2f;
    r.walk_min_uprightness = 0.5f;
    r.uprightness = 1.0f;
    r.state = BALANCE_BALANCING;
    r.mode = RAGDOLL_ACTIVE;
    return r;
}

// One row per call to ragdoll_balance_transition: the record's mode, state and timers before, one
// measurement, then the state, snap return and state_timer expected after.
struct StateCase
{
    const char* name;
    int32_t mode, state;
    uint8_t move_command;
    float uprightness, air, vy, state_timer, settle, getup_delay;
    uint8_t step_active;
    RagdollMeasure m;
    int32_t next;
    int snap;
    float state_timer_after;
};

// A state that is kept leaves state_timer as it was. A change of state resets it to 0, except
// under Hold and ForceFall, which set the state without touching the timer. An idle body falls
// when tilted to 0.55, after 0.3 s in the air, at 5 m/s or with the root at 0.40, while a
// commanded body keeps balancing in each of these cases. A commanded body still falls after 0.46 s
// in the air.
TEST(RagdollBalance, StateMachineFromMeasurements)
{
    const float h = 1.0f / 60.0f;
    // measure: support, command, body touched, dc, v, hg
    const RagdollMeasure at_rest = {1, 0, 0, 0.0f, 0.0f, 0.9f};
    // dc 0.22 against step_distance 0.2 is the "1.1 step distances" row.
    const RagdollMeasure drifted = {1, 0, 0, 0.22f, 0.0f, 0.9f};
    const RagdollMeasure walking = {1, 1, 0, 0.0f, 1.0f, 0.9f};
    const RagdollMeasure fast = {1, 1, 0, 0.0f, 5.0f, 0.9f};
    const RagdollMeasure fast_idle = {1, 0, 0, 0.0f, 5.0f, 0.9f};
    const RagdollMeasure low = {1, 0, 0, 0.0f, 0.0f, 0.40f};
    const RagdollMeasure low_walk = {1, 1, 0, 0.0f, 1.0f, 0.40f};
    const RagdollMeasure lying = {0, 0, 1, 0.0f, 0.0f, 0.9f};
    const RagdollMeasure lying_low = {0, 0, 0, 0.0f, 0.0f, 0.3f};
    const RagdollMeasure settled = {1, 0, 0, 0.1f, 0.1f, 0.9f};
    // Settling adds h to settle_timer: 0.25 + h = 0.267 keeps Stepping, while 0.27 + h = 0.287
    // ends it unless a step is still active. A fallen body with state_timer 0.4 gets up, but not
    // at 0.3 s or while moving at 0.5 m/s. Snap is 1 only for a commanded getter-up whose
    // state_timer of 1.1 is past getup_delay 1.0.
    const StateCase cases[] = {
        {"still", RAGDOLL_ACTIVE, BALANCE_BALANCING, 0, 1, 0, 0, 0.5f, 0, 0, 0, at_rest,
         BALANCE_BALANCING, 0, 0.5f},
        {"capture point 1.1 step distances off", RAGDOLL_ACTIVE, BALANCE_BALANCING, 0, 1, 0, 0,
         0.5f, 0, 0, 0, drifted, BALANCE_STEPPING, 0, 0},
        {"pushed at 0.6 m/s", RAGDOLL_ACTIVE, BALANCE_BALANCING, 0, 1, 0, 0, 0.5f, 0, 0, 0,
         {1, 0, 0, 0.0f, 0.6f, 0.9f}, BALANCE_STEPPING, 0, 0},
        {"walking never steps", RAGDOLL_ACTIVE, BALANCE_BALANCING, 1, 1, 0, 0, 0.5f, 0, 0, 0,
         {1, 1, 0, 0.3f, 1.0f, 0.9f}, BALANCE_BALANCING, 0, 0.5f},
        {"tilted to 0.55", RAGDOLL_ACTIVE, BALANCE_BALANCING, 0, 0.55f, 0, 0, 0.5f, 0, 0, 0,
         at_rest, BALANCE_FALLEN, 0, 0},
        {"tilted to 0.55 while walking", RAGDOLL_ACTIVE, BALANCE_BALANCING, 1, 0.55f, 0, 0, 0.5f,
         0, 0, 0, walking, BALANCE_BALANCING, 0, 0.5f},
        {"in the air 0.3 s", RAGDOLL_ACTIVE, BALANCE_BALANCING, 0, 1, 0.3f, 0, 0.5f, 0, 0, 0,
         at_rest, BALANCE_FALLEN, 0, 0},
        {"in the air 0.3 s, commanded", RAGDOLL_ACTIVE, BALANCE_BALANCING, 1, 1, 0.3f, 0, 0.5f,
         0, 0, 0, walking, BALANCE_BALANCING, 0, 0.5f},
        {"in the air 0.46 s, commanded", RAGDOLL_ACTIVE, BALANCE_BALANCING, 1, 1, 0.46f, 0, 0.5f,
         0, 0, 0, walking, BALANCE_FALLEN, 0, 0},
        {"dropping at 1.6 m/s", RAGDOLL_ACTIVE, BALANCE_BALANCING, 0, 1, 0, -1.6f, 0.5f, 0, 0, 0,
         at_rest, BALANCE_FALLEN, 0, 0},
        {"5 m/s standing", RAGDOLL_ACTIVE, BALANCE_BALANCING, 0, 1, 0, 0, 0.5f, 0, 0, 0,
         fast_idle, BALANCE_FALLEN, 0, 0},
        {"5 m/s walking", RAGDOLL_ACTIVE, BALANCE_BALANCING, 1, 1, 0, 0, 0.5f, 0, 0, 0, fast,
         BALANCE_BALANCING, 0, 0.5f},
        {"root at 0.40", RAGDOLL_ACTIVE, BALANCE_BALANCING, 0, 1, 0, 0, 0.5f, 0, 0, 0, low,
         BALANCE_FALLEN, 0, 0},
        {"root at 0.40 walking", RAGDOLL_ACTIVE, BALANCE_BALANCING, 1, 1, 0, 0, 0.5f, 0, 0, 0,
         low_walk, BALANCE_BALANCING, 0, 0.5f},
        {"stepping, settling", RAGDOLL_ACTIVE, BALANCE_STEPPING, 0, 1, 0, 0, 0.5f, 0.25f, 0, 0,
         settled, BALANCE_STEPPING, 0, 0.5f},
        {"stepping, settled", RAGDOLL_ACTIVE, BALANCE_STEPPING, 0, 1, 0, 0, 0.5f, 0.27f, 0, 0,
         settled, BALANCE_BALANCING, 0, 0},
        {"stepping, a step still under way", RAGDOLL_ACTIVE, BALANCE_STEPPING, 0, 1, 0, 0, 0.5f,
         0.27f, 0, 1, settled, BALANCE_STEPPING, 0, 0.5f},
        {"stepping, commanded walk resumes", RAGDOLL_ACTIVE, BALANCE_STEPPING, 1, 0.9f, 0, 0,
         0.5f, 0, 0, 1, walking, BALANCE_BALANCING, 0, 0},
        {"stepping falls", RAGDOLL_ACTIVE, BALANCE_STEPPING, 0, 0.3f, 0, 0, 0.5f, 0, 0, 0,
         settled, BALANCE_FALLEN, 0, 0},
        {"fallen, lying still", RAGDOLL_ACTIVE, BALANCE_FALLEN, 0, 0, 0, 0.1f, 0.4f, 0, 0, 0,
         lying, BALANCE_GETTING_UP, 0, 0},
        {"fallen, root low", RAGDOLL_ACTIVE, BALANCE_FALLEN, 0, 0, 0, 0.1f, 0.4f, 0, 0, 0,
         lying_low, BALANCE_GETTING_UP, 0, 0},
        {"fallen, too soon", RAGDOLL_ACTIVE, BALANCE_FALLEN, 0, 0, 0, 0.1f, 0.3f, 0, 0, 0, lying,
         BALANCE_FALLEN, 0, 0.3f},
        {"fallen, still bouncing", RAGDOLL_ACTIVE, BALANCE_FALLEN, 0, 0, 0, 0.5f, 0.4f, 0, 0, 0,
         lying, BALANCE_FALLEN, 0, 0.4f},
        {"getting up, due", RAGDOLL_ACTIVE, BALANCE_GETTING_UP, 1, 0.5f, 0, 0, 1.1f, 0, 1.0f, 0,
         lying, BALANCE_GETTING_UP, 1, 1.1f},
        {"getting up, no delay", RAGDOLL_ACTIVE, BALANCE_GETTING_UP, 1, 0.5f, 0, 0, 5.0f, 0, 0,
         0, lying, BALANCE_GETTING_UP, 0, 5.0f},
        {"getting up, not commanded", RAGDOLL_ACTIVE, BALANCE_GETTING_UP, 0, 0.5f, 0, 0, 5.0f, 0,
         1.0f, 0, lying, BALANCE_GETTING_UP, 0, 5.0f},
        {"hold", RAGDOLL_HOLD, BALANCE_FALLEN, 0, 0, 1, 0, 0.5f, 0, 0, 1, lying,
         BALANCE_BALANCING, 0, 0.5f},
        {"force fall", RAGDOLL_FORCE_FALL, BALANCE_BALANCING, 0, 1, 0, 0, 0.5f, 0, 0, 1, at_rest,
         BALANCE_FALLEN, 0, 0.5f},
        {"limp stays limp", RAGDOLL_ACTIVE, BALANCE_LIMP, 0, 0, 1, 0, 0.5f, 0, 0, 0, lying,
         BALANCE_LIMP, 0, 0.5f},
    };
    for (const StateCase& c : cases)
    {
        RagdollRecord r = standing();
        r.mode = c.mode;
        r.state = c.state;
        r.move_command = c.move_command;
        r.uprightness = c.uprightness;
        r.air_timer = c.air;
        r.com_velocity[1] = c.vy;
        r.state_timer = c.state_timer;
        // step_timer is not a column; the fixed 0.7 lets the next test see it reset on entering
        // Stepping.
        r.step_timer = 0.7f;
        r.settle_timer = c.settle;
        r.getup_delay = c.getup_delay;
        r.step_active = c.step_active;
        // Set in every row so that the clearing on the Fallen-to-GettingUp change can be seen, as
        // the next test checks.
        r.fall_target_valid = 1;
        EXPECT_EQ(ragdoll_balance_transition(&r, &c.m, h), c.snap) << c.name;
        EXPECT_EQ(r.state, c.next) << c.name;
        EXPECT_FLOAT_EQ(r.state_timer, c.state_timer_after) << c.name;
    }
}

// Drives one record through Balancing, Stepping, Fallen and GettingUp, checking which timers and
// flags each change clears.
TEST(RagdollBalance, TransitionsResetTheirTimers)
{
    const float h = 1.0f / 60.0f;
    RagdollRecord r = standing();
    r.step_timer = 0.7f;
    r.settle_timer = 0.2f;
    const RagdollMeasure drifted = {1, 0, 0, 0.22f, 0.0f, 0.9f};
    ragdoll_balance_transition(&r, &drifted, h);
    ASSERT_EQ(r.state, BALANCE_STEPPING);
    EXPECT_EQ(r.step_timer, 0.0f);
    EXPECT_EQ(r.settle_timer, 0.0f);

    r.settle_timer = 0.2f; // a measurement that is not settled clears it
    ragdoll_balance_transition(&r, &drifted, h);
    EXPECT_EQ(r.state, BALANCE_STEPPING);
    EXPECT_EQ(r.settle_timer, 0.0f);

    r.step_active = 1; // a fall ends a step under way
    // A root height of 0.2 is below the 0.40 that already fells an idle body in the table above.
    const RagdollMeasure tipped = {1, 0, 0, 0.0f, 0.0f, 0.2f};
    ragdoll_balance_transition(&r, &tipped, h);
    ASSERT_EQ(r.state, BALANCE_FALLEN);
    EXPECT_EQ(r.step_active, 0);
    EXPECT_EQ(r.state_timer, 0.0f);

    // Raised to the 0.4 that the table accepts for getting up.
    r.state_timer = 0.5f;
    r.fall_target_valid = 1;
    const RagdollMeasure lying = {0, 0, 1, 0.0f, 0.0f, 0.9f};
    ragdoll_balance_transition(&r, &lying, h);
    EXPECT_EQ(r.state, BALANCE_GETTING_UP);
    EXPECT_EQ(r.fall_target_valid, 0);
}

// The values match 1 − exp(−h / 0.045). For h = 1/120 that is 1 − exp(−0.1852) = 0.1690; for 1/60
// it is 1 − exp(−0.3704) = 0.3095; and h = 0 gives no smoothing.
TEST(RagdollOutput, SmoothingAndStepLength)
{
    EXPECT_NEAR(ragdoll_smoothing_alpha(1.0f / 120.0f), 0.16905f, 1e-5f);
    EXPECT_NEAR(ragdoll_smoothing_alpha(1.0f / 60.0f), 0.309521f, 1e-5f);
    EXPECT_EQ(ragdoll_smoothing_alpha(0.0f), 0.0f);

    struct
    {
        // v is a speed and kg a gait scale. Speed 2 or scale 2.5 shortens the 0.32 s step, and
        // scale 0.4 lengthens it. Speed 6 and scale 2.5 end at the same 0.14, the shortest value
        // in the table.
        float v, kg, seconds;
    } steps[] = {{0, 1, 0.32f}, {2, 1, 0.24f}, {0, 2.5f, 0.14f}, {0, 0.4f, 0.42f}, {6, 1, 0.14f}};
    for (auto& s : steps)
        EXPECT_NEAR(ragdoll_step_duration(s.v, s.kg), s.seconds, 1e-6f) << s.v << " " << s.kg;
}

TEST(RagdollScales, FallbacksAndClamps)
{
    // Values marked unset fall back to 1, while arm_scale and head_scale are held at 3 and 0.2.
    // getup_scale 2 and balance_gain 1.7 pass through unchanged.
    RagdollRecord r;
    memset(&r, 0, sizeof(r));
    r.body_mass = 300.0f; // 4 -> 3
    r.leg_length = 0.48f;
    r.strength = 0.05f;        // unset
    r.gait_rate_scale = 0.1f;  // unset
    r.arm_scale = 5.0f;        // held at 3
    r.head_scale = 0.1f;       // held at 0.2
    r.upright_scale = 0.005f;  // unset
    r.getup_scale = 2.0f;
    r.step_delay = 0.5f;
    r.balance_gain = 1.7f;
    RagdollScales s;
    ragdoll_scales(&r, &s);
    EXPECT_FLOAT_EQ(s.mass, 3.0f);
    EXPECT_FLOAT_EQ(s.body, 0.5f);
    EXPECT_FLOAT_EQ(s.strength, 1.0f);
    EXPECT_FLOAT_EQ(s.gait, 1.0f);
    EXPECT_FLOAT_EQ(s.arms, 3.0f);
    EXPECT_FLOAT_EQ(s.head, 0.2f);
    EXPECT_FLOAT_EQ(s.upright, 1.0f);
    EXPECT_FLOAT_EQ(s.getup, 2.0f);
    EXPECT_FLOAT_EQ(s.step_delay, 0.35f);
    EXPECT_FLOAT_EQ(s.gain, 1.7f);
}

} // namespace
