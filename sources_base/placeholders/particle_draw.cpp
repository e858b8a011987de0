// Stand-in for the drawing of a particle list; see the header.
#include "sources_base/placeholders/particle_draw.h"

#include "sources_base/particles.h"
#include "sources_base/placeholders/call_log.h"

void ParticleOwnerDraw(ParticleOwner& owner) { Placeholder_Record("ParticleOwner::Draw", owner.count); }
