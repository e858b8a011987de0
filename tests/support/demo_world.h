// The self-playing demo's world: its script loads saved-game slot 23, the slot the game lists but never writes.
// Written here by the game's own set-up and save into the current user data folder, after the host's start-up
// (which loads the tables the set-up reads) and before its first frame.
#pragma once

#include "sources_base/menus/game_setups.h"
#include "sources_base/save/loadsave.h"

namespace testsupport {

constexpr int demo_world_slot = 23;

// A skirmish of 40 planets with three computer empires.
inline void write_demo_world() {
    SetScirmishGameOptions(1, 3, 1, 0, 40, 50000, 2, 0);
    LoadSave(demo_world_slot, "Demo", SAVE_SAVE);
}

} // namespace testsupport
