// Stand-in for the particle lists of the ground battle and the galaxy map until their issue lands: particles
// are kept as plain records so that callers can be checked, and never drawn or aged; the scene walk's emitters
// of a scene entry are recorded.
#pragma once

#include "sources_base/3drout.h"

#include <cstdint>
#include <vector>

// One particle: position and velocity (vertical, x, y), colour, fade (0 full brightness), half size, kind and
// the parent tag.
struct ParticleRecord {
    float pos[3];
    float vel[3];
    int32_t red, green, blue;
    int32_t fade;
    float size;
    int32_t kind;
    void* parent;
};

// A growable list of particles.
class ParticleOwner {
public:
    // Appends a particle attached to a parent, without the visibility test.
    void AddParentedParticle(float z, float x, float y, float vz, float vx, float vy, int red, int green, int blue,
                             int fade, float size, int kind, void* parent);
    // Deletes every particle.
    void ZapAll() { particles.clear(); }

    std::vector<ParticleRecord> particles;
    int32_t planet = -1; // the planet whose colony view may receive new particles; -1 any screen
};

struct PARTICLESTYPE;
// Draws the particle emitters of a scene entry at the node's rotation and camera-space origin; recorded with the
// count.
void Particle(PARTICLESTYPE* list, int count, const matrix33* rotation, const PONTTYPE* origin, uint32_t properties);
