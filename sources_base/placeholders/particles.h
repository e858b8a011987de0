// Stand-in for the 3D engine's particle emitters of a scene entry until their issue lands: the scene walk's calls
// are recorded.
#pragma once

#include "sources_base/3drout.h"

#include <cstdint>

struct PARTICLESTYPE;
// Draws the particle emitters of a scene entry at the node's rotation and camera-space origin; recorded with the
// count.
void Particle(PARTICLESTYPE* list, int count, const matrix33* rotation, const PONTTYPE* origin, uint32_t properties);
