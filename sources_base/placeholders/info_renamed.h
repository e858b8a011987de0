// Stand-in for the information screen (screen 9) until its issue lands: the calls the legacy runtime makes,
// recorded in the call log.
#pragma once

#include <cstdint>

void Info_Belep();
void Info_Kilep();
void Info_Main();
void Info_MouseInit();
void Info_MouseInit2();
void FRISSIT_Info2();

// The information screen's fleet list; freed at shut-down.
extern int32_t* BolygoFlottaTomb;

// --- What the new-game set-up resets and calls ---------------------------------------------------------------------
// A battle has been fought in this game.
extern bool VoltHarc;
// The information screen's pop-up is open.
extern bool infoKINYITVA;
// Its closing animation runs; the frame of its 3D frame animation (0 closed, 45 open with the charts, 75 open with
// the star log); the panel texts' brightness in percent while they fade in; the right panel shows the star log.
extern bool infoBECSUKAS;
extern float infoframe;
extern float infoFelfadeles;
extern bool Info_StarLogMode;
// Puts the budget triangle at its start position; recorded.
void Info_InitializeTriangleToStartPosition();

// The information screen's developer view.
extern bool InfoKellenekOldDolgok;

// The information screen's pop-ups, closed by DeleteMenus.
extern bool InfoSelectTax, InfoSelectAutoBuild, InfoSelectPriority;

struct textureDescriptor_;
// One texture per planet type (types 1 to 9 at index type - 1), loaded by the information screen's services.
extern textureDescriptor_* BolygoTexturak[9];
// Loads BolygoTexturak (the galaxy map's entry calls it); recorded.
void InfoLoadBolygoTexturak();
