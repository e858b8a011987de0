// The galaxy map's production panel as a 3D model: its slide in and out, the slots' lamps, the button held down,
// and the ship and tank under construction as two overlaid models whose balance follows the progress. Legacy
// thread only.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

// Open; sliding; the direction (non-zero opening); the panel model's frame shown (0 hidden).
extern bool StarmapProductMode, StarmapPModeIn;
extern int32_t StarmapPDir, StarmapPFrame;
// The button held down this frame: handle (b mod 2) of slot group (b div 2); -1 none.
extern int32_t NyomdProductionGombot;
// The models under construction: containers, solid and see-through handles, shown, requests, progress (0..1),
// and the orientation kept between models (first element 100: none).
extern XVBStruct *prship, *prtank;
extern meshid prshipid, prshipidw, prtankid, prtankidw;
extern bool PrVanShip, PrVanTank, PrShipAdd, PrTankAdd, PrShipRemove, PrTankRemove;
extern float PrShipTrans, PrTankTrans;
extern matrix33 PrShipMat, PrTankMat;

// One frame of the panel's slide (opening frames 1 to 12, closing 18 to 30) and its model shown or hidden.
void ProductionPanelSlide();
// The lamps of the selected planet's slots, the models' removal, loading and showing.
void ProductGFX();
// The first lamp of production slot s (row x 4 + place): lit while the slot repeats.
void ProductionSlotLamp(int slot, bool repeat);
// Pushes the held button in before the render, and back after it.
void ProductionButtons();
void ProductionButtons2();
