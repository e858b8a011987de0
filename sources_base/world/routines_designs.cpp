// Designs, the hull table and the radar ranges; see the header.
#include "sources_base/world/routines_designs.h"

#include "sources_base/design/design_rules.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <cstdint>
#include <cstring>

// Manages the empires' design tables and works out a design's figures from its hull and pods. The
// hull table Alapok must be filled before designs are calculated, which the start hook at the end
// does, and again on a legacy reset. An automatic design passes from TervNew through
// TervUjraSzamol and TervAutoDesign and is then calculated once more with its pods. TervDelete
// clears a design out of ships, tanks, stations and production queues before its slot is released
// for TervNew. GetENRadarKifejlesztve separately rebuilds the radar range tables from the state of
// research.
AlapTipus Alapok[25];
// Indexed by radar level: 0 is no radar, 1 to 4 come from inventions 33 to 36, and 5 is reached
// through a bonus.
const float RadarHatotav[6] = {0.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f};
float RadarHatotavSzorzoNegyzet[19];

namespace {

constexpr int MAX_POD = 12;

// Armour inventions 49 to 54 add this percentage of the hit points summed before any bonus.
constexpr int PancelSzazalek[6] = {15, 30, 45, 60, 80, 100};

// Which races an automatic design lets use armour (A), inventions 65 to 67 (B) and 68 to 69 (C), by variant.
constexpr uint8_t AutoTablaA[2][9] = {{0, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 0, 0, 0}};
constexpr uint8_t AutoTablaB[2][9] = {{0, 0, 0, 0, 1, 1, 1, 0, 0}, {0, 1, 1, 0, 0, 0, 1, 0, 1}};
constexpr uint8_t AutoTablaC[2][9] = {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 1, 0, 1, 0}};

// Number 0 passes as a valid index, so code that takes 0 as an empty pod has to test for it
// separately.
bool ervenyesTalalmany(int t) { return t >= 0 && t <= 192; }

// Pod arrays are used from 1 to 12, so a stored count outside that range is clamped before it
// drives a loop.
int podHatar(int n) { return n < 0 ? 0 : n > MAX_POD ? MAX_POD : n; }

// Design d of e or one derived from it.
bool dTerve(int e, int x, int d) {
    if (x == d) return true;
    // One step of derivation is followed: a design made from a derived one does not match d. The
    // test x > 0 keeps the design being edited out, which TervRekord returns for 0 and below.
    const TervTipus* terv = x > 0 ? TervRekord(e, x) : nullptr;
    return terv && terv->tUpgradeMire == d;
}

// A positive owner is a fleet number and a negative one a planet, so -7 is planet 7. An owner that
// cannot be resolved gives SZABAD_FLOTTA.
int stackBirodalma(int owner) {
    if (owner > 0) {
        const FlottaTipus* flotta = FlottaRekord(owner);
        return flotta ? flotta->fTulaj : SZABAD_FLOTTA;
    }
    return -owner <= 200 ? Bolygok[-owner].pTulaj : SZABAD_FLOTTA;
}

// Takes the queue place k of a production line out: the places behind move up and the last empties.
void gyartasHelyTorles(BolygoGyartasTipus& gy, int sor, int k) {
    // The five arrays describe the same queue place and must move together. Removing place 1 from
    // designs 4, 6, 8, 9 leaves 4, 8, 9, 0.
    for (int i = k; i < 3; ++i) {
        gy.pProdTerv[sor][i] = gy.pProdTerv[sor][i + 1];
        gy.pProdDarab[sor][i] = gy.pProdDarab[sor][i + 1];
        gy.pProdIsmetel[sor][i] = gy.pProdIsmetel[sor][i + 1];
        gy.pProdCimke[sor][i] = gy.pProdCimke[sor][i + 1];
        gy.pProdFlottaba[sor][i] = gy.pProdFlottaba[sor][i + 1];
    }
    gy.pProdTerv[sor][3] = 0;
    gy.pProdDarab[sor][3] = 0;
    gy.pProdIsmetel[sor][3] = 0;
    gy.pProdCimke[sor][3] = 0;
    gy.pProdFlottaba[sor][3] = 0;
}

} // namespace

void Alapok_Reset() {
    // Cleared first because the loops below set just the fields that differ from zero.
    std::memset(static_cast<void*>(Alapok), 0, sizeof Alapok);
    for (int h = 0; h <= 24; ++h) Alapok[h].aSzam = h;
    for (int h = 1; h <= 14; ++h) Alapok[h].aTalalmany = h;
    // Hulls 15 to 18 map to inventions 77 to 80, and hulls 19 to 23 to 145 to 149, so hull 20 is
    // invention 146. TervezAutomatikus searches this mapping backwards.
    for (int h = 15; h <= 18; ++h) Alapok[h].aTalalmany = 77 + (h - 15);
    for (int h = 19; h <= 23; ++h) Alapok[h].aTalalmany = 145 + (h - 19);
    for (int h = 1; h <= 18; ++h) Alapok[h].aTipus = 1;
    // Type 2 marks the tank hulls: TervUjraSzamol reads their speed from TankAlapSpeed, while type
    // 1 can get the race bonus.
    for (int h = 19; h <= 23; ++h) Alapok[h].aTipus = 2;
    for (int h = 1; h <= 4; ++h) Alapok[h].aVadasz = 1;
    // The space bases (15 to 17) are stations of the planet that builds them, the mobile base (18) a movable one that
    // flies in a fleet; without the roles a space base was delivered as a ship of a fleet and no planet got one.
    for (int h = 15; h <= 17; ++h) Alapok[h].aUrbazis = 1;
    Alapok[18].aUrbazisMozgathato = 1;
    Alapok[13].aKolonizalo = 1;
    Alapok[14].aTerraformalo = 1;
    Alapok[24].aTalalmany = 192;
}

TervTipus* TervRekord(int e, int d) {
    // 0 and below mean the design being edited, whatever e is, so callers that want a table entry
    // check the number first. A returned table pointer must not be kept across TervNew, which may
    // reallocate the table.
    if (d <= 0) return &DesignTervTervezett;
    if (e < 0 || e > 18 || !Tervek[e] || d > OsszHanyTervLefoglalva[e] + 1) return nullptr;
    return &Tervek[e][d];
}

void TervekReallocate() {
    for (int e = 1; e <= 18; ++e) {
        int darab = OsszHanyTerv[e];
        int lefoglalva = OsszHanyTervLefoglalva[e];
        // Capacity may lie from the count up to 10 above it. With 12 designs, 12 to 22 is left
        // alone, while 11 or 23 is set to 22.
        if (lefoglalva != 0 && lefoglalva >= darab && lefoglalva <= darab + 10) continue;
        // The transfer amounts and the design order list are sized by the local player's design
        // count, so they are resized along with that table.
        if (e == EN) {
            int kapacitas = 0;
            OldReallocate(&StarmapTransferDarab[0], int(sizeof(int32_t)), &kapacitas, darab + 10);
            OldReallocate(&StarmapTransferDarab[1], int(sizeof(int32_t)), &kapacitas, darab + 10);
            OldReallocate(&DesignRendezo, int(sizeof(int32_t)), &kapacitas, darab + 10);
        }
        OldReallocate(&Tervek[e], int(sizeof(TervTipus)), &OsszHanyTervLefoglalva[e], darab + 10);
    }
}

int TervNew(int e, int race) {
    if (!ErvenyesBirodalom(e)) return 0;
    int d = 0;
    // A negative tTipus marks a slot released by TervDelete. Reusing it leaves the numbers of the
    // other designs unchanged.
    for (int i = 1; i <= OsszHanyTerv[e] && !d; ++i)
        if (Tervek[e][i].tTipus < 0) d = i;
    if (!d) {
        // The count is raised first because TervekReallocate sizes the table from it; it is taken
        // back below if the growth fails.
        d = ++OsszHanyTerv[e];
        TervekReallocate();
        if (OsszHanyTervLefoglalva[e] < d) {
            // The table could not grow.
            --OsszHanyTerv[e];
            return 0;
        }
    }
    TervTipus& terv = Tervek[e][d];
    std::memset(terv.tNev, 0, sizeof terv.tNev);
    // TervClear does not touch tTipus, so a reused slot still looks free until a recalculation or
    // a copy gives it a type. Do that before asking for another design.
    TervClear(e, d);
    terv.tLathato = 1;
    // With race 0 the design belongs to the empire's own race, which later decides the pod limits.
    terv.tEredetiTulaj = int16_t(race > 0 ? race : PlayerFaj[e]);
    return d;
}

void TervClear(int e, int d) {
    TervTipus* terv = TervRekord(e, d);
    // Name, hull, type and original race survive the clearing; visibility, upgrade link, tKamu
    // fields and pods go back to their starting values.
    if (!terv) return;
    terv->tLathato = 1;
    terv->tNemLehetModositani = 0;
    terv->tEltuntetniHaNincs = 0;
    terv->tUpgradeMire = 0;
    terv->tKamuDarab = 0;
    terv->tKamuKills = 0;
    terv->tKamuBeadasiEv = terv->tKamuBeadasiHonap = terv->tKamuBeadasiNap = 0;
    std::memset(terv->tPodTalalmany, 0, sizeof terv->tPodTalalmany);
    std::memset(terv->tPodDarab, 0, sizeof terv->tPodDarab);
    terv->tStorySzin = 0;
}

void TervCopy(int e, int from, int to) {
    TervTipus* forras = TervRekord(e, from);
    TervTipus* cel = TervRekord(e, to);
    // The whole record is copied, name and upgrade link included. Number 0 on either side is the
    // design being edited, so this serves both opening and storing one.
    if (forras && cel && forras != cel) *cel = *forras;
}

void TervCopy2(int e, const TervTipus* record, int to) {
    TervTipus* cel = TervRekord(e, to);
    if (record && cel && record != cel) *cel = *record;
}

void TradeTervCopy(int e, int a, int b) {
    // The signs choose the direction: (-3, 7) copies trade design 3 into the empire's design 7,
    // and (7, -3) does the reverse. Two numbers on the same side copy nothing.
    if (a <= 0 && b > 0 && -a <= 40) {
        TervTipus* cel = TervRekord(e, b);
        if (cel) *cel = TradeTervek[-a];
    } else if (a > 0 && b <= 0 && -b <= 40) {
        const TervTipus* forras = TervRekord(e, a);
        if (forras) TradeTervek[-b] = *forras;
    }
}

bool TervEqual2(int, const TervTipus* a, const TervTipus* b) {
    if (!a || !b) return false;
    // Equality covers what is built, not name, price or visibility. The pod counts must match
    // first, since the loop below runs over a's pods for both.
    if (a->tTipus != b->tTipus || a->tEredetiTulaj != b->tEredetiTulaj || a->tAlap != b->tAlap ||
        a->tAlapTalalmany != b->tAlapTalalmany || a->tHanyPod != b->tHanyPod)
        return false;
    for (int i = 1; i <= podHatar(a->tHanyPod); ++i)
        if (a->tPodTalalmany[i] != b->tPodTalalmany[i] || a->tPodDarab[i] != b->tPodDarab[i]) return false;
    return true;
}

bool TervEqual1(int e, int d, const TervTipus* record) { return TervEqual2(e, TervRekord(e, d), record); }

bool TervEqual(int e, int a, int b) {
    // Both numbers would mean the design being edited, which would then be compared with itself
    // and found equal.
    if (a <= 0 && b <= 0) return false;
    return TervEqual2(e, TervRekord(e, a), TervRekord(e, b));
}

void TervClearEmpty(int e, int d) {
    TervTipus* terv = TervRekord(e, d);
    if (!terv) return;
    // A pod with count 0 may still name an invention, and TervEqual2 would see that leftover as a
    // difference.
    for (int i = 1; i <= MAX_POD; ++i)
        if (terv->tPodDarab[i] == 0) terv->tPodTalalmany[i] = 0;
}

void TervUjraSzamol(int e, int d, bool fromExchange, bool withPrice) {
    // Trade designs are given here by their plain number 0 to 40, not negated as in TradeTervCopy.
    TervTipus* terv = fromExchange ? (d >= 0 && d <= 40 ? &TradeTervek[d] : nullptr) : TervRekord(e, d);
    if (!terv || terv->tAlap < 0 || terv->tAlap > 24) return;
    const AlapTipus& alap = Alapok[terv->tAlap];
    int inv = alap.aTalalmany;
    if (!ervenyesTalalmany(inv)) return;
    const TalalmanyTipus& hull = Talalmanyok[inv];

    terv->tTipus = alap.aTipus;
    terv->tAlapTalalmany = inv;
    terv->tHanyPod = GetMaxPodok(terv->tEredetiTulaj, terv->tAlap);
    terv->tKolonizalo = alap.aKolonizalo & 1;
    terv->tTerraformalo = alap.aTerraformalo & 1;
    terv->tVadasz = alap.aVadasz & 1;
    terv->tUrbazis = alap.aUrbazis & 1;
    terv->tUrbazisMozgathato = alap.aUrbazisMozgathato & 1;
    terv->tSatellite = alap.aSatellite & 1;

    terv->tGyartasIdo = GetGyartasIdo(e, inv);
    if (withPrice) terv->tAr = GetGyartasAr(e, inv);
    terv->tEro = TalalmanyokrEro[inv];
    terv->tHP = hull.rHP;
    terv->tMaxTank = hull.rMaxTank;
    terv->tKamuKills = 0;
    int lanc = inv - 145;
    // TankAlapSpeed holds hundredths, so an entry of 8 gives 0.08. Other hulls start from 0.06.
    terv->tSebesseg = terv->tTipus > 1 && lanc >= 0 && lanc <= 4 ? TankAlapSpeed[lanc] / 100.0f : 0.06f;
    terv->tRadar = 0;
    terv->tFleetCloaking = 0;

    int podok = podHatar(terv->tHanyPod);
    for (int i = 1; i <= podok; ++i) {
        int p = terv->tPodTalalmany[i];
        int n = terv->tPodDarab[i];
        if (p == 0 || !ervenyesTalalmany(p)) continue;
        terv->tGyartasIdo += n * GetGyartasIdo(e, p);
        terv->tAr += n * GetGyartasAr(e, p);
        terv->tMaxTank = uint8_t(terv->tMaxTank + n * Talalmanyok[p].rMaxTank);
        // Invention 37 and the armours 49 to 54 work as percentages of the finished sums, so they
        // are left out here and applied in the second loop.
        if (p != 37 && !(p >= 49 && p <= 54)) {
            terv->tEro += n * TalalmanyokrEro[p];
            terv->tHP += n * Talalmanyok[p].rHP;
        }
        // An engine pod replaces the speed instead of adding to it: invention 59 gives 0.06 + 0.02
        // * 3 = 0.12, whatever its count, and the last such pod wins.
        if (p >= 57 && p <= 61) terv->tSebesseg = float(0.06 + 0.02 * (p - 56));
        if (p >= 33 && p <= 36) terv->tRadar = uint8_t(p - 32);
        if (p == 56) terv->tFleetCloaking = 1;
    }

    // The sums are frozen here so that bonuses do not build on one another: 200 hit points with
    // armours of 15 and 30 percent become 290, not 299. The number of pieces in the pod does not
    // matter.
    const int64_t ero = terv->tEro;
    const int64_t hp = terv->tHP;
    for (int i = 1; i <= podok; ++i) {
        int p = terv->tPodTalalmany[i];
        if (p >= 49 && p <= 54) terv->tHP += int32_t(hp * PancelSzazalek[p - 49] / 100);
        if (p == 37) terv->tEro += int32_t(ero * 25 / 100);
    }

    // Added last, because an engine pod would have overwritten it.
    if (terv->tTipus == 1 && ErvenyesBirodalom(e) && PlayerFaj[e] == 2) terv->tSebesseg += 0.02f;
}

void TervAutoDesign(int e, int d, int variant) {
    TervTipus* terv = TervRekord(e, d);
    if (!terv || !ErvenyesBirodalom(e)) return;
    int v = variant == 1 ? 1 : 0;
    // The tables have columns 0 to 8, so races above 8 are treated as race 1.
    int r = PlayerFaj[e] > 8 ? 1 : PlayerFaj[e];
    int hullInv = terv->tAlap >= 0 && terv->tAlap <= 24 ? Alapok[terv->tAlap].aTalalmany : 0;
    bool tankHull = hullInv >= 145 && hullInv <= 149;

    for (int i = 1; i <= podHatar(GetMaxPodok(terv->tEredetiTulaj, terv->tAlap)); ++i) {
        terv->tPodTalalmany[i] = 0;
        terv->tPodDarab[i] = 0;
        int legjobb = 0;
        int legjobbSuly = 0;
        for (int j = 1; j <= 192; ++j) {
            const TalalmanyTipus& t = Talalmanyok[j];
            if (t.rProjectAllapot[e] != 5) continue;
            // The 100 added here is what the rules below take away. A race value of 20 gives 120,
            // or 20 when penalised, which stays eligible but behind better ones; a value of 0
            // drops to 0 and is refused.
            int w = t.rFajTipus[r] + 100;
            // Variant 1 weighs tank equipment by its own table; the penalties below still apply.
            if (v == 1 && tankHull) w = Talalmanyok2[j][r] + 100;
            if (v == 0 && j >= 26 && j <= 29) w -= 100;
            if (j >= 49 && j <= 54 && !AutoTablaA[v][r]) w -= 100;
            if (j >= 65 && j <= 67 && !AutoTablaB[v][r]) w -= 100;
            if (j >= 68 && j <= 69 && !AutoTablaC[v][r]) w -= 100;
            if (w <= 0 || w < legjobbSuly) continue;
            if (!TalalmanyRarakhato(terv->tAlap, j, i, 5, e, terv->tEredetiTulaj)) continue;
            // Equal weights go to the later invention.
            legjobb = j;
            legjobbSuly = w;
        }
        terv->tPodTalalmany[i] = uint8_t(legjobb);
        int max = GetMaxRarakhato(terv->tEredetiTulaj, terv->tAlap, i);
        int darab = Talalmanyok[legjobb].rMaxDarab;
        // The smaller of the two limits holds: a pod taking 6 with an invention allowing 4 gets 4.
        terv->tPodDarab[i] = uint8_t(max < darab ? max : darab);
        if (e == EN && legjobb == 18 && hullInv == 5) TutorialCheckEvent(11);
    }
}

void TervezAutomatikus(int e, int inv) {
    int h = 0;
    for (int i = 1; i <= 24 && !h; ++i)
        if (Alapok[i].aTalalmany == inv) h = i;
    if (!h || !ErvenyesBirodalom(e) || !ervenyesTalalmany(inv)) return;
    int d = TervNew(e, 0);
    if (!d) return;
    TervTipus& terv = Tervek[e][d];
    // Set before the calls below, since both the figures and the choice of pods start from the
    // hull. An invention without a hull has already returned without using a slot.
    terv.tAlap = h;
    std::memset(terv.tNev, 0, sizeof terv.tNev);
    std::memcpy(terv.tNev, Talalmanyok[inv].rNev, strnlen(Talalmanyok[inv].rNev, sizeof Talalmanyok[inv].rNev));
    TervUjraSzamol(e, d, false, true);
    TervAutoDesign(e, d, 0);
    // Needed again because the pods chosen just above change price, build time, strength, hit
    // points and speed.
    TervUjraSzamol(e, d, false, true);
}

void TervDelete(int e, int d, int fleet, bool freeSlot) {
    // Refuses 0 and below, which would name the design being edited. With fleet 0 the design goes
    // everywhere; otherwise the removal is limited to that owner's ships and tanks.
    if (d < 1 || !ErvenyesBirodalom(e)) return;

    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const HajoTipus& hajo = Hajok[h];
        if (hajo.hTerv == SZABAD_TERV || (fleet != 0 && hajo.hFlotta != fleet)) continue;
        const FlottaTipus* flotta = FlottaRekord(hajo.hFlotta);
        // Ships of designs derived from d are removed too, though the derived designs themselves
        // stay in the table.
        if (flotta && flotta->fTulaj == e && dTerve(e, hajo.hTerv, d)) HajoDelete(h);
    }
    for (int k = 1; k <= OsszHanyTank; ++k) {
        const TankTipus& stack = Tankok[k];
        if (stack.kTerv == SZABAD_TERV || (fleet != 0 && stack.kTulaj != fleet)) continue;
        if (stackBirodalma(stack.kTulaj) == e && dTerve(e, stack.kTerv, d))
            TankDelete(stack.kTulaj, stack.kTerv, stack.kDarab);
    }

    if (fleet == 0) {
        for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
            BolygoTipus& bolygo = Bolygok[p];
            if (bolygo.pTulaj != e) continue;
            int hany = bolygo.pSpBaseHany < 0 ? 0 : bolygo.pSpBaseHany > 10 ? 10 : bolygo.pSpBaseHany;
            int marad = 0;
            // Packs the list in place; marad does not pass i, so no unread entry is overwritten.
            // Deleting 5 from 5, 7, 5, 9 leaves 7, 9, 0, 0 and a count of 2.
            for (int i = 1; i <= hany; ++i)
                if (!dTerve(e, bolygo.pSpBase[i], d)) bolygo.pSpBase[++marad] = bolygo.pSpBase[i];
            for (int i = marad + 1; i <= hany; ++i) bolygo.pSpBase[i] = 0;
            bolygo.pSpBaseHany = marad;
        }
    }

    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& flotta = Flottak[f];
        // Removes fleets left with neither ships nor tanks. The pass covers all owners, and
        // fSpec() exempts a fleet that may stand empty.
        if (flotta.fTulaj != SZABAD_FLOTTA && flotta.fHanyHajo == 0 && flotta.fHanyTank == 0 && !flotta.fSpec())
            FlottaDelete(f);
    }
    // A removal limited to one owner ends here, so the design stays usable and queued.
    if (fleet != 0) return;

    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
        if (Bolygok[p].pTulaj != e) continue;
        BolygoGyartasTipus& gy = Bolygok[p].pGyartas;
        for (int sor = 0; sor < 2; ++sor) {
            // k stays put after a removal because the next entry has moved into it, so two equal
            // entries in a row are both caught. Emptied places hold 0, which cannot equal d, so
            // the loop ends.
            for (int k = 0; k < 4;) {
                if (gy.pProdTerv[sor][k] != d) {
                    ++k;
                    continue;
                }
                gyartasHelyTorles(gy, sor, k);
                if (k == 0) {
                    const TervTipus* fej = gy.pProdTerv[sor][0] > 0 ? TervRekord(e, gy.pProdTerv[sor][0]) : nullptr;
                    // The front entry is the one in progress, so its successor starts with its
                    // full build time and no progress; an empty queue gets 0.
                    gy.pProdHatra[sor] = fej ? fej->tGyartasIdo : 0;
                    gy.pProdKesz[sor] = 0;
                }
            }
        }
    }

    if (freeSlot) {
        // Done last, as TervNew may hand the slot out again from here on. Without freeSlot the
        // record keeps its type.
        if (TervTipus* terv = TervRekord(e, d)) terv->tTipus = -1;
    }
    if (e == EN && AktKep == SCREEN_DESIGN && !DesignTervezesMod && !DesigndSelectDeleteMode && d == AktTerv) {
        if (AktTervMutato >= AktHanyTerv) --AktTervMutato;
        if (DesignRendezo && AktTervMutato >= 0 && AktTervMutato <= OsszHanyTervLefoglalva[e] + 1)
            AktTerv = DesignRendezo[AktTervMutato];
        Design_UjraRendez();
    }
}

int GetENRadarKifejlesztve() {
    int szint[19] = {};
    for (int e = 1; e <= ProgramPlayers2 && e <= 18; ++e) {
        // The highest finished level counts, so a gap in the lower ones does not matter. Empire 2
        // gets one level more below.
        for (int m = 1; m <= 4; ++m)
            if (Talalmanyok[32 + m].rProjectAllapot[e] == 5) szint[e] = m;
        if (e == 2) ++szint[e];
    }
    if (!MultiPlayerMode && StoryAdat.RadarBonus != 0 && ErvenyesBirodalom(EN)) ++szint[EN];
    int valasz = ErvenyesBirodalom(EN) ? szint[EN] : 0;

    for (int e = 1; e <= ProgramPlayers2 && e <= 18; ++e) {
        // Two bonuses on the top radar would pass the end of the range table: the top range holds.
        int s = szint[e] > 5 ? 5 : szint[e];
        RadarHatotav2[e][1] = RadarHatotav[s];
        // Squares are stored beside the ranges so that distances can be compared without a root:
        // level 4 gives 60 and 3600.
        RadarHatotav2Negyzet[e][1] = RadarHatotav[s] * RadarHatotav[s];
        float szorzo = 1.0f;
        if (PlayerKi[e] != 1) {
            // Empires not marked 1 in PlayerKi see 1.5 times as far, unless they are allied (state
            // 5) with one that is.
            szorzo = 1.5f;
            for (int h = 1; h <= 18; ++h)
                if (PlayerKi[h] == 1 && Viszony[e][h].vSzovetsegiAllapot == 5) szorzo = 1.0f;
        }
        RadarHatotavSzorzo[e] = szorzo;
        RadarHatotavSzorzoNegyzet[e] = szorzo * szorzo;
    }
    if (MultiPlayerMode) {
        // Row 0 (unowned planets and fleets) is world state: in a network game it is the row of an empire
        // without radar technology or human ally, alike on every peer, not a copy of the peer's own empire.
        RadarHatotav2[0][1] = RadarHatotav[0];
        RadarHatotav2Negyzet[0][1] = RadarHatotav[0] * RadarHatotav[0];
        RadarHatotavSzorzo[0] = 1.5f;
        RadarHatotavSzorzoNegyzet[0] = 1.5f * 1.5f;
    } else if (ErvenyesBirodalom(EN)) {
        // Must follow the loop, as row 0 takes over the local player's finished values.
        std::memcpy(RadarHatotav2[0], RadarHatotav2[EN], sizeof RadarHatotav2[0]);
        std::memcpy(RadarHatotav2Negyzet[0], RadarHatotav2Negyzet[EN], sizeof RadarHatotav2Negyzet[0]);
        RadarHatotavSzorzo[0] = RadarHatotavSzorzo[EN];
        RadarHatotavSzorzoNegyzet[0] = RadarHatotavSzorzoNegyzet[EN];
    }
    // The level is returned with its bonuses and without the limit of 5 used for the table, so it
    // is not a ready index into RadarHatotav.
    return valasz;
}

namespace {
// The hull table is filled at program start and again on a reset. The squared factors are merely
// zeroed there, so GetENRadarKifejlesztve has to run before they are used again.
QTV_AT_START([] {
    Alapok_Reset();
    Legacy_RegisterReset([] {
        Alapok_Reset();
        std::memset(RadarHatotavSzorzoNegyzet, 0, sizeof RadarHatotavSzorzoNegyzet);
    });
}());
} // namespace
