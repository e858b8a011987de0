// Stand-ins for what the colony screen calls of the colony modules still being built (rectangle selection, 2D
// layers): each does nothing. Every one goes when its module lands.
#pragma once

#include "sources_base/3dsystem.h"

#include <cstdint>

// The rectangle selection of units.
void WarfareKeretesKijeloles();

// The colony's brush table (32 brushes).
struct BrushTipus;
extern BrushTipus ColonyBrushok[32];
// The screen's five 2D layers.
void ColonyGfx2D_0();
void ColonyGfx2D_1();
void ColonyGfx2D_2();
void ColonyGfx2D_3();
void ColonyGfx2D_4();
