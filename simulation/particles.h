// particles.h -- particles and emitters.
//
// 512 particles fed by up to 512 emitters, all 16.16. Particles of types 3
// and 5 bounce off or slide on a ground 0.12 below their emitter. One
// generator serves spawning and bouncing, so the order of the work is part
// of the result. Nothing in the game starts an emitter or draws a particle.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"

#define PARTICLES         512
#define EMITTERS          512
#define PARTICLE_RNG_SEED 12345u

struct ParticleEmitter
{
    FixVec4 position; // spawn centre; the owning entity moves it every frame
    FixVec3 velocity; // base velocity of new particles
    FixVec3 velocity_spread;
    Fixed gravity; // downward acceleration of new particles
    Fixed rate;    // particles per second
    Fixed life;    // seconds
    uint8_t look_a;
    uint8_t active;
    Fixed accumulator; // fractional particles owed
    Fixed position_spread;
    Fixed drag;
    uint8_t look_b;
    uint8_t type; // 3 and 5 bounce
    uint16_t look_word;
};

struct Particle
{
    FixVec4 position; // w = 1.0
    FixVec3 velocity;
    Fixed age;
    Fixed life;
    Fixed gravity;
    Fixed drag;
    Fixed ground; // bouncing types stop here
    uint8_t look_a;
    uint8_t look_b;
    uint8_t live;
    uint8_t type;
    uint8_t random;
    uint8_t bounce; // 1/256 units; 0 never bounces
    uint16_t look_word;
};

extern Particle g_particles[PARTICLES];
extern ParticleEmitter g_emitters[EMITTERS];
extern uint32_t g_particle_rng;

// Spawns one particle from the emitter into the first free slot.
void particle_emit(const ParticleEmitter* emitter);
// Emits from every active emitter, then moves and ages every live particle.
void particle_update(Fixed dt);
