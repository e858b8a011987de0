// The buildings of the colony view in 3D: one scene object per building slot of the shown planet, made for every
// standing building when the scene is built, added when a building is founded and taken away (into its ruins) when
// one is deleted while the planet is shown; each building's roof points for fires and its chimney smoke.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

struct EpuletTipus;

// The scene records of one building slot.
struct Epulet3dTipus {
    meshid buildingMesh;  // the model in mainxvb4; names no container for an empty or removed slot
    meshid markerVillam;  // the status markers above the roof
    meshid markerEmber;
    meshid markerKereszt;
    float flamePlaces[3][3]; // roof points where a damaged building burns: (vertical, x, z) each
    int32_t scaffoldLevel;   // scaffold pieces put up (0 to 10), -1 none
    uint8_t targetMark;      // marked as a target this frame
};

// One record per building slot of the shown planet (slot i at i - 1), allocated with new[] by the scene set-up and
// grown by Build3dBuilding; freed at the screen's exit.
extern Epulet3dTipus* Epulet3d;
extern int32_t LastHanyEpuletLefoglalva; // records the array holds

// The shadow map must be computed again (buildings came or went).
extern bool ujrakellszamolniashadowmapet;

// The model of the standing building in slot (from 1) of AktPlanet at the scene's set-up: loaded, its glass,
// reflective and shadow-receiving parts treated, set on the ground over its footprint, which is reserved in
// MapAlloc; then its roof points, markers and special effect.
void Init3dBuilding(int slot, EpuletTipus* building);
// The model of a building just founded on AktPlanet: the placement model when the local player is placing it,
// otherwise a fresh load. Slot counts from 1.
void Build3dBuilding(int slot, EpuletTipus* building);
// Takes a deleted building's model into its ruins and frees its footprint around (gridX, gridY); ends the
// placement of a building in any case.
void Remove3dBuilding(int slot, int type, int gridX, int gridY);

// The glass ("_A_"), reflective ("_B_") and reflective glass ("_C_") parts of a building model, over its whole
// detail chain; the placement model and the side panel's preview get the same treatment.
void TreatBuildingGlass(XVBStruct* model);
// The shadow-receiving parts ("+r") of a building model: marked to receive shadows (and cast none) while shadows
// are on, unmarked otherwise.
void TreatBuildingShadowParts(XVBStruct* model);

// The roof points of the building in slot (from 1), found by vertical lines through the scene, and one smoke
// element per chimney ("fust1", "fust2", ...) when special effects are on.
void SetLangPlaces(int slot);
