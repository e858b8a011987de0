// The galaxy map's per-frame placement and marks: planets on their orbits with what the local player does not know
// hidden, the map-to-camera transform, textured arrows (moves, waypoints, redirections, wormhole links), planet
// names, fleet icons and names, the control buttons' orbiting lights and the story's triangle. Legacy thread only.
#pragma once

#include "sources_base/3drout.h"

#include <cstdint>

// The story triangle's clock.
extern int32_t ZS;
// Draws the story triangle (the render callback of bermudasharomszog).
void BermudaKirak();
