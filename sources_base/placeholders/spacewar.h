// Stand-in for the space battles (screen 11) until its issue lands: the calls the legacy runtime makes, recorded in
// the call log.
#pragma once

#include "sources_base/spacewar.h"
#include "sources_base/spwc.h"
#include "sources_base/spwc_gfx.h"

#include <cstdint>
#include <vector>

void SpaceWar_MouseInit();
void SpaceWar_MouseInit2();
void SpaceWar_Autoscroll();
// Pans the shown battle's view; recorded with the speeds in hundredths.
void SpaceWar_Move(float dx, float dy);

#include <string>
#include <vector>

// The formation editor is on.
extern bool spacewareditormode;
// Shadows of obstacles in space battles.
extern bool kelltereptargyarnyek;

// --- What the touch toolbar uses ---------------------------------------------------------------------------------
// The shown battle has a selection with at least one own ship; the stand-in answers SpaceWarOwnShipsSelected_Answer.
bool SpaceWarOwnShipsSelected();
extern bool SpaceWarOwnShipsSelected_Answer;
// A unit-group button of the toolbar in the space battle; recorded with the group and the long flag.
void spacewar_group_callback(bool pressed, bool long_press, int group);

// --- What the galaxy scene reads ---------------------------------------------------------------------------------
// The fade from the galaxy map into a battle, 0 (the map) to 1 (the battle).
extern float spacewarelfade;
