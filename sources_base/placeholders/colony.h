// Stand-in for the colony screen and the planet economy (screen 3) until its issue lands: the calls the legacy
// runtime makes, recorded in the call log.
#pragma once

#include "sources_base/3dsystem.h"
#include "sources_base/colony_buildings3d.h"
#include "sources_base/colony_elements.h"
#include "sources_base/colony_scaffolds.h"
#include "sources_base/colony_scene.h"
#include "sources_base/colony_screen.h"
#include "sources_base/colony_surface_fx.h"

#include <cstdint>

void Colony_Main();
void Colony_MouseInit();
void Colony_MouseInit2();
void Colony_Autoscroll();

struct Hang;
// The colony's thunder sounds; the first four are the lightning's. Empty records (nothing plays).
extern Hang Colony_Villamok[9];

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

// --- What the 3D buildings call (owners: the colony view, scaffolds, surface effects, building effects) ---------

struct Hang;
// The colony screen's sound table: 3 a building founded, 4 one removed. Empty records here.
extern Hang Colony_Hangok[58];
// The placement model of the building being placed, and its red or black light.
extern meshid tempepulet;
extern lightid Tlight;

struct EpuletTipus;
// The status markers of building slot + 1 and a building's particle effect; recorded with the slot.
void PlaceVillam(int slot);
void AddBuildingSpecEffect(EpuletTipus* building, int slot);
