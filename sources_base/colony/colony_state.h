// The colony's world state that a new game sets: the mafia's building names and the earthquake. Rules: the colony
// screen shows them. Legacy thread only.
#pragma once

#include "sources_base/world/cstr.h"

#include <cstdint>

// Names under which the buildings of inventions 81 + i show while the mafia holds them.
extern CString MaffiaNev[64];
// The earthquake state, cleared at a new game.
extern int32_t Colony_elozo_foldrenges, Colony_foldrenges, Colony_foldrenges_ido;

// Once per new game: the mafia names from "maffia.txt" (each line up to its first double quote) and the earthquakes.
void NEWGAME_Colony();
