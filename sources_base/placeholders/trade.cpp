// Stand-in for the trade screen (screen 8); see the header.
#include "sources_base/placeholders/trade.h"

#include "sources_base/placeholders/call_log.h"

// Answers the trade screen's calls by logging their names and changing nothing, so no selection or
// ticker exists here. The two calls about an offer also log the slot number, passed on as given.
void Trade_Belep() { Placeholder_Record("Trade_Belep"); }
void Trade_Kilep() { Placeholder_Record("Trade_Kilep"); }
void Trade_Main() { Placeholder_Record("Trade_Main"); }
void Trade_MouseInit() { Placeholder_Record("Trade_MouseInit"); }
void Trade_MouseInit2() { Placeholder_Record("Trade_MouseInit2"); }
void FRISSIT_Trade2() { Placeholder_Record("FRISSIT_Trade2"); }

void Trade_ScreenNewGame() { Placeholder_Record("Trade_ScreenNewGame"); }
void Trade_AjanlatMegszunt(int slot) { Placeholder_Record("Trade_AjanlatMegszunt", slot); }
void Trade_VasarlasFrissit(int slot) { Placeholder_Record("Trade_VasarlasFrissit", slot); }
