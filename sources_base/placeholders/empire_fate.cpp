// Stand-in for the fate of empires: the victory check of every game tick; see the header.
#include "sources_base/placeholders/empire_fate.h"

#include "sources_base/placeholders/call_log.h"

void MegnyeresEllenoriz() { Placeholder_Record("MegnyeresEllenoriz"); }
