// Stand-in for the particle lists; see the header.
#include "sources_base/placeholders/particles.h"

void ParticleOwner::AddParentedParticle(float z, float x, float y, float vz, float vx, float vy, int red, int green,
                                        int blue, int fade, float size, int kind, void* parent) {
    particles.push_back({{z, x, y}, {vz, vx, vy}, red, green, blue, fade, size, kind, parent});
}
