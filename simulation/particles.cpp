// particles.cpp -- particles and emitters.
#include "simulation/particles.h"

#include "simulation/sim_math.h"

Particle g_particles[PARTICLES];
ParticleEmitter g_emitters[EMITTERS];
uint32_t g_particle_rng = PARTICLE_RNG_SEED;

#define GROUND_DROP   7864  // the bounce ground lies 0.12 below the emitter
#define REBOUND_MIN   18349 // slower rebounds stop and slide (0.28)
#define BOUNCE_KEEP   49807 // horizontal speed kept by a bounce (0.76)
#define SLIDE_KEEP    39321 // horizontal speed kept by a slide (0.6)
#define SCATTER_TYPE3 75366 // 1.15
#define SCATTER_OTHER 29491 // 0.45

// One generator step; its random value in -1.0..1.0 (-65536..65532).
static Fixed rng_step(void)
{
    // A linear step modulo 2^32 through unsigned wrap. Bits 16 to 30 of the new state give
    // 0..32767, which is scaled by 4 and shifted down by 1.0, so 0 gives -1.0 and 16384 gives 0.
    g_particle_rng = g_particle_rng * 1103515245u + 12345u;
    return (Fixed)(((g_particle_rng >> 16) & 0x7fff) * 4) - 65536;
}

// Each call advances the shared generator once and gives about -range..range.
static Fixed rng_offset(Fixed range)
{
    return sim_mul(rng_step(), range);
}

void particle_emit(const ParticleEmitter* em)
{
    FixVec4 pos = em->position;
    // Each axis draws only when its spread is positive, so the spreads decide how many draws a
    // spawn takes and shift every later random value.
    if (em->position_spread > 0)
    {
        pos.x = sim_add(pos.x, rng_offset(em->position_spread));
        pos.y = sim_add(pos.y, rng_offset(em->position_spread));
        pos.z = sim_add(pos.z, rng_offset(em->position_spread));
    }
    FixVec3 vel = em->velocity;
    if (em->velocity_spread.x > 0)
        vel.x = sim_add(vel.x, rng_offset(em->velocity_spread.x));
    if (em->velocity_spread.y > 0)
        vel.y = sim_add(vel.y, rng_offset(em->velocity_spread.y));
    if (em->velocity_spread.z > 0)
        vel.z = sim_add(vel.z, rng_offset(em->velocity_spread.z));

    Fixed ground = 0;
    uint8_t bounce = 0;
    // The ground comes from the emitter's own y, not from the spread position. A bounce of 115
    // keeps 115/256 of the fall speed and 72 keeps 72/256. Other types keep bounce 0 and never
    // test the ground.
    if (em->type == 3 || em->type == 5)
    {
        ground = sim_sub(em->position.y, GROUND_DROP);
        bounce = em->type == 3 ? 115 : 72;
    }

    int slot = -1;
    for (int i = 0; i < PARTICLES; i++)
        if (!g_particles[i].live)
        {
            slot = i;
            break;
        }
    // The spread draws above have already advanced the generator even when the particle is dropped
    // here.
    if (slot < 0)
        return; // a full pool drops the particle
    // One more draw for each spawned particle; bits 16..23 of the resulting state become its
    // random byte.
    rng_step();
    Particle* p = &g_particles[slot];
    p->position = pos;
    p->position.w = FX_ONE;
    p->velocity = vel;
    p->age = 0;
    p->life = em->life;
    p->gravity = em->gravity;
    p->drag = em->drag;
    p->ground = ground;
    p->look_a = em->look_a;
    p->look_b = em->look_b;
    p->look_word = em->look_word;
    p->type = em->type;
    p->random = (uint8_t)(g_particle_rng >> 16);
    p->bounce = bounce;
    p->live = 1;
}

static void particle_move(Particle* p, Fixed dt)
{
    p->age = sim_add(p->age, dt);
    // Age is checked before moving, so a particle whose age reaches its life disappears without a
    // last move.
    if (p->age >= p->life)
    {
        p->live = 0;
        return;
    }
    if (p->gravity)
        p->velocity.y = sim_sub(p->velocity.y, sim_mul(dt, p->gravity));
    if (p->drag)
    {
        // Each axis loses dt times drag of itself, roughly a scale by (1 - dt*drag).
        p->velocity.x = sim_sub(p->velocity.x, sim_mul(dt, sim_mul(p->drag, p->velocity.x)));
        p->velocity.y = sim_sub(p->velocity.y, sim_mul(dt, sim_mul(p->drag, p->velocity.y)));
        p->velocity.z = sim_sub(p->velocity.z, sim_mul(dt, sim_mul(p->drag, p->velocity.z)));
    }
    p->position.x = sim_add(p->position.x, sim_mul(dt, p->velocity.x));
    p->position.z = sim_add(p->position.z, sim_mul(dt, p->velocity.z));
    p->position.y = sim_add(p->position.y, sim_mul(dt, p->velocity.y));
    // Only bouncing particles that have sunk below their ground go on.
    if (!p->bounce || p->position.y >= p->ground)
        return;
    p->position.y = p->ground;
    if (p->velocity.y >= 0)
        return;
    // Rebound is -bounce*vy/256. With bounce 72 and vy -1.0 it is 18432, above REBOUND_MIN, so the
    // particle bounces. With vy -0.9 it is about 16589, so the particle slides.
    Fixed rebound = sim_wrap32((-((int64_t)p->bounce * 256 * p->velocity.y)) >> 16);
    if (rebound > REBOUND_MIN)
    {
        Fixed scatter = p->type == 3 ? SCATTER_TYPE3 : SCATTER_OTHER;
        p->velocity.y = rebound;
        // Two draws for each bounce, so bounces and spawns share one sequence.
        p->velocity.x = sim_add(sim_mul(p->velocity.x, BOUNCE_KEEP), sim_mul(rng_step(), scatter));
        p->velocity.z = sim_add(sim_mul(p->velocity.z, BOUNCE_KEEP), sim_mul(rng_step(), scatter));
    }
    else
    {
        p->velocity.y = 0;
        p->velocity.x = sim_mul(p->velocity.x, SLIDE_KEEP);
        p->velocity.z = sim_mul(p->velocity.z, SLIDE_KEEP);
    }
}

void particle_update(Fixed dt)
{
    for (int i = 0; i < EMITTERS; i++)
    {
        ParticleEmitter* em = &g_emitters[i];
        if (!em->active)
            continue;
        // Adds dt*rate owed particles; at rate 30.0 and dt 0.05 that is 1.5.
        em->accumulator = sim_add(em->accumulator, sim_mul(dt, em->rate));
        if (em->accumulator > 65535)
        {
            // Whole particles are emitted and the fraction stays. An accumulator of 2.25 emits 2
            // and keeps 0.25.
            int n = em->accumulator >> 16;
            em->accumulator &= 0xffff;
            for (int k = 0; k < n; k++)
                particle_emit(em);
        }
    }
    // Particles spawned above move in this same update, so a new particle already has age dt.
    for (int i = 0; i < PARTICLES; i++)
        if (g_particles[i].live)
            particle_move(&g_particles[i], dt);
}
