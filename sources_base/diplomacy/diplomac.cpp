// The daily relation model between empires; see the header.
#include "sources_base/diplomacy/diplomac.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

const int ViszonySzovetsegiEltolas[6] = {0, -2000, -1000, 0, 1000, 2000};
int32_t DiplomaciaMikorHivtaUtoljara[9][9];

namespace {

constexpr int KOZEP = 5000;
constexpr int MAX = 10000;

// n toward t: n is added below t and taken away above it.
void fele(int16_t& v, int n, int t) {
    if (v < t)
        v = int16_t(v + n);
    else if (v > t)
        v = int16_t(v - n);
}

// A counter that falls by 5 a day and stops at 0.
void csokken(int16_t& v) { v = int16_t(std::max(v - 5, 0)); }

int16_t korlat(int v) { return int16_t(std::clamp(v, 0, MAX)); }

// Truncation toward zero of a value that a damaged world may push past the int range.
int csonkit_diplomac(double x) {
    return std::isnan(x) ? 0 : int(std::clamp(x, -1e9, 1e9));
}

int urmeret() { return std::clamp(ProgramPlayers2, 0, 18); }

// Power, planet counts and the countdown of every empire slot from its planets and fleets.
void ero() {
    const int n = urmeret();
    for (int e = 1; e <= n; ++e) {
        BirodalomEro[e] = 1.0f;
        BirodalomHanyBolygo[e] = 0;
        BirodalomUrEro[e] = 0.0f;
    }
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
        const BolygoTipus& b = Bolygok[p];
        const int o = b.pTulaj;
        if (o < 1 || o > 18) continue;
        BirodalomEro[o] += float(b.pLakossag / 2000);
        BirodalomEro[o] += float(b.pTankEro + BolygoMennyiErodEro[p]);
        BirodalomEro[o] += float((b.pTermelesKapacitas0 + b.pTermelesKapacitas1) / 200);
        ++BirodalomHanyBolygo[o];
        BirodalomVisszaSzamlalas[o] = 100;
    }
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj == SZABAD_FLOTTA || fl.fTulaj > 18) continue;
        BirodalomEro[fl.fTulaj] += float(fl.fOsszEro);
        BirodalomEro[fl.fTulaj] += float(fl.fOsszTankEro);
        BirodalomUrEro[fl.fTulaj] += float(fl.fOsszEro);
    }
}

// Empires without planets count down; a computer empire dies at 0, or at 95 with no fleet left. A human empire's
// countdown runs too and it falls at 0: its screens tell the player the days left, and a count that never ran
// left a lost game going for ever. It depends on the seats alone, so every peer counts it alike.
void halal() {
    for (int e = 1; e <= urmeret(); ++e) {
        const bool ember = PlayerKi[e] == 1;
        if (!EloBirodalom(e) || BirodalomHanyBolygo[e] != 0 || (!ember && !(BirodalomMIzik[e] & 1))) continue;
        --BirodalomVisszaSzamlalas[e];
        const bool ures = !ember && BirodalomEro[e] == 1.0f && BirodalomVisszaSzamlalas[e] <= 95;
        if (BirodalomVisszaSzamlalas[e] <= 0 || ures) BirodalomMeghal(e);
    }
}

// k's power relation to l: 5000 for equals, 0 when k is five or more times stronger, 10000 when l is.
int eroviszony(int k, int l) {
    const float q = BirodalomEro[k] / BirodalomEro[l];
    // A damaged world could give a ratio of 0 or below: its logarithm counts as far below.
    double x = q > 0.0f ? (5000.0 / std::log(5.0)) * std::log(double(q)) : -1e9;
    const int s = std::clamp(KOZEP + csonkit_diplomac(x), 0, MAX);
    return MAX - s;
}

struct Szeles {
    int diplom[19][19];
    int tavolsag[19][19];
};

// The first pass on k's view of l: ageing and the derived components. The diplomatic and the distance score are
// kept wide until the clamp.
void elso(int k, int l, const std::vector<int> (&bolygoi)[19], Szeles& w) {
    ViszonyTipus& r = Viszony[k][l];
    r.vEroviszony = int16_t(eroviszony(k, l));
    csokken(r.vMegbizhatatlan);
    csokken(r.vLebukottKemek);
    csokken(r.vDiplomTulSokszorZavartal);

    const int allapot = r.vSzovetsegiAllapot;
    int regi = r.vRegiHaboruk;
    if (allapot == 1) regi -= 8;
    if (allapot == 4) regi += 6;
    if (allapot == 5) regi += 8;
    if (allapot == 0 || allapot == 1) regi = std::min(regi, KOZEP);
    if (allapot == 5) regi = std::max(regi, KOZEP);
    regi += regi < KOZEP ? 4 : regi > KOZEP ? -4 : 0;
    r.vRegiHaboruk = korlat(regi);

    fele(r.vStoryViszony, 1, KOZEP);
    fele(r.vAlapDiplomViszony, 3, KOZEP);
    fele(r.vErzekeltEro, 4, r.vEroviszony);
    fele(r.vSzivessegEgyenleg, 1, KOZEP);
    for (int16_t* c : {&r.vBaratiBeszelgetes, &r.vNyomasgyakorlas, &r.vTartalekBeszelgetes, &r.vUdvozlesek,
                       &r.vMasokrolBeszeles})
        csokken(*c);

    const float m = std::clamp(BirodalomEro[k] / BirodalomEro[l], 0.5f, 1.5f);
    int diplom = r.vAlapDiplomViszony;
    if (r.vAlapDiplomViszony < KOZEP)
        diplom = csonkit_diplomac(float(r.vAlapDiplomViszony - KOZEP) * m + float(KOZEP));
    if (r.vSzivessegEgyenleg > KOZEP)
        diplom = csonkit_diplomac(diplom + 0.3 * (r.vSzivessegEgyenleg - KOZEP));
    w.diplom[k][l] = diplom;

    float osszeg = 0.0f;
    int darab = 0;
    for (int i : bolygoi[k])
        for (int j : bolygoi[l]) {
            osszeg += std::fabs(Bolygok[i].px - Bolygok[j].px) + std::fabs(Bolygok[i].py - Bolygok[j].py);
            ++darab;
        }
    w.tavolsag[k][l] = darab > 0 ? csonkit_diplomac(osszeg * 10000.0f / float(darab) / 600.0f) : 0;

    int a = KOZEP;
    for (int n = 1; n <= urmeret(); ++n) {
        if (n == k || n == l || !EloBirodalom(n)) continue;
        a += (Viszony[k][n].vViszony - KOZEP) * (Viszony[l][n].vViszony - KOZEP) / 7000;
        a += (Viszony[k][n].vSzovetsegiAllapot - 3) * 250 * (Viszony[l][n].vSzovetsegiAllapot - 3);
    }
    r.vSzovetsegiRendszer = korlat(a);
}

// The second pass on k's view of l: the relation value, its caps, what a pact shows, the clamp.
void masodik(int k, int l, const Szeles& w) {
    ViszonyTipus& r = Viszony[k][l];
    const int allapot = r.vSzovetsegiAllapot;
    const double v = KOZEP - 0.5 * r.vMegbizhatatlan - 1.0 * r.vLebukottKemek + 0.3 * (r.vRegiHaboruk - KOZEP) +
                     (r.vStoryViszony - KOZEP) + 0.5 * (w.diplom[k][l] - KOZEP) + 0.4 * (r.vEroviszony - KOZEP) +
                     0.2 * (r.vSzovetsegiRendszer - KOZEP) + 0.5 * std::min(w.tavolsag[k][l] - KOZEP, 0) +
                     (allapot <= 5 ? ViszonySzovetsegiEltolas[allapot] : 0);
    int viszony = csonkit_diplomac(v);
    if (allapot == 1) viszony = std::min(viszony, 3000);
    if (allapot == 2) viszony = std::min(viszony, 5000);
    if (allapot == 4) viszony = std::max(viszony, 4000);
    if (allapot == 5) viszony = std::max(viszony, 7000);

    // The knowledge flags cover players 1 to 8 only.
    if ((allapot == 4 || allapot == 5) && k <= 8 && l <= 8)
        for (int t = 1; t <= 192; ++t)
            if (Talalmanyok[t].rProjectAllapot[l] == 5) Talalmanyok[t].rKemkedeshezIsmeri[k][l] = 1;

    r.vViszony = korlat(viszony);
    r.vDiplomViszony = korlat(w.diplom[k][l]);
    r.vTavolsag = korlat(w.tavolsag[k][l]);
    for (int16_t* c : {&r.vLebukottKemek, &r.vRegiHaboruk, &r.vStoryViszony, &r.vDiplomTulSokszorZavartal,
                       &r.vMegbizhatatlan, &r.vAlapDiplomViszony, &r.vErzekeltEro, &r.vBaratiBeszelgetes,
                       &r.vNyomasgyakorlas, &r.vTartalekBeszelgetes, &r.vUdvozlesek, &r.vMasokrolBeszeles,
                       &r.vEroviszony, &r.vSzovetsegiRendszer})
        *c = korlat(*c);
}

void veszely() {
    const int n = urmeret();
    for (int k = 1; k <= n; ++k) {
        if (!EloBirodalom(k)) continue;
        int allapot = 1;
        float ellenseg = 0.0f;
        for (int l = 1; l <= n; ++l) {
            if (l == k || !EloBirodalom(l) || Viszony[k][l].vSzovetsegiAllapot != 1) continue;
            allapot = 2;
            ellenseg += BirodalomUrEro[l];
        }
        if (allapot == 2 && ellenseg > BirodalomUrEro[k]) allapot = 3;
        if (allapot == 3 && BirodalomHanyBolygo[k] <= 2) allapot = 4;
        if (BirodalomHanyBolygo[k] == 0) allapot = 5;
        MiVeszelyAllapot[k] = allapot;
    }
}

} // namespace

void FRISSIT_Viszony() {
    ero();
    halal();

    const int n = urmeret();
    std::vector<int> bolygoi[19];
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
        if (Bolygok[p].pTulaj >= 1 && Bolygok[p].pTulaj <= n) bolygoi[Bolygok[p].pTulaj].push_back(p);

    Szeles w;
    for (int k = 1; k <= n; ++k)
        for (int l = 1; l <= n; ++l)
            if (k != l && EloBirodalom(k) && EloBirodalom(l)) elso(k, l, bolygoi, w);
    for (int k = 1; k <= n; ++k)
        for (int l = 1; l <= n; ++l)
            if (k != l && EloBirodalom(k) && EloBirodalom(l)) masodik(k, l, w);
    veszely();
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (auto& sor : DiplomaciaMikorHivtaUtoljara)
        for (int32_t& nap : sor)
            nap = 0;
}));
} // namespace
