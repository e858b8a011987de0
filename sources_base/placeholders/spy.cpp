// Stand-in for the espionage screen and the spies (screen 7); see the header.
#include "sources_base/placeholders/spy.h"

#include "sources_base/placeholders/call_log.h"

void Spy_Belep() { Placeholder_Record("Spy_Belep"); }
void Spy_Kilep() { Placeholder_Record("Spy_Kilep"); }
void Spy_Main() { Placeholder_Record("Spy_Main"); }
void Spy_MouseInit() { Placeholder_Record("Spy_MouseInit"); }
void Spy_MouseInit2() { Placeholder_Record("Spy_MouseInit2"); }
void FRISSIT_Spy() { Placeholder_Record("FRISSIT_Spy"); }
void FRISSIT_Spy2() { Placeholder_Record("FRISSIT_Spy2"); }

#include "sources_base/legacy_reset.h"

#include <cstring>

int32_t HanyKemVan[9];
int32_t AktKem = 0, KemHanyBeszolas = 0;
int32_t CsaladtagElrabolvaKi[9];
int32_t CsaladtagElrabolvaKialtal[9];
bool spyKINYITVA = false;

void Spy_New(int player) { Placeholder_Record("Spy_New", player); }

namespace {
const bool newgame_registered = (Legacy_RegisterReset([] {
                                     std::memset(HanyKemVan, 0, sizeof HanyKemVan);
                                     std::memset(CsaladtagElrabolvaKi, 0, sizeof CsaladtagElrabolvaKi);
                                     std::memset(CsaladtagElrabolvaKialtal, 0, sizeof CsaladtagElrabolvaKialtal);
                                     AktKem = KemHanyBeszolas = 0;
                                     spyKINYITVA = false;
                                 }),
                                 true);
} // namespace

bool SpyNewKuldetesMode, SpyNewRaceMode, SpyNewTargetMode, SpyAreYouSureToKillMode;
