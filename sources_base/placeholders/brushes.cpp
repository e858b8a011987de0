// Stand-in for the legacy brush tables; see the header.
#include "sources_base/placeholders/brushes.h"

#include "sources_base/placeholders/call_log.h"

void HACK_SetBrushok() {
    Placeholder_Record("HACK_SetBrushok");
}
