// Stand-in for the trade screen (screen 8) until its issue lands: the calls the legacy runtime and the exchange
// make, recorded in the call log.
#pragma once

void Trade_Belep();
void Trade_Kilep();
void Trade_Main();
void Trade_MouseInit();
void Trade_MouseInit2();
void FRISSIT_Trade2();

// The screen's part of the exchange's new-game reset: reloads its ticker and marks it not open; recorded.
void Trade_ScreenNewGame();
// Offer slot was withdrawn: the screen drops it when it is the selection; recorded with the slot.
void Trade_AjanlatMegszunt(int slot);
// The local player's buy order from slot was served: the screen shows the remaining stock or drops a sold-out
// selection; recorded with the slot.
void Trade_VasarlasFrissit(int slot);
