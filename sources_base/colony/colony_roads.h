// The roads of the colony view: derived from the rings kept free around the buildings in MapAlloc, laid as straight
// pieces of 1 to 9 cells ("ut1.xvb" .. "ut9.xvb") along grid rows and columns, and rebuilt whole on demand.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

// The road pieces in the scene (the first hanyutdarab handles).
extern meshid* UtRendszer;
extern int32_t hanyutdarab;
// The scene size of the piece n cells long at n - 1.
extern const float utdarabsize[9];

// Removes every road piece and lays the network of AktPlanet again from MapAlloc; nothing at all with the roads
// option off.
void RecreateRoadSystem();
// Lays the road over the cells from .. to - 1 of grid row `line` (alongColumn false) or grid column `line`; longer
// than 9 cells in pieces of 9 and the rest. An empty range lays nothing.
void AddUtDarab(int32_t line, int32_t from, int32_t to, bool alongColumn);
// Forgets the pieces without touching the scene (the screen's exit frees the scene itself).
void FreeRoadSystem();
