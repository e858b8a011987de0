// Stand-in for the diplomacy screen (screen 6) until its issue lands: the calls the legacy runtime makes, recorded
// in the call log, and the screen's menu state that the diplomacy rules reset.
#pragma once

#include "sources_base/diplomac.h"
#include "sources_base/diplomac_messages.h"
#include "sources_base/diplomac_state.h"

void Diplomacy_Belep();
void Diplomacy_Kilep();
void Diplomacy_Main();
void Diplomacy_MouseInit();
void Diplomacy_MouseInit2();
void FRISSIT_Diplomacy();
void FRISSIT_Diplomacy2();

// The diplomacy module's new-game reset; recorded.
void NEWGAME_Diplomacy();

#include <cstdint>

// Relation override values set by the console.
extern int32_t ViszonyOverrider1, ViszonyOverrider2;

// --- The screen's menu state that the rules reset ----------------------------------------------------------------
extern int32_t ActFomenu, ActFomenuSzam; // menu opened by the chosen main entry and that entry, -1 none
extern int32_t Almenuksel, Almenuksel0;  // the deepest chosen menu and the one of an exchange's first step
extern int32_t Exchangemode;             // 1 while the second step of an exchange is chosen
extern bool LenyomasraVarni;             // menus open again only on a new press of the button
extern int32_t SzinallitoDesignTablazat[10]; // the fade-in steps of the screen's text lines
// The kept choice (`Kijelolt`) of each of the 66 menus, -1 none.
extern int32_t DipMenuKijelolt[66];
