// Stand-in for the trade screen and the design exchange (screen 8); see the header.
#include "sources_base/placeholders/trade.h"

#include "sources_base/inter_records.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

void Trade_Belep() { Placeholder_Record("Trade_Belep"); }
void Trade_Kilep() { Placeholder_Record("Trade_Kilep"); }
void Trade_Main() { Placeholder_Record("Trade_Main"); }
void Trade_MouseInit() { Placeholder_Record("Trade_MouseInit"); }
void Trade_MouseInit2() { Placeholder_Record("Trade_MouseInit2"); }
void FRISSIT_Trade() { Placeholder_Record("FRISSIT_Trade"); }
void FRISSIT_Trade2() { Placeholder_Record("FRISSIT_Trade2"); }

TervTipus TradeTervek[41];

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             for (TervTipus& terv : TradeTervek) terv = {};
                         }),
                         true);
} // namespace

int32_t TradeHanyTradeCuccVan = 0;

void NEWGAME_Trade() { Placeholder_Record("NEWGAME_Trade"); }

namespace {
const bool newgame_registered = (Legacy_RegisterReset([] { TradeHanyTradeCuccVan = 0; }), true);
} // namespace

bool TradeCheat;

namespace {
const bool console_registered = (Legacy_RegisterReset([] { TradeCheat = false; }), true);
} // namespace
