// Stand-in for the scrolling message line; see the header.
#include "sources_base/placeholders/scroll.h"

#include "sources_base/placeholders/call_log.h"

void FRISSIT_Scroll2() { Placeholder_Record("FRISSIT_Scroll2"); }
