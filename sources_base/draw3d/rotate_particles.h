// Particles of the scene tree: the emitters a child slot carries (SetParticle), each an array of simple particles
// that the owning screen advances with ParticleFrissit and that the scene walk draws with Particle as points,
// textured camera-facing squares or small meshes. Legacy thread.
#pragma once

#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/particle_types.h"

#include <cstddef>
#include <cstdint>

struct textureDescriptor_;
struct XVBStruct;

// Counts the updates of every emitter together; times the flicker.
extern int32_t parttick;

// Advances the particles one update; answers the last size computed.
float ParticleFrissit(PARTICLETYPE* particles, int count);
// Draws the emitters of a child placed in camera space by rotation and origin, with the child's property bits.
void Particle(PARTICLESTYPE* list, int count, const matrix33* rotation, const PONTTYPE* origin, uint32_t properties);
