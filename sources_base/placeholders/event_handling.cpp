// Stand-in for the legacy event handling; see the header.
#include "sources_base/placeholders/event_handling.h"

#include "sources_base/ddutil.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

bool IsActive = true;

void HANDLEMESSAGES() { Placeholder_Record("HANDLEMESSAGES"); }
void QTV_GlSetDefaults() { gl_set_defaults(); }

namespace {
const bool registered = (Legacy_RegisterReset([] { IsActive = true; }), true);
} // namespace
