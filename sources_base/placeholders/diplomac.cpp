// Stand-in for the diplomacy screen (screen 6); see the header.
#include "sources_base/placeholders/diplomac.h"

#include "sources_base/at_start.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/legacy_reset.h"

void Diplomacy_Belep() { Placeholder_Record("Diplomacy_Belep"); }
void Diplomacy_Kilep() { Placeholder_Record("Diplomacy_Kilep"); }
void Diplomacy_Main() { Placeholder_Record("Diplomacy_Main"); }
void Diplomacy_MouseInit() { Placeholder_Record("Diplomacy_MouseInit"); }
void Diplomacy_MouseInit2() { Placeholder_Record("Diplomacy_MouseInit2"); }
void FRISSIT_Diplomacy() { Placeholder_Record("FRISSIT_Diplomacy"); }
void FRISSIT_Diplomacy2() { Placeholder_Record("FRISSIT_Diplomacy2"); }

void NEWGAME_Diplomacy() { Placeholder_Record("NEWGAME_Diplomacy"); }

int32_t ViszonyOverrider1, ViszonyOverrider2;

int32_t ActFomenu, ActFomenuSzam, Almenuksel, Almenuksel0, Exchangemode;
bool LenyomasraVarni;
int32_t SzinallitoDesignTablazat[10];
int32_t DipMenuKijelolt[66];

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    ViszonyOverrider1 = ViszonyOverrider2 = 0;
    ActFomenu = ActFomenuSzam = Almenuksel = Almenuksel0 = -1;
    Exchangemode = 0;
    LenyomasraVarni = false;
    for (int32_t& v : SzinallitoDesignTablazat)
        v = 100;
    for (int32_t& v : DipMenuKijelolt)
        v = -1;
}));
} // namespace
