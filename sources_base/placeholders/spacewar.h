// Stand-in for what the space battle screen still takes from later issues: the formation editor's switch and the
// obstacle shadows; and the touch toolbar's group button, which the battle's view module serves.
#pragma once

#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/space_battle/spwc_gfx.h"

#include <cstdint>
#include <vector>


#include <string>
#include <vector>

// The formation editor is on.
extern bool spacewareditormode;
// Shadows of obstacles in space battles.
extern bool kelltereptargyarnyek;

// --- What the touch toolbar uses ---------------------------------------------------------------------------------
// A unit-group button of the toolbar in the space battle (screen 11 only).
void spacewar_group_callback(bool pressed, bool store, int group);
