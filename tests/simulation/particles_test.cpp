// Particles: the generator, emission at the emitter's rate, motion, the
// bounce and slide of the bouncing types, and expiry.
#include "tests/simulation/sim_fixture.h"

namespace
{

using ParticleTest = SimTest;

// Emitter zeroed except position (1, 2, 3), life 10 and three look values, so an emit draws only
// the random numbers a case adds, and each copied value can be told apart.
ParticleEmitter still_emitter(uint8_t type)
{
    ParticleEmitter e = {};
    e.position = {fx(1), fx(2), fx(3), FX_ONE};
    e.life = fx(10);
    e.type = type;
    e.look_a = 7;
    e.look_b = 9;
    e.look_word = 0x1234;
    return e;
}

// With no spread an emit costs exactly one generator step, and that step's byte becomes the
// particle's random value; the type alone decides the bounce factor and ground.
TEST_F(ParticleTest, SpawnTakesOnlyTheRandomByteStepWithoutSpread)
{
    ParticleEmitter e = still_emitter(3);
    particle_emit(&e);
    // One step from 12345: s = 3554416254, whose byte above the low word is 220.
    EXPECT_EQ(g_particle_rng, 3554416254u);
    const Particle& p = g_particles[0];
    EXPECT_EQ(p.live, 1);
    EXPECT_EQ(p.random, 220);
    EXPECT_EQ(p.position.x, fx(1));
    EXPECT_EQ(p.position.w, FX_ONE);
    EXPECT_EQ(p.ground, fx(2) - 7864);
    EXPECT_EQ(p.bounce, 115);
    EXPECT_EQ(p.look_a, 7);
    EXPECT_EQ(p.look_b, 9);
    EXPECT_EQ(p.look_word, 0x1234);
    EXPECT_EQ(p.life, fx(10));

    // Each emit takes the next free slot, so these land in slots 1 and 2; type 4 gets neither a
    // bounce factor nor a ground.
    e.type = 5;
    particle_emit(&e);
    EXPECT_EQ(g_particles[1].bounce, 72);
    e.type = 4;
    particle_emit(&e);
    EXPECT_EQ(g_particles[2].bounce, 0);
    EXPECT_EQ(g_particles[2].ground, 0);
}

TEST_F(ParticleTest, SpreadTakesOneStepPerAxisInOrder)
{
    ParticleEmitter e = still_emitter(0);
    e.velocity_spread = {0, FX_ONE, 0}; // y only: one step, random value 20336
    particle_emit(&e);
    EXPECT_EQ(g_particles[0].velocity.y, 20336);
    EXPECT_EQ(g_particles[0].velocity.x, 0);
    EXPECT_EQ(g_particles[0].random, 4); // the second step's byte
    // Resetting restarts the generator and frees slot 0, which is why the next emit sees 20336 and
    // -25584 again.
    sim_reset_all();
    e.velocity_spread = {};
    e.position_spread = fx(2); // x, y, z offsets: random values 20336, -25584, ...
    particle_emit(&e);
    // The spread of 2 doubles each random offset: x gains 2 × 20336 and y loses 2 × 25584.
    EXPECT_EQ(g_particles[0].position.x, fx(1) + 2 * 20336);
    EXPECT_EQ(g_particles[0].position.y, fx(2) - 2 * 25584);
}

// With no free slot the particle is dropped after the spread is drawn, so the byte step never
// happens and slot 0 stays untouched.
TEST_F(ParticleTest, FullPoolDropsButStillDrawsTheSpread)
{
    for (int i = 0; i < PARTICLES; i++)
        g_particles[i].live = 1;
    ParticleEmitter e = still_emitter(0);
    e.velocity_spread = {FX_ONE, 0, 0};
    particle_emit(&e);
    EXPECT_EQ(g_particle_rng, 3554416254u); // the spread's step, not the byte's
    EXPECT_EQ(g_particles[0].random, 0);
}

TEST_F(ParticleTest, RateEightAtOneSixteenthSpawnsEverySecondFrame)
{
    g_emitters[3] = still_emitter(0);
    g_emitters[3].active = 1;
    g_emitters[3].rate = fx(8);
    // Rate 8 per second over 1/16 s frames is half a particle per frame: the first frame spawns
    // nothing, and every second frame after it adds one.
    const int want[6] = {0, 1, 1, 2, 2, 3};
    for (int frame = 0; frame < 6; frame++)
    {
        particle_update(fx(0.0625));
        int live = 0;
        for (int i = 0; i < PARTICLES; i++)
            live += g_particles[i].live;
        EXPECT_EQ(live, want[frame]) << frame;
    }
    // Once inactive the emitter adds nothing, though the next spawn in the pattern would have
    // filled slot 3; the earlier particles, with life 10, stay live.
    g_emitters[3].active = 0;
    particle_update(fx(0.0625));
    particle_update(fx(0.0625));
    EXPECT_EQ(g_particles[3].live, 0);
}

TEST_F(ParticleTest, BounceOrSlideByTheFallSpeed)
{
    struct Case
    {
        const char* what;
        uint8_t type;
        Fixed vy;
        Fixed want_vy;
        bool bounced; // else slid
    };
    // Rebounds scale by the type's factor: 1.0 × 115/256 is 29440 and 2.0 × 72/256 is 36864;
    // slower falls land with no vertical speed and slide.
    const Case cases[] = {
        {"type 3 at 1.0 rebounds at 115/256", 3, -FX_ONE, 29440, true},
        {"type 3 at 0.5 stops and slides", 3, -fx(0.5), 0, false},
        {"type 5 at 2.0 rebounds at 72/256", 5, -fx(2), 36864, true},
        {"type 5 at 0.9 slides", 5, -fx(0.9), 0, false},
    };
    for (const Case& c : cases)
    {
        sim_reset_all();
        ParticleEmitter e = still_emitter(c.type);
        particle_emit(&e);
        Particle* p = &g_particles[0];
        // Ten raw units is far less than one step's fall, so every case reaches the ground in this
        // update.
        p->position.y = p->ground + 10; // just above the ground
        p->velocity = {FX_ONE, c.vy, -FX_ONE};
        // Saved so the case can tell whether the landing drew random numbers.
        uint32_t rng = g_particle_rng;
        particle_update(fx(0.0625));
        EXPECT_EQ(p->position.y, p->ground) << c.what;
        EXPECT_EQ(p->velocity.y, c.want_vy) << c.what;
        if (c.bounced)
        {
            EXPECT_NE(g_particle_rng, rng) << c.what; // the scatter's two steps
            Fixed scatter = c.type == 3 ? 75366 : 29491;
            EXPECT_LE(abs(p->velocity.x - 49807), scatter + 1) << c.what;
            EXPECT_LE(abs(p->velocity.z + 49807), scatter + 1) << c.what;
        }
        else
        {
            EXPECT_EQ(g_particle_rng, rng) << c.what;
            // A slide draws nothing and keeps 0.6 of the horizontal speed: 1.0 becomes 39321.
            EXPECT_EQ(p->velocity.x, 39321) << c.what;
            EXPECT_EQ(p->velocity.z, -39321) << c.what;
        }
    }
}

// Gravity 8, drag 0.5 and life 0.25 over steps of 1/8 s: the particle lives exactly two updates.
TEST_F(ParticleTest, MotionGravityDragAndExpiry)
{
    ParticleEmitter e = still_emitter(0);
    e.velocity = {fx(2), 0, 0};
    e.gravity = fx(8);
    e.drag = fx(0.5);
    e.life = fx(0.25);
    particle_emit(&e);
    Particle* p = &g_particles[0];
    particle_update(fx(0.125));
    // vy = -8 x 0.125 = -1, then drag takes 1/16 of it; vx likewise.
    EXPECT_EQ(p->velocity.y, -fx(1) + fx(0.0625));
    EXPECT_EQ(p->velocity.x, fx(2) - fx(0.125));
    // Position moves by the velocity after gravity and drag: 1 + 1.875 × 0.125.
    EXPECT_EQ(p->position.x, fx(1) + fx(1.875 * 0.125));
    EXPECT_EQ(p->live, 1);
    particle_update(fx(0.125)); // age reaches the life
    EXPECT_EQ(p->live, 0);
    Fixed x = p->position.x;
    particle_update(fx(0.125));
    EXPECT_EQ(p->position.x, x);

    // Slot 0 is free again, so this emit reuses it; a life of 0 ends on the first update even when
    // that update is one raw unit long.
    e.life = 0;
    particle_emit(&e);
    particle_update(1);
    EXPECT_EQ(g_particles[0].live, 0);
}

} // namespace
