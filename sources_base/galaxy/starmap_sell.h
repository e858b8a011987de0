// The galaxy map's sell and refit menus: for the fleet contents list (the entry ActInfoItem2 of the selected fleet)
// and for the ground-unit list (the chosen stack on the selected planet), whether a row may be chosen, the row's
// text with its price, and the menu's width in characters. Row 1 sells, row 2 refits to the design's upgrade; the
// empire is the owner of the fleet or planet, whose design table is meant. Legacy thread only.
#pragma once

#include "sources_base/world/cstr.h"

bool SellShipMehet(int row, int empire, int design);
CString SellShipMenuSor(int row, int empire, int design);
int SellShipHossz();

bool SellTankMehet(int row, int empire, int design);
CString SellTankMenuSor(int row, int empire, int design);
int SellTankHossz();
