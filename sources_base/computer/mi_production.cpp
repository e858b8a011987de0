// The computer empires' production and colonisation steps; see mi.h. They act through the planets' production
// queues, the fleet operations and stream 10 only.
#include "sources_base/computer/mi.h"

#include "sources_base/computer/mi_internal.h"
#include "sources_base/design/design.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The production categories 1 to 10: mode (1 the main planet builds towards a target, 1 and 2 counted, 3 only
// recorded) and the range of hull types.
constexpr uint8_t MIGY_MOD[11] = {0, 1, 1, 1, 1, 3, 2, 3, 2, 2, 2};
// Index 0 is unused. Both ends count and ranges may overlap: hull type 5 belongs to categories 1,
// 9 and 10.
constexpr uint8_t MIGY_MIN[11] = {0, 5, 14, 13, 18, 15, 19, 23, 1, 5, 5};
constexpr uint8_t MIGY_MAX[11] = {0, 5, 14, 13, 18, 17, 22, 23, 4, 8, 11};
// These numbers index the three tables above, so moving a column means changing them too.
constexpr int MIGY_TERRAFORMALO = 2, MIGY_KOLONIZALO = 3, MIGY_TANK = 6, MIGY_VADASZ = 8, MIGY_HARCOS = 10;

// A planet holding this many ground units orders no more.
constexpr int MIGY_TANK_HATAR = 10;

// Gives null for 0 or a number past the empire's table, so callers may pass an unset design. The
// empire number itself must already be valid.
const TervTipus* migy_terv(int e, int d) {
    return d >= 1 && d <= OsszHanyTerv[e] ? TervRekord(e, d) : nullptr;
}

// The empire holding a tank stack: its fleet's owner, or the owner of the planet it stands on.
int migy_tank_birodalma(int tulaj) {
    // A positive number names a fleet, a negative one a planet: -7 is planet 7. Zero fits neither
    // and yields empire 0.
    if (tulaj > 0) {
        const FlottaTipus* fl = mi_fleet(tulaj);
        return fl ? fl->fTulaj : 0;
    }
    return -tulaj >= 1 && -tulaj <= 200 ? Bolygok[-tulaj].pTulaj : 0;
}

// Units of design d held by empire e: ships in its fleets and tanks in its fleets and on its planets.
int32_t migy_darab(int e, int d) {
    // Stacks add whole counts, so the sum runs in 64 bits and is capped on return.
    int64_t n = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        if (Hajok[h].hTerv != d) continue;
        const FlottaTipus* fl = mi_fleet(Hajok[h].hFlotta);
        if (fl && fl->fTulaj == e) ++n;
    }
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTerv == d && Tankok[k].kDarab > 0 && migy_tank_birodalma(Tankok[k].kTulaj) == e)
            n += Tankok[k].kDarab;
    return int32_t(std::min<int64_t>(n, INT32_MAX));
}

// Queue entries of e's planets that hold design d, on the line of its kind.
int32_t migy_sorban(int e, int d) {
    const TervTipus* t = migy_terv(e, d);
    const int sor = t && t->tTipus != 1 ? 1 : 0;
    int32_t n = 0;
    // Counts entries, not units: an order for three ships adds one.
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
        if (Bolygok[p].pTulaj != e) continue;
        for (int i = 0; i < 4; ++i)
            if (Bolygok[p].pGyartas.pProdTerv[sor][i] == d) ++n;
    }
    return n;
}

// The normal design of a category, or its special one when there is one and the normal units (with the queued
// ones) outnumber the special ones: the two alternate.
int migy_valtakozo(const MiGyarthatoCuccTipus& c) {
    // With 5 normal units built or queued against 5 special ones the normal design is chosen; the
    // sixth normal one tips the choice to the special design.
    if (c.SpecialisTerv > 0 && c.NormalDarab + c.NormalSorban > c.SpecialisDarab + c.SpecialisSorban)
        return c.SpecialisTerv;
    return c.NormalTerv;
}

int32_t migy_gyartasi_ido(int e, int d) {
    const TervTipus* t = migy_terv(e, d);
    return t ? t->tGyartasIdo : 0;
}

// Rebuilds the ten category records from zero. migy_bolygok and FRISSIT_MI_KOLONIZALAS read them,
// so this has to run before both.
void migy_szamol(int e) {
    for (int k = 1; k <= 10; ++k) {
        MiGyarthatoCuccTipus& c = MiGyarthatoCuccok[e][k];
        c.NormalDarab = c.SpecialisDarab = c.NormalSorban = c.SpecialisSorban = c.Cel = 0;
        c.NormalTerv = c.SpecialisTerv = 0;
        // The loop climbs through the hull types and overwrites, so the highest type that has a
        // design wins.
        for (int l = MIGY_MIN[k]; l <= MIGY_MAX[k]; ++l) {
            if (MiTervMutato[e][l] != 0) c.NormalTerv = MiTervMutato[e][l];
            if (MiTervMutatoSpec[e][l] != 0) c.SpecialisTerv = MiTervMutatoSpec[e][l];
        }
        // Recorded categories keep their design numbers, but their counts stay 0.
        if (MIGY_MOD[k] == 3) continue;
        if (c.NormalTerv > 0) {
            c.NormalSorban = migy_sorban(e, c.NormalTerv);
            c.NormalDarab = migy_darab(e, c.NormalTerv);
        }
        if (c.SpecialisTerv > 0) {
            c.SpecialisSorban = migy_sorban(e, c.SpecialisTerv);
            c.SpecialisDarab = migy_darab(e, c.SpecialisTerv);
        }
    }
    // Every other target was reset to 0 and can't exceed a count, so the coloniser is the one
    // design the main planet builds towards. A single one built or queued meets the target.
    MiGyarthatoCuccok[e][MIGY_KOLONIZALO].Cel = (VanUresBolygo[e] & 1) ? 1 : 0;
}

// Writes the first entries of an idle line and tells the production panel when it shows this planet.
void migy_sorba(int p, int sor, int e, int a, int darab, int b) {
    // The line must be idle, as its first entry is overwritten. On the ship line, design b goes
    // into the second entry, where 0 leaves it empty.
    BolygoGyartasTipus& g = Bolygok[p].pGyartas;
    g.pProdTerv[sor][0] = int16_t(a);
    g.pProdDarab[sor][0] = uint8_t(darab);
    g.pProdIsmetel[sor][0] = g.pProdFlottaba[sor][0] = 0;
    if (sor == 0) {
        g.pProdTerv[0][1] = int16_t(b);
        g.pProdDarab[0][1] = 1;
        g.pProdIsmetel[0][1] = g.pProdFlottaba[0][1] = 0;
    }
    g.pProdHatra[sor] = migy_gyartasi_ido(e, a);
    g.pProdKesz[sor] = 0;
    // What follows touches just the panel's flags, never the queue, so it may depend on what this
    // player is looking at.
    if (p != AktPlanet) return;
    bool& van = sor == 0 ? PrVanShip : PrVanTank;
    if (van) (sor == 0 ? PrShipRemove : PrTankRemove) = true;
    if (StarmapProductMode && a > 0) {
        (sor == 0 ? PrShipAdd : PrTankAdd) = true;
        (sor == 0 ? PrShipTrans : PrTankTrans) = 0.0f;
    }
}

void migy_bolygok(int e) {
    const MiGyarthatoCuccTipus* c = MiGyarthatoCuccok[e];
    const int fo = MiFoBolygo[e];
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
        BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != e) continue;
        // Other planets point to the main planet; the main planet itself gets 0. The range test
        // keeps a bad number from being cut down to a byte that names some other planet.
        b.pGyartas.pAtiranyitas = uint8_t(p == fo || fo < 0 || fo > 200 ? 0 : fo);

        // The default order is a category 8 design followed by a category 10 one.
        int a = c[MIGY_VADASZ].NormalTerv;
        int m = migy_valtakozo(c[MIGY_HARCOS]);
        if (b.pGyartas.pProdTerv[0][0] == 0 && b.pTermelesKapacitas0 > 0) {
            // The draw comes before the main planet test, so above danger 2 each planet with an
            // idle ship line uses up a number of stream 10. Swapping the tests would shift the
            // numbers that later steps get.
            if ((MiVeszelyAllapot[e] <= 2 || rndlog(10, 1, 3, __FILE__, __LINE__) == 1) && p == fo)
                for (int k = 1; k <= 10; ++k)
                    if (MIGY_MOD[k] == 1 && c[k].NormalTerv > 0 &&
                        c[k].Cel > c[k].NormalDarab + c[k].NormalSorban) {
                        // The loop doesn't stop here, so the last matching category wins. Clearing
                        // m leaves the second entry empty, and the line is free again after this
                        // order.
                        a = c[k].NormalTerv;
                        m = 0;
                    }
            const TervTipus* t = migy_terv(e, a);
            migy_sorba(p, 0, e, a, t && t->tVadasz ? 3 : 1, m);
        }

        const int tank = migy_valtakozo(c[MIGY_TANK]);
        if (b.pGyartas.pProdTerv[1][0] == 0 && b.pHanyTank < MIGY_TANK_HATAR && b.pTermelesKapacitas1 > 0)
            migy_sorba(p, 1, e, tank, 1, 0);
    }
}

// A ship design that the monthly scrapping weighs: no colony ship, terraformer or space base.
const TervTipus* migy_harci_terv(int e, const HajoTipus& h) {
    const FlottaTipus* fl = mi_fleet(h.hFlotta);
    if (h.hTerv == SZABAD_TERV || !fl || fl->fTulaj != e) return nullptr;
    const TervTipus* t = migy_terv(e, h.hTerv);
    if (!t || t->tKolonizalo || t->tTerraformalo || t->tUrbazis || t->tUrbazisMozgathato) return nullptr;
    return t;
}

int migy_osztaly(const TervTipus& t) {
    const float c = t.tSebesseg * 100 + 0.5f;
    return !(c >= 0.0f) ? 0 : c >= 16.0f ? 16 : int(c);
}

// Works in two passes: the first adds up strength by speed class, the second scraps the slowest
// class if it has become a small share of the whole.
void migy_selejtez(int e) {
    int64_t ero[17] = {};
    int64_t ossz = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const TervTipus* t = migy_harci_terv(e, Hajok[h]);
        if (!t) continue;
        // The geometric mean of the two values: 20 and 80 give 40. Converting to float first keeps
        // the product from overflowing.
        const int64_t x = int64_t(std::sqrt(float(t->tEro) * float(t->tHP)));
        ero[migy_osztaly(*t)] += x;
        ossz += x;
    }
    // Class 0 is passed over as a candidate, though its strength is part of the total.
    int c = 1;
    while (c <= 16 && ero[c] <= 0)
        ++c;
    // With a total of 1000, a class of 90 is scrapped and one of 100 stays. Finding no class ends
    // the step too.
    if (c > 16 || !(double(ossz) * 0.1 > double(ero[c]))) return;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const TervTipus* t = migy_harci_terv(e, Hajok[h]);
        // Ships in a fleet with a nonzero fAzonosito are spared, although the first pass counted
        // them. The fleet index is valid because migy_harci_terv has just found that fleet.
        if (!t || migy_osztaly(*t) != c || Flottak[Hajok[h].hFlotta].fAzonosito != 0) continue;
        // The refund reads the design from the ship's record, so it has to come before HajoDelete.
        MoneyHozzaadLog(e, 0, CsokkentettTervAr(e, Hajok[h].hTerv), __FILE__, __LINE__);
        HajoDelete(h);
    }
}

} // namespace

void FRISSIT_MI_GYARTAS(int empire) {
    if (!mi_empire(empire)) return;
    migy_szamol(empire);
    migy_bolygok(empire);
    if (Nap == 20) migy_selejtez(empire);
}

// Relies on the counts FRISSIT_MI_GYARTAS made earlier in the same turn. The flag it leaves in
// VanUresBolygo becomes the coloniser target at the next count.
void FRISSIT_MI_KOLONIZALAS(int e) {
    if (!mi_empire(e)) return;
    const MiGyarthatoCuccTipus& kolonizalo = MiGyarthatoCuccok[e][MIGY_KOLONIZALO];
    const MiGyarthatoCuccTipus& terraformalo = MiGyarthatoCuccok[e][MIGY_TERRAFORMALO];
    const bool elsoHonap = Ev == 2327 && Honap == 3;
    // If the flag is set and no coloniser exists, the search is skipped and the flag stays, which
    // keeps a coloniser on order. A cleared flag is checked again on day 10.
    if (kolonizalo.NormalDarab > 0 || elsoHonap || (!(VanUresBolygo[e] & 1) && Nap == 10)) {
        VanUresBolygo[e] = 0;
        int legjobb = 0;
        float legjobbTav = 1e9f;
        const float kx = float(MiBirodalomKozeppontX[e]), ky = float(MiBirodalomKozeppontY[e]);
        for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
            BolygoTipus& b = Bolygok[p];
            if (!(MultiPlayerMode || getMiAltalElfoglalhato(b)) || b.pTulaj != 0 || b.pFelderites[e] < 0)
                continue;
            if (b.pFelderites[e] > 0) {
                // The planet in MiUtolsoSzarKolonizalas is passed over as a target but still sets
                // the flag below.
                if (p != MiUtolsoSzarKolonizalas[e]) {
                    float d = (kx - b.px) * (kx - b.px) + (ky - b.py) * (ky - b.py);
                    // The squared distance is stretched by up to double in single player: 30 away
                    // with a draw of 10 gives 1800 and loses to 40 away with a draw of 0, which
                    // gives 1600.
                    if (!MultiPlayerMode)
                        d = d * (1.0f + float(rndlog(10, 0, 10, __FILE__, __LINE__)) * 0.1f);
                    if ((d < legjobbTav || legjobb == 0) && !IndultEKolonizalo(e, p) &&
                        (MultiPlayerMode || !BolygoInfoIs(p, -8340))) {
                        legjobb = p;
                        legjobbTav = d;
                    }
                }
                VanUresBolygo[e] = 1;
            }
            // A small empire keeps the flag for planets whose pFelderites is 0 as well, so it goes
            // on wanting colonisers before it has found a target.
            if (BirodalomHanyBolygo[e] <= 5) VanUresBolygo[e] = 1;
        }

        if (legjobb > 0 && kolonizalo.NormalDarab > 0) {
            const BolygoTipus& b = Bolygok[legjobb];
            // Coordinates beyond the int range name no place a fleet could be nearest to.
            const int x = std::fabs(b.px) < 1e9f ? int(b.px) : 0, y = std::fabs(b.py) < 1e9f ? int(b.py) : 0;
            const int fl = FindNearestKolonizalo(x, y, e);
            if (fl > 0 && MenekulesHaKell(fl, 0, 0) == 0) {
                uint8_t lathato[19];
                // Copied before DeleteKolonizalo, since fl may be gone afterwards; the fleet that
                // call returns then gets the same values.
                std::memcpy(lathato, Flottak[fl].fLathato, sizeof lathato);
                const int nf = DeleteKolonizalo(fl, legjobb);
                if (nf > 0) {
                    std::memcpy(Flottak[nf].fLathato, lathato, sizeof lathato);
                    const FlottaTipus* regi = mi_fleet(fl);
                    // The split-off fleet rejoins its old one when CheckVeszelyesVonal reports the
                    // line to the target, provided the old fleet still exists and belongs to e.
                    if (nf != fl && regi && regi->fTulaj == e && CheckVeszelyesVonal(nf, b.px, b.py, 10.0f))
                        FlottaOsszevon(fl, nf);
                }
            }
        }
    }

    if (!(VanUresBolygo[e] & 1) && (terraformalo.NormalDarab > 0 || kolonizalo.NormalDarab > 0 ||
                                    terraformalo.NormalSorban > 0 || kolonizalo.NormalSorban > 0)) {
        // Both numbers are copied first because the two names refer to the shared table, and the
        // second deletion shouldn't depend on what the first does to it.
        const int t = terraformalo.NormalTerv, k = kolonizalo.NormalTerv;
        TervDelete(e, t, 0, false);
        TervDelete(e, k, 0, false);
        FRISSIT_MI_DESIGN(e, false);
    }
}
