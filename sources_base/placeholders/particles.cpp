// Stand-in for the particle lists; see the header.
#include "sources_base/placeholders/particles.h"

#include "sources_base/placeholders/call_log.h"

void ParticleOwner::AddParentedParticle(float z, float x, float y, float vz, float vx, float vy, int red, int green,
                                        int blue, int fade, float size, int kind, void* parent) {
    particles.push_back({{z, x, y}, {vz, vx, vy}, red, green, blue, fade, size, kind, parent});
}

void Particle(PARTICLESTYPE*, int count, const matrix33*, const PONTTYPE*, uint32_t) {
    Placeholder_Record("Particle", count);
}
