// Stand-in for the legacy keyboard handling; see the header.
#include "sources_base/placeholders/keyboard.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

bool IOMode = false;

void DoKeyboard() { Placeholder_Record("DoKeyboard"); }
void DoGesture() { Placeholder_Record("DoGesture"); }

namespace {
const bool registered = (Legacy_RegisterReset([] { IOMode = false; }), true);
} // namespace
