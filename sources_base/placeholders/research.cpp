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

uint8_t Talalmanyok2[193][9];

namespace {
const bool registered = (Legacy_RegisterReset([] {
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

void ResearchAtvaltTalalmanyra(int invention) { Placeholder_Record("ResearchAtvaltTalalmanyra", invention); }
int32_t ResMelyikGombot = 0;
bool ResGombNew = false, ButtonPressed = false;
float FajSpeckoKutatasMoneySzorzo[15] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {
const bool chrome_registered = (Legacy_RegisterReset([] {
                                    ResMelyikGombot = 0;
                                    ResGombNew = ButtonPressed = false;
                                }),
                                true);
} // namespace
