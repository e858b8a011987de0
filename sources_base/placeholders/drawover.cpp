// Stand-in for the network wait overlay; see the header.
#include "sources_base/placeholders/drawover.h"

#include "sources_base/placeholders/call_log.h"

void HANDLE_DrawOver() { Placeholder_Record("HANDLE_DrawOver"); }
void FRISSIT_DrawOver() { Placeholder_Record("FRISSIT_DrawOver"); }
