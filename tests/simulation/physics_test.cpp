// The 16.16 physics step: bodies against the world, the props and each
// other, on the calling thread and on pools of fixed sizes. Also run under
// ThreadSanitizer as a program of its own.
#include <gtest/gtest.h>
#include <pthread.h>

#include <vector>

#include "platform/clock.h"
#include "sim_fixture.h"
#include "world_builder.h"

namespace
{

const Fixed FRAME = 1092; // 1/60 s

struct SeenContact
{
    EntityContact c;
    uint8_t grounded_then; // the body's grounded flag when the callback ran
    int on_main;           // the callback ran on the thread that called the step
};

std::vector<SeenContact> g_seen;
pthread_t g_main_thread;

void record_contact(EntitySlot* e, const EntityContact* c)
{
    g_seen.push_back({*c, e->grounded, pthread_equal(pthread_self(), g_main_thread) ? 1 : 0});
}

struct PhysicsTest : SimTest
{
    void SetUp() override
    {
        SimTest::SetUp();
        g_seen.clear();
        g_main_thread = pthread_self();
    }
    void TearDown() override
    {
        phys_workers_stop();
        world_collision_free();
        g_tick_profiling = 0;
        SimTest::TearDown();
    }
};

EntitySlot* add_body(int i, FixVec3 at, Fixed radius, Fixed height, uint8_t bits,
                     uint16_t extra = 0)
{
    EntitySlot* e = &g_entities[i];
    e->flags = ENTITY_ACTIVE | ENTITY_BODY | extra;
    e->position = {at.x, at.y, at.z, FX_ONE};
    e->radius = radius;
    e->height = height;
    e->collision_bits = bits;
    e->sound_channel = -1;
    e->emitter = -1;
    e->on_contact = record_contact;
    return e;
}

// ---- a heap of capsules on a pool of any size --------------------------------------------------

struct HeapRun
{
    std::vector<uint8_t> slots;
    std::vector<SeenContact> seen;
};

HeapRun run_heap(int workers)
{
    sim_reset_all();
    g_seen.clear();
    EXPECT_TRUE(test_world_build(&g_world_collision, test_ground(20)));
    if (workers > 0)
    {
        EXPECT_EQ(phys_workers_start(workers), workers);
    }
    // Twelve capsules in three overlapping layers, some with a sideways push.
    for (int i = 0; i < 12; i++)
    {
        int layer = i / 4, k = i % 4;
        FixVec3 at =
            fv(0.45 * (k % 2) + 0.1 * layer, 0.25 + 0.9 * layer, 0.45 * (k / 2) - 0.05 * layer);
        EntitySlot* e = add_body(2 * i + 1, at, fx(0.3), fx(0.6), 3, ENTITY_GRAVITY);
        e->velocity = {fx(0.5) * (k - 2), 0, fx(0.25) * (layer - 1)};
    }
    for (int step = 0; step < 120; step++)
    {
        entity_update(FRAME);
        phys_step(FRAME, &g_world_scene);
    }
    phys_workers_stop();
    HeapRun r;
    const uint8_t* bytes = (const uint8_t*)g_entities;
    r.slots.assign(bytes, bytes + sizeof(g_entities));
    r.seen = g_seen;
    world_collision_free();
    return r;
}

int count_seen(const std::vector<SeenContact>& seen, bool world)
{
    int n = 0;
    for (const SeenContact& s : seen)
        n += (s.c.other < 0) == world ? 1 : 0;
    return n;
}

TEST_F(PhysicsTest, HeapIsTheSameOnTwoThreeAndEightWorkers)
{
    const HeapRun two = run_heap(2);
    // The heap has fallen onto the ground and pushed itself apart: both
    // kinds of contact happened, every body ended on or above the ground.
    EXPECT_GT(count_seen(two.seen, true), 12);
    EXPECT_GT(count_seen(two.seen, false), 12);
    const EntitySlot* end = (const EntitySlot*)two.slots.data();
    for (int i = 0; i < 12; i++)
    {
        EXPECT_GE(end[2 * i + 1].position.y, fx(0.2)) << i;
        EXPECT_LT(end[2 * i + 1].position.y, fx(4.0)) << i;
    }
    for (const SeenContact& s : two.seen)
        EXPECT_TRUE(s.on_main);

    for (int workers : {3, 8})
    {
        const HeapRun other = run_heap(workers);
        EXPECT_TRUE(other.slots == two.slots) << workers << " workers";
        ASSERT_EQ(other.seen.size(), two.seen.size()) << workers << " workers";
        for (size_t i = 0; i < two.seen.size(); i++)
            EXPECT_EQ(memcmp(&other.seen[i].c, &two.seen[i].c, sizeof(EntityContact)), 0)
                << workers << " workers, contact " << i;
    }
}

// ---- world contacts reach the callback at once on the calling thread ---------------------------

struct OnceCase
{
    int workers, bodies;
    uint8_t grounded_then; // 0: delivered during the slide; 1: after the step
};

TEST_F(PhysicsTest, WorldContactsOfASingleBodyArriveAtOnce)
{
    const OnceCase cases[] = {{0, 1, 0}, {1, 1, 0}, {8, 1, 0}, {2, 2, 1}};
    for (const OnceCase& c : cases)
    {
        sim_reset_all();
        g_seen.clear();
        ASSERT_TRUE(test_world_build(&g_world_collision, test_ground(10)));
        if (c.workers)
        {
            ASSERT_EQ(phys_workers_start(c.workers), c.workers);
        }
        for (int b = 0; b < c.bodies; b++)
            add_body(5 * b, fv(3.0 * b, 0.4, 0), fx(0.5), 0, 1);
        phys_step(FRAME, &g_world_scene);
        ASSERT_EQ((int)g_seen.size(), c.bodies) << c.workers;
        EXPECT_EQ(g_seen[0].c.entity, 0);
        EXPECT_EQ(g_seen[0].c.other, -1);
        EXPECT_EQ(g_seen[0].c.ny, FX_ONE);
        EXPECT_EQ(g_seen[0].c.depth, fx(0.5) - fx(0.4)) << c.workers;
        EXPECT_EQ(g_seen[0].grounded_then, c.grounded_then) << c.workers;
        EXPECT_TRUE(g_seen[0].on_main);
        EXPECT_EQ(g_entities[0].position.y, fx(0.5)); // up by the depth, no extra push
        EXPECT_EQ(g_entities[0].grounded, 1);
        phys_workers_stop();
        world_collision_free();
    }
}

// ---- pairs --------------------------------------------------------------------------------------

struct PairCase
{
    const char* name;
    FixVec3 b_at;
    int touch;
    FixVec3 a_end, b_end;
    Fixed nx, ny, depth;
};

TEST_F(PhysicsTest, PairsSeparateAlongTheLineBetweenThem)
{
    const Fixed half = fx(0.75);
    const PairCase cases[] = {
        // 0.75 apart with radii 0.5: depth 0.25, each moves 0.125 + 1/1024.
        {"overlapping", {half, 0, 0}, 1, {-8256, 0, 0}, {half + 8256, 0, 0}, -FX_ONE, 0, fx(0.25)},
        // Exactly together: apart along y, the first up.
        {"coincident", {0, 0, 0}, 1, {0, 32832, 0}, {0, -32832, 0}, 0, FX_ONE, FX_ONE},
        // Far apart: the squared distance is compared in 64 bits.
        {"200 units apart", fv(200, 0, 0), 0, {0, 0, 0}, fv(200, 0, 0), 0, 0, 0},
        {"300 units apart", fv(0, 0, 300), 0, {0, 0, 0}, fv(0, 0, 300), 0, 0, 0},
    };
    for (const PairCase& c : cases)
        for (int workers : {0, 3})
        {
            sim_reset_all();
            g_seen.clear();
            if (workers)
            {
                ASSERT_EQ(phys_workers_start(workers), workers);
            }
            add_body(2, {0, 0, 0}, fx(0.5), 0, 2);
            add_body(9, c.b_at, fx(0.5), 0, 2);
            phys_step(FRAME, &g_world_scene);
            const FixVec4& a = g_entities[2].position;
            const FixVec4& b = g_entities[9].position;
            EXPECT_EQ(a.x, c.a_end.x) << c.name << ", " << workers;
            EXPECT_EQ(a.y, c.a_end.y) << c.name << ", " << workers;
            EXPECT_EQ(a.z, c.a_end.z) << c.name << ", " << workers;
            EXPECT_EQ(b.x, c.b_end.x) << c.name << ", " << workers;
            EXPECT_EQ(b.y, c.b_end.y) << c.name << ", " << workers;
            EXPECT_EQ(b.z, c.b_end.z) << c.name << ", " << workers;
            ASSERT_EQ((int)g_seen.size(), 2 * c.touch) << c.name << ", " << workers;
            phys_workers_stop();
            if (!c.touch)
                continue;
            // Each body hears the contact from its own side.
            const EntityContact& first = g_seen[0].c;
            const EntityContact& second = g_seen[1].c;
            EXPECT_EQ(first.entity, 2);
            EXPECT_EQ(first.other, 9);
            EXPECT_EQ(first.nx, c.nx);
            EXPECT_EQ(first.ny, c.ny);
            EXPECT_EQ(first.depth, c.depth);
            EXPECT_EQ(second.entity, 9);
            EXPECT_EQ(second.other, 2);
            EXPECT_EQ(second.nx, -c.nx);
            EXPECT_EQ(second.ny, -c.ny);
            EXPECT_EQ(second.depth, c.depth);
        }
}

// ---- the body step ------------------------------------------------------------------------------

struct BodyCase
{
    const char* name;
    Fixed dt;
    uint8_t bits, grounded;
    uint16_t extra;
    int profiling;
    FixVec3 velocity;
    Fixed end_y; // start 0.4, sunk 0.1 into the ground
    FixVec3 end_vel;
    uint8_t end_grounded;
};

TEST_F(PhysicsTest, BodyStepRestsFallsAndFreezes)
{
    const Fixed y0 = fx(0.4);
    const BodyCase cases[] = {
        // Resting: no query, so it stays sunk in.
        {"rests at -0.04", FRAME, 1, 1, 0, 0, {0, -2621, 0}, y0, {0, 0, 0}, 1},
        {"queried at -0.06", FRAME, 1, 1, 0, 0, {0, -3932, 0}, fx(0.5), {0, 0, 0}, 1},
        {"queried when sliding", FRAME, 1, 1, 0, 0, {256, -2621, 0}, fx(0.5), {256, 0, 0}, 1},
        // A quarter second is stepped as just under a tenth: (6553 x -9.8).
        {"long frame capped", fx(0.25), 0, 0, ENTITY_GRAVITY, 0, {0, 0, 0}, y0, {0, -64220, 0}, 0},
        {"gravity, no world", FRAME, 0, 0, ENTITY_GRAVITY, 0, {0, 0, 0}, y0, {0, -10702, 0}, 0},
        {"profiling freezes",
         FRAME,
         1,
         0,
         ENTITY_GRAVITY,
         1,
         {fx(1), fx(2), fx(3)},
         y0,
         {0, 0, 0},
         1},
    };
    for (const BodyCase& c : cases)
    {
        sim_reset_all();
        ASSERT_TRUE(test_world_build(&g_world_collision, test_ground(10)));
        EntitySlot* e = add_body(4, fv(0, 0.4, 0), fx(0.5), 0, c.bits, c.extra);
        e->grounded = c.grounded;
        e->velocity = c.velocity;
        g_tick_profiling = c.profiling;
        phys_step(c.dt, &g_world_scene);
        g_tick_profiling = 0;
        EXPECT_EQ(e->position.y, c.end_y) << c.name;
        EXPECT_EQ(e->velocity.x, c.end_vel.x) << c.name;
        EXPECT_EQ(e->velocity.y, c.end_vel.y) << c.name;
        EXPECT_EQ(e->velocity.z, c.end_vel.z) << c.name;
        EXPECT_EQ(e->grounded, c.end_grounded) << c.name;
        world_collision_free();
    }
}

TEST_F(PhysicsTest, BodySlidesAlongAWall)
{
    // The ground and a wall at x = 1; a ball rolls into the wall and along it.
    std::vector<TestTri> tris = test_ground(10);
    tris.push_back({fv(1, 0, -10), fv(1, 0, 10), fv(1, 3, -10)});
    tris.push_back({fv(1, 0, 10), fv(1, 3, 10), fv(1, 3, -10)});
    ASSERT_TRUE(test_world_build(&g_world_collision, tris));
    EntitySlot* e = add_body(0, fv(0.25, 0.5, 0), fx(0.5), 0, 1, ENTITY_GRAVITY);
    e->on_contact = nullptr;
    e->velocity = {fx(2), 0, fx(3)};
    for (int step = 0; step < 60; step++)
    {
        entity_update(FRAME);
        phys_step(FRAME, &g_world_scene);
    }
    // Against the wall, kept out by its radius and a little more; along it
    // at full speed: the wall took only the speed into it.
    EXPECT_LE(e->position.x, fx(0.5) - 64 + 2);
    EXPECT_GE(e->position.x, fx(0.49));
    EXPECT_EQ(e->velocity.x, 0);
    EXPECT_EQ(e->velocity.z, fx(3));
    EXPECT_NEAR(e->position.z, 60 * ((fx(3) * (int64_t)FRAME) >> 16), 1);
    EXPECT_NEAR(e->position.y, fx(0.5), 1200);
    EXPECT_EQ(e->grounded, 1);
}

// ---- props --------------------------------------------------------------------------------------

struct PropCase
{
    const char* name;
    FixVec3 at;
    uint8_t flags;
    int moved;
    Fixed end_x;
};

TEST_F(PhysicsTest, SolidPropsPushBodiesOut)
{
    const PropCase cases[] = {
        {"0.25 to the side", fv(0.25, 0, 0), 5, 1, fx(0.5)},
        {"at the centre", fv(0, 0, 0), 5, 1, fx(0.5)},
        {"not solid", fv(0.25, 0, 0), 1, 0, fx(0.25)},
        {"out of reach", fv(0.5, 0, 0), 5, 0, fx(0.5)},
        {"above the band", fv(0.25, 4.6, 0), 5, 0, fx(0.25)},
        {"high in the band", fv(0.25, 4.4, 0), 5, 1, fx(0.5)},
        {"below the band", fv(0.25, -1.9, 0), 5, 0, fx(0.25)},
    };
    for (const PropCase& c : cases)
    {
        sim_reset_all();
        g_prop_grid.origin_x = g_prop_grid.origin_z = fx(-16);
        g_prop_grid.scale_x = g_prop_grid.scale_z = FX_ONE; // a cell per unit
        g_prop_grid.enabled = 1;
        g_prop_grid.cells[16][16] = {0, 1, 1};
        g_props[0] = {0, 0, 0, c.flags, 64}; // radius 0.25
        FixVec4 p = {c.at.x, c.at.y, c.at.z, FX_ONE};
        EXPECT_EQ(props_push_out(&p, fx(0.25)), c.moved) << c.name;
        EXPECT_EQ(p.x, c.end_x) << c.name;
        EXPECT_EQ(p.z, 0) << c.name;
    }
    // Through the step: a body with the world bit meets the prop.
    EntitySlot* e = add_body(0, fv(0.25, 0, 0), fx(0.25), 0, 1);
    g_props[0].flags = 5;
    phys_step(FRAME, &g_world_scene);
    EXPECT_EQ(e->position.x, fx(0.5));
    // A disabled grid stops nothing.
    g_prop_grid.enabled = 0;
    FixVec4 p = {0, 0, 0, FX_ONE};
    EXPECT_EQ(props_push_out(&p, fx(0.25)), 0);
}

} // namespace
