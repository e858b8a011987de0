// Stand-in for the lobby, game discovery, ping, host change and join; see the header.
#include "sources_base/placeholders/multipl.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/placeholders/multipl_lobby.h"

int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
void* socket_instance = nullptr;

void SendPing() { Placeholder_Record("SendPing"); }
void ReceivePong(int empire, int id) { Placeholder_Record("ReceivePong", empire, id); }
void Multi_ReceiveJoinRecord(const uint8_t* record) { Placeholder_Record("Multi_ReceiveJoinRecord", record[0]); }
void Multi_HostLost() { Placeholder_Record("Multi_HostLost"); }
void Start_ClientArrived(int id, const char*) { Placeholder_Record("Start_ClientArrived", id); }
void Start_ClientJoined(int id, const char*) { Placeholder_Record("Start_ClientJoined", id); }
void Start_ClientDeleted(int id) { Placeholder_Record("Start_ClientDeleted", id); }
void (*ReceiveStartData_Hook)() = nullptr;
void ReceiveStartData() {
    Placeholder_Record("ReceiveStartData");
    if (ReceiveStartData_Hook) ReceiveStartData_Hook();
}
void Start_Init() { Placeholder_Record("Start_Init"); }
void MultiOpenInfoSocket(int mode) { Placeholder_Record("MultiOpenInfoSocket", mode); }
int32_t StartNowStarting;
int32_t PlayerPicKonvert[9];
int32_t MultiplayerStartStory;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
    socket_instance = nullptr;
    ReceiveStartData_Hook = nullptr;
    StartNowStarting = 0;
    for (int32_t& p : PlayerPicKonvert) p = 0;
    MultiplayerStartStory = 0;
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
MultiInfoSenderClass* MultiInfoSender = nullptr;

void MultiCloseInfoSocket(bool shutdown) { Placeholder_Record("MultiCloseInfoSocket", shutdown); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    ProgramMode = 0;
    MultiInfoSender = nullptr;
}));
} // namespace
