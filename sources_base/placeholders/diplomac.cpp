// Stand-in for the diplomacy screen and the relations (screen 6); see the header.
#include "sources_base/placeholders/diplomac.h"

#include "sources_base/placeholders/call_log.h"
#include "sources_base/legacy_reset.h"

void Diplomacy_Belep() { Placeholder_Record("Diplomacy_Belep"); }
void Diplomacy_Kilep() { Placeholder_Record("Diplomacy_Kilep"); }
void Diplomacy_Main() { Placeholder_Record("Diplomacy_Main"); }
void Diplomacy_MouseInit() { Placeholder_Record("Diplomacy_MouseInit"); }
void Diplomacy_MouseInit2() { Placeholder_Record("Diplomacy_MouseInit2"); }
void MI_DIPLOMACY() { Placeholder_Record("MI_DIPLOMACY"); }
void FRISSIT_Diplomacy() { Placeholder_Record("FRISSIT_Diplomacy"); }
void FRISSIT_Diplomacy2() { Placeholder_Record("FRISSIT_Diplomacy2"); }

int KigyujtPlayerek_Answer = 1;

int KigyujtPlayerek() {
    Placeholder_Record("KigyujtPlayerek");
    return KigyujtPlayerek_Answer;
}

namespace {
const bool registered = (Legacy_RegisterReset([] {
        KigyujtPlayerek_Answer = 1;
    }), true);
} // namespace

void BirodalomMeghalDiplomacia(int empire) { Placeholder_Record("BirodalomMeghalDiplomacia", empire); }
void FelfedezBirodalom(int empire, bool announce) { Placeholder_Record("FelfedezBirodalom", empire, announce); }

void NEWGAME_Diplomacy() { Placeholder_Record("NEWGAME_Diplomacy"); }

int32_t ViszonyOverrider1, ViszonyOverrider2;

namespace {
const bool console_registered = (Legacy_RegisterReset([] { ViszonyOverrider1 = ViszonyOverrider2 = 0; }), true);
} // namespace

// --- What the strategic tick uses --------------------------------------------------------------------------------

void DiplomaciaMegtamadas(int attacker, int victim, bool, int) {
    Placeholder_Record("DiplomaciaMegtamadas", attacker, victim);
}
