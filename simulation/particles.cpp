// particles.cpp -- particles and emitters.
#include "simulation/particles.h"

Particle g_particles[PARTICLES];
ParticleEmitter g_emitters[EMITTERS];

// Empty until the particles land.
void particle_update(Fixed dt)
{
    (void)dt;
}
