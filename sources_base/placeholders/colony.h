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


struct Hang;
// The colony's thunder sounds; the first four are the lightning's. Empty records (nothing plays).
extern Hang Colony_Villamok[9];


// --- What the new-game set-up resets and calls ---------------------------------------------------------------------
// Set while the colony screen renders its second pass of a frame (the depth buffer is kept).
extern uint8_t ColonyMasodikUpdate3d;



// --- What the touch toolbar uses ---------------------------------------------------------------------------------
// The toolbar's build button and its unit-group buttons live with the colony's zones and placement.
#include "sources_base/colony_place.h"
#include "sources_base/colony_zones.h"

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

// --- What the colony's pointer, keys and placement use ------------------------------------------------------------
// The placement and picking results of the 3D view: the model's footprint is free; the position is unusable; the
// cell under the pointer; the cell the model snapped to; the building (slot - 1) and the unit under the pointer (-1
// none); the first selected unit is the local player's; the camera follows the first selected unit.
extern bool Epitheto, InvalidBuildingPosition;
extern int32_t AktBGridX, AktBGridY, AktBGridXSarga, AktBGridYSarga;
extern int32_t selectedepulet, MelyikTankFolottVanACursor;
extern bool VanSelectedTank, TankView;
// The camera keys held (the camera's own).
#include "sources_base/colony_camera.h"
// The click on the 3D view: the building slot under the pointer when the click selected nothing else, else 0. The
// stand-in answers GetNearestBuilding_Answer, recorded with the point.
int GetNearestBuilding(float x, float y);
extern int GetNearestBuilding_Answer;
// Where the rectangle selection's drag started.
extern int32_t keretstartx, keretstarty;
// Rebuilds the building particles of the open view; recorded.
void RefreshAllEpuletParticle();
