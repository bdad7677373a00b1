// The rigid-body layer running on Bullet: start-up and shutdown, the world
// mesh, props, characters, actor upkeep, the vehicle and the hand-off.
// Simulated values are checked as ranges.
#include <math.h>

#include <vector>

#include "simulation/physx.h"
#include "simulation/physx_bridge.h"
#include "simulation/px_layer.h"
#include "simulation/ragdoll.h"
#include "tests/simulation/sim_fixture.h"
#include "tests/simulation/world_builder.h"

namespace
{

struct PhysxWorld : SimTest
{
    void SetUp() override
    {
        SimTest::SetUp();
        physx_shutdown();
    }
    void TearDown() override
    {
        physx_shutdown();
        world_collision_free();
        SimTest::TearDown();
    }
    // A flat square of two triangles, -h..h, at height 0.
    int cook_ground(float h)
    {
        const float v[12] = {-h, 0, -h, -h, 0, h, h, 0, h, h, 0, -h};
        const uint32_t t[6] = {0, 1, 2, 0, 2, 3};
        return physx_cook_world_mesh(v, 4, t, 2);
    }
};

PhysxBodyRecord body(int32_t entity, float x, float y, float z, float radius, float height,
                     uint8_t shape, uint8_t gravity, uint8_t bits)
{
    PhysxBodyRecord r = {};
    r.entity = entity;
    r.position[0] = x;
    r.position[1] = y;
    r.position[2] = z;
    r.radius = radius;
    r.height = height;
    r.shape = shape;
    r.gravity = gravity;
    r.collision_bits = bits;
    return r;
}

// Feeds the results back into the records, as the entity layer would.
void echo(PhysxBodyRecord* records, int32_t count, const PhysxBodyResult* results, int32_t n)
{
    for (int32_t k = 0; k < n; k++)
        for (int32_t i = 0; i < count; i++)
            if (records[i].entity == results[k].entity)
            {
                memcpy(records[i].position, results[k].position, sizeof(records[i].position));
                memcpy(records[i].velocity, results[k].velocity, sizeof(records[i].velocity));
            }
}

TEST_F(PhysxWorld, StartUpOnceAndShutDownFromAnyState)
{
    // Never started: shutdown is harmless and leaves nothing behind.
    physx_shutdown();
    EXPECT_EQ(g_px_scene, nullptr);
    EXPECT_EQ(g_px_ready, 0);

    struct Case
    {
        int workers, threads;
    } cases[] = {{0, 1}, {-3, 1}, {8, 8}, {64, 16}};
    for (const Case& c : cases)
    {
        console_reset("%s", "physx");
        ASSERT_EQ(physx_init(c.workers), 1);
        EXPECT_EQ(g_px_ready, 1);
        EXPECT_EQ(g_px_dispatcher_threads, c.threads) << c.workers;
        ASSERT_NE(g_px_material_prop, nullptr);
        EXPECT_EQ(g_px_material_prop->static_friction, 0.45f);
        EXPECT_EQ(g_px_material_vehicle->restitution, 0.06f);
        EXPECT_EQ(g_px_material_world->dynamic_friction, 0.0f);
        EXPECT_FLOAT_EQ(g_px_scene->getGravity().y(), -9.8f);

        // A second start changes nothing and logs nothing.
        btDiscreteDynamicsWorld* scene = g_px_scene;
        EXPECT_EQ(physx_init(3), 1);
        EXPECT_EQ(g_px_scene, scene);
        std::string log = sim_log();
        EXPECT_EQ(sim_count(log, "[PhysX] Initialized Bullet 3.24 (CPU, calling thread)"), 1)
            << log;
        EXPECT_EQ(log.find("NVIDIA"), std::string::npos);

        physx_shutdown();
        EXPECT_EQ(g_px_ready, 0);
        EXPECT_EQ(g_px_scene, nullptr);
        EXPECT_EQ(g_px_material_world, nullptr);
        EXPECT_EQ(g_px_material_prop, nullptr);
        EXPECT_EQ(g_px_material_vehicle, nullptr);
    }
}

TEST_F(PhysxWorld, ShutdownReleasesActorsVehiclesMeshAndRagdolls)
{
    ASSERT_EQ(physx_init(2), 1);
    ASSERT_EQ(cook_ground(5.0f), 1);
    PhysxBodyRecord r[2] = {body(0, 0, 2, 0, 0.25f, -1, PX_SHAPE_BOX, 1, 1),
                            body(5, 2, 2, 0, 0.25f, 1.0f, PX_SHAPE_CAPSULE, 1, 1)};
    PhysxBodyResult res[2];
    EXPECT_EQ(physx_step(1.0f / 60.0f, r, 2, res, nullptr, 0, nullptr), 2);
    g_ragdolls[7].active = 1;
    g_ragdoll_count = 1;
    EXPECT_NE(g_px_actors[5].actor, nullptr);

    physx_shutdown();
    EXPECT_EQ(g_px_world_actor, nullptr);
    EXPECT_EQ(g_px_world_mesh, nullptr);
    for (int i = 0; i < PX_ENTITIES; i++)
    {
        EXPECT_EQ(g_px_actors[i].actor, nullptr);
        EXPECT_EQ(g_px_actors[i].exists, 0);
        EXPECT_EQ(g_ragdolls[i].hit_link, -1);
        EXPECT_EQ(g_ragdolls[i].active, 0);
    }
    EXPECT_EQ(g_ragdoll_count, 0);
}

TEST_F(PhysxWorld, CookingTheWorldMesh)
{
    // Not ready: nothing cooks.
    EXPECT_EQ(cook_ground(5.0f), 0);
    ASSERT_EQ(physx_init(1), 1);
    ASSERT_EQ(cook_ground(5.0f), 1);
    EXPECT_NE(g_px_world_actor, nullptr);
    EXPECT_NE(sim_log().find("[PhysX] Cooked static world mesh: 4 verts, 2 tris"),
              std::string::npos);

    // Too little: the previous mesh is gone and none replaces it.
    const float v[6] = {0, 0, 0, 1, 0, 0};
    const uint32_t t[3] = {0, 1, 1};
    EXPECT_EQ(physx_cook_world_mesh(v, 2, t, 1), 0);
    EXPECT_EQ(g_px_world_actor, nullptr);
    EXPECT_EQ(g_px_world_mesh, nullptr);
    ASSERT_EQ(cook_ground(5.0f), 1);
    const float v3[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(physx_cook_world_mesh(v3, 3, t, 0), 0);
    EXPECT_EQ(g_px_world_actor, nullptr);

    // An index past the vertices is refused, not read.
    const uint32_t bad[3] = {0, 1, 3};
    EXPECT_EQ(physx_cook_world_mesh(v3, 3, bad, 1), 0);
    EXPECT_EQ(g_px_world_mesh, nullptr);
    EXPECT_NE(sim_log().find("[PhysX] Failed to cook world mesh (1 tris, result=3)"),
              std::string::npos);

    // Vertices within a thousandth are welded into one.
    const float dup[18] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0.0002f, 0, 0, 1, 0, 1, 0, 0, 1};
    const uint32_t two[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_EQ(physx_cook_world_mesh(dup, 6, two, 2), 1);
    EXPECT_EQ(g_px_world_mesh->vertex_count, 4u);
    EXPECT_EQ(g_px_world_mesh->triangle_count, 2u);
}

TEST_F(PhysxWorld, NothingToStep)
{
    int32_t count = 77;
    PhysxBodyResult res[1];
    EXPECT_EQ(physx_step(0.016f, nullptr, 0, res, nullptr, 0, &count), 0); // not ready
    EXPECT_EQ(count, 0);
    ASSERT_EQ(physx_init(1), 1);
    count = 77;
    g_px_contact_count = 5;
    EXPECT_EQ(physx_step(0.016f, nullptr, 0, res, nullptr, 0, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(g_px_contact_count, 5); // nothing simulated: the table is as it was
    PhysxBodyRecord r = body(40, 0, 0, 0, 0.5f, 0, PX_SHAPE_SPHERE, 0, 0); // no such entity
    EXPECT_EQ(physx_step(0.016f, &r, 1, res, nullptr, 0, &count), 0);
    r.entity = 0;
    EXPECT_EQ(physx_step(0.0f, &r, 1, res, nullptr, 0, &count), 0);
    EXPECT_EQ(g_px_actors[0].actor, nullptr);
}

TEST_F(PhysxWorld, BoxPropComesToRestOnTheMesh)
{
    ASSERT_EQ(physx_init(1), 1);
    ASSERT_EQ(cook_ground(5.0f), 1);
    PhysxBodyRecord r = body(2, 0.5f, 1.5f, -0.5f, 0.25f, -1.0f, PX_SHAPE_BOX, 1, 1);
    PhysxBodyResult res = {};
    PhysxContact contacts[PX_CONTACTS];
    int32_t count = 0;
    for (int frame = 0; frame < 150; frame++)
    {
        ASSERT_EQ(physx_step(1.0f / 60.0f, &r, 1, &res, contacts, 0, &count), 1);
        echo(&r, 1, &res, 1);
    }
    EXPECT_EQ(res.entity, 2);
    EXPECT_NEAR(res.position[1], 0.25f, 0.03f);
    EXPECT_NEAR(res.position[0], 0.5f, 0.1f);
    EXPECT_LT(fabsf(res.velocity[1]), 0.05f);
    EXPECT_EQ(res.grounded, 1);
    EXPECT_EQ(res.rotation_valid, 1);
    EXPECT_NEAR(res.rotation[4], 1.0f, 0.01f); // still upright
    ASSERT_GE(count, 1);
    EXPECT_EQ(contacts[0].entity, 2);
    EXPECT_EQ(contacts[0].other, -1);
    EXPECT_GT(contacts[0].ny, 0.7f);
    EXPECT_GE(contacts[0].depth, 0.0f);
    EXPECT_LT(contacts[0].depth, 0.05f);

    // Without the world bit it falls through.
    PhysxBodyRecord ghost = body(3, 2.0f, 1.0f, 0.0f, 0.25f, -1.0f, PX_SHAPE_BOX, 1, 2);
    for (int frame = 0; frame < 60; frame++)
    {
        ASSERT_EQ(physx_step(1.0f / 60.0f, &ghost, 1, &res, nullptr, 0, &count), 1);
        echo(&ghost, 1, &res, 1);
    }
    EXPECT_LT(res.position[1], -2.0f);
    EXPECT_EQ(res.grounded, 0);
}

TEST_F(PhysxWorld, SlidingPropStopsOnTheFrictionlessWorld)
{
    // The world's material has no friction, the prop's has: combined by
    // their average the box still stops (a product would let it slide).
    ASSERT_EQ(physx_init(1), 1);
    ASSERT_EQ(cook_ground(20.0f), 1);
    PhysxBodyRecord r = body(1, 0.0f, 0.25f, 0.0f, 0.25f, -1.0f, PX_SHAPE_BOX, 1, 1);
    r.velocity[0] = 2.0f;
    PhysxBodyResult res = {};
    for (int frame = 0; frame < 120; frame++)
    {
        ASSERT_EQ(physx_step(1.0f / 60.0f, &r, 1, &res, nullptr, 0, nullptr), 1);
        echo(&r, 1, &res, 1);
    }
    EXPECT_LT(fabsf(res.velocity[0]), 0.05f);
    EXPECT_GT(res.position[0], 0.5f); // it did slide first
    EXPECT_LT(res.position[0], 2.0f);
}

TEST_F(PhysxWorld, TwoBodiesReportEachOtherSorted)
{
    ASSERT_EQ(physx_init(1), 1);
    ASSERT_EQ(cook_ground(5.0f), 1);
    // Two spheres side by side on the ground, pressed together.
    PhysxBodyRecord r[2] = {body(6, 0.45f, 0.5f, 0, 0.5f, 0, PX_SHAPE_SPHERE, 1, 3),
                            body(1, -0.45f, 0.5f, 0, 0.5f, 0, PX_SHAPE_SPHERE, 1, 3)};
    PhysxBodyResult res[2];
    PhysxContact contacts[PX_CONTACTS];
    int32_t count = 0;
    ASSERT_EQ(physx_step(1.0f / 60.0f, r, 2, res, contacts, 0, &count), 2);
    ASSERT_GE(count, 2);
    for (int i = 1; i < count; i++)
        EXPECT_TRUE(contacts[i - 1].entity < contacts[i].entity ||
                    (contacts[i - 1].entity == contacts[i].entity &&
                     contacts[i - 1].other <= contacts[i].other));
    const PhysxContact* a = nullptr;
    const PhysxContact* b = nullptr;
    for (int i = 0; i < count; i++)
    {
        if (contacts[i].entity == 1 && contacts[i].other == 6)
            a = &contacts[i];
        if (contacts[i].entity == 6 && contacts[i].other == 1)
            b = &contacts[i];
    }
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_LT(a->nx, -0.9f); // entity 1 is on the -x side: it moves to -x
    EXPECT_GT(b->nx, 0.9f);
    EXPECT_EQ(a->depth, b->depth);
    EXPECT_GT(a->depth, 0.05f);
}

TEST_F(PhysxWorld, CharacterCapsuleMovedByVelocity)
{
    ASSERT_EQ(physx_init(1), 1);
    ASSERT_EQ(cook_ground(20.0f), 1);
    // Standing on the ground (its origin is its lower hemisphere's centre),
    // walking at 2 m/s along x.
    PhysxBodyRecord r = body(4, 0.0f, 0.3f, 0.0f, 0.3f, 1.8f, PX_SHAPE_CAPSULE, 1, 1);
    r.velocity[0] = 2.0f;
    PhysxBodyResult res = {};
    for (int frame = 0; frame < 60; frame++)
    {
        ASSERT_EQ(physx_step(1.0f / 60.0f, &r, 1, &res, nullptr, 0, nullptr), 1);
        // The entity layer keeps the walking speed and takes the position.
        memcpy(r.position, res.position, sizeof(r.position));
        r.velocity[1] = res.velocity[1];
    }
    EXPECT_NEAR(res.position[0], 2.0f, 0.1f);
    EXPECT_NEAR(res.position[1], 0.3f, 0.05f);
    EXPECT_NEAR(res.position[2], 0.0f, 0.01f);
    EXPECT_EQ(res.grounded, 1);
    EXPECT_EQ(res.rotation_valid, 0);

    // Its shape: an upright capsule from the origin to 1.8 above it.
    const PxRigidDynamic* a = g_px_actors[4].actor;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->child, nullptr);
    ASSERT_EQ(a->shape->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
    const btCapsuleShape* cap = (const btCapsuleShape*)a->shape;
    EXPECT_EQ(cap->getUpAxis(), 1);
    EXPECT_FLOAT_EQ(cap->getHalfHeight(), 0.9f);
    EXPECT_FLOAT_EQ(a->com_local.y(), 0.9f);
    EXPECT_EQ(a->body->getAngularFactor().length2(), 0.0f);
}

TEST_F(PhysxWorld, ActorsFollowTheRecords)
{
    ASSERT_EQ(physx_init(1), 1);
    PhysxBodyRecord r[2] = {body(0, 0, 5, 0, 0.0f, 0, PX_SHAPE_SPHERE, 0, 0),
                            body(9, 3, 5, 0, 0.4f, 1.8f, PX_SHAPE_CAPSULE, 0, 0)};
    PhysxBodyResult res[2];
    ASSERT_EQ(physx_step(1.0f / 60.0f, r, 2, res, nullptr, 0, nullptr), 2);

    // Radius 0 builds a 0.02 sphere and remembers 0, so the actor stays.
    PxRigidDynamic* small = g_px_actors[0].actor;
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(g_px_actors[0].radius, 0.0f);
    ASSERT_EQ(small->shape->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    EXPECT_FLOAT_EQ(((btSphereShape*)small->shape)->getRadius(), 0.02f);

    struct Case
    {
        float height;
        bool rebuilt;
    } cases[] = {{1.80005f, false}, {1.8002f, true}, {1.8002f, false}};
    for (const Case& c : cases)
    {
        PxRigidDynamic* before = g_px_actors[9].actor;
        r[1].height = c.height;
        ASSERT_EQ(physx_step(1.0f / 60.0f, r, 2, res, nullptr, 0, nullptr), 2);
        EXPECT_EQ(g_px_actors[9].actor != before, c.rebuilt) << c.height;
        EXPECT_EQ(g_px_actors[0].actor, small);
    }
    // Other bits rebuild it too.
    PxRigidDynamic* before = g_px_actors[9].actor;
    r[1].collision_bits = 1;
    physx_step(1.0f / 60.0f, r, 2, res, nullptr, 0, nullptr);
    EXPECT_NE(g_px_actors[9].actor, before);

    // Not listed: its actor goes in the same step.
    ASSERT_EQ(physx_step(1.0f / 60.0f, &r[1], 1, res, nullptr, 0, nullptr), 1);
    EXPECT_EQ(g_px_actors[0].actor, nullptr);
    EXPECT_EQ(g_px_actors[0].exists, 0);
    // Listed again: a new actor at the record's pose.
    r[0].position[0] = -4.0f;
    ASSERT_EQ(physx_step(1.0f / 60.0f, r, 2, res, nullptr, 0, nullptr), 2);
    ASSERT_NE(g_px_actors[0].actor, nullptr);
    EXPECT_NEAR(res[0].position[0], -4.0f, 1e-4f);
    EXPECT_NEAR(res[0].position[1], 5.0f, 1e-4f); // no gravity

    // Small characters: a sphere at 0.01, a capsule of half height 0.01 at 0.02.
    r[1].height = 0.01f;
    physx_step(1.0f / 60.0f, &r[1], 1, res, nullptr, 0, nullptr);
    EXPECT_EQ(g_px_actors[9].actor->shape->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    r[1].height = 0.02f;
    physx_step(1.0f / 60.0f, &r[1], 1, res, nullptr, 0, nullptr);
    ASSERT_EQ(g_px_actors[9].actor->shape->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
    EXPECT_FLOAT_EQ(((btCapsuleShape*)g_px_actors[9].actor->shape)->getHalfHeight(), 0.01f);
}

TEST_F(PhysxWorld, LongFramesAdvanceATenthOfASecond)
{
    ASSERT_EQ(physx_init(1), 1);
    PhysxBodyRecord r = body(1, 0, 0, 0, 0.5f, 0, PX_SHAPE_SPHERE, 0, 0);
    r.velocity[0] = 1.0f;
    PhysxBodyResult res;
    ASSERT_EQ(physx_step(0.25f, &r, 1, &res, nullptr, 0, nullptr), 1);
    EXPECT_NEAR(res.position[0], 0.1f, 0.002f);   // not 0.25
    EXPECT_NEAR(res.velocity[0], 0.994f, 0.002f); // prop damping of 0.06 per second
}

TEST_F(PhysxWorld, PropsTeleportOnlyWhenMovedAway)
{
    ASSERT_EQ(physx_init(1), 1);
    PhysxBodyRecord r = body(1, 0, 10, 0, 0.5f, 0, PX_SHAPE_SPHERE, 1, 0);
    PhysxBodyResult res;
    for (int i = 0; i < 10; i++)
    {
        ASSERT_EQ(physx_step(1.0f / 60.0f, &r, 1, &res, nullptr, 0, nullptr), 1);
        // Echoed a hundredth off: the prop keeps simulating undisturbed.
        memcpy(r.position, res.position, sizeof(r.position));
        memcpy(r.velocity, res.velocity, sizeof(r.velocity));
        r.position[0] += 0.01f;
        r.velocity[2] += 0.01f;
    }
    EXPECT_NEAR(res.position[0], 0.0f, 1e-4f);
    EXPECT_NEAR(res.velocity[2], 0.0f, 1e-4f);
    EXPECT_LT(res.position[1], 9.9f); // falling all along
    // Moved far away: it is placed there.
    r.position[0] = 3.0f;
    physx_step(1.0f / 60.0f, &r, 1, &res, nullptr, 0, nullptr);
    EXPECT_NEAR(res.position[0], 3.0f, 1e-3f);
    // A new speed alone is taken as well.
    memcpy(r.position, res.position, sizeof(r.position));
    r.velocity[2] = 1.0f;
    physx_step(1.0f / 60.0f, &r, 1, &res, nullptr, 0, nullptr);
    EXPECT_NEAR(res.velocity[2], 1.0f, 0.01f);
}

// A 1000 kg car on four wheels: 2.8 m between the axles, 1.6 m track.
VehicleState car(float y)
{
    VehicleState s = {};
    s.entity = 3;
    s.position[1] = y;
    s.mass = 1000.0f;
    s.max_steer_angle = 0.5f;
    s.steer_rate = 2.0f;
    s.drive_force = 4000.0f;
    s.brake_force = 6000.0f;
    const float mx[4] = {-0.8f, 0.8f, -0.8f, 0.8f};
    const float mz[4] = {1.4f, 1.4f, -1.4f, -1.4f};
    for (int i = 0; i < 4; i++)
    {
        VehicleWheelParams* w = &s.wheels[i];
        w->mount[0] = mx[i];
        w->mount[2] = mz[i];
        w->rest_length = 0.5f;
        w->travel = 0.3f;
        w->stiffness = 40000.0f;
        w->damper = 4000.0f;
        w->radius = 0.35f;
        w->grip = 15.5f;
        w->steered = i < 2;
        w->driven = i >= 2;
    }
    return s;
}

TEST_F(PhysxWorld, VehicleSettlesOnItsFourWheels)
{
    ASSERT_EQ(physx_init(1), 1);
    ASSERT_EQ(cook_ground(50.0f), 1);
    VehicleState s = car(1.2f);
    VehicleStepResult res = {};
    for (int frame = 0; frame < 240; frame++)
    {
        ASSERT_EQ(physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr), 1);
        physx_step(1.0f / 60.0f, nullptr, 0, nullptr, nullptr, 0, nullptr);
    }
    const float expected = 1000.0f * 9.8f / (4.0f * 40000.0f); // m g / 4k
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(res.wheels[i].contact, 1) << i;
        EXPECT_NEAR(res.wheels[i].compression, expected, 0.015f) << i;
        EXPECT_NEAR(res.wheels[i].suspension_force, 2450.0f, 400.0f) << i;
        EXPECT_NEAR(res.wheels[i].centre[1], 0.35f, 0.03f) << i; // resting on its tyre
    }
    EXPECT_NEAR(res.position[1], 0.35f + 0.5f - expected, 0.03f);
    EXPECT_LT(fabsf(res.velocity[1]), 0.05f);
    EXPECT_NEAR(res.rotation[4], 1.0f, 0.001f); // level
    EXPECT_EQ(g_px_vehicle_count, 1);
    EXPECT_EQ(g_px_vehicles[3].active, 1);

    // Full throttle drives it forward along +z.
    s.throttle = 1.0f;
    for (int frame = 0; frame < 60; frame++)
    {
        ASSERT_EQ(physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr), 1);
        physx_step(1.0f / 60.0f, nullptr, 0, nullptr, nullptr, 0, nullptr);
    }
    EXPECT_GT(res.velocity[2], 2.0f);
    EXPECT_LT(res.velocity[2], 8.0f);
    EXPECT_LT(fabsf(res.velocity[0]), 0.2f);
    EXPECT_GT(res.wheels[2].spin_rate, 5.0f);

    // Removing it leaves the count at 0.
    physx_remove_vehicle(3);
    EXPECT_EQ(g_px_vehicle_count, 0);
    EXPECT_EQ(g_px_vehicles[3].chassis, nullptr);
}

TEST_F(PhysxWorld, VehicleHoldsUpWhileRagdollSubstepsRun)
{
    // With a ragdoll about, each frame is cut into substeps; the wheel
    // forces must still act over the whole frame.
    ASSERT_EQ(physx_init(1), 1);
    ASSERT_EQ(cook_ground(50.0f), 1);
    g_ragdolls[0].active = 1;
    g_ragdoll_count = 1;
    VehicleState s = car(1.2f);
    VehicleStepResult res = {};
    for (int frame = 0; frame < 240; frame++)
    {
        ASSERT_EQ(physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr), 1);
        physx_step(1.0f / 60.0f, nullptr, 0, nullptr, nullptr, 0, nullptr);
    }
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(res.wheels[i].compression, 1000.0f * 9.8f / (4.0f * 40000.0f), 0.015f) << i;
    EXPECT_LT(fabsf(res.velocity[1]), 0.05f);
}

TEST_F(PhysxWorld, ChassisDampingIsPerSecond)
{
    // Angular damping 0 means the default of 1.0 per second: a spin falls
    // to about 1/e of itself in a second, not to nothing in one step.
    ASSERT_EQ(physx_init(1), 1);
    VehicleState s = car(100.0f);
    s.angular_velocity[1] = 2.0f;
    VehicleStepResult res = {};
    ASSERT_EQ(physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr), 1);
    for (int frame = 0; frame < 60; frame++)
        physx_step(1.0f / 60.0f, nullptr, 0, nullptr, nullptr, 0, nullptr);
    physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr);
    EXPECT_NEAR(res.angular_velocity[1], 2.0f * 0.368f, 0.03f);
    // Linear damping 0 means 0.08 per second.
    EXPECT_NEAR(res.velocity[0], 0.0f, 1e-4f);
}

TEST_F(PhysxWorld, VehicleChassisSteeringAndRefusals)
{
    VehicleStepResult res = {};
    VehicleState s = car(5.0f);
    EXPECT_EQ(physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr), 0); // not ready
    ASSERT_EQ(physx_init(1), 1);
    EXPECT_EQ(physx_vehicle_step(1.0f / 60.0f, nullptr, &res, nullptr), 0);
    EXPECT_EQ(physx_vehicle_step(1.0f / 60.0f, &s, nullptr, nullptr), 0);
    s.entity = 32;
    EXPECT_EQ(physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr), 0);
    EXPECT_EQ(g_px_vehicle_count, 0);

    // Mass 50 and no extents: a 1000 kg box of 0.95 x 0.42 x 2.1, its centre
    // 0.47 above the origin and the centre of mass 0.15 below it.
    s.entity = 0;
    s.mass = 50.0f;
    s.steer = 1.0f;
    ASSERT_EQ(physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr), 1);
    const PxRigidDynamic* c = g_px_vehicles[0].chassis;
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->body->getInvMass(), 0.001f);
    EXPECT_FLOAT_EQ(c->com_local.y(), -0.15f);
    ASSERT_EQ(c->shape->getShapeType(), COMPOUND_SHAPE_PROXYTYPE);
    const btCompoundShape* compound = (const btCompoundShape*)c->shape;
    EXPECT_NEAR(compound->getChildTransform(0).getOrigin().y() + c->com_local.y(), 0.47f, 1e-6f);
    btVector3 he = ((const btBoxShape*)compound->getChildShape(0))->getHalfExtentsWithMargin();
    EXPECT_FLOAT_EQ(he.x(), 0.95f);
    EXPECT_FLOAT_EQ(he.y(), 0.42f);
    EXPECT_FLOAT_EQ(he.z(), 2.1f);
    EXPECT_EQ(c->body->getUserIndex(), 1);
    // No world: no wheel touches; the steering moves 2/60 a step towards 0.5.
    EXPECT_EQ(res.wheels[0].contact, 0);
    EXPECT_FLOAT_EQ(res.wheels[0].suspension_length, 0.5f);
    EXPECT_NEAR(res.wheels[0].steer_angle, 2.0f / 60.0f, 1e-6f);
    EXPECT_EQ(res.wheels[2].steer_angle, 0.0f); // not steered
    for (int i = 1; i < 15; i++)
        physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr);
    EXPECT_NEAR(res.wheels[1].steer_angle, 0.5f, 1e-5f); // full after 0.25 s
    physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr);
    EXPECT_NEAR(res.wheels[1].steer_angle, 0.5f, 1e-5f); // and no further

    // dt 0 steps as 1/60; dt 0.2 as 0.05.
    s.steer = -1.0f;
    physx_vehicle_step(0.0f, &s, &res, nullptr);
    EXPECT_NEAR(res.wheels[0].steer_angle, 0.5f - 2.0f / 60.0f, 1e-5f);
    physx_vehicle_step(0.2f, &s, &res, nullptr);
    EXPECT_NEAR(res.wheels[0].steer_angle, 0.5f - 2.0f / 60.0f - 0.1f, 1e-5f);

    // A reset puts the chassis where the state says and clears the steering.
    s.reset = 1;
    s.position[0] = 7.0f;
    s.angles[1] = 1.0f;
    physx_vehicle_step(1.0f / 60.0f, &s, &res, nullptr);
    EXPECT_NEAR(res.position[0], 7.0f, 1e-5f);
    EXPECT_NEAR(res.rotation[2], sinf(1.0f), 1e-5f);
    EXPECT_NEAR(res.wheels[0].steer_angle, -2.0f / 60.0f, 1e-5f);
}

// ---- the hand-off through the entity slots ------------------------------------------------------

std::vector<EntityContact> g_seen;
void remember_contact(EntitySlot*, const EntityContact* c)
{
    g_seen.push_back(*c);
}

TEST_F(PhysxWorld, EntityBoxThroughTheHandOff)
{
    ASSERT_EQ(test_world_build(&g_world_collision, test_ground(5.0)), 1);
    ASSERT_EQ(physx_init(1), 1);
    g_physics_mode = 1;
    g_seen.clear();
    EntitySlot* e = &g_entities[5];
    e->flags = ENTITY_ACTIVE | ENTITY_BODY | ENTITY_GRAVITY | ENTITY_MODEL | ENTITY_CALLBACK;
    e->body_kind = 0;
    e->height = -FX_ONE; // a box
    e->radius = FX_ONE / 4;
    e->position = {0, 2 * FX_ONE, 0, FX_ONE};
    e->collision_bits = ENTITY_COLLIDE_WORLD;
    e->on_contact = remember_contact;
    for (int frame = 0; frame < 150; frame++)
        physx_entity_step(FX_ONE / 60);

    // The world was cooked from the collision record.
    EXPECT_EQ(g_px_uploaded_world, &g_world_collision);
    EXPECT_EQ(g_px_uploaded_tris, 2u);
    EXPECT_EQ(g_px_actors[5].shape, PX_SHAPE_BOX);
    EXPECT_EQ(e->grounded, 1);
    EXPECT_NEAR(e->position.y / 65536.0, 0.25, 0.03);
    EXPECT_EQ(e->position.w, FX_ONE);
    EXPECT_NEAR(e->pose.m[5] / 65536.0, 1.0, 0.01);
    EXPECT_EQ(e->pose.m[15], FX_ONE);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back().entity, 5);
    EXPECT_EQ(g_seen.back().other, -1);
    EXPECT_GT(g_seen.back().ny, FX_ONE * 7 / 10);

    // Body kind 1 makes it a capsule; removing the slot's objects clears it.
    e->body_kind = 1;
    physx_entity_step(FX_ONE / 60);
    EXPECT_EQ(g_px_actors[5].shape, PX_SHAPE_CAPSULE);
    g_ragdolls[9].active = 1;
    g_ragdoll_count = 1;
    physx_remove_entity(-1);
    EXPECT_EQ(g_px_actors[5].actor, nullptr);
    EXPECT_EQ(g_ragdoll_count, 0);
    for (int i = 0; i < RAGDOLL_RECORDS; i++)
        EXPECT_EQ(g_ragdolls[i].hit_link, -1) << i;
}

TEST_F(PhysxWorld, ResultsForAClearedSlotAreIgnored)
{
    ASSERT_EQ(physx_init(1), 1);
    g_physics_mode = 1;
    EntitySlot* e = &g_entities[2];
    e->flags = ENTITY_ACTIVE | ENTITY_BODY;
    e->radius = FX_ONE / 2;
    e->height = FX_ONE;
    e->position = {0, 0, 0, FX_ONE};
    e->velocity = {FX_ONE, 0, 0};
    g_entities[3] = *e; // a second body keeps the layer stepping
    physx_entity_step(FX_ONE / 10);
    EXPECT_NEAR(e->position.x / 65536.0, 0.1, 0.002);
    ASSERT_NE(g_px_actors[2].actor, nullptr);

    // A slot that is not active gets nothing written, and loses its actor.
    e->flags = ENTITY_BODY;
    Fixed x = e->position.x;
    physx_entity_step(FX_ONE / 10);
    EXPECT_EQ(e->position.x, x);
    EXPECT_EQ(g_px_actors[2].actor, nullptr); // no longer listed
}

TEST_F(PhysxWorld, VehicleEntityThroughTheBridge)
{
    ASSERT_EQ(test_world_build(&g_world_collision, test_ground(50.0)), 1);
    EntitySlot* e = &g_entities[4];
    e->flags = ENTITY_ACTIVE | ENTITY_VEHICLE;
    EXPECT_EQ(vehicle_physx_bridge(e, FX_ONE / 60), 0); // the layer is not running
    ASSERT_EQ(physx_init(1), 1);
    g_physics_mode = 1;

    VehicleState s = car(1.2f);
    e->position = {0, fx(1.2), 0, FX_ONE};
    VehicleBlock* v = &e->vehicle;
    v->mass = fx(1000.0);
    v->steer_rate = fx(2.0);
    v->max_steer_angle = fx(0.5);
    for (int i = 0; i < 4; i++)
    {
        VehicleWheel* w = &v->wheels[i];
        w->mount = {fx(s.wheels[i].mount[0]), 0, fx(s.wheels[i].mount[2])};
        w->rest_length = fx(0.5);
        w->travel = fx(0.3);
        w->stiffness = fx(20000.0); // 16.16 holds at most 32767
        w->damper = fx(4000.0);
        w->radius = fx(0.35);
        w->grip = fx(15.5);
        w->steered = i < 2;
        w->driven = i >= 2;
    }
    for (int frame = 0; frame < 240; frame++)
    {
        ASSERT_EQ(vehicle_physx_bridge(e, FX_ONE / 60), 1);
        physx_entity_step(FX_ONE / 60);
    }
    EXPECT_EQ(g_px_uploaded_world, &g_world_collision);
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(v->wheels[i].contact, 1) << i;
        EXPECT_NEAR(v->wheels[i].compression / 65536.0, 1000.0 * 9.8 / (4.0 * 20000.0), 0.015) << i;
        EXPECT_EQ(v->wheels[i].matrix.m[15], FX_ONE);
    }
    EXPECT_NEAR(e->position.y / 65536.0, 0.35 + 0.5 - 0.1225, 0.03);
    EXPECT_NEAR(e->pose.m[5] / 65536.0, 1.0, 0.001);

    // A reset request places it and is used up.
    g_vehicle_reset_requests[4] = 1;
    e->position.x = fx(10.0);
    ASSERT_EQ(vehicle_physx_bridge(e, FX_ONE / 60), 1);
    EXPECT_EQ(g_vehicle_reset_requests[4], 0);
    EXPECT_NEAR(e->position.x / 65536.0, 10.0, 1e-3);

    // A slot that is not one of the table's is refused.
    EntitySlot outside = *e;
    EXPECT_EQ(vehicle_physx_bridge(&outside, FX_ONE / 60), 0);
}

} // namespace
