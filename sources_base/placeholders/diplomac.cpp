// Stand-in for the diplomacy screen's life cycle; see the header.
#include "sources_base/placeholders/diplomac.h"

#include "sources_base/placeholders/call_log.h"

void Diplomacy_Belep() { Placeholder_Record("Diplomacy_Belep"); }
void Diplomacy_Kilep() { Placeholder_Record("Diplomacy_Kilep"); }
void Diplomacy_Main() { Placeholder_Record("Diplomacy_Main"); }
void Diplomacy_MouseInit() { Placeholder_Record("Diplomacy_MouseInit"); }
void Diplomacy_MouseInit2() { Placeholder_Record("Diplomacy_MouseInit2"); }
