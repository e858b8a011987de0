// The colony screen's building actions that end in a network order: starting the placed building, the demolish and
// repair confirmation panels, the cut-away of models under construction, and the cycling through the planet's
// buildings with the camera centred on the chosen one. Legacy thread only.
#pragma once

#include <cstdint>

// Width of the open panel, in characters of 6 pixels.
extern int32_t DemolishWindowXSize, RepairWindowXSize;
// The building slot this player last demolished.
extern int32_t LerombolBuilding;

// True on the colony screen in build mode while the placement model stands on a free, valid footprint. The argument
// is not used (the toolbar's enable callback).
bool colony_start_build_button__enable_callback(int arg);
// Sends the build order for the placed model when the above holds; the arguments are not used.
void colony_start_build(bool, bool, int);

// The confirmation panels: drawn, written, and acted on at the release of the left button (then closed).
void ShowDemolishWindow();
void WriteDemolishWindow();
void HandleDemolishWindow();
void ShowRepairWindow();
void WriteRepairWindow();
void HandleRepairWindow();

// Sends the demolish order for building b of AktPlanet (when it exists) and forgets the selection; the blast
// sound plays. The immediate demolish key takes the same path.
void Colony_DemolishBuilding(int b);

// The cut-away of a building model under construction: progress 0 cuts at its full height above the ground, 1 at
// 1.1 times its height below.
void SetEpuletVagas(int slot, float progress);
void SetEpuletVagasOff(int slot);

// The next and previous building slot in use on AktPlanet from AktEpulet, wrapping round; 0 when none.
int GetNextBuilding();
int GetPrevBuilding();
void SelectBuildingRelative(int direction);
// Selects the next building and starts the camera jump onto it; the battlefield's centring flag is cleared.
void HaVanEpuletAkkorAzLegyenKozepen();

// An empty hook; answers 0.
int GenesisClose(int);
