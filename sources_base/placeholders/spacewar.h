// Stand-in for the parts of the space battle screen that later issues build (the per-frame pointer and click
// handling, the info panels, the formation editor, the flight back to the galaxy map and the selection helpers),
// recorded in the call log.
#pragma once

#include "sources_base/spacewar.h"
#include "sources_base/spwc.h"
#include "sources_base/spwc_gfx.h"

#include <cstdint>
#include <vector>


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
// A unit-group button of the toolbar in the space battle (screen 11 only).
void spacewar_group_callback(bool pressed, bool store, int group);
