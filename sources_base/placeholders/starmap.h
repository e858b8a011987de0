// Stand-in for the rest of the galaxy map (screen 2) until its issues land: the animation tick and screen switch,
// the camera, the keyboard, the transfers and the panels' 2D layers, recorded in the call log. The screen's life,
// hot zones and input are real (sources_base/starmap_screen.h, included here for the modules that still reach them
// through this header).
#pragma once

#include "sources_base/starmap_screen.h"

#include <cstdint>

// The galaxy map's input step; recorded.
void Starmap_Main();
void FRISSIT_Starmap2();
void FRISSIT_Starmap3();
void Starmap_Autoscroll();
void StarmapKeyboardDoModifies();

// The transfer panel's two buffers (one entry per design slot of the local player); freed at shut-down.
extern int32_t* StarmapTransferDarab[2];

// The transfer view between two fleets, with its change markers.
extern int32_t StarmapTransferFlotta1, StarmapTransferFlotta2;
extern bool StarmapTransferValtozott, StarmapTransferValtozott2;
extern bool StarmapAktFlottaValtozott;     // the selected fleet changed

class ParticleOwner;
// The galaxy map's particle layers: the swirls and the wormhole ends' particles.
extern ParticleOwner StarmapParticles;
extern ParticleOwner StarmapWormHoleParticles;

// --- What the new-game set-up resets and calls ---------------------------------------------------------------------
extern int32_t StarmapTransferEgyesMode;
extern bool StarmapVoltInit;
// Puts the camera targets at the side view of the galaxy; recorded.
void StarmapSetSideView();

// --- What the console and the keyboard use --------------------------------------------------------------------

// Starts the camera move that centres the map on a point; recorded with the point (truncated).
void StarmapKozepreAllit(float x, float y);

// --- What the strategic tick uses --------------------------------------------------------------------------------

// Regroups the star glows of the galaxy scene by surface type after a planet changed its type; recorded.
void StarmapRegroupStarGlows();

// --- What the galaxy scene hands its 2D layers to ----------------------------------------------------------------
// The render callbacks of the scene's four 2D-layer children; recorded.
void StarmapGfx2D_1();
void StarmapGfx2D_2();
void StarmapGfx2D_3();
void StarmapGfx2D_4();
