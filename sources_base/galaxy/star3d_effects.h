// The galaxy scene's further objects: the free particles of the wormholes, the space-station models circling a
// planet in close-up, the rotating planet and fleet models of the info panel, the enlarged fleet model, and the
// production panel's buttons with materials of their own. Legacy thread only.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

class ParticleOwner;

// The production panel's 8 x 4 button meshes, their own material copies and the materials they were loaded with.
extern meshid prsmesh[8][4];
extern XVMStruct materialmesh[8][4];
extern XVMStruct* eredetimaterialmesh[8][4];

// Finds the 32 button meshes of the production panel model and gives each a material of its own.
void GetProductionPanelSubMeshIDs(meshid panel);
// Gives the buttons their loaded materials back (before the panel's meshes are freed).
void StarmapRestoreProductionMaterials();
// The galaxy map's particle layers: the swirls and the wormhole ends' particles.
extern ParticleOwner StarmapParticles;
extern ParticleOwner StarmapWormHoleParticles;
// Draws the free particles (the render callback of starmapnulla).
void DrawStarmapParticles();

// The info panel's rotating models: the planet model, the race model of the selected fleet, their turning
// matrices, and the fleet whose race model is loaded (-1 the local player's).
extern meshid SBolygoId, SFlottaId;
extern XVBStruct *SBolygoPointer, *SFlottaPointer;
extern matrix33 SBolygoMatrix, SFlottaMatrix;
extern int32_t SInfoOldFleet;
// Counts the animation ticks of the free particles (every fifth moves them).
extern int32_t Frissit2Counter;

// One animation step of the free particles: the wormhole ends' swirls emitted, pulled towards the point above their
// end and aged out; the ends' own markers flicker once known.
void FrissitStarmapParticles();
// Hides the station models and their hot zones; in a close-up of an own planet shows one model per space base on a
// ring, fading in from zoom 580 to 600, each with a hot zone naming its design.
void StarmapForgatEsMozgatUrallomasok();
// Adds the info models (hidden).
void StarmapLoadInfoBolygo();
void StarmapLoadInfoFlottak(int race);
// Shows and turns the info model of the selected planet or fleet, loading the fleet's race model when it changed.
void StarmapFrissitBolygoUrhajok();
void StarmapInfoRemoveUrhajok();
// The fleet contents panel's enlarged fleet model, whether it is in the scene, and its turn (advanced by the
// animation tick while a panel is open).
extern meshid FlottaInfoSzinesAlapId;
extern bool FlottaInfoSzinesAlapIdBetoltve;
extern float InfoAlapRotation;
// Turns the enlarged fleet model and places it beside the fleet panel; removes it.
void InfoForgatAlap();
void InfoRemoveAlap();
// The tank capacity line of a fleet or planet at (x + 54, y).
void ShowFlottaTankCap(int x, int y, int fleet);
void ShowBolygoTankCap(int x, int y, int planet);
