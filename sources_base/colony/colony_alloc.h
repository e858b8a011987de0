// The building allocation grids of the colony surface and the site search: the 200 x 200 ground grid with the
// buildings' footprints, the one-cell rings kept free around them and the terrain's blocked 4 x 4 blocks; the nearest
// free site for a building on any planet and for the placement cursor on the shown planet. Legacy thread only.
#pragma once

#include <cstdint>

// Cell (x, y) at x + 200 y. Bits 0-4 the solid part: 1 inside a footprint or a blocked block, 8 added for a ground
// unit during the cursor's search (and a road mark during the road build); bits 5-7 the ring count, 32 per building
// whose ring covers the cell.
constexpr int ALLOC_MERET = 200;
constexpr uint8_t ALLOC_FOGLALT = 1;
constexpr uint8_t ALLOC_EGYSEG = 8;
constexpr uint8_t ALLOC_KERET = 32;
constexpr uint8_t ALLOC_TOMOR = 0x1f;

// The grid of the planet shown on the colony screen, and the scratch grid of every site search.
extern uint8_t MapAlloc[ALLOC_MERET * ALLOC_MERET];
extern uint8_t DecodedAlloc[ALLOC_MERET * ALLOC_MERET];

// Overwrites the grid from the descriptor's building bitmap (each blocked block 1, every other cell 0); with
// landingZone also every landing-zone cell of the planet is 1 (the zone is generated first when it is not yet). A
// descriptor that does not exist leaves the grid free.
void Decode2LargeMap(int descriptor, uint8_t* grid, bool landingZone, int planet);
// Writes the value into the 4 x 4 cells from cell on (rows 200 bytes apart).
void Set4x4Block(uint8_t* cell, uint8_t value);

// Marks a footprint of w x h around centre (x, y) solid, and adds its ring when ring is set; on MapAlloc and on
// DecodedAlloc. Nothing happens for a centre outside the grid; cells outside the grid are never touched.
void Allocate(int x, int y, int w, int h, bool ring);
void DecodedAllocate(int x, int y, int w, int h, bool ring);
// Clears a footprint on MapAlloc and takes its ring away.
void RemoveAllocation(int x, int y, int w, int h, bool ring);

// Whether a border cell of the W x H rectangle around (x, y) is solid; a 3 x 3 rectangle and a centre outside the
// grid are never blocked, a border cell outside the grid always is.
bool CheckKeretAllocation(const uint8_t* grid, int x, int y, int W, int H);
// Whether a w x h footprint at (x, y) cannot stand: a centre outside 15..184, a solid cell on its ring or any
// marked cell (rings included) under it. On MapAlloc and on DecodedAlloc.
bool CheckAllocation(int x, int y, int w, int h);
bool DecodedCheckAllocation(int x, int y, int w, int h);
// Whether the cell (cx, cy) of MapAlloc is one that keeps a w x h footprint at (x, y) off, by CheckAllocation's own
// rule: any marked cell under the footprint, a solid cell of its ring (none for a single cell), a cell off the grid
// and, for a centre outside 15..184, every cell. The footprint stands exactly when no cell of it and its ring does.
bool CellKeepsBuildingOff(int cx, int cy, int x, int y, int w, int h);
// Whether a building of the type may stand at (x, y) of MapAlloc, the grid of the planet shown: its footprint and
// ring free, the ground units of the planet's battlefield counted as solid.
bool BuildingFitsOnShownGrid(int planet, int type, int x, int y);

// The nearest free site for a building of the type on the planet, searched from (*x, *y) when *x is 0 or more, else
// from the mean of its buildings' centres (the descriptor's default point without buildings). On success *x, *y
// hold the centre; otherwise they are unchanged.
bool LocateSuitableLocation(int planet, int type, int* x, int* y);
// Snaps the building being placed (AktEpuletTipus on AktPlanet) to the nearest free site around (*x, *y); the
// ground units of the battlefield block their cells during the search only.
bool LocateActBuildingSuitableLocation(int* x, int* y);
