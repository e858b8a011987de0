// Stand-in for the multiplayer module; see the header.
#include "sources_base/placeholders/multipl.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/galaxy/starmap_multi.h"

#include <cstdarg>

bool MultiPlayerMode = false;
bool SuperVisor = false;
bool OnlyServerCanModifyTime = false;
bool GameStarted = false;
bool SocketBlock = false;
bool SocketProcessAbortive = false;
int32_t Multiplayer_speed = 0;
int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
void* socket_instance = nullptr;
void (*SocketHandleProc_Hook)() = nullptr;
std::vector<MultiSendRecord> Multi_SendLog;

void SocketHandleProc() {
    Placeholder_Record("SocketHandleProc");
    if (SocketHandleProc_Hook) SocketHandleProc_Hook();
}
void MultiHandleClosure() { Placeholder_Record("MultiHandleClosure"); }
void MultiSendPackets() { Placeholder_Record("MultiSendPackets"); }
void SendPing() { Placeholder_Record("SendPing"); }
void SingleStartGame() { Placeholder_Record("SingleStartGame"); }

void Multi_Send(int type, int empire, ...) {
    MultiSendRecord record{type, empire, {}};
    va_list args;
    va_start(args, empire);
    for (int length = va_arg(args, int); length > 0; length = va_arg(args, int)) {
        const auto* bytes = static_cast<const uint8_t*>(va_arg(args, const void*));
        record.data.insert(record.data.end(), bytes, bytes + length);
        record.lengths.push_back(length);
    }
    va_end(args);
    Multi_SendLog.push_back(std::move(record));
    Placeholder_Record("Multi_Send", type, empire);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    MultiPlayerMode = false;
    SuperVisor = false;
    OnlyServerCanModifyTime = false;
    GameStarted = false;
    SocketBlock = false;
    SocketProcessAbortive = false;
    Multiplayer_speed = 0;
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
    socket_instance = nullptr;
    SocketHandleProc_Hook = nullptr;
    Multi_SendLog.clear();
}));
} // namespace

void ExitToMainScreen() {
    Placeholder_Record("ExitToMainScreen");
    GameStarted = false;
    Desync = 0;
}

int16_t PlayerHanyasKliens[19];
int32_t MultiplayerStartStory;
std::vector<std::string> SendLine_Log;
void MultiKickClient(int client, int reason) { Placeholder_Record("MultiKickClient", client, reason); }
void SendLine(const char* text) {
    SendLine_Log.emplace_back(text ? text : "");
    Placeholder_Record("SendLine");
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (int16_t& k : PlayerHanyasKliens)
        k = 0;
    MultiplayerStartStory = 0;
    SendLine_Log.clear();
}));
} // namespace

int32_t ProgramMachines;
int32_t ServerBirodalom;
void Multi_PrepareJoin(int empire, int turn) { Placeholder_Record("Multi_PrepareJoin", empire, turn); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    ProgramMachines = 0;
    ServerBirodalom = 0;
}));
} // namespace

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

int32_t Multi_ido = 0;
int Multi_GetStockSize(int) { return 0; }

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
