// Stand-in for the research screen and the per-tick research (screen 4); see the header.
#include "sources_base/placeholders/research.h"

#include "sources_base/inter.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/routines_designs.h"

#include <cstring>

void Research_Belep() { Placeholder_Record("Research_Belep"); }
void Research_Kilep() { Placeholder_Record("Research_Kilep"); }
void Research_Main() { Placeholder_Record("Research_Main"); }
void Research_MouseInit() { Placeholder_Record("Research_MouseInit"); }
void Research_MouseInit2() { Placeholder_Record("Research_MouseInit2"); }
void FRISSIT_Research() { Placeholder_Record("FRISSIT_Research"); }
void FRISSIT_Research2() { Placeholder_Record("FRISSIT_Research2"); }

int GetGyartasIdo(int, int invention) {
    return invention >= 0 && invention <= 192 ? Talalmanyok[invention].rGyartasIdo : 0;
}
int GetGyartasAr(int, int invention) {
    return invention >= 0 && invention <= 192 ? Talalmanyok[invention].rGyartasAr : 0;
}
int GetBolygoGazdagsag(int planet) {
    return planet >= 1 && planet <= 200 ? Bolygok[planet].pGazdagsag : 0;
}
int GetMaxPodok(int, int hull) {
    if (hull < 0 || hull > 24) return 0;
    int n = Alapok[hull].aHanyPod;
    return n < 0 ? 0 : n > 12 ? 12 : n;
}

int GetMaxRarakhato_Answer = 1;
int GetMaxRarakhato(int, int, int) { return GetMaxRarakhato_Answer; }

bool (*TalalmanyRarakhato_Hook)(int, int, int, int, int, int) = nullptr;
bool TalalmanyRarakhato(int hull, int invention, int slot, int mode, int empire, int race) {
    if (TalalmanyRarakhato_Hook) return TalalmanyRarakhato_Hook(hull, invention, slot, mode, empire, race);
    if (invention < 1 || invention > 192) return false;
    return Talalmanyok[invention].rMaxDarab > 0 && Talalmanyok[invention].rHajotest == 0;
}

uint8_t Talalmanyok2[193][9];

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             GetMaxRarakhato_Answer = 1;
                             TalalmanyRarakhato_Hook = nullptr;
                             std::memset(Talalmanyok2, 0, sizeof Talalmanyok2);
                         }),
                         true);
} // namespace

void Research_TalalmanyUjraSzamol() { Placeholder_Record("Research_TalalmanyUjraSzamol"); }
float FajSpeckoKutatasIdoSzorzo[15] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

int32_t ResearchTerulet = 0, ResearchMezo = 0, ResearchTalalmany = 0;

void NEWGAME_Research() { Placeholder_Record("NEWGAME_Research"); }

void TalalmanyKifejlesztve(int e, int n) {
    Placeholder_Record("TalalmanyKifejlesztve", e, n);
    if (e >= 0 && e <= 18 && n >= 0 && n <= 192) Talalmanyok[n].rProjectAllapot[e] = 5;
}

namespace {
const bool newgame_registered = (Legacy_RegisterReset([] { ResearchTerulet = ResearchMezo = ResearchTalalmany = 0; }),
                                 true);
} // namespace

const char* const TTeruletek[192] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 1..10
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 11..20
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 21..30
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 31..40
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 41..50
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 51..60
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 61..70
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ur_kurbazis.xvb", "ur_urbazis.xvb", "ur_nehezur.xvb",
    "ur_murbazis.xvb", // 71..80
};
