// Stand-in for the network wait overlay; see the header.
#include "sources_base/placeholders/drawover.h"

#include "sources_base/placeholders/call_log.h"

// Records the wait overlay's calls and keeps its mode, which ISNOTACTIVE_DrawOver turns into a yes
// or no. The recorded calls do not look at the mode.
void HANDLE_DrawOver() { Placeholder_Record("HANDLE_DrawOver"); }
void FRISSIT_DrawOver() { Placeholder_Record("FRISSIT_DrawOver"); }
void GFX_DrawOver() { Placeholder_Record("GFX_DrawOver"); }

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

int DrawOverMode = 0;
// Zero and negative modes both count as off; mode 1 is already active.
bool ISNOTACTIVE_DrawOver() { return DrawOverMode <= 0; }

namespace {
QTV_AT_START(Legacy_RegisterReset([] { DrawOverMode = 0; }));
} // namespace

void FADER_DrawOver() { Placeholder_Record("FADER_DrawOver"); }
