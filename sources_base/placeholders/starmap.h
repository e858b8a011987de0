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
// The action icon under the pointer (0 none) and the mode in which its name is the tooltip.
extern int32_t AktRopIkon2;
extern bool StarmapRopIkonMod;
struct BolygoGyartasTipus;
// The production block a planet starts from (all zero in the stand-in).
extern const BolygoGyartasTipus pGyartas0;

// --- What the new-game set-up resets and calls ---------------------------------------------------------------------
#include "sources_base/cstr.h"
// The eight lines of the on-screen message log (0 the oldest) and their colours.
extern CString Szovegek[8];
extern int32_t SzovegSzin[8];
// The start speech still to play: the campaign type, 0 none.
extern int32_t HangLejatszasKell;
// The star field has been generated.
extern bool voltmargeneralva;
extern int32_t StarmapTransferEgyesMode;
extern int32_t StarmapPlanetKering;
extern bool StarmapVoltInit;
// The camera and the target it moves to.
extern float StarmapXStart, StarmapYStart, StarmapZoom, StarmapPitch, StarmapRotate;
extern float TargetXStart, TargetYStart, TargetZoom;
// Puts the camera targets at the side view of the galaxy; recorded.
void StarmapSetSideView();
// The galaxy generation: builds the galaxy of HanyBolygo planets; recorded (a test builds its galaxy in the hook).
void Generate_Stars();
// Makes planet a colony of empire with the race; the stand-in sets the owner and the race, recorded with planet and
// empire.
void Generate_Planet(int planet, int empire, int race, bool a, bool b, int c, int d);
// A further starting planet for the empire: the stand-in takes the lowest-numbered planet 1 to HanyBolygo without
// an owner through Generate_Planet and answers it, 0 when none is free; recorded with the empire.
int AddPlanet(int empire);

// --- What the console and the keyboard use --------------------------------------------------------------------

#include <string>
#include <vector>

// Every line given to AddSzoveg since the last reset, oldest first.
struct AddSzovegRecord {
    std::string text;
    int colour;
};
extern std::vector<AddSzovegRecord> AddSzoveg_Log;
// Starts the camera move that centres the map on a point; recorded with the point (truncated).
void StarmapKozepreAllit(float x, float y);
// Names the stars of the galaxy again; recorded.
void Generate_StarNames();
// Resets one planet record for a new galaxy; recorded with the planet and the keep flag.
void StarData_Init(int planet, int keep);
// Production percentage modifiers, entries 1 to 5; entry 3 is the standard planet richness.
extern const int32_t TermelesSzazalekModosito[6];

