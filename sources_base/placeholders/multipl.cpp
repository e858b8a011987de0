// Stand-in for the multiplayer module; see the header.
#include "sources_base/placeholders/multipl.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/galaxy/starmap_multi.h"

#include <algorithm>

bool SocketProcessAbortive = false;
int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
void* socket_instance = nullptr;
void (*SocketHandleProc_Hook)() = nullptr;
std::vector<int> MultiLink_Clients;
bool MultiLink_Server = false;
std::vector<MultiLinkPacket> MultiLink_Sent;

void SocketHandleProc() {
    Placeholder_Record("SocketHandleProc");
    if (SocketHandleProc_Hook) SocketHandleProc_Hook();
}
void MultiHandleClosure() { Placeholder_Record("MultiHandleClosure"); }
void SendPing() { Placeholder_Record("SendPing"); }

bool MultiLink_Connected(int client) {
    return std::find(MultiLink_Clients.begin(), MultiLink_Clients.end(), client) != MultiLink_Clients.end();
}
bool MultiLink_ServerUp() { return MultiLink_Server; }
bool MultiLink_SendToClient(int client, const std::vector<uint8_t>& packet) {
    if (!MultiLink_Connected(client)) return false;
    MultiLink_Sent.push_back({client, packet});
    return true;
}
bool MultiLink_SendToServer(const std::vector<uint8_t>& packet) {
    if (!MultiLink_Server) return false;
    MultiLink_Sent.push_back({-1, packet});
    return true;
}
void MultiNetwork_GameStarts() { Placeholder_Record("MultiNetwork_GameStarts"); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    SocketProcessAbortive = false;
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
    socket_instance = nullptr;
    SocketHandleProc_Hook = nullptr;
    MultiLink_Clients.clear();
    MultiLink_Server = false;
    MultiLink_Sent.clear();
}));
} // namespace

void ExitToMainScreen() {
    Placeholder_Record("ExitToMainScreen");
    GameStarted = false;
    KapcsolatEl = false;
    Desync = 0;
}

int32_t MultiplayerStartStory;
std::vector<std::string> SendLine_Log;
void MultiKickClient(int client, int reason) { Placeholder_Record("MultiKickClient", client, reason); }
void SendLine(const char* text) {
    SendLine_Log.emplace_back(text ? text : "");
    Placeholder_Record("SendLine");
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    MultiplayerStartStory = 0;
    SendLine_Log.clear();
}));
} // namespace

void Multi_PrepareJoin(int empire, int turn) { Placeholder_Record("Multi_PrepareJoin", empire, turn); }

// --- What the strategic tick uses --------------------------------------------------------------------------------

int32_t MultiplayerBattleStatusz;
int32_t __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[9];
int32_t __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    MultiplayerBattleStatusz = 0;
    for (int32_t& v : __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__)
        v = 0;
    __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ = 0;
}));
} // namespace


int32_t ProgramMode = 0;
bool Reconnecting = false;
int MultiConnectClient_Result = 0;
std::string MultiConnectClient_Address;
MultiInfoSenderClass* MultiInfoSender = nullptr;

void LogonStartScreen(bool host, bool online) { Placeholder_Record("LogonStartScreen", host, online); }
void MultiConnectServer() { Placeholder_Record("MultiConnectServer"); }
int MultiConnectClient(const char* address, bool online) {
    MultiConnectClient_Address = address ? address : "";
    Placeholder_Record("MultiConnectClient", online);
    return MultiConnectClient_Result;
}
void MultiCloseClient(bool shutdown) { Placeholder_Record("MultiCloseClient", shutdown); }
void MultiCloseInfoSocket(bool shutdown) { Placeholder_Record("MultiCloseInfoSocket", shutdown); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    ProgramMode = 0;
    Reconnecting = false;
    MultiConnectClient_Result = 0;
    MultiConnectClient_Address.clear();
    MultiInfoSender = nullptr;
}));
} // namespace
