// Stand-in for the screens' keyboard and gesture handlers; see the header.
#include "sources_base/placeholders/screen_input.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

std::vector<ScreenInputRecord> ScreenInput_Log;

namespace {

QTV_AT_START(Legacy_RegisterReset([] { ScreenInput_Log.clear(); }));

} // namespace

