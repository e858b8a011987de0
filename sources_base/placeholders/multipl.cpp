// Stand-in for the ping and join; see the header.
#include "sources_base/placeholders/multipl.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
void* socket_instance = nullptr;

void SendPing() { Placeholder_Record("SendPing"); }
void ReceivePong(int empire, int id) { Placeholder_Record("ReceivePong", empire, id); }
void Multi_ReceiveJoinRecord(const uint8_t* record) { Placeholder_Record("Multi_ReceiveJoinRecord", record[0]); }
void Start_EnterRunningGame(const uint8_t*, int length) { Placeholder_Record("Start_EnterRunningGame", length); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
    socket_instance = nullptr;
}));
} // namespace

void Multi_PrepareJoin(int empire, int turn) { Placeholder_Record("Multi_PrepareJoin", empire, turn); }

// --- What the strategic tick uses --------------------------------------------------------------------------------

int32_t __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[9];
int32_t __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (int32_t& v : __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__)
        v = 0;
    __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ = 0;
}));
} // namespace
