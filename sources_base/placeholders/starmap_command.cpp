// Stand-in for the galaxy map's command delay; see the header.
#include "sources_base/placeholders/starmap_command.h"

#include "sources_base/legacy_reset.h"

int32_t StarmapLastCommandTime;

namespace {
const bool registered = (Legacy_RegisterReset([] { StarmapLastCommandTime = 0; }), true);
} // namespace
