// The colony screen's 3D view, frame by frame: the buildings (construction cut-away, scaffolds, mafia shimmer,
// visibility), the roads, the ground units, the side panel's preview and info object, the placement model, the
// mouse camera, the camera itself, the world pass with picking and its evaluation, and the side panel's second
// pass; and the two building overlays of the 2D layers (captions, ground plates). Legacy thread.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

// --- Placement and picking ------------------------------------------------------------------------------------------
extern bool InvalidBuildingPosition; // the pointer is off usable ground, or the placed type fits nowhere near it
extern bool Epitheto;                // the placement model stands on a free footprint
extern int32_t AktBGridX, AktBGridY;           // grid cell under the pointer
extern int32_t AktBGridXSarga, AktBGridYSarga; // grid cell of the placement model after snapping
extern int32_t ColonyActBPosX, ColonyActBPosY; // world ground point the placement follows
// With touch control: the placement model may follow the finger; it jumps to the finger once.
extern bool BuildingCanBeMoved, BuildingCanBeMoved_First;
extern int32_t selectedepulet;             // building slot - 1 under the pointer, -1 none
extern int32_t MelyikTankFolottVanACursor; // unit slot under the pointer, -1 none
extern bool VanSelectedTank;               // the first selected unit is the local player's
extern bool TankSelected;                  // some unit is selected
// The type the preview buildshown holds, -1 none: a building type, or -d - 10 for the unit design d.
extern int32_t showntype;
extern XVBStruct* tmpmeshp; // the preview's mesh
extern meshid buildshown;
extern bool lastvisibility; // the roads were shown in the previous frame
// Set during the side panel's pass (the depth buffer is kept).
extern uint8_t ColonyMasodikUpdate3d;
// The info object: its source mesh, its scene handle, the type it was made for (1000 forces a rebuild).
extern XVBStruct* KisInfoMeshPointer;
extern meshid KisInfoMeshId;
extern int32_t LastEpuletTipus;
// The placement model and its ambient light (red over an occupied footprint).
extern meshid tempepulet;
extern lightid Tlight;

// --- Camera ---------------------------------------------------------------------------------------------------------
extern bool TankView;            // the camera follows the first selected unit
extern float TankViewLastAngle;  // the follow camera's angle, -1000 none yet
// The mouse turn: rotation and pitch at the press, the pressed point, a new press may start a turn.
extern float Colony_LastRotate, Colony_LastZoom;
extern int32_t balclickx, balclicky;
extern bool ujclick;
// The pointer the view's last pick (the cell, the building and the units under the pointer, the placement) was made
// at; -1 before the first. The main loop draws a frame before it latches the input that the zones act on, so a
// pointer that moved and pressed between two frames presses where the view has not picked yet.
extern int32_t ColonyPickedX, ColonyPickedY;

// The surface may be seen by the local player: a satellite there, the owner, a unit on the field, or a network
// ground battle on this very planet. Written into the battlefield (localvisible) and answered.
bool Colony_SurfaceVisible();
// The whole frame of the 3D view.
void ShowColony();
// The small copy of the selected building (or of the planet) in the side panel.
void HandleKisInfoObject();
// The selection flag, then every used unit's and the battlefield's per-frame update.
void TankSystem();
// The building captions over the 3D view.
void ShowBuildings();
// The ground plates of the buildings (while the surface is hidden).
void DrawBuildingBases();
