// Stand-in for the daily turn of the computer empires; see the header.
#include "sources_base/placeholders/mi.h"

#include "sources_base/placeholders/call_log.h"

void FRISSIT_MI() { Placeholder_Record("FRISSIT_MI"); }
