// particles.h -- particles and emitters.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"

#define PARTICLES 512
#define EMITTERS  512

struct Particle
{
    FixVec3 position;
    FixVec3 velocity;
    Fixed age;
    Fixed life;
    uint8_t colour;
    uint8_t active;
};

struct ParticleEmitter
{
    FixVec3 position;
    Fixed rate;
    Fixed accumulator;
    int32_t entity;
    uint8_t active;
};

extern Particle g_particles[PARTICLES];
extern ParticleEmitter g_emitters[EMITTERS];

void particle_update(Fixed dt);
