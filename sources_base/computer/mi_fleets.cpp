// The computer empires' fleet step: war declaration, the choice of the empire and the target to attack, the
// ground tanks carried between the main fleet and the planets, flight and gathering, and the fleets' orders;
// see mi.h.
#include "sources_base/computer/mi.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/computer/mi_internal.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cmath>

namespace {

// Hunting range of a fleet target by the speed class, without and with tanks aboard.
constexpr float MIFL_TAVOLSAG[2][11] = {
    {10, 10, 10, 10, 10, 20, 30, 35, 40, 45, 50},
    {30, 30, 30, 30, 30, 100, 130, 160, 200, 1000, 1000},
};
constexpr int MIFL_NINCS_SZINT = 1000; // the main fleet's lowest tank level when it carries none
constexpr int MIFL_RACS = 20;          // scouting grid cells per axis

bool mifl_el(int e) {
    return mi_empire(e) && (BirodalomEl[e] & 1);
}
bool mifl_ember(int e) {
    return mi_empire(e) && PlayerKi[e] == 1;
}
bool mifl_elso_honap() {
    return Ev == 2327 && Honap == 3;
}

// Strength and ground strength of a fleet; fleet 0 (no main fleet) reads 0.
int32_t mifl_ero(int f) {
    const FlottaTipus* fl = mi_fleet(f);
    return fl ? fl->fOsszEro : 0;
}
int32_t mifl_tank_ero(int f) {
    const FlottaTipus* fl = mi_fleet(f);
    return fl ? fl->fOsszTankEro : 0;
}

// An invalid empire number reads as 0, which the target searches treat as not at war.
int mifl_szerzodes(int a, int b) {
    return mi_empire(a) && mi_empire(b) ? Viszony[a][b].vSzovetsegiAllapot : 0;
}

// Protection starts at index 0 for empire 1; empires above 8 have no entry and read 0.
int mifl_vedettseg(int e) {
    return e >= 1 && e <= 8 ? StoryAdat.Protection[e - 1] : 0;
}

// The ground defence of a planet scaled by the difficulty factor.
int32_t mifl_vedelem(const BolygoTipus& b, int p, float szorzo) {
    // The sum is made in double so two large values cannot overflow an int, and the clamp keeps
    // the conversion back in range. Defences of 800 and 200 at factor 1.2 give 1200.
    const double d = double(float(double(b.pTankEro) + double(BolygoMennyiErodEro[p])) * szorzo);
    return int32_t(std::clamp(d, -2147483648.0, 2147483647.0));
}

float mifl_tav(float ax, float ay, float bx, float by) {
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// A tank stack's level: its design's hull minus 18 (tank hulls are above 18); 0 or below is no tank level.
int mifl_szint(int e, int d) {
    // The design number is checked before the record is fetched. A hull of 21 is level 3.
    const TervTipus* t = mi_empire(e) && d >= 1 && d <= OsszHanyTerv[e] ? TervRekord(e, d) : nullptr;
    return t ? t->tAlap - 18 : 0;
}

// A level of 0 means no tank stack has been found.
struct mifl_stack_t {
    int szint = 0, terv = 0;
    int32_t darab = 0;
};

// What one call of the fleet step learns and decides, shared by its steps.
struct mifl_nap_t {
    int e = 0, M = 0; // the empire and its main fleet (0 when it has none of its own)
    // Set when the story shields empire 1 or 5; the planet search then passes over their planets.
    bool vedett1 = false, vedett5 = false;
    // Target kind 0 is none, 1 a planet and 2 a fleet; celSzam is the number within that kind.
    int celTipus = 0, celSzam = 0;
    // biztos marks a fleet target good enough to resist being replaced by a planet. kenyelmes
    // means some planet can be attacked with at least twice its defence in tanks. ellensegesBolygo
    // means a known enemy planet exists, even if it is too strong for now.
    bool biztos = false, kenyelmes = false, ellensegesBolygo = false;
    // Indexed by planet number, so entry 0 stays unused.
    mifl_stack_t bolygoLegjobb[201];
    int legmagasabbSzint = 0;
    int64_t tankBolygokon = 0;
    // Starts above real levels, so the first tank found aboard replaces it and no planet's tanks
    // look better than an empty hold.
    mifl_stack_t foLegalacsonyabb{MIFL_NINCS_SZINT, 0, 0};
};

int32_t mifl_szabad(int M) {
    const FlottaTipus* fl = mi_fleet(M);
    return fl ? fl->fMaxTank - fl->fHanyTank : 0;
}

// --- Guarded empires ---------------------------------------------------------------------------------------------

// The strongest living player empire other than `kiveve`; the first wins ties.
int mifl_legerosebb(int kiveve) {
    int s = 0;
    for (int e = 1; e <= std::min(ProgramPlayers, 18); ++e)
        if (e != kiveve && mifl_el(e) && (s == 0 || BirodalomEro[e] > BirodalomEro[s])) s = e;
    return s;
}

// A shield is dropped when the empire is the strongest, or among the two strongest if both shields
// are on, and when a human plays it. Network games have no shields.
void mifl_vedettek(mifl_nap_t& n) {
    if (MultiPlayerMode) return;
    const int s1 = mifl_legerosebb(0), s2 = mifl_legerosebb(s1);
    const bool g1 = StoryAdat.ProtectEmpire1 != 0, g5 = StoryAdat.ProtectEmpire5 != 0;
    auto vedett = [&](int e, bool ketto) { return e != s1 && (!ketto || e != s2) && !mifl_ember(e); };
    n.vedett1 = g1 && vedett(1, g5);
    n.vedett5 = g5 && vedett(5, g1);
}

// --- Timers and tanks --------------------------------------------------------------------------------------------

void mifl_idozitok(int e) {
    if (MiMennyiIdeigNemPakolhatFelTankot[e] > 0) --MiMennyiIdeigNemPakolhatFelTankot[e];
    if (MiMennyiIdeigTartATankPakoloFazis[e] > 0) --MiMennyiIdeigTartATankPakoloFazis[e];
    // The decrement happens inside the test, so the design refresh runs once, on the call where
    // the timer reaches 0.
    if (MiMennyiIdeigNemLehetTervUpgrade[e] > 0 && --MiMennyiIdeigNemLehetTervUpgrade[e] == 0)
        FRISSIT_MI_DESIGN(e, true);
}

// Fills the planet and main fleet tank figures that the exchange, the loading phase and the main
// order read later. It runs even without a main fleet.
void mifl_tank_felmeres(mifl_nap_t& n) {
    for (int k = 1; k <= OsszHanyTank; ++k) {
        const TankTipus& t = Tankok[k];
        if (t.kTerv == SZABAD_TERV || t.kDarab <= 0) continue;
        if (t.kTulaj <= 0) {
            // A stack on a planet stores the planet's number negated, while a positive owner is a
            // fleet.
            const int p = -t.kTulaj;
            if (p < 1 || p > 200 || p > HanyBolygo || Bolygok[p].pTulaj != n.e) continue;
            const int szint = mifl_szint(n.e, t.kTerv);
            mifl_stack_t& legjobb = n.bolygoLegjobb[p];
            if (szint > legjobb.szint) legjobb = {szint, t.kTerv, t.kDarab};
            n.legmagasabbSzint = std::max(n.legmagasabbSzint, legjobb.szint);
            // Counts stacks of any level, unlike the best stack above.
            n.tankBolygokon += t.kDarab;
        } else if (n.M > 0 && t.kTulaj == n.M) {
            const int szint = mifl_szint(n.e, t.kTerv);
            if (szint > 0 && szint < n.foLegalacsonyabb.szint)
                n.foLegalacsonyabb = {szint, t.kTerv, t.kDarab};
        }
    }
}

void mifl_tank_csere(mifl_nap_t& n) {
    // During the lock the survey is skipped too, so the tank figures stay at their defaults:
    // mifl_tank_fazis sees no tanks on planets and ends a running loading phase.
    if (MiMennyiIdeigNemPakolhatFelTankot[n.e] > 0) return;
    mifl_tank_felmeres(n);
    if (n.M == 0) return;
    const mifl_stack_t& fo = n.foLegalacsonyabb;
    // Worth a search only if there is room aboard or some planet holds better tanks than the
    // fleet's weakest.
    if (!(mifl_szabad(n.M) > 0 || n.legmagasabbSzint > fo.szint)) return;
    const int np = SearchFlottahozKozeliBolygo(n.M, 20, true, true);
    if (np <= 0) return;
    const mifl_stack_t b = n.bolygoLegjobb[np];
    if (!(mifl_szabad(n.M) > 0 || b.szint > fo.szint) || b.szint <= 0 || Bolygok[np].pHanyTank <= 0) return;
    int32_t szabad = mifl_szabad(n.M);
    // Makes room by unloading the weakest tanks first. With 50 better tanks on the planet, 20 free
    // places and 40 weak tanks aboard, 30 go down and then all 50 come up.
    if (fo.szint < MIFL_NINCS_SZINT && b.szint > fo.szint && szabad < b.darab) {
        const int32_t m = std::min(b.darab - szabad, fo.darab);
        if (m > 0) {
            TankAtpakol(n.M, -np, fo.terv, m);
            // Room is read again from the fleet instead of being calculated, so the loading below
            // follows what was really moved.
            szabad = mifl_szabad(n.M);
            n.tankBolygokon -= m;
        }
    }
    const int32_t k = std::min(b.darab, szabad);
    if (k > 0) TankAtpakol(-np, n.M, b.terv, k);
}

// After a flight the main fleet leaves every tank it carries at the nearest own planet within 30.
void mifl_kirakodas(const mifl_nap_t& n) {
    const int np = SearchFlottahozKozeliBolygo(n.M, 30, true, true);
    if (np <= 0) return;
    for (;;) {
        const FlottaTipus* fo = mi_fleet(n.M);
        if (!fo || fo->fHanyTank <= 0) break;
        // Each pass searches the stack table again from the top, so nothing depends on an index
        // staying valid across a transfer.
        int k = OsszHanyTank;
        while (k >= 1 && !(Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == n.M &&
                           mifl_szint(n.e, Tankok[k].kTerv) > 0))
            --k;
        if (k < 1) break;
        const int32_t elotte = Tankok[k].kDarab;
        const int16_t terv = Tankok[k].kTerv;
        TankAtpakol(n.M, -np, terv, elotte);
        // A stack the planet cannot take stays aboard; trying it again would never end.
        if (Tankok[k].kTerv == terv && Tankok[k].kTulaj == n.M && Tankok[k].kDarab == elotte) break;
    }
    // Without this pause mifl_tank_csere could load the same tanks again on the next call.
    MiMennyiIdeigNemPakolhatFelTankot[n.e] = 60;
}

// --- War and targets ---------------------------------------------------------------------------------------------

void mifl_haboruk_veget_ernek(int e) {
    // Clears the war on both sides once the opponent is no longer alive, so the two directions of
    // the table stay equal.
    for (int l = 1; l <= std::min(ProgramPlayers2, 18); ++l)
        if (l != e && Viszony[e][l].vSzovetsegiAllapot == 1 && !mifl_el(l))
            Viszony[e][l].vSzovetsegiAllapot = Viszony[l][e].vSzovetsegiAllapot = 0;
}

void mifl_haduzenet(int e) {
    // An empire already at war declares no second one. The story freeze on relations does not bind
    // network games.
    if (!(StoryAdat.RelationsFrozen == 0 || MultiPlayerMode) || MI_HannyalHarcol(e) != 0) return;
    const int t = MI_KitAkarTamadni(e);
    if (t <= 0 || BirodalomMiotaIsmeri[e][t] >= 0) return;
    // One chance in 720 per call, but an empire without planets declares at once. At difficulty 4
    // a human target gets a second draw, about one in 360 together.
    const bool haboru = rndlog(10, 1, 720, __FILE__, __LINE__) == 1 || BirodalomHanyBolygo[e] <= 0 ||
                        (Nehezseg == 4 && mifl_ember(t) && rndlog(10, 1, 720, __FILE__, __LINE__) == 1);
    if (haboru) ElkuldHaduzenet(e, t);
}

// Picks the enemy fleet with the lowest score among visible ones that are weaker than the main
// fleet and within hunting range.
void mifl_flotta_celok(mifl_nap_t& n) {
    const FlottaTipus& M = Flottak[n.M];
    float legjobb = 1e10f;
    for (int g = 1; g <= OsszHanyFlotta; ++g) {
        const FlottaTipus& fg = Flottak[g];
        if (fg.fTulaj == SZABAD_FLOTTA || fg.fAzonosito != 0 || mifl_szerzodes(n.e, fg.fTulaj) != 1) continue;
        if (!(fg.fLathato[n.e] & 1) || !(M.fOsszEro > fg.fOsszEro)) continue;
        // A fleet without tanks is ignored when its owner's main fleet has no more than an eighth
        // of our strength, so beaten empires are not chased ship by ship.
        if (!(mifl_ero(MiFoFlotta[fg.fTulaj]) > M.fOsszEro / 8 || fg.fOsszTankEro > 0)) continue;
        float d = mifl_tav(M.fx, M.fy, fg.fx, fg.fy);
        // Outside the loading phase distance counts as a third, which in effect triples the
        // hunting range.
        if (!(MiMennyiIdeigTartATankPakoloFazis[n.e] > 0)) d /= 3;
        const int c = mi_speed_class(M.fSebesseg, fg.fSebesseg);
        float R = MIFL_TAVOLSAG[fg.fOsszTankEro > 0 ? 1 : 0][c];
        bool fenyeget = false;
        // Movement 2 with target kind 1 is an attack on a planet. One of our own planets is
        // threatened if 1.3 times the attacker's tank strength exceeds its defence; the range then
        // doubles and the score falls to a third.
        if (fg.fMozgasTipus == 2 && fg.fCelTipus == 1) {
            const int p = mi_target_index(fg.fCelX);
            if (p >= 1 && p <= HanyBolygo && p <= 200 && Bolygok[p].pTulaj == n.e)
                fenyeget = 1.3 * double(fg.fOsszTankEro) >
                           double(Bolygok[p].pTankEro) + double(BolygoMennyiErodEro[p]);
        }
        if (fenyeget) R *= 2;
        if (!(d <= R)) continue;
        // A negative strength (damaged data) would divide by zero.
        const int64_t oszto = std::max<int64_t>(int64_t(fg.fOsszEro) + 1, 1);
        // A low score wins, so near and slower prey is preferred and heavy overkill is
        // discouraged. Strength 5000 against 999 gives 5000 / 1000 + 3 = 8; at distance 20 and
        // class 6 the score is 20 * 8 / 8 = 20.
        float s = d * float(M.fOsszEro / oszto + 3) / float(c + 2);
        if (fenyeget) s /= 3;
        if (s < legjobb) {
            legjobb = s;
            n.celTipus = 2;
            n.celSzam = g;
            // Rewritten with each better target, so it describes the fleet finally chosen. It
            // needs class 6 or more, over 1.3 times the enemy's strength, and prey that is either
            // close or not hopelessly weaker.
            n.biztos = c >= 6 && (d <= R / 2 || double(M.fOsszEro) < 2.0 * double(fg.fOsszEro)) &&
                       double(M.fOsszEro) > 1.3 * double(fg.fOsszEro);
        }
    }
}

void mifl_bolygo_celok(mifl_nap_t& n) {
    // Remembers whether a fleet was chosen before the loop, because celTipus changes to 1 as soon
    // as a planet is taken.
    const int k0 = n.celTipus;
    const float szorzo = Nehezseg >= 3 ? 1.2f : 1.0f;
    const bool nincsBolygo = BirodalomHanyBolygo[n.e] <= 0;
    float legjobb = 1e10f;
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
        BolygoTipus& b = Bolygok[p];
        const int o = b.pTulaj;
        if (o == 0 || (o == 1 && n.vedett1) || (o == 5 && n.vedett5) || b.pFelderites[n.e] <= 0) continue;
        if (mifl_szerzodes(n.e, o) != 1 || !getMiAltalElfoglalhato(b) || o == n.e) continue;
        // Must come before the tank tests: the loading phase has to know of an enemy planet even
        // when the fleet cannot attack it yet.
        n.ellensegesBolygo = true;
        const int32_t D = mifl_vedelem(b, p, szorzo);
        const FlottaTipus& M = Flottak[n.M];
        const float tankEro = float(M.fOsszTankEro);
        if (MiMennyiIdeigTartATankPakoloFazis[n.e] > 0 || M.fHanyTank < 1 || M.fOsszTankEro <= 0) continue;
        // An empire without planets has nothing to lose, so it ignores both the dangerous route
        // and a defence stronger than its tanks.
        if (!(nincsBolygo || !CheckVeszelyesVonal(n.M, b.px, b.py, 10.0f))) continue;
        if (!(nincsBolygo || M.fOsszTankEro >= D)) continue;
        const float dc =
            mifl_tav(b.px, b.py, float(MiBirodalomKozeppontX[n.e]), float(MiBirodalomKozeppontY[n.e]));
        const float dm = mifl_tav(b.px, b.py, M.fx, M.fy);
        // The lowest score wins. Distance from the empire's centre and from the fleet and a strong
        // defence raise it; population and production capacity lower it.
        float s = (dc + 100) * (dm + 50) / (float(b.pLakossag) + 30000) /
                  (float(b.pTermelesKapacitas0) + 5000 + float(b.pTermelesKapacitas1)) *
                  (tankEro + 5 * float(D));
        // Thin margins are punished in steps. With tanks of 1000, defence 600 costs a factor of
        // 10, defence 700 a factor of 100, and 500 costs nothing and counts as comfortable.
        if (1.5f * float(D) > tankEro) s *= 10;
        if (2.0f * float(D) > tankEro)
            s *= 10;
        else
            n.kenyelmes = true;
        // A fleet target already chosen gives way only if it is not biztos and the tanks reach 1.5
        // times the defence, or if the empire has no planets.
        if (s < legjobb && (k0 == 0 || (!n.biztos && tankEro >= 1.5f * float(D)) || nincsBolygo)) {
            legjobb = s;
            n.celTipus = 1;
            n.celSzam = p;
        }
    }
}

void mifl_tank_fazis(mifl_nap_t& n) {
    const int e = n.e;
    const FlottaTipus& M = Flottak[n.M];
    const int32_t szabad = mifl_szabad(n.M);
    // The loading phase starts when a planet was chosen without a comfortable margin and loading
    // would pay off. With 100 tanks aboard, more than 25 must wait on planets and more than 25
    // places must be free.
    if (!n.kenyelmes && MiMennyiIdeigTartATankPakoloFazis[e] <= 0 && n.celTipus == 1 && n.ellensegesBolygo &&
        szabad > 0 && 4 * n.tankBolygokon > M.fHanyTank && 4 * int64_t(szabad) > M.fHanyTank) {
        MiMennyiIdeigTartATankPakoloFazis[e] = 300;
        // The attack is put off so that the fleet can collect tanks first.
        n.celTipus = 0;
    }
    // Ends the phase early once the hold is full, no tanks wait on planets or no enemy planet is
    // known.
    if (MiMennyiIdeigTartATankPakoloFazis[e] > 0 &&
        (szabad <= 0 || n.tankBolygokon <= 0 || !n.ellensegesBolygo))
        MiMennyiIdeigTartATankPakoloFazis[e] = 0;
}

// --- Orders ------------------------------------------------------------------------------------------------------

int mifl_menekules(const mifl_nap_t& n) {
    const int r = MenekulesHaKell(n.M, n.celTipus, n.celSzam);
    for (int g = 1; g <= OsszHanyFlotta; ++g) {
        if (g == n.M || Flottak[g].fTulaj != n.e || Flottak[g].fAzonosito != 0) continue;
        const int r2 = MenekulesHaKell(g, Flottak[g].fCelTipus, mi_target_index(Flottak[g].fCelX));
        FlottaTipus& fg = Flottak[g];
        // Colonising and terraforming fleets keep their own tasks, and a fleet already redirected
        // is left alone while it moves.
        if (r2 != 0 || (fg.fFlags & (fSpecKolonizalo | fSpecTerraformalo))) continue;
        if ((fg.fFlags & fSpecAtiranyitott) && fg.fMozgasTipus != 0) continue;
        FlottaMozgatHaNincsAzonosito(g, 1, 2, float(n.M), 0.0f);
        fg.fFlags |= fSpecAtiranyitott;
        if (mi_only_settlers(fg)) fg.fFlags &= uint16_t(~fSpecAtiranyitott);
    }
    return r;
}

// The grid cell of a map position; a position too far off for an int lies outside the grid.
int mifl_cella(float v) {
    // Cells are 30 wide and start at -300: position -300 gives cell 1 and 0 gives cell 11. The
    // range test precedes the conversion and also turns away NaN.
    const float c = (v + 300) / 30 + 1;
    return c > -1000.0f && c < 1000.0f ? int(c) : -1000;
}

bool mifl_racsban(int i, int j) {
    return i >= 1 && i <= MIFL_RACS && j >= 1 && j <= MIFL_RACS;
}

// Cells marked 1 are the scouting candidates, those marked 2 are done. Around each own planet a 3
// by 3 block becomes 2 and the ring outside it becomes 1 where it was still 0, so finished cells
// are not reopened.
void mifl_racs_frissit(int e, const FlottaTipus& M) {
    uint8_t(&racs)[21][21] = MiFelderitesRacs[e];
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
        if (Bolygok[p].pTulaj != e) continue;
        const int ci = mifl_cella(Bolygok[p].px), cj = mifl_cella(Bolygok[p].py);
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj)
                if (mifl_racsban(ci + di, cj + dj)) racs[ci + di][cj + dj] = 2;
        for (int di = -2; di <= 2; ++di)
            for (int dj = -2; dj <= 2; ++dj)
                if (mifl_racsban(ci + di, cj + dj) && racs[ci + di][cj + dj] == 0) racs[ci + di][cj + dj] = 1;
    }
    const int mi = mifl_cella(M.fx), mj = mifl_cella(M.fy);
    // Marking the fleet's present cell as done is what moves the scouting on after each arrival.
    if (mifl_racsban(mi, mj)) racs[mi][mj] = 2;
}

// A chosen target comes first and may redirect a fleet in flight. Without one, a moving fleet
// finishes its trip, and an idle one goes for tanks, then scouting, then home.
void mifl_fo_parancs(const mifl_nap_t& n) {
    const int e = n.e;
    if (n.celTipus > 0) {
        FlottaMozgatHaNincsAzonosito(n.M, 2, n.celTipus, float(n.celSzam), 0.0f);
        return;
    }
    const FlottaTipus& M = Flottak[n.M];
    if (M.fMozgasTipus != 0) return;
    // With nothing but fighters left, the fleet goes to the main planet instead of scouting.
    if (M.fHanyHajo - M.fHanyVadasz <= 0) {
        FlottaMozgatHaNincsAzonosito(n.M, 1, 1, float(MiFoBolygo[e]), 0.0f);
        return;
    }
    mifl_racs_frissit(e, M);
    const int ki = (MiBirodalomKozeppontX[e] + 300) / 30 + 1, kj = (MiBirodalomKozeppontY[e] + 300) / 30 + 1;
    const int mi = mifl_cella(M.fx), mj = mifl_cella(M.fy);
    int ci = 0, cj = 0;
    float legjobb = 9999999.0f;
    for (int i = 1; i <= MIFL_RACS; ++i)
        for (int j = 1; j <= MIFL_RACS; ++j) {
            if (MiFelderitesRacs[e][i][j] != 1) continue;
            // Nearness to the empire's centre weighs three times as much as nearness to the fleet:
            // 3 cells from the centre and 6 from the fleet score 3 + 6 / 3 = 5. The lowest wins.
            const float v = std::sqrt(float((ki - i) * (ki - i) + (kj - j) * (kj - j))) +
                            std::sqrt(float((mi - i) * (mi - i) + (mj - j) * (mj - j))) / 3;
            if (v < legjobb) {
                legjobb = v;
                ci = i;
                cj = j;
            }
        }

    int tankBolygo = 0;
    const int32_t szabad = mifl_szabad(n.M);
    const int foSzint = n.foLegalacsonyabb.szint;
    // A trip for tanks needs an enemy planet to use them on, no loading lock, and either free room
    // or better tanks on some planet.
    if (n.ellensegesBolygo && MiMennyiIdeigNemPakolhatFelTankot[e] <= 0 &&
        (szabad > 0 || n.legmagasabbSzint > foSzint) &&
        (ci == 0 || rndlog(10, 1, 1, __FILE__, __LINE__) == 1)) {
        float legjobbV = 0.0f;
        const float mx = std::trunc(M.fx), my = std::trunc(M.fy);
        for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
            const BolygoTipus& b = Bolygok[p];
            const int szint = n.bolygoLegjobb[p].szint;
            if (b.pTulaj != e || szint != n.legmagasabbSzint || !(szabad > 0 || szint > foSzint)) continue;
            // Tank strength and nearness both count squared: strength 100 at distance 3 gives
            // 1000, while 300 at distance 30 gives only about 100. The 1 prevents a division by
            // zero at the planet itself.
            const float v = float(b.pTankEro) * float(b.pTankEro) /
                            (1 + (b.px - mx) * (b.px - mx) + (b.py - my) * (b.py - my));
            if (v > 0 && v > legjobbV) {
                legjobbV = v;
                tankBolygo = p;
            }
        }
    }
    if (tankBolygo > 0)
        FlottaMozgatHaNincsAzonosito(n.M, 1, 1, float(tankBolygo), 0.0f);
    else if (ci > 0)
        FlottaMozgatHaNincsAzonosito(n.M, 1, 0, float((ci - 1) * 30 - 300), float((cj - 1) * 30 - 300));
    else
        FlottaMozgatHaNincsAzonosito(n.M, 1, 1, float(MiFoBolygo[e]), 0.0f);
}

} // namespace

// Returns the empire n would most like to attack, or 0. The lowest adjusted goodwill wins among
// known, living empires that it has the tanks and the fleet to beat. An empire already at war gets
// 0.
int MI_KitAkarTamadni(int n) {
    if (!mi_empire(n)) return 0;
    const float f = Nehezseg >= 3 ? 1.2f : 1.0f;
    float legjobb = 1e8f;
    int valasztott = 0;
    if (!(BirodalomTamadhat[n] & 1) || MI_HannyalHarcol(n) != 0) return 0;
    const int32_t foEro = mifl_ero(MiFoFlotta[n]), foTankEro = mifl_tank_ero(MiFoFlotta[n]);
    for (int l = 1; l <= std::min(ProgramPlayers, 18); ++l) {
        if (l == n || !mifl_el(l) || !(BirodalomTamadhat[l] & 1) || !(BirodalomIsmeri[n][l] & 1)) continue;
        if (!MultiPlayerMode && l == EN && mifl_vedettseg(n) != 0) continue;
        // A human already at war is spared at difficulty 1 or lower. Otherwise the score shifts by
        // 500 at difficulty 2, by 0 at 3 and by -500 at 4, so hard opponents pile on.
        const bool emberHaboruban = mifl_ember(l) && MI_HannyalHarcol(l) != 0;
        if (Nehezseg <= 1 && emberHaboruban) continue;
        const ViszonyTipus& v = Viszony[n][l];
        // Treaties shift the score below: goodwill 5000 with distrust 300 at standing 4 gives 5000
        // - 100 + 3000 = 7900.
        int g = v.vViszony - v.vMegbizhatatlan / 3;
        switch (v.vSzovetsegiAllapot) {
        case 2:
            g -= 500;
            break;
        case 4:
            g += 3000;
            break;
        case 5:
            g += 6000;
            break;
        default:
            break;
        }
        if (emberHaboruban) g += (3 - Nehezseg) * 500;
        bool elerheto = false;
        // One explored planet whose scaled defence does not exceed the main fleet's tank strength
        // is enough; an empire without planets accepts any explored one.
        for (int p = 1; p <= HanyBolygo && p <= 200 && !elerheto; ++p) {
            const BolygoTipus& b = Bolygok[p];
            if (b.pTulaj != l || b.pFelderites[n] <= 0) continue;
            elerheto = BirodalomHanyBolygo[n] <= 0 || mifl_vedelem(b, p, f) <= foTankEro;
        }
        if (float(g) < legjobb && elerheto && foEro > mifl_ero(MiFoFlotta[l]) / 4) {
            legjobb = float(g);
            valasztott = l;
        }
    }
    return valasztott;
}

// Runs one empire's fleet step. The order matters: the tank survey feeds the loading phase and the
// main order, and the target must be known before the retreat check, which takes it as input.
void FRISSIT_MI_FLOTTAK(int e) {
    if (!mi_empire(e)) return;
    mifl_nap_t n;
    n.e = e;
    const FlottaTipus* fo = mi_fleet(MiFoFlotta[e]);
    // A main fleet number that now belongs to another empire counts as none, so its new owner's
    // ships get no orders from here.
    n.M = fo && fo->fTulaj == e ? MiFoFlotta[e] : 0;

    mifl_vedettek(n);
    mifl_idozitok(e);
    mifl_tank_csere(n);
    mifl_haboruk_veget_ernek(e);
    mifl_haduzenet(e);
    if ((BirodalomTamadhat[e] & 1) && n.M > 0 && !mifl_elso_honap()) {
        // An empire without planets skips fleet hunting, which leaves its main fleet free to seize
        // a planet.
        if (BirodalomHanyBolygo[e] > 0) mifl_flotta_celok(n);
        mifl_bolygo_celok(n);
        mifl_tank_fazis(n);
    }
    const int r = n.M > 0 ? mifl_menekules(n) : 0;
    // At difficulty 1 a target is followed up on only about one call in 50; at other levels the
    // draw from 1 to 1 lets it stand. This comes after the retreat check, which still sees the
    // target.
    if (n.celTipus > 0 && rndlog(10, 1, Nehezseg == 1 ? 50 : 1, __FILE__, __LINE__) != 1) n.celTipus = 0;
    if (n.M > 0 && r == 0) mifl_fo_parancs(n);
    // Comes last, so that tanks are put down only on retreat codes 2 and 3, when no new order was
    // given.
    if (n.M > 0 && (r == 2 || r == 3)) mifl_kirakodas(n);
}
