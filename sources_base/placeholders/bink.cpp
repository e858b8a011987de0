// Stand-in for the legacy side of the cut-scene video bridge; see the header.
#include "sources_base/placeholders/bink.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

bool bink_playing = false;

void CloseBink() {
    Placeholder_Record("CloseBink");
    bink_playing = false;
}

namespace {
const bool registered = (Legacy_RegisterReset([] { bink_playing = false; }), true);
} // namespace
