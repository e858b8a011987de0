// Stand-in for the diplomacy screen and the relations (screen 6) until its issue lands: the calls the legacy
// runtime makes, recorded in the call log.
#pragma once

#include "sources_base/diplomac.h"

void Diplomacy_Belep();
void Diplomacy_Kilep();
void Diplomacy_Main();
void Diplomacy_MouseInit();
void Diplomacy_MouseInit2();
void MI_DIPLOMACY();
void FRISSIT_Diplomacy();
void FRISSIT_Diplomacy2();

// Empires in the diplomacy contact list; the stand-in answers KigyujtPlayerek_Answer (1 at start).
int KigyujtPlayerek();
extern int KigyujtPlayerek_Answer;

// Closes the diplomacy dialogue of a dying empire; recorded with the empire.
void BirodalomMeghalDiplomacia(int empire);
// Makes an empire known to the local player's diplomacy; recorded with the empire and the announce flag.
void FelfedezBirodalom(int empire, bool announce);

// The diplomacy module's new-game reset; recorded.
void NEWGAME_Diplomacy();

#include <cstdint>

// Relation override values set by the console.
extern int32_t ViszonyOverrider1, ViszonyOverrider2;

// --- What the strategic tick uses --------------------------------------------------------------------------------

// Registers an attack of one empire on another; recorded with attacker and victim.
void DiplomaciaMegtamadas(int attacker, int victim, bool, int);
