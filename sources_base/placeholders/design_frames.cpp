// Stand-in for the design frames; see the header.
#include "sources_base/placeholders/design_frames.h"

#include "sources_base/placeholders/call_log.h"

void Frissit2_Grafika() { Placeholder_Record("Frissit2_Grafika"); }
