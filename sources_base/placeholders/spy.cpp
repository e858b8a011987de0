// Stand-in for the espionage screen (screen 7); see the header.
#include "sources_base/placeholders/spy.h"

#include "sources_base/at_start.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Logs the espionage screen's calls by name and holds the state the espionage rules share with the
// screen. The calls do not touch that state: entering or leaving the screen changes neither the
// current spy nor a pop-up flag.
void Spy_Belep() { Placeholder_Record("Spy_Belep"); }
void Spy_Kilep() { Placeholder_Record("Spy_Kilep"); }
void Spy_Main() { Placeholder_Record("Spy_Main"); }
void Spy_MouseInit() { Placeholder_Record("Spy_MouseInit"); }
void Spy_MouseInit2() { Placeholder_Record("Spy_MouseInit2"); }
void FRISSIT_Spy2() { Placeholder_Record("FRISSIT_Spy2"); }
void SpyEsemenyEllenoriz() { Placeholder_Record("SpyEsemenyEllenoriz"); }

int32_t AktKem = 0;
bool spyKINYITVA = false;
// Without an initialiser these still start false, because globals are zeroed before any code runs.
bool SpyNewKuldetesMode, SpyNewRaceMode, SpyNewTargetMode, SpyAreYouSureToKillMode;
bool SpyEppKuldetesElkuldeseAlattVan;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    AktKem = 0;
    spyKINYITVA = false;
    SpyEppKuldetesElkuldeseAlattVan = false;
}));
} // namespace
