// The drawing records of a ground battlefield, beside it (WF::scene): its three particle lists (the shot glows and
// sparks, the smoke, the buildings' fire) and, while the colony view shows it, the descriptors of the particle object.
// Legacy thread only.
#pragma once

#include "sources_base/draw3d/particle_types.h"
#include "sources_base/draw3d/particles.h"

#include <vector>

struct WF_Scene {
    ParticleOwner sparks; // the shot glows and sparks
    ParticleOwner smoke;
    ParticleOwner buildingfx;
    PARTICLESTYPE particleDescriptors[3] = {}; // attached to the battlefield's particleObject together
    PARTICLESTYPE& sparkParticles = particleDescriptors[0];
    PARTICLESTYPE& cloudParticles = particleDescriptors[1];
    PARTICLESTYPE& explosionParticles = particleDescriptors[2];
    std::vector<PARTICLETYPE> cloudParticleArray, explosionParticleArray;
};

// Deletes particle i of the list: the last one takes its place.
void GrWarKillParticle(ParticleOwner& list, int i);
