// Stand-ins for what the colony screen calls; see the header.
#include "sources_base/placeholders/colony_view.h"

#include "sources_base/grafika.h"

BrushTipus ColonyBrushok[32];

void WarfareKeretesKijeloles() {}

void ColonyGfx2D_0() {}
void ColonyGfx2D_1() {}
void ColonyGfx2D_2() {}
void ColonyGfx2D_3() {}
void ColonyGfx2D_4() {}
