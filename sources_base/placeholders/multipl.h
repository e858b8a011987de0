// Stand-in for the multiplayer network, lobby and chat until they land: the switches, the turn step and the
// typed commands that the legacy core uses, recorded in the call log.
#pragma once

#include <cstdint>
#include <vector>

// The turn engine and the typed command records are real (world/multipl_turns, world/multipl); what stands in here
// is the network under them: the relay client's poll, the links and their packets, the lobby and the chat.
#include "sources_base/world/multipl_turns.h"

extern bool SocketProcessAbortive;    // the network asks the pump to stop
extern int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__; // a multiplayer space battle runs
extern int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__; // a multiplayer ground battle runs
extern void* socket_instance;         // the relay socket instance

// The network poll, closure and ping; recorded. SocketHandleProc_Hook, when set, runs inside the poll (a test sets
// SocketProcessAbortive or SocketBlock there, or delivers packets).
void SocketHandleProc();
extern void (*SocketHandleProc_Hook)();
void MultiHandleClosure();
void SendPing();

// --- The links the turn engine sends on ------------------------------------------------------------------------

// Host: sends a game-phase packet on the link of the client id; false when no link of that id has a socket.
bool MultiLink_SendToClient(int client, const std::vector<uint8_t>& packet);
// Client: sends a packet to the host; false when the link to the host has no socket.
bool MultiLink_SendToServer(const std::vector<uint8_t>& packet);
// Host: a link of the client id has a socket.
bool MultiLink_Connected(int client);
// Client: the link to the host has a socket.
bool MultiLink_ServerUp();
// What the network does as a network game starts: the relay hears that the game runs ("nam:,stat:1"), every
// connected link goes over to game-phase packets and may send no more pre-game items, the chat client
// disconnects. Recorded.
void MultiNetwork_GameStarts();
// The stand-in's links: the client ids that have a socket, whether the link to the host has one, and every packet
// sent (client id, -1 for the host), which tests read and clear. The program opens no link, so nothing is kept.
extern std::vector<int> MultiLink_Clients;
extern bool MultiLink_Server;
struct MultiLinkPacket {
    int client;
    std::vector<uint8_t> bytes;
};
extern std::vector<MultiLinkPacket> MultiLink_Sent;

// Leaves any multiplayer game and clears the game-started state (GameStarted, KapcsolatEl) and Desync; recorded.
void ExitToMainScreen();

#include <string>

// Disconnects a client (host only); recorded with the client and the reason.
void MultiKickClient(int client, int reason);
// The story the lobby starts the game with, 0 none.
extern int32_t MultiplayerStartStory;
// Sends a lobby chat line to everyone; recorded, the texts kept in SendLine_Log.
void SendLine(const char* text);
extern std::vector<std::string> SendLine_Log;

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
