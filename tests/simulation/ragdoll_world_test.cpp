// Ragdolls on the rigid-body layer: building and refusing, placing the
// root, a body without drive strength falling, forced falls, limp bodies,
// joint drives and forces, and the pose read-back onto a skinned mesh.
#include <math.h>

#include "render3d/mesh_slots.h"
#include "simulation/physx.h"
#include "simulation/ragdoll_bullet.h"
#include "simulation/ragdoll_rules.h"
#include "simulation/skinning.h"
#include "tests/simulation/ragdoll_bodies.h"
#include "tests/simulation/sim_fixture.h"

namespace
{

struct RagdollWorld : SimTest
{
    void SetUp() override
    {
        SimTest::SetUp();
        physx_shutdown();
        ASSERT_EQ(physx_init(1), 1);
        const float h = 20.0f;
        const float v[12] = {-h, 0, -h, -h, 0, h, h, 0, h, h, 0, -h};
        const uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_EQ(physx_cook_world_mesh(v, 4, tri, 2), 1);
    }
    void TearDown() override
    {
        physx_shutdown();
        SimTest::TearDown();
    }
    // Frames of the layer with nothing but ragdolls in it.
    void run(float seconds, int32_t watch = -1, int32_t until = -1, float* reached = nullptr)
    {
        int frames = (int)lroundf(seconds * 60.0f);
        for (int i = 0; i < frames; i++)
        {
            physx_step(1.0f / 60.0f, nullptr, 0, nullptr, nullptr, 0, nullptr);
            if (watch >= 0 && reached && *reached < 0.0f && g_ragdolls[watch].state == until)
                *reached = (i + 1) / 60.0f;
        }
    }
    // Twist of link b relative to link a (about a's x), radians.
    float twist_between(int32_t a, int32_t b, int32_t i = 0)
    {
        float qa[4], qb[4], p[3];
        EXPECT_EQ(ragdoll_link_pose(&g_ragdolls[i], a, qa, p), 1);
        EXPECT_EQ(ragdoll_link_pose(&g_ragdolls[i], b, qb, p), 1);
        // x and w of conj(qa) * qb
        float x = qa[3] * qb[0] - qa[0] * qb[3] - qa[1] * qb[2] + qa[2] * qb[1];
        float w = qa[3] * qb[3] + qa[0] * qb[0] + qa[1] * qb[1] + qa[2] * qb[2];
        return 2.0f * atan2f(x, w);
    }
    float root_z(int32_t i)
    {
        float q[4], p[3];
        EXPECT_EQ(ragdoll_link_pose(&g_ragdolls[i], 0, q, p), 1);
        return p[2];
    }
    float root_y(int32_t i)
    {
        float q[4], p[3];
        EXPECT_EQ(ragdoll_link_pose(&g_ragdolls[i], 0, q, p), 1);
        return p[1];
    }
};

TEST_F(RagdollWorld, BuilderChecksItsTables)
{
    struct
    {
        const char* name;
        void (*spoil)(RagdollRecord*);
    } refused[] = {
        {"no links", [](RagdollRecord* t) { t->link_count = 0; }},
        {"65 links", [](RagdollRecord* t) { t->link_count = 65; }},
        {"root with a parent", [](RagdollRecord* t) { t->links[0].parent = 0; }},
        {"parent after the link", [](RagdollRecord* t) { t->links[1].parent = 2; }},
        {"parent of its own", [](RagdollRecord* t) { t->links[2].parent = 2; }},
        {"named link past the count", [](RagdollRecord* t) { t->named_links[RLINK_HEAD] = 3; }},
        {"no radius", [](RagdollRecord* t) { t->links[1].radius = 0.0f; }},
        {"no mass", [](RagdollRecord* t) { t->links[2].mass = 0.0f; }},
    };
    for (auto& c : refused)
    {
        RagdollRecord t = three_links();
        c.spoil(&t);
        EXPECT_EQ(ragdoll_build(4, &t, nullptr, 0.0f), 0) << c.name;
        EXPECT_EQ(g_ragdolls[4].active, 0) << c.name;
        EXPECT_EQ(g_ragdolls[4].articulation, nullptr) << c.name;
        EXPECT_EQ(g_ragdoll_count, 0) << c.name;
    }
    RagdollRecord t = three_links();
    EXPECT_EQ(ragdoll_build(32, &t, nullptr, 0.0f), 0);
    EXPECT_EQ(ragdoll_build(-1, &t, nullptr, 0.0f), 0);

    ASSERT_EQ(ragdoll_build(4, &t, nullptr, 0.0f), 1);
    const RagdollRecord* r = &g_ragdolls[4];
    EXPECT_EQ(r->active, 1);
    EXPECT_EQ(r->index, 4);
    EXPECT_EQ(g_ragdoll_count, 1);
    EXPECT_EQ(r->dof_count[0], 0);
    EXPECT_EQ(r->dof_count[1], 3);
    EXPECT_EQ(r->dof_count[2], 1);
    EXPECT_EQ(r->dof_start[2], 3);
    EXPECT_EQ(r->total_dofs, 4);
    EXPECT_EQ(r->hit_link, -1);
    EXPECT_EQ(ragdoll_build(4, &t, nullptr, 0.0f), 0); // in use

    physx_remove_entity(4);
    EXPECT_EQ(g_ragdolls[4].active, 0);
    EXPECT_EQ(g_ragdolls[4].articulation, nullptr);
    EXPECT_EQ(g_ragdoll_count, 0);
}

TEST_F(RagdollWorld, SetRootPlacesTheBodyAndRestartsTheController)
{
    RagdollRecord t = three_links();
    ASSERT_EQ(ragdoll_build(2, &t, nullptr, 0.0f), 1);
    RagdollRecord* r = &g_ragdolls[2];
    float q[4], p[3];
    // No position: the root at its rest offset from the origin.
    ASSERT_EQ(ragdoll_link_pose(r, 0, q, p), 1);
    EXPECT_NEAR(p[0], 0.0f, 1e-5f);
    EXPECT_NEAR(p[1], 0.5f, 1e-5f);
    EXPECT_NEAR(p[2], 0.2f, 1e-5f);
    EXPECT_EQ(r->ground_height, 0.0f);

    r->state = BALANCE_FALLEN;
    r->hit_link = 2;
    r->hit_timer = 0.3f;
    r->step_count = 4;
    r->balance_strength = 0.4f;
    r->hit_weight[1] = 0.5f;
    r->smoothed_targets[1][0] = 0.7f;
    const float at[3] = {4.0f, 1.0f, -2.0f};
    ragdoll_set_root(2, at, (float)M_PI / 2, 0.0f);
    // A quarter turn about y takes the offset (0, 0.5, 0.2) to (0.2, 0.5, 0).
    ASSERT_EQ(ragdoll_link_pose(r, 0, q, p), 1);
    EXPECT_NEAR(p[0], 4.2f, 1e-4f);
    EXPECT_NEAR(p[1], 1.5f, 1e-4f);
    EXPECT_NEAR(p[2], -2.0f, 1e-4f);
    EXPECT_NEAR(q[1], sinf((float)M_PI / 4), 1e-5f);
    EXPECT_NEAR(q[3], cosf((float)M_PI / 4), 1e-5f);
    // The chain hangs below the root, turned with it.
    ASSERT_EQ(ragdoll_link_pose(r, 2, q, p), 1);
    EXPECT_NEAR(p[0], 4.2f, 1e-4f);
    EXPECT_NEAR(p[1], 0.9f, 1e-4f);
    EXPECT_EQ(r->state, BALANCE_BALANCING);
    EXPECT_EQ(r->ground_height, 1.0f);
    EXPECT_FLOAT_EQ(r->heading, (float)M_PI / 2);
    EXPECT_EQ(r->hit_link, -1);
    EXPECT_EQ(r->hit_timer, 0.0f);
    EXPECT_EQ(r->step_count, 0);
    EXPECT_EQ(r->balance_strength, 1.0f);
    EXPECT_EQ(r->hit_weight[1], 0.0f);
    EXPECT_EQ(r->smoothed_targets[1][0], 0.0f);

    r->mode = RAGDOLL_LIMP;
    ragdoll_set_root(2, at, 0.0f, 0.0f);
    EXPECT_EQ(r->state, BALANCE_LIMP);
    ragdoll_set_root(3, at, 0.0f, 0.0f); // an inactive record: nothing
    EXPECT_EQ(g_ragdolls[3].state, 0);
}

TEST_F(RagdollWorld, WithoutDriveStrengthTheBodyFallsToFallen)
{
    RagdollRecord t = humanoid();
    t.drive_stiffness_gain = 0.0f; // every joint slack
    t.gravity_compensation = 0.0f;
    const float at[3] = {0, 0.02f, 0};
    ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
    float fallen_at = -1.0f;
    run(3.0f, 0, BALANCE_FALLEN, &fallen_at);
    EXPECT_GT(fallen_at, 0.0f);
    EXPECT_LT(fallen_at, 2.0f);
    EXPECT_LT(root_y(0), 0.5f); // slumped onto the ground
    EXPECT_GT(root_y(0), -0.05f);
}

TEST_F(RagdollWorld, DrivenBodyStandsForHalfAMinute)
{
    // It has stood five minutes without a step; half a minute leaves margin.
    RagdollRecord t = humanoid();
    const float at[3] = {0, 0.0f, 0};
    ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
    RagdollRecord* r = &g_ragdolls[0];
    float lowest = 9.0f, least_upright = 9.0f;
    for (int i = 0; i < 30 * 60; i++)
    {
        run(1.0f / 60.0f);
        ASSERT_EQ(r->state, BALANCE_BALANCING) << "frame " << i;
        lowest = fminf(lowest, root_y(0));
        least_upright = fminf(least_upright, r->uprightness);
    }
    EXPECT_GT(lowest, 0.9f);
    EXPECT_GT(least_upright, 0.98f);
    EXPECT_EQ(r->step_count, 0);
    EXPECT_EQ(r->left_foot_contact, 1);
    EXPECT_EQ(r->right_foot_contact, 1);
    float q[4], p[3];
    ASSERT_EQ(ragdoll_link_pose(r, 0, q, p), 1);
    EXPECT_LT(sqrtf(p[0] * p[0] + p[2] * p[2]), 0.25f); // it creeps a little, no more
    // The knees bend forwards, as the base posture's shin twist of +0.12 asks.
    EXPECT_NEAR(twist_between(RLINK_LEFT_THIGH, RLINK_LEFT_SHIN), 0.12f, 0.05f);
    EXPECT_NEAR(twist_between(RLINK_RIGHT_THIGH, RLINK_RIGHT_SHIN), 0.12f, 0.05f);
}

TEST_F(RagdollWorld, CommandedWalkMovesTheBodyForward)
{
    RagdollRecord t = humanoid();
    walking_gait(&t);
    const float at[3] = {0, 0.0f, 0};
    ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
    RagdollRecord* r = &g_ragdolls[0];
    r->move_command = 1;
    r->command_velocity[1] = 0.8f; // straight ahead along +z
    float left_ahead = 0.0f, right_ahead = 0.0f, z_at_2 = 0.0f;
    for (int i = 0; i < 5 * 60; i++)
    {
        run(1.0f / 60.0f);
        ASSERT_EQ(r->state, BALANCE_BALANCING) << "frame " << i; // walking never steps
        ASSERT_GT(r->uprightness, 0.9f) << "frame " << i;
        float q[4], lf[3], rf[3];
        ragdoll_link_pose(r, RLINK_LEFT_FOOT, q, lf);
        ragdoll_link_pose(r, RLINK_RIGHT_FOOT, q, rf);
        left_ahead = fmaxf(left_ahead, lf[2] - rf[2]);
        right_ahead = fmaxf(right_ahead, rf[2] - lf[2]);
        if (i == 2 * 60 - 1)
            z_at_2 = root_z(0);
    }
    float q[4], p[3];
    ASSERT_EQ(ragdoll_link_pose(r, 0, q, p), 1);
    // Under way it keeps to the commanded 0.8 m/s within a quarter.
    EXPECT_GT((p[2] - z_at_2) / 3.0f, 0.6f);
    EXPECT_LT((p[2] - z_at_2) / 3.0f, 1.0f);
    EXPECT_GT(z_at_2, 0.5f); // and it got going in the first two seconds
    EXPECT_LT(fabsf(p[0]), 0.3f);
    EXPECT_GT(p[1], 0.8f);
    // The feet take turns in front.
    EXPECT_GT(left_ahead, 0.2f);
    EXPECT_GT(right_ahead, 0.2f);
}

TEST_F(RagdollWorld, PushedBodyStepsAndRecovers)
{
    RagdollRecord t = humanoid();
    const float at[3] = {0, 0.0f, 0};
    ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
    RagdollRecord* r = &g_ragdolls[0];
    run(0.5f);
    ASSERT_EQ(r->state, BALANCE_BALANCING);
    // Every link moving forward at 1 m/s.
    memset(r->cache->root_linear, 0, sizeof(r->cache->root_linear));
    memset(r->cache->root_angular, 0, sizeof(r->cache->root_angular));
    r->cache->root_linear[2] = 1.0f;
    ragdoll_apply_cache(r, RAGDOLL_CACHE_ROOT_VEL, 1);
    float stepping_at = -1.0f;
    run(0.2f, 0, BALANCE_STEPPING, &stepping_at);
    ASSERT_GT(stepping_at, 0.0f);
    while (r->step_count == 0 && r->state == BALANCE_STEPPING && r->clock < 1.5f)
        run(1.0f / 60.0f);
    ASSERT_GE(r->step_count, 1);
    // The first step aims ahead of its foot, on that foot's own side of the
    // body (the feet stand at x -0.1 and +0.1).
    EXPECT_GT(r->step_target[2], r->step_start[2] + 0.1f);
    EXPECT_NEAR(r->step_target[0], r->step_start[0], 0.08f);
    EXPECT_NEAR(fabsf(r->step_start[0]), 0.1f, 0.03f);
    run(3.0f);
    EXPECT_EQ(r->state, BALANCE_BALANCING);
    EXPECT_GT(root_y(0), 0.9f);
    EXPECT_GT(r->uprightness, 0.95f);
    EXPECT_LE(r->step_count, 12);
    float q[4], lf[3], rf[3];
    ragdoll_link_pose(r, RLINK_LEFT_FOOT, q, lf);
    ragdoll_link_pose(r, RLINK_RIGHT_FOOT, q, rf);
    EXPECT_GT(lf[2], 0.3f); // both feet stepped after the body
    EXPECT_GT(rf[2], 0.3f);
}

TEST_F(RagdollWorld, FallTargetMakesTheArmsBrace)
{
    // Forced to fall from standing: the probes from the chest (1.4 up) find
    // the ground within 1.5, but not within 0.5.
    struct
    {
        float probe;
        int target;
    } cases[] = {{1.5f, 1}, {0.5f, 0}};
    for (auto& c : cases)
    {
        RagdollRecord t = humanoid();
        t.mode = RAGDOLL_FORCE_FALL;
        t.fall_probe_length = c.probe;
        const float at[3] = {0, 0.0f, 0};
        ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
        RagdollRecord* r = &g_ragdolls[0];
        run(0.3f);
        ASSERT_EQ(r->state, BALANCE_FALLEN);
        ASSERT_EQ(r->fall_target_valid, c.target) << c.probe;
        const int arms[2][3] = {{RLINK_LEFT_UPPER_ARM, RLINK_LEFT_FOREARM, RLINK_LEFT_HAND},
                                {RLINK_RIGHT_UPPER_ARM, RLINK_RIGHT_FOREARM, RLINK_RIGHT_HAND}};
        if (c.target)
        {
            float q[4], chest[3];
            ragdoll_link_pose(r, RLINK_CHEST, q, chest);
            EXPECT_NEAR(r->fall_target[1], 0.0f, 0.01f); // on the ground
            EXPECT_LT(fabsf(r->fall_target[0] - chest[0]), 0.6f);
            EXPECT_LT(fabsf(r->fall_target[2] - chest[2]), 0.6f);
            EXPECT_NEAR(r->fall_normal[1], 1.0f, 1e-3f);
            for (auto& a : arms)
            {
                // Stiffened by the brace stiffness 1.5, the elbow bent at
                // least 0.22, the hand turned 0.55.
                EXPECT_GT(r->smoothed_stiffness[a[0]], 1.4f);
                EXPECT_GT(r->smoothed_stiffness[a[1]], 1.4f);
                EXPECT_LT(r->smoothed_targets[a[1]][0], -0.22f);
                EXPECT_NEAR(r->smoothed_targets[a[2]][0], 0.55f, 0.05f);
            }
        }
        else
        {
            for (auto& a : arms)
            {
                // Guarding the head: upper arms -1.35, forearms -1.5.
                EXPECT_NEAR(r->smoothed_targets[a[0]][0], -1.35f, 0.05f);
                EXPECT_NEAR(r->smoothed_targets[a[1]][0], -1.5f, 0.05f);
                EXPECT_LT(r->smoothed_stiffness[a[0]], 1.05f);
                EXPECT_NEAR(r->smoothed_targets[a[2]][0], 0.0f, 0.01f);
            }
        }
        ragdoll_release(0);
    }
}

TEST_F(RagdollWorld, LyingBodyGetsUp)
{
    RagdollRecord t = humanoid();
    const float at[3] = {0, 0.0f, 0};
    ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
    RagdollRecord* r = &g_ragdolls[0];
    // Laid face down along +z just above the ground, fallen.
    const float low[3] = {0, 0.2f, 0};
    ragdoll_set_root(0, low, 0.0f, (float)M_PI / 2);
    r->state = BALANCE_FALLEN;
    float up_at = -1.0f;
    run(2.0f, 0, BALANCE_GETTING_UP, &up_at);
    EXPECT_GT(up_at, 0.35f);
    EXPECT_LT(up_at, 1.0f);
    // Without a command it stays there in the get-up posture.
    EXPECT_EQ(r->state, BALANCE_GETTING_UP);
    EXPECT_NEAR(r->smoothed_targets[RLINK_LEFT_SHIN][0], 1.15f, 0.01f);
    EXPECT_NEAR(r->smoothed_targets[RLINK_RIGHT_SHIN][0], 1.0f, 0.01f);
    EXPECT_NEAR(r->smoothed_targets[RLINK_LEFT_FOREARM][0], -1.45f, 0.01f);
    EXPECT_LT(r->smoothed_targets[RLINK_LEFT_THIGH][0], -0.55f); // -0.75 rocking by 0.15
    EXPECT_GT(r->smoothed_targets[RLINK_LEFT_THIGH][0], -0.95f);
    for (int k = 1; k < r->link_count; k++)
        EXPECT_NEAR(r->smoothed_stiffness[k], 0.32f, 0.03f) << k;
    // The drives bend the knees to it.
    EXPECT_NEAR(twist_between(RLINK_LEFT_THIGH, RLINK_LEFT_SHIN), 1.15f, 0.15f);
    EXPECT_NEAR(twist_between(RLINK_RIGHT_THIGH, RLINK_RIGHT_SHIN), 1.0f, 0.15f);

    // Commanded with a get-up delay it is stood back on its feet.
    r->move_command = 1;
    r->getup_delay = 0.5f;
    run(1.0f / 60.0f);
    EXPECT_EQ(r->state, BALANCE_BALANCING);
    run(1.0f);
    EXPECT_EQ(r->state, BALANCE_BALANCING);
    EXPECT_GT(root_y(0), 0.9f);
    EXPECT_GT(r->uprightness, 0.95f);
}

TEST_F(RagdollWorld, HitOnTheHeadRaisesTheArmOnItsSide)
{
    // A blow on the head (body-part class 2) from the body's right (direction
    // -x) raises the left arm, one from its left raises the right; the other
    // arm keeps the base posture. The hand rises from about 1.05.
    struct
    {
        float dx;
        int guard_upper, guard_hand, other_upper;
        float other_swing;
    } cases[] = {{-1.0f, RLINK_LEFT_UPPER_ARM, RLINK_LEFT_HAND, RLINK_RIGHT_UPPER_ARM, 0.1f},
                 {1.0f, RLINK_RIGHT_UPPER_ARM, RLINK_RIGHT_HAND, RLINK_LEFT_UPPER_ARM, -0.1f}};
    for (auto& c : cases)
    {
        RagdollRecord t = humanoid();
        const float at[3] = {0, 0.0f, 0};
        ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
        RagdollRecord* r = &g_ragdolls[0];
        run(0.5f);
        r->hit_link = RLINK_HEAD;
        r->hit_timer = 0.8f;
        r->hit_intensity = 1.0f;
        r->hit_direction[0] = c.dx;
        float highest = 0.0f, nearest = 9.0f;
        for (int i = 0; i < 60; i++)
        {
            run(1.0f / 60.0f);
            ASSERT_EQ(r->state, BALANCE_BALANCING) << c.dx << " frame " << i;
            ASSERT_NEAR(r->smoothed_targets[c.other_upper][0], -0.08f, 0.01f) << c.dx;
            ASSERT_NEAR(r->smoothed_targets[c.other_upper][2], c.other_swing, 0.01f) << c.dx;
            float q[4], hand[3];
            ragdoll_link_pose(r, c.guard_hand, q, hand);
            highest = fmaxf(highest, hand[1]);
            nearest = fminf(nearest, fabsf(hand[0]));
        }
        EXPECT_GT(highest, 1.12f) << c.dx;
        EXPECT_LT(nearest, 0.15f) << c.dx; // across towards the head
        EXPECT_EQ(r->hit_timer, 0.0f) << c.dx;
        run(0.5f); // the blow is over: back to the base posture
        EXPECT_NEAR(r->smoothed_targets[c.guard_upper][0], -0.08f, 0.02f) << c.dx;
        ragdoll_release(0);
    }
}

TEST_F(RagdollWorld, LimpBodyCollapsesAndStaysLimp)
{
    RagdollRecord t = humanoid();
    t.mode = RAGDOLL_LIMP;
    const float at[3] = {0, 0.02f, 0};
    ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
    EXPECT_EQ(g_ragdolls[0].state, BALANCE_LIMP);
    run(3.0f);
    EXPECT_EQ(g_ragdolls[0].state, BALANCE_LIMP);
    EXPECT_LT(root_y(0), 0.5f);
    EXPECT_GT(root_y(0), -0.05f);
    for (int k = 0; k < RAGDOLL_MAX_DOFS; k++)
        ASSERT_EQ(g_ragdolls[0].cache->joint_force[k], 0.0f) << k;

    // The mode leaving Limp does not stand it up: only set_root does.
    g_ragdolls[0].mode = RAGDOLL_ACTIVE;
    run(0.5f);
    EXPECT_EQ(g_ragdolls[0].state, BALANCE_LIMP);
    ragdoll_set_root(0, at, 0.0f, 0.0f);
    EXPECT_EQ(g_ragdolls[0].state, BALANCE_BALANCING);
}

TEST_F(RagdollWorld, ForceFallGivesFallen)
{
    RagdollRecord t = humanoid();
    t.mode = RAGDOLL_FORCE_FALL;
    const float at[3] = {0, 0.02f, 0};
    ASSERT_EQ(ragdoll_build(1, &t, at, 0.0f), 1);
    EXPECT_EQ(g_ragdolls[1].state, BALANCE_BALANCING);
    run(1.0f / 60.0f);
    EXPECT_EQ(g_ragdolls[1].state, BALANCE_FALLEN);
    run(2.0f);
    EXPECT_EQ(g_ragdolls[1].state, BALANCE_FALLEN);
}

TEST_F(RagdollWorld, HoldKeepsBalancingWhateverHappens)
{
    RagdollRecord t = humanoid();
    t.mode = RAGDOLL_HOLD;
    t.drive_stiffness_gain = 0.0f; // it slumps, yet the state stays
    const float at[3] = {0, 0.02f, 0};
    ASSERT_EQ(ragdoll_build(3, &t, at, 0.0f), 1);
    g_ragdolls[3].state = BALANCE_FALLEN;
    run(2.0f);
    EXPECT_EQ(g_ragdolls[3].state, BALANCE_BALANCING);
    EXPECT_LT(root_y(3), 0.6f);
    EXPECT_GT(g_ragdolls[3].clock, 1.9f); // stepped before every substep
    EXPECT_LT(g_ragdolls[3].clock, 2.1f);
}

TEST_F(RagdollWorld, BalanceProbeFindsFeetAndGround)
{
    RagdollRecord t = humanoid();
    const float at[3] = {0, 0.0f, 0};
    ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
    RagdollRecord* r = &g_ragdolls[0];
    r->ground_height = 0.7f; // stale: the probes replace it
    ragdoll_balance_update(r);
    EXPECT_EQ(r->left_foot_contact, 1);
    EXPECT_EQ(r->right_foot_contact, 1);
    EXPECT_NEAR(r->ground_height, 0.0f, 1e-4f);
    EXPECT_NEAR(r->uprightness, 1.0f, 1e-5f);
    // Feet on the body's -x and +x sides, soles at the capsule's bottom.
    EXPECT_NEAR(r->left_foot_point[0], -0.1f, 1e-4f);
    EXPECT_NEAR(r->right_foot_point[0], 0.1f, 1e-4f);
    EXPECT_NEAR(r->left_foot_point[1], 0.95f - 0.05f - 0.42f - 0.4f - 0.035f, 1e-4f);
    EXPECT_GT(r->com[1], 0.7f);
    EXPECT_LT(r->com[1], 1.2f);
    EXPECT_FLOAT_EQ(r->capture_point[0], r->com[0]); // at rest
    EXPECT_EQ(r->capture_point[1], r->ground_height);

    // A touching foot reports its contact's height, the right foot's last.
    r->touched[14] = 1;
    r->contact_normal[14][1] = 1.0f;
    r->contact_point[14][1] = 0.3f;
    r->touched[17] = 1;
    r->contact_normal[17][1] = 1.0f;
    r->contact_point[17][1] = 0.2f;
    ragdoll_balance_update(r);
    EXPECT_FLOAT_EQ(r->ground_height, 0.2f);
}

TEST_F(RagdollWorld, RaycastSeesOnlyTheStaticWorld)
{
    RagdollRecord t = three_links();
    const float at[3] = {0, 1.0f, 0};
    ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
    const float from[3] = {0, 5, 0.2f}, down[3] = {0, -7, 0};
    float p[3], n[3], d;
    ASSERT_TRUE(physx_raycast(from, down, 10.0f, p, n, &d)); // passes through the links
    EXPECT_NEAR(p[1], 0.0f, 1e-4f);
    EXPECT_NEAR(n[1], 1.0f, 1e-4f);
    EXPECT_NEAR(d, 5.0f, 1e-4f);
    EXPECT_FALSE(physx_raycast(from, down, 4.0f, p, n, &d));
    EXPECT_FALSE(physx_raycast(from, down, 0.0f, p, n, &d));
    const float tiny[3] = {0, -1e-6f, 0};
    EXPECT_FALSE(physx_raycast(from, tiny, 10.0f, p, n, &d));
}

TEST_F(RagdollWorld, JacobianRowsAndJointForces)
{
    RagdollRecord t = three_links();
    const float at[3] = {0, 2.0f, 0};
    ASSERT_EQ(ragdoll_build(0, &t, at, 0.0f), 1);
    RagdollRecord* r = &g_ragdolls[0];
    ragdoll_fill_cache(r);
    // Link 2's centre of mass hangs straight below both joints, so a
    // sideways force turns them about z: x axis of rotation gives no x row.
    // Joint 1 (dofs 0..2, pivot 0.1 below the root), joint 2 (dof 3, 0.5 lower).
    const float push[3] = {10.0f, 0.0f, 0.0f};
    ragdoll_force_torques(r, 2, push, 1000.0f, r->cache->jac_cols);
    // Swing 2 (z) of joint 1: the pivot at 2.4, link 2's centre of mass at
    // 1.9 - 0.25 = 1.65, so the row is (z x (0, -0.75, 0)).x = 0.75.
    EXPECT_NEAR(r->cache->joint_force[2], 7.5f, 1e-3f);
    EXPECT_NEAR(r->cache->joint_force[0], 0.0f, 1e-4f); // twist about x: no x motion
    EXPECT_NEAR(r->cache->joint_force[3], 0.0f, 1e-4f);
    // The limit holds every entry.
    ragdoll_force_torques(r, 2, push, 1.0f, r->cache->jac_cols);
    EXPECT_NEAR(r->cache->joint_force[2], 8.5f, 1e-3f);
    // Gravity compensation: a level arm has none about z.
    EXPECT_NEAR(r->cache->gravity_compensation[2], 0.0f, 1e-3f);
    // Out of range links and too few columns change nothing.
    ragdoll_force_torques(r, 0, push, 1000.0f, r->cache->jac_cols);
    ragdoll_force_torques(r, 3, push, 1000.0f, r->cache->jac_cols);
    ragdoll_force_torques(r, 2, push, 1000.0f, 6);
    EXPECT_NEAR(r->cache->joint_force[2], 8.5f, 1e-3f);
}

TEST_F(RagdollWorld, SkinnedMeshFollowsItsBones)
{
    RagdollRecord t = three_links();
    const float at[3] = {3.0f, 1.0f, 0};
    ASSERT_EQ(ragdoll_build(5, &t, at, 0.0f), 1);

    // One vertex bound to link 2 at its bind frame, a point 0.1 along +z.
    Skeleton sk;
    memset(&sk, 0, sizeof(sk));
    SkeletonBone bones[3] = {};
    float inverse_bind[3][16] = {};
    for (int b = 0; b < 3; b++)
    {
        inverse_bind[b][0] = inverse_bind[b][5] = inverse_bind[b][10] = inverse_bind[b][15] = 1;
    }
    inverse_bind[2][7] = -(0.5f - 0.1f - 0.5f); // link 2 bound at y -0.1 - 0.5 + 0.5 rest
    SkinWeights w = {{2, 0, 0, 0}, {255, 0, 0, 0}};
    sk.bone_count = 3;
    sk.bones = bones;
    sk.inverse_bind = inverse_bind;
    sk.weights = &w;
    sk.weighted_vertex_count = 1;
    for (int i = 0; i < SKELETON_SPHERE_BONES; i++)
        sk.sphere_bones[i] = -1;
    FixVec4 src = {0, -FX_ONE / 10 + 0, FX_ONE / 10, FX_ONE};
    src.y = (Fixed)(-0.1f * 65536.0f);
    ModelRecord mesh;
    memset(&mesh, 0, sizeof(mesh));
    mesh.vertex_count = 1;
    mesh.source_positions = &src;
    SkinnedInstance* inst = (SkinnedInstance*)calloc(1, sizeof(SkinnedInstance));
    inst->skeleton = &sk;
    inst->mesh = &mesh;
    inst->positions = (FixVec4*)calloc(1, sizeof(FixVec4));
    inst->previous_positions = (FixVec4*)calloc(1, sizeof(FixVec4));
    for (int b = 0; b < SKELETON_MAX_BONES; b++)
        for (int k = 0; k < 16; k++)
            inst->bones[b][k] = 99.0f; // stale memory
    EntitySlot* e = &g_entities[5];
    e->flags = ENTITY_ACTIVE | ENTITY_RAGDOLL;
    e->skinned = inst;

    ragdoll_pose_readback(e, 5);
    EXPECT_EQ(inst->bone_count, 3);
    EXPECT_EQ(inst->status_valid, 1);
    // Root at at + rest offset (0, 0.5, 0.2); the entity moved there.
    EXPECT_NEAR(inst->root[0], 3.0f, 1e-4f);
    EXPECT_NEAR(inst->root[1], 1.5f, 1e-4f);
    EXPECT_NEAR(e->position.x / 65536.0f, 3.0f, 1e-3f);
    EXPECT_NEAR(e->position.y / 65536.0f, 1.5f, 1e-3f);
    EXPECT_EQ(e->pose.m[0], FX_ONE);
    EXPECT_EQ(e->scalar, FX_ONE);
    // Link 2 sits 0.6 below the root; the vertex 0.1 below that and 0.1 forward,
    // relative to the root.
    EXPECT_NEAR(inst->positions[0].x / 65536.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(inst->positions[0].y / 65536.0f, -0.7f + 0.1f, 1e-3f);
    EXPECT_NEAR(inst->positions[0].z / 65536.0f, 0.1f, 1e-3f);
    // Bones past the link count are the identity, not old memory.
    for (int b = 3; b < SKELETON_MAX_BONES; b++)
    {
        ASSERT_EQ(inst->bones[b][0], 1.0f) << b;
        ASSERT_EQ(inst->bones[b][3], 0.0f) << b;
        ASSERT_EQ(inst->bones[b][1], 0.0f) << b;
    }

    // A quarter turn about y: the forward offset swings to +x.
    ragdoll_set_root(5, at, (float)M_PI / 2, 0.0f);
    FixVec4 before = inst->positions[0];
    ragdoll_pose_readback(e, 5);
    EXPECT_EQ(inst->previous_positions[0].z, before.z);
    EXPECT_NEAR(inst->positions[0].x / 65536.0f, 0.1f, 1e-3f);
    EXPECT_NEAR(inst->positions[0].z / 65536.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(inst->root[0], 3.2f, 1e-4f);

    skinned_instance_free(e);
    EXPECT_EQ(e->skinned, nullptr);
    EXPECT_EQ(e->flags & ENTITY_RAGDOLL, 0);
}

} // namespace
