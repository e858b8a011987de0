// The galaxy scene's further objects: the free particles of the wormholes, the space-station models circling a
// planet in close-up, the rotating planet and fleet models of the info panel, the enlarged fleet model, and the
// production panel's buttons with materials of their own. Legacy thread only.
#pragma once

#include "sources_base/3dsystem.h"

#include <cstdint>

// The production panel's 8 x 4 button meshes, their own material copies and the materials they were loaded with.
extern meshid prsmesh[8][4];
extern XVMStruct materialmesh[8][4];
extern XVMStruct* eredetimaterialmesh[8][4];

// Finds the 32 button meshes of the production panel model and gives each a material of its own.
void GetProductionPanelSubMeshIDs(meshid panel);
// Gives the buttons their loaded materials back (before the panel's meshes are freed).
void StarmapRestoreProductionMaterials();
// Draws the free particles (the render callback of starmapnulla).
void DrawStarmapParticles();
