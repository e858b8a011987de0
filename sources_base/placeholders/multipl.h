// Stand-in for what the ping and the join of a running game (their issue) give the network:
// recorded in the call log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The turn engine (world/multipl_turns) and the links, items and relay client (network/) are real.
#include "sources_base/world/multipl_turns.h"
#include "sources_base/network/multi_link.h"

extern int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__; // a multiplayer space battle runs
extern int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__; // a multiplayer ground battle runs
extern void* socket_instance;         // the relay socket instance

// The ping; recorded. A pong's answering empire (1 to 8, checked by the link) and ping id; recorded.
void SendPing();
void ReceivePong(int empire, int id);
// A 72-byte join record arrived; recorded.
void Multi_ReceiveJoinRecord(const uint8_t* record);
// A joining client received the running game's state (item 30, its head checked); recorded with its length.
void Start_EnterRunningGame(const uint8_t* state, int length);

// --- What the galaxy network commands use ------------------------------------------------------------------------

// Notes that the joining empire enters the running game at the network turn; recorded with both.
void Multi_PrepareJoin(int empire, int turn);

// --- What the strategic tick uses --------------------------------------------------------------------------------

// Per player 1 to 8: the network space battle has ended on that machine.
extern int32_t __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[9];
// The planet of the running network ground battle.
extern int32_t __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__;
