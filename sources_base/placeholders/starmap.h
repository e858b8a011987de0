// Stand-in for the galaxy map and the strategic turn (screen 2) until its issue lands: the calls the legacy runtime
// makes, recorded in the call log.
#pragma once

#include <cstdint>

void Starmap_Belep();
void Starmap_Kilep();
void Starmap_Main();
void Starmap_MouseInit();
void Starmap_MouseInit2();
void FRISSIT_Starmap();
void FRISSIT_Starmap2();
void FRISSIT_Starmap3();
void Starmap_Autoscroll();
void StarmapKeyboardDoModifies();
void MULTISEND_Starmap();
void MULTISEND_SpWarSynch();
void StarmapInitSpeech();

// Appends a coloured line to the on-screen message log; recorded with its colour.
void AddSzoveg(const char* text, int colour);
// The transfer panel's two buffers (one entry per design slot of the local player); freed at shut-down.
extern int32_t* StarmapTransferDarab[2];

// The galaxy-map state that the world operations read and change (saved with no game; reset for tests).
extern int32_t AktFleet;                   // the selected fleet, 0 none
extern int32_t StarmapMode;                // 1 planet mode, 2 fleet mode
extern bool StarmapPlanetInfoMod;
// The fleet view.
extern bool StarmapFleetMode, StarmapFleetUnload, StarmapFleetObjLoaded, StarmapFleetCalculated;
// The transfer view between two fleets, with its change markers.
extern bool StarmapTransferMode, StarmapTransferUnload, StarmapTransferObjLoaded, StarmapTransferCalculated;
extern int32_t StarmapTransferFlotta1, StarmapTransferFlotta2;
extern bool StarmapTransferValtozott, StarmapTransferValtozott2;
extern bool StarmapAktFlottaValtozott;     // the selected fleet changed
// The production panel.
extern bool StarmapProductMode, StarmapPModeIn;
extern int32_t StarmapPDir, StarmapPFrame;
extern bool PrVanTank, PrVanShip, PrTankRemove, PrShipRemove;
// The camera.
extern float LastRotate, LastPitch, TargetRotate, TargetPitch;
// Zooms the map back out from a close-up; recorded.
void StarmapKiZoomol();

class ParticleOwner;
// The galaxy map's particle layers: the swirls and the wormhole ends' particles.
extern ParticleOwner StarmapParticles;
extern ParticleOwner StarmapWormHoleParticles;

// The ground-unit list of a planet close-up shows.
extern bool StarmapTanksInfo;
// The screen the galaxy map passes on to after it is entered (0 none), and that screen's argument.
extern int32_t starmaphovaleptovabb, starmaphovaleptovabb2;
struct BolygoGyartasTipus;
// The production block a planet starts from (all zero in the stand-in).
extern const BolygoGyartasTipus pGyartas0;
