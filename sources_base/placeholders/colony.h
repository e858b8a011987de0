// Stand-in for the colony screen and the planet economy (screen 3) until its issue lands: the calls the legacy
// runtime makes, recorded in the call log.
#pragma once

#include "sources_base/3dsystem.h"
#include "sources_base/colony_scene.h"
#include "sources_base/colony_screen.h"

#include <cstdint>

void Colony_Main();
void Colony_MouseInit();
void Colony_MouseInit2();
void Colony_Autoscroll();

struct EpuletTipus;
struct Hang;
// The colony's thunder sounds; the first four are the lightning's. Empty records (nothing plays).
extern Hang Colony_Villamok[9];

// Add and remove a building's model in the open colony view; recorded with the slot (and the type).
void Build3dBuilding(int slot, EpuletTipus* record);
void Remove3dBuilding(int slot, int type, float x, float y);

// The colony screen shows its own small panel in place of the selection's short panel (ColonyInfoMod non-zero),
// and draws it; recorded with the place.
void ColonyKisInfo(int x, int y);

// --- What the new-game set-up resets and calls ---------------------------------------------------------------------
// Set while the colony screen renders its second pass of a frame (the depth buffer is kept).
extern uint8_t ColonyMasodikUpdate3d;



// --- What the touch toolbar uses ---------------------------------------------------------------------------------
// The build button of the toolbar is offered; the stand-in answers colony_start_build_Answer.
bool colony_start_build_button__enable_callback(int arg);
extern bool colony_start_build_Answer;
// The toolbar's build button and its unit-group buttons in the ground battle; recorded (group and long flag).
void colony_start_build(bool pressed, bool long_press, int arg);
void colony_group_callback(bool pressed, bool long_press, int group);

// --- What the ground battle uses -----------------------------------------------------------------------------------

// The building objects of the shown planet, one per building slot (slot - 1), until the colony view builds them;
// the ground battle reads only each one's model. Null and 0 here: no building has a model.
struct Epulet3dTipus {
    meshid model;
};
extern Epulet3dTipus* Epulet3d;
extern int32_t LastHanyEpuletLefoglalva; // slots the array holds
