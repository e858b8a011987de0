// Stand-in for what the lobby, the game discovery, the ping, the host change and the join of a running game
// (their issues) give the network: recorded in the call log.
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
// The host has gone during a game (the host change); recorded.
void Multi_HostLost();
// The lobby: a client arrived, joined a running game or left; an item arrived; the lobby opens; recorded.
void Start_ClientArrived(int id, const char* name);
void Start_ClientJoined(int id, const char* name);
void Start_ClientDeleted(int id);
void ReceiveStartData();
void Start_Init();
// The lobby is starting the game: no more chat lines.
extern int32_t StartNowStarting;
// The lobby's picture table: per seat 1 to 8 the client id whose picture it shows, -1 none.
extern int32_t PlayerPicKonvert[9];
// Game discovery: opens the info socket in a mode; recorded.
void MultiOpenInfoSocket(int mode);

// The story the lobby starts the game with, 0 none.
extern int32_t MultiplayerStartStory;

// --- What the galaxy network commands use ------------------------------------------------------------------------

// Notes that the joining empire enters the running game at the network turn; recorded with both.
void Multi_PrepareJoin(int empire, int turn);

// --- What the strategic tick uses --------------------------------------------------------------------------------

// The lobby's battle setting: space battles may be shown at 0 or 1, ground battles at 0 or 2.
extern int32_t MultiplayerBattleStatusz;
// Per player 1 to 8: the network space battle has ended on that machine.
extern int32_t __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[9];
// The planet of the running network ground battle.
extern int32_t __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__;


// --- What the main menu uses -------------------------------------------------------------------------------------

// 0 local game, 1 online multiplayer, 2 local-network multiplayer.
extern int32_t ProgramMode;
// Closes the game discovery socket, with or without shutting the socket layer down; recorded.
void MultiCloseInfoSocket(bool shutdown);
// The game discovery's hosts found: count, their addresses and whether each game has started. Null while closed
// (always, in this system: no control opens it); tests point it at their own.
struct MultiInfoSenderClass {
    int32_t count = 0;
    char* names[100] = {};
    int32_t started[100] = {};
};
extern MultiInfoSenderClass* MultiInfoSender;
