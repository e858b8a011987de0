// Stand-in for the rest of the galaxy map (screen 2) until its issues land: the particle layers. The screen's life,
// hot zones, input, camera, keys, transfers, production input, 2D layers and animation tick are real
// (starmap_screen.h and starmap_transfer.h are included here for the modules that still reach the screen's state
// through this header).
#pragma once

#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"

#include <cstdint>

class ParticleOwner;
// The galaxy map's particle layers: the swirls and the wormhole ends' particles.
extern ParticleOwner StarmapParticles;
extern ParticleOwner StarmapWormHoleParticles;

// --- What the new-game set-up resets and calls ---------------------------------------------------------------------
extern int32_t StarmapTransferEgyesMode;
extern bool StarmapVoltInit;
