/*
 * Gives the network-battle flags and the socket pointer their storage and registers two resets
 * that return them to zero and null. No function here reads or interprets them.
 */
#include "sources_base/placeholders/multipl.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
void* socket_instance = nullptr;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
    // Only the pointer is cleared; nothing is closed or freed at this point.
    socket_instance = nullptr;
}));
} // namespace

// --- What the strategic tick uses --------------------------------------------------------------------------------

int32_t __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[9];
int32_t __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    // Covers all nine elements, so index 0 is cleared along with players 1 to 8.
    for (int32_t& v : __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__)
        v = 0;
    __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ = 0;
}));
} // namespace
