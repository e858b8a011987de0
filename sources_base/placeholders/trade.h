// Stand-in for the trade screen and the design exchange (screen 8) until its issue lands: the calls the legacy
// runtime makes, recorded in the call log.
#pragma once

void Trade_Belep();
void Trade_Kilep();
void Trade_Main();
void Trade_MouseInit();
void Trade_MouseInit2();
void FRISSIT_Trade();
void FRISSIT_Trade2();

struct TervTipus;
// The exchange's offers, designs 1 to 40 (entry 0 unused).
extern TervTipus TradeTervek[41];

// --- What the new-game set-up resets and calls ---------------------------------------------------------------------
#include <cstdint>
// Offers on the exchange.
extern int32_t TradeHanyTradeCuccVan;
// The trade module's new-game reset; recorded.
void NEWGAME_Trade();

// The exchange's developer switch.
extern bool TradeCheat;
