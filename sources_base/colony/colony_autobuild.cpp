// Autobuild programmes; see the header.
#include "sources_base/colony/colony_autobuild.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// clang-format off
//                                         1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17 18 19 20  21  22  23  24  25 26 27  28
const int32_t AutoBuildMitEpitMin[29]     = {0, 52, 19, 21, 25, 14, 15, 16, 32, 28, 36, 41, 42, 26, 48, 49, 50,  4, 2, 6, 9, 10, 11, 12, 13, 13, 7, 8, 10};
const int32_t AutoBuildMitEpitMax[29]     = {0, 55, 20, 22, 25, 14, 15, 16, 35, 31, 38, 41, 42, 26, 48, 49, 50,  5, 3, 6, 9, 10, 11, 12, 13, 13, 7, 8, 10};
const int32_t AutoBuildHanyasProblema[29] = {0,  1,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  2, 3, 4, 7, 10, 10, 10, 10, 13,16,17, 18};
// clang-format on
const char* const AutoBuildNevek[17] = {
    "",        "POWER_PLANTS", "SPACESHIP_FACTORY", "TANKS_FACTORY", "FACTORY_MULTIPLIER", "SPACESHIP_CENTRE",
    "TANK_CENTRE", "BUILDING_CENTRE", "FORTRESS", "GUN", "SHIELD", "BUNKER", "HANGAR", "SPY_CENTRE",
    "TRADE_CENTRE", "BANK", "TRADE_PORT",
};
int32_t AutoBuildMitEpit[29];
int32_t AutoBuildEgyebEpitendok[11][51];
int32_t AutoBuildProblemaAlsoSzazalek[11];
int32_t AutoBuildEgyebSzazalek[11];

namespace {

constexpr int KIVANSAG_MAX = 50;   // entries of a wish list
constexpr int TRADE_PORT_CSOPORT = 16;
constexpr int KEM_CSOPORT = 13;
constexpr int KOZPONT_PONT = 2000000000; // a colony without a hub asks for one before anything else
constexpr int EROMU_PONT = 1000000;      // a colony short of energy asks for a power plant

// The decimal number after the ':' of a programme line; out of range numbers are held at the int range.
int32_t szam(const char* text) {
    const long long v = std::strtoll(text, nullptr, 10);
    return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

int kulcsszo(const char* text) {
    for (int k = 1; k <= 16; ++k)
        if (std::strcmp(text, AutoBuildNevek[k]) == 0) return k;
    return 0;
}

// Reads programme i from its file: only lines starting with ':' count, the first a title, the second the problem
// threshold, the third the wish-list weight, then the wish list up to ":END" or its 50th entry.
void program_olvas(int i) {
    char nev[32];
    std::snprintf(nev, sizeof nev, "autobld%d.txt", i);
    NewTextFile file;
    file.Reset(nev);
    const bool van = file.size > 0;
    int sorok = 0, n = 0;
    bool vege = false;
    char sor[256];
    // A file that is missing, short or without ":END" is read to its end and no further.
    while (!vege && !file.Eof()) {
        file.ReadLn(sor);
        if (sor[0] != ':') continue;
        ++sorok;
        if (sorok == 1) continue;
        if (sorok == 2) {
            AutoBuildProblemaAlsoSzazalek[i] = szam(sor + 1);
            continue;
        }
        if (sorok == 3) {
            AutoBuildEgyebSzazalek[i] = szam(sor + 1);
            continue;
        }
        if (std::strcmp(sor + 1, "END") == 0) {
            vege = true;
            break;
        }
        const int k = kulcsszo(sor + 1);
        if (k == 0) continue;
        AutoBuildEgyebEpitendok[i][++n] = k;
        if (n == KIVANSAG_MAX) vege = true;
    }
    if (van && !vege) SDL_Log("INIT_AutoBuild: %s ends before its \":END\" line; the programme keeps what was read", nev);
}

// The highest type of group k that empire o has invented, 0 none.
int legjobb_tipus(int k, int o) {
    for (int t = AutoBuildMitEpitMax[k]; t >= AutoBuildMitEpitMin[k]; --t)
        if (Talalmanyok[EpuletekLeiro[t].Talalmany].rProjectAllapot[o] == 5) return t;
    return 0;
}

int csoport_tetlen(const PlanetTally& tally, int min, int max) {
    int n = 0;
    for (int t = min; t <= max; ++t) n += tally.idle[t];
    return n;
}

// The programme's choice: the first wish, in list order, that the planet does not meet yet and whose group is
// invented; 0 when none.
int program_valasztas(int a, int o, const PlanetTally& tally, const EconomyPass& pass) {
    int van[17] = {}, kell[17] = {};
    for (int k = 1; k <= 16; ++k)
        for (int t = AutoBuildMitEpitMin[k]; t <= AutoBuildMitEpitMax[k]; ++t) van[k] += tally.active[t] + tally.idle[t];
    const int32_t* lista = AutoBuildEgyebEpitendok[a];
    const bool van_trade_port = JatekosBirodalom(o) && pass.previousTradePorts[o] >= 1;
    int j = 1, g;
    do {
        g = lista[j];
        if (g > 0) ++kell[g];
        ++j;
        if (g == TRADE_PORT_CSOPORT && van_trade_port) g = 0;
    } while (j <= KIVANSAG_MAX && lista[j] > 0 && (kell[g] <= van[g] || AutoBuildMitEpit[g] == 0));
    const int utolso = lista[j - 1];
    return kell[utolso] > van[utolso] ? utolso : 0;
}

} // namespace

void INIT_AutoBuild() {
    for (int i = 1; i <= 10; ++i) {
        for (int j = 1; j <= KIVANSAG_MAX; ++j) AutoBuildEgyebEpitendok[i][j] = 0;
        program_olvas(i);
    }
}

void AutoBuild_Candidate(int p, EconomyPass& pass) {
    BolygoTipus& b = Bolygok[p];
    if (b.pAutoBuildOsszegyultPrioritas < 100) ++b.pAutoBuildOsszegyultPrioritas;
    if (Ev == 2327 && Honap == 3) return;
    // A programme beyond the ten known ones names no wish list: it counts as none.
    const int a = b.pAutoBuild <= 10 ? b.pAutoBuild : 0;
    const int u = b.pPrioritas;
    if (a == 0 || u == 0) return;
    const int o = b.pTulaj;
    const PlanetTally& tally = pass.tally;
    AutoBuildCandidate& jelolt = pass.candidates[o];

    if (tally.active[1] == 0) {
        if (tally.idle[1] == 0) jelolt = AutoBuildCandidate{1, KOZPONT_PONT, p};
        return;
    }

    for (int k = 1; k <= 28; ++k) AutoBuildMitEpit[k] = legjobb_tipus(k, o);
    int c = program_valasztas(a, o, tally, pass);
    if (c >= 5 && c <= 7) {
        const int64_t hajo = pass.previousLabTotal[o][1], tank = pass.previousLabTotal[o][2],
                      epulet = pass.previousLabTotal[o][3];
        c = 5;
        if (18 * tank < 10 * hajo) c = 6;
        if (18 * epulet < 10 * hajo && epulet < tank) c = 7;
    }
    if (c == KEM_CSOPORT && JatekosBirodalom(o) && pass.previousSpyTotal[o] >= 12) c = 0;

    int legjobb = 0;
    int64_t pont = 0;
    if (b.pAramTermeles > b.pAramIgeny) {
        int32_t l = AutoBuildProblemaAlsoSzazalek[a];
        if (u == 1) l = int32_t(l * 1.5);
        if (u == 3) l = int32_t(l * 0.66);
        // A threshold below 1 would divide every score by zero: it counts as 1.
        if (l < 1) l = 1;
        int epulo = 0;
        for (int t = 1; t <= 51; ++t) epulo += tally.building[t];
        for (int k = 1; k <= 28; ++k) {
            const int h = AutoBuildHanyasProblema[k];
            const int t = AutoBuildMitEpit[k];
            if (t <= 0) continue;
            if (h > 0) {
                if (b.pProblemak[h] < int64_t(l) * 10000 || int64_t(pass.targets[h]) * 10000 < int64_t(l) * 10000)
                    continue;
            } else if (k != c || int64_t(b.pLakossag) < int64_t(b.pEmberIgeny) + EpuletekLeiro[t].Ember) {
                continue;
            }
            if (tally.idle[t] != 0) continue;
            const int n = epulo + (h == 10 ? csoport_tetlen(tally, 10, 13)
                                           : csoport_tetlen(tally, AutoBuildMitEpitMin[k], AutoBuildMitEpitMax[k]));
            if (n != 0 || (h == 10 && tally.output[t] >= 4)) continue;
            int64_t s = h > 0 ? b.pProblemak[h] / l : int64_t(AutoBuildEgyebSzazalek[a]) * 10000 / 10;
            if (h == 10) s = int64_t(float(s) / (3.0f - 2.0f / float(tally.output[t] + 1)));
            if (s > pont) {
                legjobb = k;
                pont = s;
            }
        }
    } else {
        legjobb = 1;
        pont = EROMU_PONT;
    }
    // An empire without the invention of the best group (a power plant when short of energy) has nothing to build.
    if (legjobb == 0 || AutoBuildMitEpit[legjobb] == 0 || tally.idle[AutoBuildMitEpit[legjobb]] > 0) pont = 0;

    pont *= 10 * u + 20 + b.pAutoBuildOsszegyultPrioritas / 20;
    if (pont > jelolt.score)
        jelolt = AutoBuildCandidate{AutoBuildMitEpit[legjobb], int32_t(std::min<int64_t>(pont, INT32_MAX)), p};
}

void AutoBuild_Build(EconomyPass& pass) {
    for (int e = 1; e <= 18; ++e) {
        const AutoBuildCandidate& jelolt = pass.candidates[e];
        if (jelolt.score <= 0) {
            MoneyHatar[e][2] = 0;
            continue;
        }
        const int t = jelolt.type, q = jelolt.planet;
        const int talalmany = EpuletekLeiro[t].Talalmany;
        const int ar = GetGyartasAr(e, talalmany);
        if (MoneyMennyi(e, 2) < ar) {
            MoneyHatar[e][2] = ar + 100.0;
            continue;
        }
        BolygoTipus& b = Bolygok[q];
        if (EpuletNewSearchLocation(q, t, false, 0, -1, -1) == 0) {
            b.pAutoBuildOsszegyultPrioritas = -1000;
        } else {
            MoneyHozzaadLog(e, 2, -ar, __FILE__, __LINE__);
            if (DEBUGX && b.pTulaj == EN) {
                const TalalmanyTipus& r = Talalmanyok[talalmany];
                const std::string sor = std::string(GetString(3, 2, 8)) + std::string(r.rNev, strnlen(r.rNev, sizeof r.rNev)) +
                                        std::string(GetString(3, 2, 9)) + std::string(b.pNev, strnlen(b.pNev, sizeof b.pNev));
                AddSzoveg(sor.c_str(), 3);
            }
            b.pAutoBuildOsszegyultPrioritas = 0;
            if (t == 50 && JatekosBirodalom(b.pTulaj)) ++HanyTradePortVan[b.pTulaj];
        }
        MoneyHatar[e][2] = 0;
    }
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    std::memset(AutoBuildMitEpit, 0, sizeof AutoBuildMitEpit);
    std::memset(AutoBuildEgyebEpitendok, 0, sizeof AutoBuildEgyebEpitendok);
    std::memset(AutoBuildProblemaAlsoSzazalek, 0, sizeof AutoBuildProblemaAlsoSzazalek);
    std::memset(AutoBuildEgyebSzazalek, 0, sizeof AutoBuildEgyebSzazalek);
}));
} // namespace
