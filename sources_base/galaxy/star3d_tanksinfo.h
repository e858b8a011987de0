// The galaxy map's ground-unit panel: the tank stacks of the selected planet eight at a time in the model grid,
// each a turning model of its chassis with its design name and tank count, the enlarged model and design data of
// the selected stack, the panel frames with the scroll bar; and the stack look-ups the sell menus share. Legacy
// thread only.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

// Stacks before the first one shown, the selected stack (counted alike) and the planet's stacks (counted here).
extern int32_t StarmapTanksInfoFirst, StarmapTanksInfoSelected, StarmapTanksInfoHanyItemVan;
// The panel is open.
extern bool StarmapTanksInfo;
// The cell models with the chassis each shows (0 to 4, -1 none), the enlarged model with its chassis, and whether
// the panel was open in the last frame.
extern meshid TanksInfoMeshId[8];
extern int32_t TanksInfoMelyikAlap[8];
extern meshid TanksInfoMainMeshId;
extern int32_t TanksInfoMainAlap;
extern bool LastTankInfoMode;
// The five chassis models (wheeled, medium, hover, tracked, minelayer), by a tank design's tAlap - 19.
extern XVBStruct* TanksInfoMeshPointer[5];

// The n-th (from 1) stack in use of the owner (a fleet, or minus a planet), -1 when there are fewer.
int GetNthTank(int n, int owner);
// The first stack in use of the owner at index from or later, -1 when none.
int GetNextTank(int from, int owner);
void StarmapTanksInfoSetup();
void SetTanksInfoObjects(int cell, int stack);
void SetSpecificMeshId(int stack);
void StarmapTanksInfoFaderKirakas();
void StarmapTanksInfoSzovegKiirasok();
void DrawStarmapTankInfoSzoveg(int cell, int stack);
void DrawSpecificInfoOnTank(int stack);
