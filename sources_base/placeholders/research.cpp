// Stand-in for the research screen and the per-tick research (screen 4); see the header.
#include "sources_base/placeholders/research.h"

#include "sources_base/placeholders/call_log.h"

void Research_Belep() { Placeholder_Record("Research_Belep"); }
void Research_Kilep() { Placeholder_Record("Research_Kilep"); }
void Research_Main() { Placeholder_Record("Research_Main"); }
void Research_MouseInit() { Placeholder_Record("Research_MouseInit"); }
void Research_MouseInit2() { Placeholder_Record("Research_MouseInit2"); }
void FRISSIT_Research() { Placeholder_Record("FRISSIT_Research"); }
void FRISSIT_Research2() { Placeholder_Record("FRISSIT_Research2"); }
