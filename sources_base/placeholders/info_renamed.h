// Stand-in for the information screen (screen 9) until its issue lands: the calls the legacy runtime makes,
// recorded in the call log.
#pragma once

#include <cstdint>

void Info_Belep();
void Info_Kilep();
void Info_Main();
void Info_MouseInit();
void Info_MouseInit2();
void FRISSIT_Info();
void FRISSIT_Info2();

// The information screen's fleet list; freed at shut-down.
extern int32_t* BolygoFlottaTomb;

// --- What the new-game set-up resets and calls ---------------------------------------------------------------------
// Battles won per empire (18 counters, empire e in entry e - 1).
extern int32_t BattlesWon[18];
// A battle has been fought in this game.
extern bool VoltHarc;
// The information screen's pop-up is open.
extern bool infoKINYITVA;
// Empty the information charts; recorded.
void InitializeInfoCharts();

// The information screen's developer view.
extern bool InfoKellenekOldDolgok;

// The information screen's pop-ups, closed by DeleteMenus.
extern bool InfoSelectTax, InfoSelectAutoBuild, InfoSelectPriority;
