// Stand-in for the developer switches of the legacy console; see the header.
#include "sources_base/placeholders/console.h"

#include "sources_base/legacy_reset.h"

int32_t DebugData[28];
bool DEBUGX = false;
bool DEBUGLEHET = false;

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             for (int32_t& value : DebugData) value = 0;
                             DEBUGX = false;
                             DEBUGLEHET = false;
                         }),
                         true);
} // namespace
