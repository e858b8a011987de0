// The planet economy pass; see the header. The order of the steps and of their draws is part of the rules: every
// peer of a network game must make the same draws of stream 3 in the same order.
#include "sources_base/colony/colony_economy.h"

#include "sources_base/colony/colony_autobuild.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// clang-format off
int32_t ProblemakLeiro[20][6];

namespace {

// Starting values of ProblemakLeiro, copied in by colony_economy_reset. The first four columns
// shape the curve in problema_gorbe: at a ratio of ref / 100 the problem has the value a, and max
// is its ceiling. Step and weight are used by problemak_es_moral, which rewrites them for row 4 in
// the live table; a weight of 0 keeps a row out of morale.
const int32_t ProblemakLeiroAlap[20][6] = {
    //  a  exp  max  ref  step weight
    {10,   5, 100, 110,   5, 100}, //  0 the morale curve
    {10,   3,  40, 160,  10,   0}, //  1 electricity
    {20,   5, 100, 120,  10, 100}, //  2 food
    {10,   6, 100, 100,  10, 100}, //  3 living space
    {10,   1,  70,  80,  10, 100}, //  4 hospital needed
    { 5,   2,  50, 140,  10,   0}, //  5 unemployment
    {20,   5,  30, 170,  50, 100}, //  6 family member captured
    { 5,   1,  50, 100,  10, 100}, //  7 fresh water needed
    { 5,   2,  40, 150,  10,   0}, //  8 peace movement
    {10,   2,  30, 140,  10,   0}, //  9 too little trade
    { 5,   1,  70, 200,  10, 100}, // 10 recreational facilities
    {20,   3, 100, 100,   5, 100}, // 11 fear of the self-destruct building
    {20,   3, 100, 120, 100, 100}, // 12 colony hub needed
    {20,   9,  50, 110, 100, 100}, // 13 stadium needed
    {20,   3, 100, 100,  10, 100}, // 14 fear of enemies
    {20,   3, 100, 100,  10, 100}, // 15 fear of meteors
    {20,   3,  70, 120,   5, 100}, // 16 criminals
    {10,   2,  20, 180, 200,   0}, // 17 fire protection
    {10,   1,  50, 180,   5, 100}, // 18 environment contamination
    {10,   1,  50, 180, 200, 200}, // 19 high taxes
};

} // namespace

// Indexed by race through faj_colony_economy; the target of problem 11 comes out as half of the
// entry.
const int32_t FajFelelemOnmegsemmisitotolSzint[15] = {0, 20, 20, 40, 20, 20, 5, 0, 0, 0, 0, 0, 0, 0, 0};
const int32_t CsaladtagMoralCsokkenesLeiro[6] = {0, 20, 10, 0, 0, 0};
// clang-format on

int32_t HanyKemLehet[9];
int32_t HanyKemLehetOsszesen[9];
int32_t HanyKemKozpontBolygonkent[9][201];
int32_t HanyTradePortVan[9];
int32_t BolygoMennyiFoldiEro[201];
int32_t BolygoMennyiErodEro[201];
int32_t BolygoMennyiIonGunEro[201];
int32_t BolygoMennyiTuzoltosag[201];
// Revolt counter kept from day to day: lazadas raises it at low morale and lets the planet revolt
// once it passes 30.
int32_t BolygoMennyiIdejeLazad[201];
// Morale worked out from the targets instead of the stored problem values, so it shows where the
// planet's morale is heading.
int32_t BolygoNeededMoral[201];
// The first is taken off the morale of the planets in single player; each full pass moves it
// towards 0 by the second.
int32_t GlobalisMoralCSokkentoBarkacs, GlobalisMoralCSokkentoBarkacsSebesseg;
int32_t FullGDP[19], FullTax[19];
int32_t TaxIncomeThisYear[19], TaxIncomeLastYear[19];
int32_t TradeIncomeThisYear[19], TradeIncomeLastYear[19];

namespace {

constexpr const char* ModulColonyEconomy = "colony_economy.cpp";

// Building types by number.
enum : int {
    // The numbers index EpuletekLeiro and the tally arrays, and loops and range tests run from the
    // first to the last type of a group, so the types of a group must stay consecutive.
    KOLONIA_KOZPONT = 1,
    KIS_HAZ = 2,
    NAGY_HAZ = 3,
    KAJAGYAR = 4,
    AUTOMATA_KAJAGYAR = 5,
    KORHAZ = 6,
    RENDORSEG = 7,
    TUZOLTOSAG = 8,
    VIZMU = 9,
    PARK = 10,
    KOCSMA = 11,
    SZORAKOZO = 12,
    STADION = 13,
    URHAJOGYAR = 19,
    URHAJOGYAR2 = 20,
    TANKGYAR = 21,
    TANKGYAR2 = 22,
    TERMELES_NOVELO = 25,
    KEMKOZPONT = 26,
    AGYU1 = 28,
    AGYU4 = 31,
    EROD1 = 32,
    EROD4 = 35,
    ONMEGSEMMISITO = 43,
    TRADE_PORT = 50,
    EROMU1 = 52,
    EROMU4 = 55,
};

constexpr int JARVANY_COLONY_ECONOMY = 100; // mark of an infected planet
constexpr int JARVANY_KOVET_COLONY_ECONOMY =
    101; // kept by the pass on planets with ample hospitals during an epidemic

// Keeps planet loops inside the arrays of 201 entries, whatever HanyBolygo holds.
int utolso_bolygo() { return std::clamp(HanyBolygo, 0, 200); }
int faj_colony_economy(int r) {
    return r >= 0 && r <= 14 ? r : 0;
}

// The length is bounded by the field, so a name that fills it without a terminator is still read
// correctly.
std::string bolygo_nev(int p) { return std::string(Bolygok[p].pNev, strnlen(Bolygok[p].pNev, sizeof Bolygok[p].pNev)); }

// The battlefield of planet p (1 to 200).
WF& harcmezo(int p) { return *battlefield_of(p); }

bool foldi_harc(int p) { return (Bolygok[p].pHarcbanAll & 1) != 0; }

// Sums are made in 64 bits and brought back here, so a total too large for the field stops at its
// limit instead of wrapping round to the other sign.
int32_t telit(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// ---------------------------------------------------------------------------------------------------------------
// Building operation

// Cuts the per-level demands to what the supply covers, the lowest priority first.
void szukites(int32_t igeny[7], int32_t osszes, int32_t kinalat) {
    // osszes must be the sum of igeny, or the levels left would not fit the supply. With 5 wanted
    // at level 0, 10 at level 6 and a supply of 3, the surplus is 12: level 6 drops to 0, then
    // level 0 loses the remaining 2 and keeps 3.
    int64_t marad = osszes;
    for (int szint = 6; szint >= 0; --szint) {
        if (marad <= kinalat) break;
        const int64_t tobblet = marad - kinalat;
        if (tobblet > igeny[szint]) {
            marad -= igeny[szint];
            igeny[szint] = 0;
        } else {
            igeny[szint] -= int32_t(tobblet);
            marad = kinalat;
        }
    }
}

int32_t epseg(const EpuletTipus& e, const EpuletLeiroTipus& l) {
    // Condition in 256ths: 200 HP with 50 damage gives 192. Damage beyond HP gives a negative
    // value, and the clamp makes the result fit the 16-bit field it is stored in.
    return int32_t(std::clamp<int64_t>(256 * (int64_t(l.HP) - e.eDamage) / l.HP, INT16_MIN, INT16_MAX));
}

// A slot that holds a building type the table knows; anything else is left alone by the pass.
bool ervenyes_tipus(int t) { return t >= 1 && t <= 55; }

} // namespace

// Each stage works on the buildings the one before left active. Workers come before power, because
// a plant without workers must not count as production; the tallies come last, when the states are
// final.
void Colony_BuildingOperation(int p, PlanetTally& tally) {
    BolygoTipus& b = Bolygok[p];
    const int o = b.pTulaj;
    const int n = BuildingSlots(p);
    EpuletTipus* lista = Epuletek[p];

    // 1. States and demand.
    int32_t ember[7] = {}, energia[7] = {};
    // Buildings under construction count too, so elhagyott does not give up a planet whose first
    // building is still going up.
    HanyEpulet[p] = 0;
    for (int s = 1; s <= n; ++s) {
        EpuletTipus& e = lista[s];
        const int t = e.eTipus;
        if (t > 0) ++HanyEpulet[p];
        if (!ervenyes_tipus(t) || e.eEpIdo != 0) {
            e.buildingState &= uint8_t(~eAktiv);
            continue;
        }
        const EpuletLeiroTipus& l = EpuletekLeiro[t];
        // The switched-off flag survives just for owners whose PlayerKi is 1; for others it is
        // cleared and the building runs again.
        if (!ErvenyesBirodalom(o) || PlayerKi[o] != 1) e.buildingState &= uint8_t(~eKikapcsolva);
        // Damage must exceed half of HP: with 100 HP a building runs at 50 damage and stops at 51.
        // Types 28 to 43 are exempt and keep running.
        const bool serult = 2 * int64_t(e.eDamage) > l.HP && (t < AGYU1 || t > ONMEGSEMMISITO);
        if (serult)
            e.buildingState |= eTooDamaged;
        else
            e.buildingState &= uint8_t(~eTooDamaged);
        if (!serult && !(e.buildingState & eKikapcsolva)) {
            // EnergiaFugges serves as the priority for power and for workers alike. It must lie
            // between 0 and 6, since it indexes both arrays.
            energia[l.EnergiaFugges] += l.Energia;
            ember[l.EnergiaFugges] += l.Ember;
            e.buildingState |= eAktiv;
        } else {
            e.buildingState &= uint8_t(~eAktiv);
        }
    }

    // 2. Workers, cut to the population from the lowest priority up.
    int32_t munkas = 0;
    for (int32_t v : ember) munkas += v;
    // Stored before the cut, so the field shows the full demand and not what the population can
    // staff.
    b.pEmberIgeny = munkas;
    szukites(ember, munkas, b.pLakossag);

    // 3. Workers handed out in slot order; with mark -1651 the factories stand still.
    const bool gyarak_allnak = BolygoInfoIs(p, -1651);
    // A building gets its full crew or none. If a level has 10 workers left for needs of 6, 6 and
    // 4, the first takes 6, the second stands still and the third takes the last 4.
    for (int s = 1; s <= n; ++s) {
        EpuletTipus& e = lista[s];
        const int t = e.eTipus;
        // These factories were already counted in the demand, so pEmberIgeny still includes them,
        // but they take no workers from the handout.
        if (gyarak_allnak && t >= URHAJOGYAR && t <= TANKGYAR2) e.buildingState &= uint8_t(~eAktiv);
        e.buildingState &= uint8_t(~(eNincsEmber | eNincsAram));
        if (!ervenyes_tipus(t) || !(e.buildingState & eAktiv)) continue;
        const EpuletLeiroTipus& l = EpuletekLeiro[t];
        if (l.Ember > ember[l.EnergiaFugges]) {
            e.buildingState &= uint8_t(~eAktiv);
            e.buildingState |= eNincsEmber;
        } else {
            ember[l.EnergiaFugges] -= l.Ember;
        }
    }

    // 4. Energy production of the running power plants and colony hubs.
    int64_t termeles = 0;
    for (int s = 1; s <= n; ++s) {
        const EpuletTipus& e = lista[s];
        const int t = e.eTipus;
        if (!(e.buildingState & eAktiv) || !(t == KOLONIA_KOZPONT || (t >= EROMU1 && t <= EROMU4))) continue;
        const EpuletLeiroTipus& l = EpuletekLeiro[t];
        // Multiplied before dividing so that small plants don't round to nothing: output 100,
        // modifier 1 and 50 damage on 200 HP give 75. The damage is read directly because
        // eMennyireMukodik is not refreshed until step 7.
        termeles += int64_t(l.Termeles) * e.eModosito * (int64_t(l.HP) - e.eDamage) / l.HP;
    }
    const int32_t aram = telit(termeles);

    // 5. Energy cut to the production.
    int32_t aramigeny = 0;
    for (int32_t v : energia) aramigeny += v;
    szukites(energia, aramigeny, aram);
    b.pAramTermeles = aram;
    b.pAramIgeny = aramigeny;

    // 6. Energy handed out.
    for (int s = 1; s <= n; ++s) {
        EpuletTipus& e = lista[s];
        const int t = e.eTipus;
        if (!ervenyes_tipus(t) || !(e.buildingState & eAktiv)) continue;
        const EpuletLeiroTipus& l = EpuletekLeiro[t];
        // As with workers, there is no partial supply: a building that needs more than its level
        // has left is stopped, and a smaller one in a later slot may still run.
        if (l.Energia > energia[l.EnergiaFugges]) {
            e.buildingState |= eNincsAram;
            e.buildingState &= uint8_t(~eAktiv);
        } else {
            energia[l.EnergiaFugges] -= l.Energia;
            e.buildingState &= uint8_t(~eNincsAram);
        }
    }

    // 7. Tallies.
    tally = PlanetTally{};
    for (int s = 1; s <= n; ++s) {
        EpuletTipus& e = lista[s];
        const int t = e.eTipus;
        if (!ervenyes_tipus(t)) continue;
        const EpuletLeiroTipus& l = EpuletekLeiro[t];
        // Types without TermelesSzamit yield 1 per building, so their output is a plain count. For
        // the others the condition scales it: 100 with modifier 1 at 128 of 256 yields 50.
        const auto hozam = [&] {
            return l.TermelesSzamit ? telit(int64_t(l.Termeles) * e.eModosito * e.eMennyireMukodik / 256) : 1;
        };
        if (e.buildingState & eAktiv) {
            e.eMennyiEnergy = int16_t(l.Energia);
            e.eMennyiEmber = int16_t(l.Ember);
            e.eMennyireMukodik = int16_t(epseg(e, l));
            tally.output[t] = telit(int64_t(tally.output[t]) + hozam());
            ++tally.active[t];
        } else {
            // An idle building's eMennyireMukodik is not refreshed here, so a type that counts
            // while switched off is tallied with the condition stored when it last ran.
            if (e.eEpIdo == 0 && l.KikapcsolvaSzamit) tally.output[t] = telit(int64_t(tally.output[t]) + hozam());
            // Idle includes the buildings under construction, so active plus idle is the number of
            // this type on the planet; building is a part of idle.
            ++tally.idle[t];
            if (e.eEpIdo != 0) ++tally.building[t];
        }
    }
}

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Problems and morale

// The curve of problem row i at the ratio x.
int problema_gorbe(int i, double x) {
    // Food (row 2: a 20, exp 5, max 100, ref 120) gives 1 at a ratio of 1, 20 at 1.2 and 88 at 2.
    // The value rises steeply around ref and flattens towards max.
    const int32_t* r = ProblemakLeiro[i];
    const double max = r[PROBLEMA_MAX];
    const double v =
        max * std::pow(r[PROBLEMA_A] / max, std::pow(100.0 * x / r[PROBLEMA_REF], -double(r[PROBLEMA_EXP])));
    // A row without values gives NaN and a ratio below 0 a value past any integer: converting either is undefined.
    if (!(v > 0.0)) return 0;
    return int(std::min(v, max));
}

// The target of a problem of need against capacity: 0 without need, the row's max without capacity.
int arany_cel(int i, int64_t igeny, double kapacitas) {
    // The two zero cases are settled first, so the ratio is never divided by zero.
    if (igeny == 0) return 0;
    if (kapacitas == 0) return ProblemakLeiro[i][PROBLEMA_MAX];
    return problema_gorbe(i, double(igeny) / kapacitas);
}

// Further buildings of one type help less and less: output 0 gives 0, 1 gives 1, 3 gives 1.5, and
// the value stays below 2.
float szorakozas(int32_t n) { return 2.0f - 2.0f / float(n + 1); }

// The infection countdown of an infected planet whose hospitals give capacity c.
void jarvany_visszaszamlalas(int p, int32_t c) {
    BolygoTipus& b = Bolygok[p];
    const int32_t h = c / 2;
    const int r = rndlog(3, 1, 100, __FILE__, __LINE__);
    // Without people the countdown would divide by zero: the draw is kept so the stream stays in step, and the
    // infection ends.
    if (b.pLakossag > 0) {
        // Whole multiples of the population come off for certain and the rest by chance. With c
        // 30000 and 10000 people, h / population is 1.5: the countdown drops by 1, and by one more
        // if the draw is below 50.
        const int32_t q = h / b.pLakossag;
        int32_t uj = b.pVirusIdo - q;
        if (float(r) < 100.0f * (float(h) / float(b.pLakossag) - float(q))) --uj;
        b.pVirusIdo = int16_t(std::clamp<int32_t>(uj, INT16_MIN, INT16_MAX));
    } else {
        b.pVirusIdo = 0;
    }
    if (b.pVirusIdo <= 0) {
        BolygoInfoRemove(p, JARVANY_COLONY_ECONOMY);
        b.pVirusIdo = 0;
        Virus_CheckRemove(p);
    }
}

} // namespace

// Fills the targets by table row; problemak_es_moral later moves the stored values towards them.
// Rows 5, 7, 8, 9, 14, 15 and 17 get no target here and stay 0, so their stored values run down.
// Some steps draw from stream 3, so their order must not change.
void Colony_ProblemTargets(int p, EconomyPass& pass) {
    BolygoTipus& b = Bolygok[p];
    const PlanetTally& t = pass.tally;
    const int32_t* out = t.output;
    const int64_t pop = b.pLakossag;
    int32_t* cel = pass.targets;
    std::fill(cel, cel + 20, 0);

    // 1. Electricity.
    if (b.pAramIgeny != 0)
        cel[1] = b.pAramTermeles == 0 ? ProblemakLeiro[1][PROBLEMA_MAX]
                                      : problema_gorbe(1, double(b.pAramIgeny) / b.pAramTermeles);

    // 2. Food; marks 200 to 204 take a share of it for the story.
    {
        const int32_t c = 5000 + out[KAJAGYAR] + out[AUTOMATA_KAJAGYAR];
        static const float Marad[5] = {0.9f, 0.85f, 0.75f, 0.65f, 0.5f};
        float f = 1.0f, l = 0.0f;
        const int jel = BolygoInfoRange(p, 200, 204);
        // With mark 202 and a capacity of 20000, the planet keeps 0.75 of it, 15000, and the other
        // 5000 go into ProblemLossSum.
        if (jel) {
            f = Marad[jel - 200];
            l = 1.0f - f;
        }
        // Kept and lost shares are halved together, so the planet eats from half the capacity and
        // the story's sum grows by half as much.
        if (BolygoInfoIs(p, 1491) || p == StoryAdat.HalvedPlanet) {
            f /= 2.0f;
            l /= 2.0f;
        }
        const float cf = float(c) * f;
        if (pop != 0) cel[2] = cf == 0.0f ? ProblemakLeiro[2][PROBLEMA_MAX] : problema_gorbe(2, float(pop) / cf);
        if (jel) StoryAdat.ProblemLossSum = telit(int64_t(StoryAdat.ProblemLossSum) + int64_t(float(c) * l));
    }

    // 3. Living space.
    cel[3] = arany_cel(3, pop, 5000.0 + 7000.0 * out[KIS_HAZ] + 12000.0 * out[NAGY_HAZ]);

    // 4. Hospitals; an infected planet needs twice as many and its infection counts down.
    {
        const int32_t c = telit(7500 + 7500 * int64_t(out[KORHAZ]));
        if (b.pVirusIdo != 0) {
            // The target is set before the countdown, so on the day the infection ends the halved
            // capacity still applies.
            cel[4] = arany_cel(4, pop, c / 2);
            jarvany_visszaszamlalas(p, c);
        } else {
            cel[4] = arany_cel(4, pop, c);
            if (StoryAdat.VirusActive) {
                // Half the capacity must exceed the population: one hospital with output 1 gives
                // 15000, so 7000 people earn the mark and 7500 don't.
                if (c / 2 > pop)
                    BolygoInfoAdd(p, JARVANY_KOVET_COLONY_ECONOMY, false);
                else
                    BolygoInfoRemove(p, JARVANY_KOVET_COLONY_ECONOMY);
            }
        }
    }

    // 6. A kidnapped member of the ruler's family.
    {
        int kind = 0;
        // The owner indexes the array just when JatekosBirodalom accepts it; the other owners keep
        // kind 0, which costs no morale.
        if (JatekosBirodalom(b.pTulaj)) kind = CsaladtagElrabolvaKi[b.pTulaj];
        // The kind comes from saved games and diplomacy: one outside the table counts as none.
        if (kind < 0 || kind > 5) kind = 0;
        cel[6] = CsaladtagMoralCsokkenesLeiro[kind];
    }

    // 10. Recreation.
    cel[10] = arany_cel(10, pop,
                        double(int64_t(3000.0f + 4000.0f * szorakozas(out[PARK]) + 8000.0f * szorakozas(out[KOCSMA]) +
                                       14000.0f * szorakozas(out[SZORAKOZO]) + 30000.0f * szorakozas(out[STADION]))));

    // 11. Fear of the self-destruct building.
    if (out[ONMEGSEMMISITO] > 0) {
        const int32_t szint = FajFelelemOnmegsemmisitotolSzint[faj_colony_economy(b.pFaj)];
        // The two limits below bring any draw from -1 to 1 to szint / 2: 10 for a level of 20, and
        // 0 for 0. The draw still has to be made, because it advances stream 3 for the steps after
        // it.
        int v = rndlog(3, -1, 1, __FILE__, __LINE__);
        if (v > szint) v = szint;
        if (v < szint / 2) v = szint / 2;
        cel[11] = v;
    }

    // 12. No colony hub runs.
    if (out[KOLONIA_KOZPONT] == 0) {
        // The lower limit turns any of these draws into 10; as above, the draw itself keeps stream
        // 3 in step between the peers.
        int v = rndlog(3, -1, 1, __FILE__, __LINE__);
        if (v > 20) v = 20;
        if (v < 10) v = 10;
        cel[12] = v;
    }

    // 13. No stadium.
    if (out[STADION] == 0 && pop != 0) cel[13] = problema_gorbe(13, double(pop) / 30000.0);

    // 16. Criminals.
    cel[16] = arany_cel(16, pop, 10000.0 + out[RENDORSEG]);

    // 18. Pollution by the factories.
    {
        int64_t szennyezes = 0;
        // Covers types 19 to 24. Without factory output the sum is 0, and so is the target,
        // whatever the parks add.
        for (int tipus = URHAJOGYAR; tipus <= 24; ++tipus) szennyezes += out[tipus];
        cel[18] = arany_cel(18, szennyezes, 5000.0 + 8000.0 * out[PARK]);
    }

    // 19. Taxes.
    {
        static const int32_t Alap[8] = {0, 6, 10, 15, 21, 27, 35, 43};
        const int32_t alap = b.pAdo <= 7 ? Alap[b.pAdo] : 0;
        // The integer division makes the tax step count once below 250000 people and twice from
        // there. The date term adds -3 to 3: with tax 3, 300000 people and a date sum of 2030 the
        // result is 15 * 2 - 3 = 27.
        const int64_t v = alap * ((pop + 250000) / 250000) + (int64_t(Ev) + Honap + p) * 3 % 7 - 3;
        cel[19] = telit(std::max<int64_t>(v, 0));
    }
}

namespace {

// The morale the sum of weighted problem points gives.
int moral(int64_t osszeg) {
    // Undoes the 1.5 power of suly_hozzaad before applying the morale curve. A sum of 0 gives a
    // ratio of 1, for which row 0 yields 2, so a planet without problems reaches 980 and not 1000.
    const int64_t m = osszeg > 0 ? int64_t(std::pow(double(osszeg), 1.0 / 1.5)) : 0;
    return 1000 - 10 * problema_gorbe(0, double(m + 10000) / 10000.0);
}

// Adds the weighted points of a problem value to a sum.
void suly_hozzaad(int64_t& osszeg, int64_t ertek, int32_t suly) {
    // ertek is in ten-thousandths: a value of 20 at weight 100 gives x = 2000, which alone leads
    // to a morale of 780. Since x is raised to 1.5, two such problems act like about 3175 and not
    // 4000, so one large problem weighs more than several small ones with the same total.
    const int64_t x = suly * ertek / 10000;
    if (x > 0) osszeg = int64_t(double(osszeg) + std::exp(1.5 * std::log(double(x))));
}

// Moves the stored problem values towards their targets and sets morale and the needed morale.
void problemak_es_moral(int p, const EconomyPass& pass) {
    BolygoTipus& b = Bolygok[p];
    const bool fertozott = b.pVirusIdo != 0;
    // The table is shared by the planets, so both entries must be set on each call; otherwise an
    // infected planet's values would carry over to the next one.
    ProblemakLeiro[4][PROBLEMA_LEPES] = fertozott ? 200 : 10;
    ProblemakLeiro[4][PROBLEMA_SULY] = fertozott ? 400 : 100;

    int64_t s = 0, n = 0;
    for (int i = 1; i <= 19; ++i) {
        const int64_t cel = int64_t(pass.targets[i]) * 10000;
        int64_t c = b.pProblemak[i];
        int64_t sebesseg = 50;
        // The speed depends on how far the stored value is from the target: 50 when near, 250
        // outside 0.66 to 1.5, and 1250 outside 0.5 to 2. Food at 0 with target 20 gains 1250 * 10
        // = 12500 on the first day, which is 1.25 points. The added 1 prevents a division by zero.
        const float r = float(c) / float(cel + 1);
        if (r > 1.5f || r < 0.66f) {
            sebesseg = 250;
            if (r > 2.0f || r < 0.5f) sebesseg *= 5;
        }
        const int64_t lepes = sebesseg * ProblemakLeiro[i][PROBLEMA_LEPES];
        // The step is cut to the remaining distance, so the value lands on the target and doesn't
        // swing around it.
        if (cel > c)
            c += std::min(lepes, cel - c);
        else
            c -= std::min(lepes, c - cel);
        b.pProblemak[i] = telit(c);
        suly_hozzaad(s, b.pProblemak[i], ProblemakLeiro[i][PROBLEMA_SULY]);
        suly_hozzaad(n, cel, ProblemakLeiro[i][PROBLEMA_SULY]);
    }
    LEGACY_CHECK(s >= 0, ModulColonyEconomy);

    int hangulat = moral(s);
    BolygoNeededMoral[p] = std::clamp(moral(n), 0, 999);

    if (!MultiPlayerMode) {
        // With mark 2331 the planet's own deduction climbs to 200, and without it returns to 0, by
        // its set speed a day. A negative speed counts as 0 and leaves it where it is.
        const int32_t cel = BolygoInfoIs(p, 2331) ? 200 : 0;
        const int32_t sebesseg = std::max(b.pMoralCSokkentoBarkacsSebesseg, 0);
        int32_t& csokkento = b.pMoralCSokkentoBarkacs;
        if (csokkento < cel)
            csokkento = telit(std::min<int64_t>(int64_t(csokkento) + sebesseg, cel));
        else if (csokkento > cel)
            csokkento = telit(std::max<int64_t>(int64_t(csokkento) - sebesseg, cel));
        hangulat = telit(int64_t(hangulat) - csokkento - GlobalisMoralCSokkentoBarkacs);
        // 190 lies below the 200 at which lazadas starts to count, so the mark keeps such a planet
        // moving towards revolt.
        if (BolygoInfoIs(p, -8060) && hangulat > 200) hangulat = 190;
        hangulat = std::clamp(hangulat, 0, 999);
    }
    b.pHangulat = hangulat;
}

// The revolt step, on the morale of the previous pass.
void lazadas(int p) {
    BolygoTipus& b = Bolygok[p];
    if (!getFellazadhat(b) || (!MultiPlayerMode && foldi_harc(p))) return;
    const int hangulat = b.pHangulat;
    int32_t& c = BolygoMennyiIdejeLazad[p];
    // A day below 100 counts 2 and one from 100 to 199 counts 1; 200 to 299 leaves the counter
    // alone, 300 to 399 takes 1 off and 400 or more clears it. From 0, a revolt comes on day 16 at
    // morale 50 and on day 31 at morale 150.
    if (hangulat < 100) ++c;
    if (hangulat < 200) ++c;
    if (hangulat >= 300) --c;
    if (hangulat >= 400) c = 0;
    if (hangulat >= 200) return;
    if (c < 30 && c % 5 == 0 && b.pTulaj == EN) ScrollUzenetG1(9, bolygo_nev(p).c_str(), true, false);
    if (c > 30) {
        if (b.pTulaj == EN) ScrollUzenetG1(8, bolygo_nev(p).c_str(), true, true);
        // This may change the planet's owner, so later steps must read pTulaj anew and not keep an
        // earlier copy.
        const int valasz = BolygoFellazad(p, 0, true);
        if (valasz == 2) Story_Special(21, p, 0, 0, 0, 0, 0, 0);
        if (valasz == 3) Story_Special(22, p, 0, 0, 0, 0, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Construction

// Advances the buildings under construction; each finished one is announced and its planet recounted at once.
void epites(int p, const PlanetTally& tally) {
    // Without hub output a day takes 300 off the building time, so a time of 1000 needs four days;
    // a hub output of 2 makes it 2100.
    const int64_t lepes = (3 * int64_t(tally.output[KOLONIA_KOZPONT]) + 1) * 6 * 50;
    // The list may grow during a nested recount, so the slot is looked up again each time.
    for (int s = 1; s <= BuildingSlots(p); ++s) {
        EpuletTipus& e = Epuletek[p][s];
        if (e.eTipus == 0 || e.eEpIdo == 0) continue;
        e.eEpIdo = uint16_t(std::max<int64_t>(e.eEpIdo - lepes, 0));
        if (e.eEpIdo != 0) continue;
        EpuletFelepult(s, p);
        // The nested recount fills a tally of its own. The rest of this day's steps still use the
        // tally taken before the building was finished.
        FRISSIT_Planet(false, p);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Population, GDP and tax

} // namespace

void Colony_Population(int p, const PlanetTally& tally) {
    BolygoTipus& b = Bolygok[p];
    // Morale counts in full hundreds: 799 acts like 700.
    const int32_t m = b.pHangulat - b.pHangulat % 100;
    float f = FajBolygoViszony[faj_colony_economy(b.pFaj)][b.pFelszin <= 8 ? b.pFelszin : 0] / 100.0f;
    if (tally.output[VIZMU] > 0) f += 0.1f;
    // Below 400 the planet shrinks, and then neither the surface nor a waterworks changes the
    // pace.
    if (m < 400) f = 1.0f;
    // g is the monthly change the planet tends to. With f 1, morale 700 gives 180 and morale 300
    // gives -60; 400 gives 0.
    const int32_t g = int32_t(f * 300.0f * float(m / 10 - 40) / 50.0f);
    const int32_t w = int32_t(f * 300.0f / 5.0f);
    const int valtozas = rndlog(3, w / 2, int32_t(float(w) * 1.5f), __FILE__, __LINE__);
    // Builds on last month's change, so growth gathers or loses pace gradually; with f 1 the
    // monthly shift is between 30 and 90.
    int64_t uj = g > 0 ? int64_t(b.pLakossagUtolsoValtozas) + valtozas : int64_t(b.pLakossagUtolsoValtozas) - valtozas;
    // Once past the size of g, the change settles around g with a spread of 30. This draw is made
    // just in that case, so the peers must agree on the values that lead here.
    if (std::llabs(uj) > std::abs(int64_t(g))) uj = g + rndlog(3, -30, 30, __FILE__, __LINE__);
    if (tally.output[KOLONIA_KOZPONT] == 0 && uj > 0) uj = 0;
    const int32_t regi = b.pLakossag;
    if (!(BolygoInfoIs(p, -8010) && !MultiPlayerMode))
        b.pLakossag = telit(int64_t(b.pLakossag) + uj + rndlog(3, -10, 10, __FILE__, __LINE__));
    // No planet ends the month below 1100 people, including one whose population is held by mark
    // -8010.
    if (b.pLakossag < 1100) b.pLakossag = 1100 + rndlog(3, 0, 100, __FILE__, __LINE__);
    // Stores the real difference, with the random spread and the floor included, because the next
    // month starts from it.
    b.pLakossagUtolsoValtozas = telit(int64_t(b.pLakossag) - regi);
}

namespace {

void gdp_es_ado(int p, const EconomyPass& pass) {
    BolygoTipus& b = Bolygok[p];
    // 100000 people yield 200 a day, and at tax 3 that brings 200 * 3 * 5 = 3000. Mark 3120 adds a
    // tenth to both, while mark -3140 stops both.
    int64_t gdp = b.pLakossag / 500;
    if (BolygoInfoIs(p, 3120)) gdp = int64_t(double(gdp) * 1.1);
    if (!BolygoInfoIs(p, -3140)) {
        b.pAktGDP = telit(b.pAktGDP + gdp);
        b.pAktTax = telit(b.pAktTax + gdp * b.pAdo * 5);
    }
    // The first of the month adds its own day before closing, then pays the total to the present
    // owner and starts again from 0.
    if (!pass.monthly) return;
    const int o = b.pTulaj;
    FullGDP[o] = telit(int64_t(FullGDP[o]) + b.pAktGDP);
    FullTax[o] = telit(int64_t(FullTax[o]) + b.pAktTax);
    MoneyHozzaadLog(o, 0, b.pAktTax, __FILE__, __LINE__);
    b.pOldGDP = b.pAktGDP;
    b.pOldTax = b.pAktTax;
    b.pAktGDP = b.pAktTax = 0;
}

void eves_statisztika() {
    const bool ujev = Nap == 1 && Honap == 1;
    for (int e = 1; e <= 18; ++e) {
        // Added before the yearly turnover, so the tax collected on the first day of the year
        // still belongs to the year just ended.
        TaxIncomeThisYear[e] = telit(int64_t(TaxIncomeThisYear[e]) + FullTax[e]);
        if (!ujev) continue;
        TaxIncomeLastYear[e] = TaxIncomeThisYear[e];
        TaxIncomeThisYear[e] = 0;
        TradeIncomeLastYear[e] = TradeIncomeThisYear[e];
        TradeIncomeThisYear[e] = 0;
        if (e != EN) continue;
        if (TaxIncomeLastYear[e] > 0) ScrollUzenetG1(20, std::to_string(TaxIncomeLastYear[e]).c_str(), false, false);
        if (TradeIncomeLastYear[e] > 0)
            ScrollUzenetG1(21, std::to_string(TradeIncomeLastYear[e]).c_str(), false, false);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Satellites, espionage knowledge and abandoned planets

void muholdak_lelovese(int p, const PlanetTally& tally) {
    // Odds against a hit over six days, by satellite kind and gun level 1 to 4.
    static const int32_t Esely[3][5] = {{0, 0, 0, 0, 0}, {0, 120, 90, 60, 30}, {0, 1440, 720, 540, 360}};
    int szint = 0;
    // The strongest running gun type sets the level from 1 to 4; the number of guns makes no
    // difference.
    for (int t = AGYU4; t >= AGYU1 && szint == 0; --t)
        if (tally.active[t] > 0) szint = t - AGYU1 + 1;
    if (szint == 0) return;
    BolygoTipus& b = Bolygok[p];
    for (int e = 1; e <= std::min(ProgramPlayers2, 18); ++e) {
        const int fajta = b.pMuholdak[e];
        // A kind beyond the table has no odds: it is not shot at.
        if (fajta < 1 || fajta > 2) continue;
        // A daily chance of one in a sixth of the table value: kind 1 against level 4 is hit with
        // 1 in 5, kind 2 against level 1 with 1 in 240.
        if (rndlog(3, 1, Esely[fajta][szint] / 6, __FILE__, __LINE__) != 1) continue;
        b.pMuholdak[e] = 0;
        if (e == EN) ScrollUzenetG1(13, bolygo_nev(p).c_str(), false, false);
    }
}

void elhagyott(int p, EconomyPass& pass) {
    if (HanyEpulet[p] != 0 || foldi_harc(p)) return;
    const int o = Bolygok[p].pTulaj;
    // AutoBuild_Candidate ran earlier in the day, so its choice must be cleared or AutoBuild_Build
    // would still find a planet the empire no longer owns.
    if (pass.candidates[o].planet == p) pass.candidates[o] = AutoBuildCandidate{};
    if (o == EN) ScrollUzenetG1(5, bolygo_nev(p).c_str(), true, false);
    BolygoElfoglal(p, 0);
}

void kemkedes_ismeret() {
    for (int q = 1; q <= utolso_bolygo(); ++q) {
        const int o = Bolygok[q].pTulaj;
        if (o == 0) continue;
        for (int e = 1; e <= 18; ++e) {
            // One satellite over the planet is enough to learn the inventions behind its
            // buildings, including those still under construction.
            if (Bolygok[q].pMuholdakMennyi(e) < 1) continue;
            // The knowledge matrix holds players 0 to 8 only: spying by or on a larger empire has no place there.
            if (e > 8 || o > 8) continue;
            for (int s = 1; s <= BuildingSlots(q); ++s) {
                const int t = Epuletek[q][s].eTipus;
                if (ervenyes_tipus(t)) Talalmanyok[EpuletekLeiro[t].Talalmany].rKemkedeshezIsmeri[e][o] = 1;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The frame of the pass

// Weather and background are only the battlefield's look: their draws come from this machine's presentation
// generator, so that skipping the planet on view cannot shift a rules draw.
void idojaras() {
    for (int q = 1; q <= utolso_bolygo(); ++q) {
        if (StarmapMode == 1 && q == AktPlanet) continue;
        const BolygoTipus& b = Bolygok[q];
        WF& mezo = harcmezo(q);
        mezo.weather = 0;
        // The mark 1910 overrides the draw and gives weather 2; without it the chance is even. The
        // draw comes first in the condition, so it is made in both cases.
        if (b.pFelszin == 2 || b.pFelszin == 5) mezo.weather = presentation_random(2) != 0 && !BolygoInfoIs(q, 1910) ? 0 : 2;
        if (b.pFelszin == 7) mezo.weather = presentation_random(2) == 0 ? 1 : 0;
        if (b.pMap < hanyterep && Terepek)
            mezo.background = GetBackGround(Terepek[b.pMap].backgroundCodes, Terepek[b.pMap].backgroundCodeCount);
    }
}

void globalis_nullazas(EconomyPass& pass) {
    const bool sajat_bonusz = !MultiPlayerMode;
    for (int e = 1; e <= 18; ++e)
        for (int j = 1; j <= 3; ++j) {
            // The old totals are saved before clearing, because the planets refill the arrays one
            // by one and a reader in mid-pass would see an incomplete sum.
            pass.previousLabTotal[e][j] = LaborSzintOsszes[e][j];
            LaborSzint[e][j] = sajat_bonusz && e == EN ? StoryAdat.BaseLabLevel[j - 1] : 0;
            LaborSzintOsszes[e][j] = 0;
        }
    for (int e = 1; e <= 8; ++e) {
        pass.previousSpyTotal[e] = HanyKemLehetOsszesen[e];
        HanyKemLehet[e] = HanyKemLehetOsszesen[e] = 1;
    }
    for (int e = 1; e <= 8; ++e) {
        pass.previousTradePorts[e] = HanyTradePortVan[e];
        HanyTradePortVan[e] = 0;
    }
    for (int p = 1; p <= 200; ++p) {
        BolygoMennyiErodEro[p] = BolygoMennyiFoldiEro[p] = BolygoMennyiIonGunEro[p] = 0;
        BolygoMennyiTuzoltosag[p] = 1;
    }
    int32_t& g = GlobalisMoralCSokkentoBarkacs;
    const int32_t sebesseg = GlobalisMoralCSokkentoBarkacsSebesseg;
    // Approaches 0 from either side without crossing it: 50 at speed 20 goes to 30, 10 and 0.
    if (g > 0)
        g = telit(std::max<int64_t>(int64_t(g) - sebesseg, 0));
    else if (g < 0)
        g = telit(std::min<int64_t>(int64_t(g) + sebesseg, 0));
}

void termelesi_kapacitas(int p, const PlanetTally& t) {
    BolygoTipus& b = Bolygok[p];
    // The planet's value acts as a percentage: 150 with a factory output of 40 gives 60, and 90
    // with TERMELES_NOVELO, whose bonus applies once however many there are.
    const int64_t ertek = GetBolygoGazdagsag(p);
    int64_t hajo = ertek * (int64_t(t.output[URHAJOGYAR]) + t.output[URHAJOGYAR2]) / 100;
    int64_t tank = ertek * (int64_t(t.output[TANKGYAR]) + t.output[TANKGYAR2]) / 100;
    if (t.output[TERMELES_NOVELO] > 0) {
        hajo = int64_t(double(hajo) * 1.5);
        tank = int64_t(double(tank) * 1.5);
    }
    b.pTermelesKapacitas0 = telit(hajo);
    b.pTermelesKapacitas1 = telit(tank);
}

int talalmany_colony_economy(int t) {
    return EpuletekLeiro[t].Talalmany;
}

// Adds to sums that globalis_nullazas clears in a full pass, so it must not run for a single
// planet's recount, which would count that planet twice.
void birodalmi_osszegek(int p, const PlanetTally& t) {
    const int o = Bolygok[p].pTulaj;
    for (int j = 1; j <= 3; ++j) {
        const int labor = 13 + j;
        // In single player the output of LabShareEmpire's labs is credited to EN as well, but just
        // in the level and not in the count of labs.
        if (!MultiPlayerMode && o == StoryAdat.LabShareEmpire && ErvenyesBirodalom(EN))
            LaborSzint[EN][j] += t.output[labor];
        LaborSzint[o][j] += t.output[labor];
        LaborSzintOsszes[o][j] += t.active[labor] + t.idle[labor];
    }
    int64_t foldi = BolygoMennyiFoldiEro[p], erod = BolygoMennyiErodEro[p], ion = BolygoMennyiIonGunEro[p];
    for (int tipus = AGYU1; tipus <= ONMEGSEMMISITO; ++tipus)
        foldi += int64_t(t.active[tipus] + t.idle[tipus]) * TalalmanyokrEro[talalmany_colony_economy(tipus)];
    // Unlike the ground strength above, which includes idle buildings, these two sums take just
    // the running ones.
    for (int tipus = EROD1; tipus <= EROD4; ++tipus)
        erod += int64_t(t.active[tipus]) * TalalmanyEroHP[talalmany_colony_economy(tipus)];
    for (int tipus = AGYU1; tipus <= AGYU4; ++tipus)
        ion += int64_t(t.active[tipus]) * TalalmanyEroHP[talalmany_colony_economy(tipus)];
    BolygoMennyiFoldiEro[p] = telit(foldi);
    BolygoMennyiErodEro[p] = telit(erod);
    BolygoMennyiIonGunEro[p] = telit(ion);
    BolygoMennyiTuzoltosag[p] = telit(8 * int64_t(t.active[TUZOLTOSAG]) + 1);
    // The arrays below have places for owners 0 to 8, so an owner that JatekosBirodalom turns down
    // must leave here.
    if (!JatekosBirodalom(o)) return;
    // The usable number stops at 12, while the totals below count the buildings without a cap.
    HanyKemLehet[o] = std::min(HanyKemLehet[o] + t.output[KEMKOZPONT], 12);
    HanyKemLehetOsszesen[o] += t.active[KEMKOZPONT] + t.idle[KEMKOZPONT];
    HanyKemKozpontBolygonkent[o][p] += t.active[KEMKOZPONT] + t.idle[KEMKOZPONT];
    HanyTradePortVan[o] += t.active[TRADE_PORT] + t.idle[TRADE_PORT];
}

// One planet's share of the pass; each step takes the owner of its moment.
void bolygo_lepesei(int p, EconomyPass& pass) {
    // The operation step comes first because the others read its tally. Revolt uses yesterday's
    // morale, population uses today's, and giving up an empty planet comes last so that no step
    // runs after the change of owner.
    Colony_BuildingOperation(p, pass.tally);
    if (pass.daily) {
        lazadas(p);
        epites(p, pass.tally);
        Colony_ProblemTargets(p, pass);
        problemak_es_moral(p, pass);
        if (pass.monthly) Colony_Population(p, pass.tally);
        gdp_es_ado(p, pass);
        AutoBuild_Candidate(p, pass);
        muholdak_lelovese(p, pass.tally);
    }
    termelesi_kapacitas(p, pass.tally);
    if (pass.all) birodalmi_osszegek(p, pass.tally);
    if (pass.daily) elhagyott(p, pass);
}

} // namespace

// Planet 0 means a full pass. Empire sums, automatic building and monthly accounts need that, so a
// recount of one planet leaves them alone. epites calls this from inside a running pass, which
// works because each call has its own EconomyPass.
void FRISSIT_Planet(bool daily, int planet) {
    if (daily) idojaras();

    EconomyPass pass{};
    pass.daily = daily;
    pass.all = planet == 0;
    pass.monthly = daily && pass.all && Nap == 1;
    if (pass.monthly)
        for (int e = 1; e <= 18; ++e) FullGDP[e] = FullTax[e] = 0;
    if (pass.all) globalis_nullazas(pass);

    for (int p = 1; p <= utolso_bolygo(); ++p) {
        if (!pass.all && p != planet) continue;
        // An owner beyond the empire tables is no empire in play: such a planet is passed over.
        if (!ErvenyesBirodalom(Bolygok[p].pTulaj)) continue;
        bolygo_lepesei(p, pass);
    }

    // Runs after the loop, when the candidates of the planets have been gathered and the empire
    // sums are complete.
    if (daily && pass.all) AutoBuild_Build(pass);
    if (pass.monthly) eves_statisztika();
    if (daily && pass.all) kemkedes_ismeret();
}

void FRISSIT_Epuletek() {
    for (int p = 1; p <= utolso_bolygo(); ++p) {
        if (Bolygok[p].pTulaj == 0) continue;
        const bool harc = foldi_harc(p);
        bool javitott = false;
        // During a ground battle nothing is repaired, but the planet is still recounted below,
        // since damage can change what runs.
        if (!harc)
            for (int s = 1; s <= BuildingSlots(p); ++s) {
                const EpuletTipus& e = Epuletek[p][s];
                if (e.eTipus == 0 || e.eDamage <= 0) continue;
                // Two running fire stations give 17 points; a building with 5 damage takes just 5
                // before the time factor is applied.
                const int64_t r = std::min<int64_t>(BolygoMennyiTuzoltosag[p], e.eDamage);
                EpuletDamage(p, s, telit(-r * IdoSpeedSzorzo), false, 10000);
                javitott = true;
            }
        if (javitott || harc) FRISSIT_Planet(false, p);
    }
}

int EpuletJavitasAr(int p, int s) {
    if (p < 1 || p > 200 || s < 1 || s > BuildingSlots(p)) return 0;
    const EpuletTipus& e = Epuletek[p][s];
    if (!ervenyes_tipus(e.eTipus)) return 0;
    const EpuletLeiroTipus& l = EpuletekLeiro[e.eTipus];
    // The invention's price in proportion to the damage: 1000 with 50 damage on 200 HP costs 250.
    // Invalid slots or types cost 0.
    return int(float(Talalmanyok[l.Talalmany].rGyartasAr) * float(e.eDamage) / float(l.HP));
}

void EpuletDamageSnow(EpuletTipus* e, int amount, int s) {
    if (!e || !ervenyes_tipus(e->eTipus)) return;
    const int32_t hp = EpuletekLeiro[e->eTipus].HP;
    // A building already at its limit is left alone, so further hits don't delete it a second
    // time.
    if (e->eDamage >= hp) return;
    e->eDamage = telit(int64_t(e->eDamage) + amount);
    if (e->eDamage >= hp) EpuletDelete(e->ePlanet, s);
}

namespace {
void colony_economy_reset() {
    // Copies the whole table, which also restores the row 4 step and weight that an infected
    // planet may have left changed.
    std::memcpy(ProblemakLeiro, ProblemakLeiroAlap, sizeof ProblemakLeiro);
    std::memset(HanyKemLehet, 0, sizeof HanyKemLehet);
    std::memset(HanyKemLehetOsszesen, 0, sizeof HanyKemLehetOsszesen);
    std::memset(HanyKemKozpontBolygonkent, 0, sizeof HanyKemKozpontBolygonkent);
    std::memset(HanyTradePortVan, 0, sizeof HanyTradePortVan);
    for (int p = 0; p <= 200; ++p)
        BolygoMennyiFoldiEro[p] = BolygoMennyiErodEro[p] = BolygoMennyiIonGunEro[p] =
            BolygoMennyiTuzoltosag[p] = BolygoMennyiIdejeLazad[p] = BolygoNeededMoral[p] = 0;
    GlobalisMoralCSokkentoBarkacs = GlobalisMoralCSokkentoBarkacsSebesseg = 0;
    for (int e = 0; e <= 18; ++e)
        FullGDP[e] = FullTax[e] = TaxIncomeThisYear[e] = TaxIncomeLastYear[e] = TradeIncomeThisYear[e] =
            TradeIncomeLastYear[e] = 0;
}
// The problem table is rule data the program needs from its start, not only after a test's reset.
QTV_AT_START(colony_economy_reset(), Legacy_RegisterReset(&colony_economy_reset));
} // namespace
