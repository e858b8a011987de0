// The computer players' diplomacy: their wishes, the value of an item and the daily initiatives; see mi.h.
#include "sources_base/computer/mi.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/computer/mi_internal.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/console.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Has to pass before Viszony is read for a pair, because midip_allapot indexes the table without a
// check of its own; the wishes below call it first and rely on short-circuiting.
bool midip_par(int a, int b) {
    return mi_empire(a) && mi_empire(b);
}
// The standing as a sees it. The wishes below use it as a ladder: 1 is war, peace can be wished
// below 3, a non-aggression pact at 3, an alliance at 4, trade from 4 upwards.
int midip_allapot(int a, int b) {
    return Viszony[a][b].vSzovetsegiAllapot;
}
bool midip_el(int e) {
    return mi_empire(e) && (BirodalomEl[e] & 1);
}
// A network game gives every wish 1000 more goodwill.
int midip_bonusz(int bonus) {
    // The daily initiatives pass -1000, which becomes 0 here in a network game.
    return MultiPlayerMode ? bonus + 1000 : bonus;
}
// Callers read the result as 1 to n, so midip_d(100) <= 33 is about one chance in three. Most
// draws sit behind && and happen only when the tests before them hold.
int midip_d(int n) {
    return rndlog(9, 1, n, __FILE__, __LINE__);
}

// The shared test of the ceasefire and peace wishes: standing, power and the threshold that falls with every war.
bool midip_bekevagy(int a, int b, int bonus, int ero_hatar, int kuszob) {
    const ViszonyTipus& v = Viszony[a][b];
    const int h = MI_HannyalHarcol(a);
    bonus = midip_bonusz(bonus);
    // Base relations under 4900 refuse outright. From 4900 to 5499 the wish survives only with
    // enough relative power or with at least two wars running.
    if (v.vAlapDiplomViszony < 4900 || (v.vAlapDiplomViszony < 5500 && v.vEroviszony < ero_hatar && h < 2))
        return false;
    // Distrust and exposed spies pull down, vSzovetsegiRendszer above 5000 pulls up. With 400, 200
    // and 6000 this is (-200 - 100 + 200) / 2 = -50.
    const int t = int(std::trunc(
        (-0.5 * v.vMegbizhatatlan - 0.5 * v.vLebukottKemek + 0.2 * (v.vSzovetsegiRendszer - 5000)) / 2.0));
    // With one war the threshold is kuszob itself. For kuszob 6000, three wars lower it to 5000
    // and no war raises it to 6500.
    return v.vEroviszony + (v.vAlapDiplomViszony - 5000) / 2 + bonus + t > kuszob - 500 * (h - 1);
}

// 64-bit values cut to the 32-bit range.
int32_t midip_int32(double x) {
    // Only NaN differs from itself. It has to be caught first, since clamp would let it through to
    // an undefined conversion.
    if (!(x == x)) return 0;
    return int32_t(std::clamp(std::trunc(x), -2147483648.0, 2147483647.0));
}

// The price starts from the planet's tax, is weighted by direction, then by richness and by how
// the surface suits the race. Planets that cannot be taken or are poorly equipped get fixed prices
// at the end, whatever was computed.
int32_t midip_bolygo(int empire, int p, bool giving, bool exchange, int state) {
    if (p < 1 || p > std::clamp(int(HanyBolygo), 0, 200)) return 0;
    BolygoTipus& b = Bolygok[p];
    // The product is formed in 64 bits and capped, so a tax of 5000 gives 100000 and not 120000.
    double alap = double(std::min<int64_t>(24 * int64_t(b.pOldTax), 100000));
    if (giving) {
        // The three tests stack up to make an empire cling to its last planets: with five the base
        // doubles, with four it is multiplied by 4, and below four it becomes 40000000 regardless
        // of tax.
        const int n = BirodalomHanyBolygo[empire];
        if (n < 4) alap = 10000000.0;
        if (n < 5) alap *= 2;
        if (n < 6) alap *= 2;
    }
    // For the same base, a planet handed over counts twice as much as one received.
    alap = std::trunc(alap * (giving ? 1.2 : 0.6));
    // An unowned planet is judged by the valuing empire's own race.
    const int r = b.pTulaj ? b.pFaj : PlayerFaj[empire];
    // A race or surface outside the table's range counts as neutral, 100.
    const int viszony = r >= 1 && r <= 14 && b.pFelszin >= 1 && b.pFelszin <= 8 ? FajBolygoViszony[r][b.pFelszin] : 100;
    // Each deviation from 100 counts for a third: richness 160 and suitability 130 give 1 + (0.6 +
    // 0.3) / 3 = 1.3 times the base.
    int32_t ertek = midip_int32(
        alap * (1.0 + ((GetBolygoGazdagsag(p) - 100) / 100.0 + (viszony - 100) / 100.0) / 3.0));
    if (!getMiAltalElfoglalhato(b)) return giving ? 10000000 : 0;
    // A planet on offer is worth nothing to the receiver when its morale figure is under 300, when
    // building 1, both 2 and 3, or both 4 and 5 are absent, or when it is part of an exchange
    // during war.
    if (!giving && (BolygoNeededMoral[p] < 300 || SearchBuilding(p, 1, false) == 0 ||
                    SearchBuilding(p, 2, false) + SearchBuilding(p, 3, false) == 0 ||
                    SearchBuilding(p, 4, false) + SearchBuilding(p, 5, false) == 0 || (exchange && state == 1)))
        ertek = 0;
    return ertek;
}

// The cost is scaled by the empire's rKutatasAktIdo relative to the full research time. Cost
// 10000, time 50 of 99 and race factors of 1 give 10000 * 50 / 100 = 5000; project state 1 raises
// that to 6500 and state 5 makes it 0.
int32_t midip_talalmany(int empire, int a) {
    if (a < 1 || a > 192) return 0;
    const TalalmanyTipus& t = Talalmanyok[a];
    // Races above 14 fall back to row 0, which keeps the factor tables within range.
    const int r = PlayerFaj[empire] <= 14 ? PlayerFaj[empire] : 0;
    const float ertek = float(t.rKutatasMoney) * FajSpeckoKutatasMoneySzorzo[r] * float(t.rKutatasAktIdo[empire]) /
                        (float(t.rKutatasIdo) * FajSpeckoKutatasIdoSzorzo[r] + 1.0f);
    int32_t v = midip_int32(ertek);
    if (t.rProjectAllapot[empire] == 1) v = midip_int32(double(v) * 1.3);
    if (t.rProjectAllapot[empire] == 5) v = 0;
    return v;
}

} // namespace

// --- Wishes ------------------------------------------------------------------------------------------------------

bool SzeretneTuzSzunetet(int a, int b, int bonus) {
    return midip_par(a, b) && midip_allapot(a, b) == 1 && midip_bekevagy(a, b, bonus, 5500, 6000);
}

// Unlike the ceasefire this also applies at standings 0 and 2, but it asks for 1000 more in total.
bool SzeretneBeketKotni(int a, int b, int bonus) {
    return midip_par(a, b) && midip_allapot(a, b) < 3 && midip_bekevagy(a, b, bonus, 6000, 7000);
}

bool SzeretneNonAgressionPackot(int a, int b, int bonus) {
    if (!midip_par(a, b) || midip_allapot(a, b) != 3) return false;
    const ViszonyTipus& v = Viszony[a][b];
    // With the initiatives' bonus of -1000, vViszony itself must reach 7001. The attack plan is
    // tested last because it scans empires and planets.
    return !(v.vAlapDiplomViszony < 4900 || v.vLebukottKemek > 999 || v.vViszony + midip_bonusz(bonus) < 6001 ||
             MI_KitAkarTamadni(a) == b);
}

bool SzeretneSzovetseget(int a, int b, int bonus) {
    if (!midip_par(a, b)) return false;
    const int n = std::min(int(ProgramPlayers), 18);
    int s1 = 0, s2 = 0;
    // s1 and s2 become the two strongest living empires apart from b; on a tie the lower number
    // stays. Either remains 0 when no candidate is left, hence the zero tests below.
    for (int e = 1; e <= n; ++e)
        if (e != b && midip_el(e) && (s1 == 0 || BirodalomEro[e] > BirodalomEro[s1])) s1 = e;
    for (int e = 1; e <= n; ++e)
        if (e != b && e != s1 && midip_el(e) && (s2 == 0 || BirodalomEro[e] > BirodalomEro[s2])) s2 = e;
    // c reaches 3 only when b is allied with both of the strongest and a is one of those two.
    const int c = (s1 != 0 && midip_allapot(b, s1) == 5) + (s2 != 0 && midip_allapot(b, s2) == 5) +
                  (a == s1 || a == s2);
    const ViszonyTipus& v = Viszony[a][b];
    return v.vSzovetsegiAllapot == 4 && c < 3 && v.vAlapDiplomViszony > 4899 && v.vLebukottKemek < 1000 &&
           v.vRegiHaboruk > 5720 && v.vViszony + midip_bonusz(bonus) > 7000 && MI_KitAkarTamadni(a) != b;
}

bool SzeretneTradeAggreementet(int a, int b, int bonus) {
    if (!midip_par(a, b)) return false;
    const ViszonyTipus& v = Viszony[a][b];
    if (v.vSzovetsegiAllapot < 4 || (v.vTradeAgreement & 1)) return false;
    // A bad war record can be offset by a favour balance of at least 5101. Half the balance above
    // 5000 also counts as goodwill: 6600 with a balance of 6000 makes 7100, enough without a
    // bonus.
    return !(v.vAlapDiplomViszony < 4900 || v.vLebukottKemek > 999 ||
             (v.vRegiHaboruk < 5361 && v.vSzivessegEgyenleg < 5101) ||
             v.vViszony + (v.vSzivessegEgyenleg - 5000) / 2 + midip_bonusz(bonus) < 7001 || MI_KitAkarTamadni(a) == b);
}

// True below standing 2 when the power ratio is at least 7000, or at least 6000 with two wars
// running. The initiatives then hold back their hostile message.
bool NemAkarBeszolni(int a, int b) {
    if (!midip_par(a, b) || midip_allapot(a, b) >= 2) return false;
    const int ero = Viszony[a][b].vEroviszony;
    return ero >= 7000 || (ero >= 6000 && MI_HannyalHarcol(a) >= 2);
}

bool Diplomacy_WaitingForReply(int empire) {
    if (MultiPlayerMode) return false;
    const int i = KeresPlayer(empire);
    // A negative index means no player was found for the empire, so it must be tested before
    // AktPlayerek is read.
    return i >= 0 && AktPlayerek[i].AjanlatVan != 0;
}

// --- Value of an item --------------------------------------------------------------------------------------------

int32_t DiplomaciaErtek(int empire, int type, int value, bool giving, bool exchange, int state) {
    if (!mi_empire(empire)) return 0;
    switch (type) {
    case DIP_PENZ: return exchange && !giving && Money[empire] < value ? 0 : value;
    case DIP_TERKEP: return value == empire ? 0 : 8000;
    case DIP_BOLYGO: return midip_bolygo(empire, value, giving, exchange, state);
    case DIP_TALALMANY: return midip_talalmany(empire, value);
    case DIP_CSALADTAG: {
        // Indexed by the item's value, 1 to 5; entry 0 is a filler.
        static const int32_t ertekek[6] = {0, 50000, 25000, 0, 1000, 1000};
        return value >= 1 && value <= 5 ? ertekek[value] : 0;
    }
    case DIP_HADUZENET: {
        if (!mi_empire(value)) return 0;
        // The standing is the one between the valuing empire and the empire named in the item: an
        // enemy it already fights is worth 30000, one at standing 3 is worth 10000, others
        // nothing.
        const int s = midip_allapot(empire, value);
        return s == 1 || s == 2 ? 30000 : s == 3 ? 10000 : 0;
    }
    default: return 0;
    }
}

// --- The daily initiatives ---------------------------------------------------------------------------------------

namespace {

// Has to differ from 0, since 0 is a real message kind.
enum : int { MIDIP_NINCS = -1 };

// The message empire i chooses for j, when any: the steps in order, a later one overriding an earlier choice.
void midip_kezdemenyez(int i, int j) {
    // A story freeze blocks the treaty and war steps, while the steps without this test still run.
    const bool szabad = StoryAdat.RelationsFrozen == 0;
    // Read anew at each step, so a declaration sent midway is seen by the steps after it.
    const auto S = [&] { return midip_allapot(i, j); };
    int k = MIDIP_NINCS, t = 0, p = 0;

    // When the wish holds, the two draws leave one chance in four. In war the ceasefire step below
    // can still replace this choice.
    if (szabad && S() < 3 && SzeretneBeketKotni(i, j, -1000) && midip_d(100) <= 50 && midip_d(2) == 1) k = 0, t = 1;
    if (szabad && S() == 1 && SzeretneTuzSzunetet(i, j, -1000) && midip_d(100) <= 33 && midip_d(2) == 1) k = 0, t = 0;
    if (szabad && S() == 3 && SzeretneNonAgressionPackot(i, j, -1000) && midip_d(100) <= 33) {
        if (midip_d(2) == 1)
            k = 0, t = 3;
        else
            k = 6, t = 2;
    }
    // One third of the passing draws propose with k 0, one third send k 6, and the last third
    // choose nothing.
    if (szabad && S() == 4 && SzeretneSzovetseget(i, j, -1000) && midip_d(100) <= 33) {
        if (midip_d(3) == 1)
            k = 0, t = 5;
        else if (midip_d(2) == 1)
            k = 6, t = 2;
    }
    if (szabad && S() > 3 && !(Viszony[i][j].vTradeAgreement & 1) && SzeretneTradeAggreementet(i, j, -600) &&
        midip_d(100) <= 33)
        k = 0, t = 8;
    if (S() == 5 && midip_d(100) <= 5) k = 6, t = 8;

    bool ellenseges = false;
    // Needs either a planned attack on j or, on a further draw, a war that i does not wish to
    // pause. The flag set here can lead to a break or a war even when no message was chosen.
    if (midip_d(100) <= 50 &&
        (MI_KitAkarTamadni(i) == j || (midip_d(100) <= 50 && S() == 1 && !SzeretneTuzSzunetet(i, j, -1000))) &&
        BirodalomMiotaIsmeri[i][j] < 500 && !NemAkarBeszolni(i, j)) {
        if (midip_d(100) <= 30 && S() < 4) k = 6, t = midip_d(2) == 1 ? 1 : 4;
        ellenseges = midip_d(100) <= 50;
    }
    if (midip_d(100) <= 50 && Viszony[i][j].vLebukottKemek > 1000 && S() > 1) {
        k = 6, t = 3;
        if (midip_d(100) <= 50 && S() > 2) ellenseges = true;
    }
    if (szabad && ellenseges && S() > 2) {
        if (S() == 5) k = 0, t = 6;
        if (S() == 4) k = 0, t = 4;
        // Open war needs j to be the chosen target and a negative BirodalomMiotaIsmeri. At
        // difficulty 2 or lower only standing 3 qualifies; above that, closer treaties do too.
        if (midip_d(100) <= 50 && (S() == 3 || Nehezseg > 2) && MI_KitAkarTamadni(i) == j &&
            BirodalomMiotaIsmeri[i][j] < 0) {
            ElkuldHaduzenet(i, j);
            // Drops the message picked so far, so no treaty message follows the declaration; the
            // next step may still choose one.
            k = MIDIP_NINCS;
        }
    }
    // Brings up a third empire: q is the one i plans to attack, and j must dislike it while
    // standing at 3 with it. Its number travels in p.
    if (szabad && midip_d(100) <= 25 && S() > 2) {
        const int q = MI_KitAkarTamadni(i);
        if (q > 0 && q != j && mi_empire(q) && Viszony[j][q].vViszony < 4500 && midip_allapot(j, q) == 3) {
            if (midip_d(2) == 1)
                k = 0, t = 7, p = q;
            else
                k = 6, t = 6, p = q;
        }
    }
    // The result is not used; the call only adds one more draw.
    midip_d(100);

    // Leaving here keeps the timer running, so the pair may be tried again on the next call.
    if (k == MIDIP_NINCS) return;
    DiplomaciaMikorHivtaUtoljara[i][j] = 0;
    const int miert = MiertValaszoltAztAmitValaszolt(i, j, 2, k, false);
    ElkuldUzenetMI(i, j, false, k, t, p, -1, -1, -1, miert);
}

} // namespace

void MI_DIPLOMACY() {
    if (DebugData[DEBUG_AI_OFF] != 0 || (!DiplomaciaEngedelyezve && !MultiPlayerMode)) return;
    const int n = std::clamp(int(ProgramPlayers), 0, 8);
    // Timers advance for all ordered pairs before any filter, so pairs that are skipped today
    // still age.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) ++DiplomaciaMikorHivtaUtoljara[i][j];
    const bool proba = DEBUGX && !MultiPlayerMode;
    for (int i = 1; i <= n; ++i) {
        if (PlayerKi[i] == 1) continue;
        for (int j = 1; j <= n; ++j) {
            if (i == j || !midip_el(i) || !midip_el(j) || i == 5 || j == 5 || !(BirodalomIsmeri[i][j] & 1)) continue;
            if (DiplomaciaMikorHivtaUtoljara[i][j] <= (proba ? 30 : 300)) continue;
            // Once the waiting time has passed, a pair gets one chance in 100 per call. In test
            // mode a second draw raises this to about 11 in 100.
            if (midip_d(100) != 1 && !(proba && midip_d(10) == 1)) continue;
            if (!MultiPlayerMode && j == EN && Diplomacy_WaitingForReply(i)) continue;
            if (!MultiPlayerMode && !DiplomaciaEngedelyezve) continue;
            midip_kezdemenyez(i, j);
        }
    }
}
