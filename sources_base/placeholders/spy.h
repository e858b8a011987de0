// Stand-in for the espionage screen (screen 7) until its issue lands: the calls the legacy runtime makes, recorded in
// the call log, and the screen state the espionage rules read and write.
#pragma once

#include "sources_base/spy.h"

#include <cstdint>

void Spy_Belep();
void Spy_Kilep();
void Spy_Main();
void Spy_MouseInit();
void Spy_MouseInit2();
void FRISSIT_Spy2();

// The screen's current spy (a slot of the local player's row).
extern int32_t AktKem;
// The espionage screen's pop-up is open.
extern bool spyKINYITVA;
// The espionage screen's pop-ups, closed by DeleteMenus.
extern bool SpyNewKuldetesMode, SpyNewRaceMode, SpyNewTargetMode, SpyAreYouSureToKillMode;
// A mission order of the local player is on its way (the receipt of command 73 clears it).
extern bool SpyEppKuldetesElkuldeseAlattVan;
// Lets the screen open the oldest report when it is shown and free; recorded.
void SpyEsemenyEllenoriz();
