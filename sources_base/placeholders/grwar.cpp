// Stand-in for the later parts of the ground battle; see the header.
#include "sources_base/placeholders/grwar.h"

#include "sources_base/placeholders/call_log.h"

// --- The battlefield -----------------------------------------------------------------------------------------------

void WF_Statistics::DrawStatistics() { Placeholder_Record("WF_Statistics::DrawStatistics"); }
