// Stand-in for the rest of the galaxy map (screen 2) until its issues land: the transfers, the production input
// and the panels' 2D layers, recorded in the call log. The screen's life, hot zones, input, camera, keys and
// animation tick are real (sources_base/starmap_screen.h, included here for the modules that still reach the
// screen's state through this header).
#pragma once

#include "sources_base/starmap_screen.h"

#include <cstdint>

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

// --- What the strategic tick uses --------------------------------------------------------------------------------

// Regroups the star glows of the galaxy scene by surface type after a planet changed its type; recorded.
void StarmapRegroupStarGlows();

// --- The production panel's design pop-up ---------------------------------------------------------------------------
// The row (0 ships, 1 ground units) and the slot (0..3) whose design pop-up is open.
extern int32_t StarmapProductSelectTerulet, StarmapProductSelectHely;

// --- What the galaxy map's input step hands on ---------------------------------------------------------------------
// Each is recorded: the production panel's zones (12 to 50), its closing, its opening or closing by action 2; the
// planet settings and space bases (zones 90 to 110); the lists and the transfer panel
// (zones 67 to 87 and the close button 9); the ground-unit transfer (action 1), the fleet transfer (14), the
// ground-unit list (9), the fleet contents list and the split (action 13).
void StarmapProductionInput();
void StarmapProductionClose();
void StarmapProductionToggle();
void StarmapPlanetSettingsInput();
void StarmapListInput();
void StarmapTransferAction();
void StarmapFleetTransferOpen();
void StarmapTanksInfoOpen();
void StarmapFleetListOpen();
void StarmapSplitRequest();
