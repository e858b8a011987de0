// The computer players' daily turn and their spies; see mi.h.
#include "sources_base/computer/mi.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/computer/mi_internal.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cstdint>

// Percent of an empire's planets that get programme 3, by race. Entry 0 serves an unknown race and
// gives no quota.
const int32_t FajMiBolygokHanyadReszeGyartas[15] = {0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
// The programme a planet gets when its ground strength is too low, by race.
const int32_t FajMiBolygokMilyenKatonaiAutiBuild[15] = {0, 9, 4, 9, 10, 9, 10, 4, 9, 10, 4, 9, 10, 4, 9};

namespace {

// Turns a race outside 1 to 14 into 0, so the result can index both tables above.
int miturn_faj(int e) {
    const int f = PlayerFaj[e];
    return f >= 1 && f <= 14 ? f : 0;
}

// Capped at 200 so that loops over it stay within the planet numbers used here, even with a
// damaged count.
int miturn_bolygok() {
    return std::clamp(int(HanyBolygo), 0, 200);
}

// --- Main planet -------------------------------------------------------------------------------------------------

int32_t miturn_ertek(const BolygoTipus& b) {
    // One point of capacity weighs as much as 20 inhabitants: capacity 300 with 10000 people gives
    // 800.
    return b.pTermelesKapacitas0 + b.pLakossag / 20;
}

void miturn_fobolygo(int e) {
    int jelolt = 0;
    for (int p = 1; p <= miturn_bolygok(); ++p) {
        if (Bolygok[p].pTulaj != e) continue;
        // A candidate without capacity gives way to the next planet of the empire, whatever that
        // one is worth.
        if (jelolt == 0 || Bolygok[jelolt].pTermelesKapacitas0 == 0 ||
            miturn_ertek(Bolygok[p]) > miturn_ertek(Bolygok[jelolt]))
            jelolt = p;
    }
    // The present main planet keeps its place unless it is beaten by more than 250, so it doesn't
    // flip between near equals: at 800 it holds against 1050 and loses to 1051. Once it passes the
    // ownership test the loop must have found a candidate, so jelolt isn't 0 there.
    const int most = MiFoBolygo[e];
    // 64 bits: a value near the 32-bit end must not wrap round below the candidate's.
    if (most >= 1 && most <= miturn_bolygok() && Bolygok[most].pTulaj == e && Bolygok[most].pTermelesKapacitas0 != 0 &&
        int64_t(miturn_ertek(Bolygok[most])) + 250 >= int64_t(miturn_ertek(Bolygok[jelolt])))
        return;
    // Becomes 0 when the empire owns no planet.
    MiFoBolygo[e] = jelolt;
}

// --- Planet programmes -------------------------------------------------------------------------------------------

int miturn_osztaly(int p) {
    // Each limit belongs to the class above it: 75 is class 2 and 150 is class 5.
    const int g = GetBolygoGazdagsag(p);
    if (g < 75) return 1;
    if (g < 100) return 2;
    if (g < 125) return 3;
    if (g < 150) return 4;
    return 5;
}

// Counts first, then assigns, since the quotas need the totals. Later assignments to pAutoBuild
// override earlier ones, so their order is their priority.
void miturn_programok(int e) {
    int osztalyban[6] = {}, n = 0, hajos = 0, tankos = 0;
    for (int p = 1; p <= miturn_bolygok(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != e) continue;
        ++osztalyban[miturn_osztaly(p)];
        ++n;
        if (b.pTermelesKapacitas0 > 0) ++hajos;
        if (b.pTermelesKapacitas1 > 0) ++tankos;
    }
    const int faj = miturn_faj(e);
    // Seven planets at 50 percent give 3, as the division rounds down.
    int kvota = n * FajMiBolygokHanyadReszeGyartas[faj] / 100;
    int osztalyKvota[6] = {};
    for (int c = 1; c <= 5; ++c) {
        // The lowest classes are served first: with a quota of 3, two planets in class 1 and four
        // in class 2, they get 2 and 1 and the rest get nothing.
        osztalyKvota[c] = std::min(osztalyban[c], kvota);
        kvota -= osztalyKvota[c];
    }
    const bool laborok = LaborSzintOsszes[e][1] > 18 && LaborSzintOsszes[e][2] > 10 && LaborSzintOsszes[e][3] > 10;
    const int veszely = MiVeszelyAllapot[e];
    for (int p = 1; p <= miturn_bolygok(); ++p) {
        BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != e) continue;
        const int c = miturn_osztaly(p);
        // Within a class the planets with the lowest numbers use up the quota. Past it the planet
        // gets 6 if the empire has ship capacity but no tank capacity, otherwise 2.
        b.pAutoBuild = osztalyKvota[c] > 0 ? 3 : (hajos > 0 && tankos == 0 ? 6 : 2);
        --osztalyKvota[c];
        if (laborok) b.pAutoBuild = 2;
        b.pPrioritas = veszely >= 3 ? 2 : 3;
        b.pAdo = BolygoMennyiIdejeLazad[p] > 0 ? 0 : 3;

        int v = veszely >= 2 ? 9 : 6;
        if (p == MiFoBolygo[e]) v = std::min(v + 2, 9);
        // The strength wanted grows with the population above 10000: 30000 people at v = 6 ask for
        // 24. At 10000 or fewer the demand is 0 or less. The product is taken in 64 bits so that
        // it can't wrap.
        if (int64_t(BolygoMennyiFoldiEro[p]) < int64_t(v) * (int64_t(b.pLakossag) - 10000) / 5000)
            b.pAutoBuild = uint8_t(FajMiBolygokMilyenKatonaiAutiBuild[faj]);

        // Comes last and so beats the programmes above. Testing e first keeps the spy tables to
        // empires 1 to 8.
        if (e <= 8 && HanyKemLehetOsszesen[e] < 12 && b.pLakossag > 7000 && HanyKemKozpontBolygonkent[e][p] == 0 &&
            faj != 5)
            b.pAutoBuild = 7;
    }
}

// --- Budget ------------------------------------------------------------------------------------------------------

void miturn_csuszkak(int e) {
    static const double sorok[3][6] = {
        {0, 40, 30, 30, 10, 10},
        {0, 50, 30, 20, 10, 10},
        {0, 80, 10, 10, 10, 10},
    };
    // Danger 0 and 1 share the first row, 2 takes the second, and 3 or more the third. FRISSIT_MI
    // recalculates the multipliers once all empires have their sliders.
    const int s = MiVeszelyAllapot[e];
    const double* sor = sorok[s <= 1 ? 0 : s == 2 ? 1 : 2];
    std::copy(sor, sor + 6, MoneyTeruletCsuszka[e]);
}

// --- Espionage ---------------------------------------------------------------------------------------------------

constexpr int MITURN_KIKEPZES = 1, MITURN_ELHARITAS = 13;
// The weight of a mission against an empire by e's treaty state with it, 0 to 5.
constexpr int MITURN_SZERZODES_SULY[6] = {0, 100, 40, 25, 15, 8};

int miturn_szerzodes(int e, int t) {
    return Viszony[e][t].vSzovetsegiAllapot;
}

} // namespace

// The range test comes first because it guards the table lookups after it.
bool MI_Gepi(int e) {
    return mi_empire(e) && (BirodalomEl[e] & 1) && PlayerKi[e] != 1 && (BirodalomMIzik[e] & 1);
}

// Ranks the agents, sets some aside for counter-espionage and names one best agent. It then gives
// the free ones training, a mission against another empire or mission 13.
void FRISSIT_MI_KEMKEDES(int e) {
    if (e < 1 || e > 8) return;
    KemTipus* kemek = Kemek[e];
    // Agents are numbered from 1 and the count ends at the first record without a positive status.
    int n = 0;
    while (n < std::min(int(OsszHanyKem[e]), KEM_MAX) && kemek[n + 1].sStatusz > 0) ++n;
    if (n == 0) return;

    int pont[KEM_MAX + 1] = {};
    // Skill 1 measured against skill 2: 10 and 4 give 4000. Adding 1 avoids a division by zero,
    // and the factor 2000 keeps small differences alive in whole numbers.
    for (int s = 1; s <= n; ++s) pont[s] = kemek[s].sTudas[1] * 2000 / (kemek[s].sTudas[2] + 1);

    // The agent with the least sXP goes, and the lowest number on a tie. His status of 0 makes the
    // main loop skip him, while n stays as it is for the ranking.
    if (n > HanyKemLehet[e] || n >= 12) {
        int ki = 1;
        for (int s = 2; s <= n; ++s)
            if (kemek[s].sXP < kemek[ki].sXP) ki = s;
        kemek[ki].sStatusz = 0;
    }

    int sor[KEM_MAX];
    for (int i = 0; i < n; ++i) sor[i] = i + 1;
    // The stable sort keeps equal scores in number order, so the outcome doesn't depend on the
    // sort. The agents at the end of the list become the counter-agents: with five agents, the
    // last two.
    std::stable_sort(sor, sor + n, [&](int a, int b) { return pont[a] > pont[b]; });
    const int elharitok = n >= 9 ? 4 : n >= 7 ? 3 : n >= 3 ? 2 : n >= 2 ? 1 : 0;
    bool elharito[KEM_MAX + 1] = {};
    for (int i = n - elharitok; i < n; ++i) elharito[sor[i]] = true;

    int legjobb = 0;
    for (int s = 1; s <= n; ++s)
        if (!elharito[s] && (legjobb == 0 || kemek[s].sTudas[1] > kemek[legjobb].sTudas[1])) legjobb = s;

    // The mission the best agent picked today; its target is 0 until it picks one.
    int celFaj = 0, cel1 = 0, cel2 = 0;
    bool elharitoKuldve = false;
    const int faj = miturn_faj(e);
    for (int s = 1; s <= n; ++s) {
        KemTipus& k = kemek[s];
        // Agents away on another mission are left alone; those on mission 13 may be reassigned.
        if (!(k.sStatusz == 1 || (k.sStatusz == 3 && k.sKuldetes == MITURN_ELHARITAS))) continue;

        // Both skills at the byte's end (a damaged count of points) keep the rest.
        const int a = elharito[s] ? 2 : 1, b = 3;
        // Each point goes to the lower skill, and to skill a on a tie: 3 and 5 with four points
        // end as 6 and 6.
        while (k.sSzetoszthato > 0) {
            uint8_t& tudas = k.sTudas[k.sTudas[b] < k.sTudas[a] ? b : a];
            if (tudas == 255) break;
            ++tudas;
            --k.sSzetoszthato;
        }

        int feladat = 0, fajCel = 0, c1 = 0, c2 = 0;
        if (k.sXP < 2000 && (s == legjobb || (elharito[s] && !elharitoKuldve))) {
            feladat = MITURN_KIKEPZES;
            fajCel = e;
            c1 = KemEselyGetBest(e, s, MITURN_KIKEPZES, e);
        }

        // The range shrinks as Nehezseg rises, from 500 at 0 to 100 at 2, so missions come more
        // often. A mission chosen here replaces the training set above.
        if (s == legjobb && rndlog(10, 1, (3 - Nehezseg) * 200 - 100, __FILE__, __LINE__) <= 1 &&
            MoneyMennyi2(e, 4) >= 0) {
            // Starts a new weighted choice. Each success of RndValasztas overwrites the pick, so
            // the last one stands.
            RndInitValasztas();
            int kuldetes = 0;
            for (int t = 1; t <= std::min(int(ProgramPlayers), 8); ++t) {
                if (t == e || !(BirodalomEl[t] & 1) || !(BirodalomIsmeri[e][t] & 1) || PlayerFaj[t] == 5) continue;
                const int allapot = std::clamp(miturn_szerzodes(e, t), 0, 5);
                for (int j = 3; j <= 10; ++j) {
                    if (KemKuldetesek[j].MinRang > k.sRang) continue;
                    int x1 = KemEselyGetBest(e, s, j, t), x2 = 0;
                    if (j == 6) std::swap(x1, x2);
                    if (!KemEselyLehetseges(e, s, j, t, x1, x2)) continue;
                    // A value of 50 gives 2000 at treaty state 1 and 160 at state 5.
                    int w = 40 * KemEselySzamolas2(e, s, j, t) / 100 * MITURN_SZERZODES_SULY[allapot];
                    if (j == 3 || j == 8) w *= 2;
                    if (j == 5) w /= 2;
                    if (allapot == 5 && j != 4 && j != 8) w = 0;
                    if (RndValasztas(10, w)) {
                        kuldetes = j;
                        celFaj = t;
                        cel1 = x1;
                        cel2 = x2;
                    }
                }
            }
            if (kuldetes != 0) {
                feladat = kuldetes;
                fajCel = celFaj;
                c1 = cel1;
                c2 = cel2;
                const int allapot = miturn_szerzodes(e, celFaj);
                const int hatar = allapot == 5 ? 75 : allapot == 4 ? 50 : allapot == 3 ? 25 : 0;
                // At state 5 a draw below 75 calls the mission off, yet 1000 is still taken from
                // area 4. The agent then doesn't train today either.
                if (hatar > 0 && rndlog(10, 1, 100, __FILE__, __LINE__) < hatar) {
                    feladat = 0;
                    MoneyHozzaad2(e, 4, -1000);
                }
            }
        }

        if (feladat == 0) {
            if (elharito[s] && k.sKuldetes != MITURN_ELHARITAS) {
                feladat = MITURN_ELHARITAS;
                fajCel = e;
            } else if (!elharito[s] && k.sKuldetes == MITURN_ELHARITAS) {
                // An agent no longer among the counter-agents is freed, and can be given a task on
                // a later day.
                k.sStatusz = 1;
                k.sKuldetes = 0;
            }
        }

        if (feladat == 0 || fajCel < 1 || fajCel > 8) continue;
        if (elharito[s]) elharitoKuldve = true;
        // The clamped level is used as an index into the training prices.
        const int szint = feladat == MITURN_KIKEPZES ? std::clamp(c1, 0, 5) : 0;
        if (feladat == MITURN_KIKEPZES) c1 = szint;
        const int32_t d = SpyMissionDays(feladat, szint);
        k.sStatusz = 3;
        k.sKuldetes = int16_t(feladat);
        k.sCelFaj = uint8_t(fajCel);
        k.sCel = int16_t(c1);
        k.sCel2 = int16_t(c2);
        // Time is kept in steps of 50 a day. A six-day mission takes 300, and its check is drawn
        // between 100 and 270.
        k.sIdo = k.sIdoHatra = d * 50;
        k.sIdoElkapasEllenorzes = rndlog(10, d * 50 / 3, d * 50 - 30, __FILE__, __LINE__);
        if (feladat != MITURN_ELHARITAS) {
            const int32_t ar = feladat == MITURN_KIKEPZES ? TrainingKuldetesAr[szint] : KemKuldetesek[feladat].KuldetesAr;
            MoneyHozzaad2(e, 4, -double(float(ar) * KemKuldetesPenzSzorzoFajonkent[faj]));
        }
    }
}

// The order matters: the main planet is chosen before the programmes and production that read it,
// and production counts the units before colonisation uses the counts.
void FRISSIT_MI() {
    FRISSIT_MI_SZAMOLAS();
    for (int e = 1; e <= std::min(int(ProgramPlayers2), 18); ++e) {
        if (!MI_Gepi(e)) continue;
        miturn_fobolygo(e);
        miturn_programok(e);
        FRISSIT_MI_GYARTAS(e);
        if (e <= ProgramPlayers && SpyEngedelyezve) FRISSIT_MI_KEMKEDES(e);
        FRISSIT_MI_KOLONIZALAS(e);
        FRISSIT_MI_FLOTTAK(e);
        FRISSIT_MI_FEJLESZTES(e);
        miturn_csuszkak(e);
    }
    MoneyTeruletSzorzoCalculate();
}
