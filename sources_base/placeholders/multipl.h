// Stand-in for the multiplayer network, lobby and chat until they land: the switches, the turn step and the
// typed commands that the legacy core uses, recorded in the call log.
#pragma once

#include <cstdint>
#include <vector>

// A multiplayer game runs.
extern bool MultiPlayerMode;
extern bool SuperVisor;               // this peer is the host
extern bool OnlyServerCanModifyTime;  // only the host may change the time
extern bool GameStarted;              // a game has started
extern bool SocketBlock;              // the lock-step waits for turn data: no game tick runs
extern bool SocketProcessAbortive;    // the network asks the pump to stop
extern int32_t Multiplayer_speed;     // the lobby's turn-step divisor, 0 = every tick
extern int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__; // a multiplayer space battle runs
extern int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__; // a multiplayer ground battle runs
extern void* socket_instance;         // the relay socket instance

// The network poll, closure, turn step and ping; recorded. SocketHandleProc_Hook, when set, runs inside the poll
// (a test sets SocketProcessAbortive or SocketBlock there).
void SocketHandleProc();
extern void (*SocketHandleProc_Hook)();
void MultiHandleClosure();
void MultiSendPackets();
void SendPing();
// Resets the lock-step state for a local game.
void SingleStartGame();

// A typed command of the current turn for the given empire: (length, pointer) pairs ended by a 0 length. The
// stand-in keeps each command with its bytes in Multi_SendLog (and records type and empire).
void Multi_Send(int type, int empire, ...);
struct MultiSendRecord {
    int type;
    int empire;
    std::vector<uint8_t> data;  // the fields' bytes, concatenated
    std::vector<int> lengths = {}; // each field's length, in order
};
extern std::vector<MultiSendRecord> Multi_SendLog;

// The received turns (datarecv_list) and their records are in the real multipl module.
#include "sources_base/world/multipl.h"

// Leaves any multiplayer game and clears the game-started state (GameStarted) and Desync; recorded.
void ExitToMainScreen();

#include <string>

// Disconnects a client (host only); recorded with the client and the reason.
void MultiKickClient(int client, int reason);
// The connection id of each seat: 0 the host, 1 and up the clients, -2 none.
extern int16_t PlayerHanyasKliens[19];
// The story the lobby starts the game with, 0 none.
extern int32_t MultiplayerStartStory;
// Sends a lobby chat line to everyone; recorded, the texts kept in SendLine_Log.
void SendLine(const char* text);
extern std::vector<std::string> SendLine_Log;

// --- What the galaxy network commands use ------------------------------------------------------------------------

// The empire of the hosting player, 0 none (the information screen marks its player's name).
extern int32_t ServerBirodalom;
// Machines taking part in the network game.
extern int32_t ProgramMachines;
// Notes that the joining empire enters the running game at the network turn; recorded with both.
void Multi_PrepareJoin(int empire, int turn);

// --- What the strategic tick uses --------------------------------------------------------------------------------

// The lobby's battle setting: space battles may be shown at 0 or 1, ground battles at 0 or 2.
extern int32_t MultiplayerBattleStatusz;
// Per player 1 to 8: the network space battle has ended on that machine.
extern int32_t __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[9];
// The planet of the running network ground battle.
extern int32_t __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__;

// The lock-step turn counter and the turns stocked ahead of it (the developer line of the chrome); the stand-in
// keeps 0 and answers 0.
extern int32_t Multi_ido;
int Multi_GetStockSize(int turn);

// --- What the main menu uses -------------------------------------------------------------------------------------

// 0 local game, 1 online multiplayer, 2 local-network multiplayer.
extern int32_t ProgramMode;
// A dropped client is reconnecting.
extern bool Reconnecting;
// Enters the lobby as host or client, online or not; recorded with both.
void LogonStartScreen(bool host, bool online);
// Starts listening as host; recorded.
void MultiConnectServer();
// Joins the host at address; recorded, the address kept in MultiConnectClient_Address. Answers
// MultiConnectClient_Result (0 connected).
int MultiConnectClient(const char* address, bool online);
extern int MultiConnectClient_Result;
extern std::string MultiConnectClient_Address;
// Close the client link and the game discovery socket, with or without shutting the socket layer down; recorded.
void MultiCloseClient(bool shutdown);
void MultiCloseInfoSocket(bool shutdown);
// The game discovery's hosts found: count, their addresses and whether each game has started. Null while closed
// (always, in this system: no control opens it); tests point it at their own.
struct MultiInfoSenderClass {
    int32_t count = 0;
    char* names[100] = {};
    int32_t started[100] = {};
};
extern MultiInfoSenderClass* MultiInfoSender;
