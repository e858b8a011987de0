// Stand-in for the espionage screen and the spies (screen 7) until its issue lands: the calls the legacy runtime
// makes, recorded in the call log.
#pragma once

void Spy_Belep();
void Spy_Kilep();
void Spy_Main();
void Spy_MouseInit();
void Spy_MouseInit2();
void FRISSIT_Spy();
void FRISSIT_Spy2();

// --- What the new-game set-up resets and calls ---------------------------------------------------------------------
#include <cstdint>
// Per player 0 to 8: spies on duty.
extern int32_t HanyKemVan[9];
// The selected spy, the reports waiting, and the kidnapped family member per player.
extern int32_t AktKem, KemHanyBeszolas;
extern int32_t CsaladtagElrabolvaKi[9];
// Per player 0 to 8: the empire that holds the kidnapped family member.
extern int32_t CsaladtagElrabolvaKialtal[9];
// The espionage screen's pop-up is open.
extern bool spyKINYITVA;
// Recruits a spy for the player; recorded with the player.
void Spy_New(int player);

// The espionage screen's pop-ups, closed by DeleteMenus.
extern bool SpyNewKuldetesMode, SpyNewRaceMode, SpyNewTargetMode, SpyAreYouSureToKillMode;
