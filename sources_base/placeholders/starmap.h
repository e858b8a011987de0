// Stand-in for the galaxy map and the strategic turn (screen 2) until its issue lands: the calls the legacy runtime
// makes, recorded in the call log.
#pragma once

#include <cstdint>

void Starmap_Belep();
void Starmap_Kilep();
void Starmap_Main();
void Starmap_MouseInit();
void Starmap_MouseInit2();
void FRISSIT_Starmap2();
void FRISSIT_Starmap3();
void Starmap_Autoscroll();
void StarmapKeyboardDoModifies();
void StarmapInitSpeech();

// The transfer panel's two buffers (one entry per design slot of the local player); freed at shut-down.
extern int32_t* StarmapTransferDarab[2];

// The galaxy-map state that the world operations read and change (saved with no game; reset for tests).
extern int32_t AktFleet;                   // the selected fleet, 0 none
extern int32_t StarmapMode;                // 1 planet mode, 2 fleet mode
extern bool StarmapPlanetInfoMod;
// The transfer view between two fleets, with its change markers.
extern int32_t StarmapTransferFlotta1, StarmapTransferFlotta2;
extern bool StarmapTransferValtozott, StarmapTransferValtozott2;
extern bool StarmapAktFlottaValtozott;     // the selected fleet changed
// The camera.
extern float LastRotate, LastPitch, TargetRotate, TargetPitch;
// Zooms the map back out from a close-up; recorded.
void StarmapKiZoomol();

class ParticleOwner;
// The galaxy map's particle layers: the swirls and the wormhole ends' particles.
extern ParticleOwner StarmapParticles;
extern ParticleOwner StarmapWormHoleParticles;

// The screen the galaxy map passes on to after it is entered (0 none), and that screen's argument.
extern int32_t starmaphovaleptovabb, starmaphovaleptovabb2;
// The action icon under the pointer (0 none) and the mode in which its name is the tooltip.
extern int32_t AktRopIkon2;
extern bool StarmapRopIkonMod;

// --- What the new-game set-up resets and calls ---------------------------------------------------------------------
// The start speech still to play: the campaign type, 0 none.
extern int32_t HangLejatszasKell;
extern int32_t StarmapTransferEgyesMode;
extern bool StarmapVoltInit;
// The camera and the target it moves to.
extern float StarmapXStart, StarmapYStart, StarmapZoom, StarmapPitch, StarmapRotate;
extern float TargetXStart, TargetYStart, TargetZoom;
// Puts the camera targets at the side view of the galaxy; recorded.
void StarmapSetSideView();

// --- What the console and the keyboard use --------------------------------------------------------------------

// Starts the camera move that centres the map on a point; recorded with the point (truncated).
void StarmapKozepreAllit(float x, float y);

// --- What the galaxy network commands use ------------------------------------------------------------------------

// Requests sent and not yet replayed: splits in flight (a count), a coloniser or terraformer, a satellite.
extern int32_t StarmapTransferOnElkuldve;
extern bool StarmapKolonizaloElkuldve, StarmapSatelliteElkuldve;
// The blinking selection mode.
extern int32_t StarmapVillogasMode;

// --- What the strategic tick uses --------------------------------------------------------------------------------

// Regroups the star glows of the galaxy scene by surface type after a planet changed its type; recorded.
void StarmapRegroupStarGlows();

// The galaxy map's pop-up menus and the fleet destination choice, closed by DeleteMenus.
extern bool StarmapSelectTax, StarmapSelectAutoBuild, StarmapSelectPriority, StarmapSelectRemoveSpaceBase;
extern bool StarmapSelectPlanet, StarmapSelectDeleteMode, SelectDestinationMode;

// --- What the galaxy scene hands its 2D layers to ----------------------------------------------------------------
// The render callbacks of the scene's four 2D-layer children; recorded.
void StarmapGfx2D_1();
void StarmapGfx2D_2();
void StarmapGfx2D_3();
void StarmapGfx2D_4();
// The selection ring around the selected planet or fleet is shown.
extern bool KellSelect;
// The frames of the self-playing demo's transition off the galaxy map.
extern bool KilepesElott3;
