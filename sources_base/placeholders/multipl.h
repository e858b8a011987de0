// Stand-in for what the network battles (their issue) give the strategic tick and the network: the flags of a
// running network battle and the relay socket instance.
#pragma once

#include <cstdint>

// The turn engine (world/multipl_turns) and the links, items and relay client (network/) are real.
#include "sources_base/world/multipl_turns.h"
#include "sources_base/network/multi_link.h"

extern int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__; // a multiplayer space battle runs
extern int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__; // a multiplayer ground battle runs
extern void* socket_instance;         // the relay socket instance

// --- What the strategic tick uses --------------------------------------------------------------------------------

// Per player 1 to 8: the network space battle has ended on that machine.
extern int32_t __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[9];
// The planet of the running network ground battle.
extern int32_t __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__;
