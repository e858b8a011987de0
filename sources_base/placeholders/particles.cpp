// Stand-in for the scene walk's particle emitters; see the header.
#include "sources_base/placeholders/particles.h"

#include "sources_base/placeholders/call_log.h"

void Particle(PARTICLESTYPE*, int count, const matrix33*, const PONTTYPE*, uint32_t) {
    Placeholder_Record("Particle", count);
}
