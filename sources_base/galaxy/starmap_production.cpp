// Production of the planets; see the header.
#include "sources_base/galaxy/starmap_production.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <utility>

// Advances the two production queues of each planet and turns finished work into units.
// Starmap_ProductionStage runs every planet's rows through sor_starmap_production, which charges
// money, lowers the remaining work in pProdHatra and hands a finished unit to Legyart. Slot 0 is
// the line being built; when its amount is done, kesz_starmap_production advances the row through
// GyartasLeptet and requeues a repeating line. A row holds its lines without gaps, and design 0
// marks an empty slot.
const BolygoGyartasTipus pGyartas0 = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}}, {}, {}, {{1, 2, 3, 4}, {1, 2, 3, 4}}, {0, 0}, {0, 0}, {0, 0}, 0, {},
};
// Indexed by planet 1 to 200: the fleet last found near it, handed to the next search.
int32_t BolygoUtolsoKozeliFlotta[201];

namespace {

QTV_AT_START(Legacy_RegisterReset([] {
    for (int32_t& f : BolygoUtolsoKozeliFlotta) f = 0;
}));

// The owner's design d, null when the slot names none the owner has.
TervTipus* terv_starmap_production(int owner, int d) {
    if (owner < 1 || owner > 18 || d < 1 || d > OsszHanyTerv[owner] || !Tervek[owner] ||
        d > OsszHanyTervLefoglalva[owner])
        return nullptr;
    return &Tervek[owner][d];
}

// A design without a production time would divide by zero and put an infinite amount into the money limits.
double gyartasi_ido(const TervTipus& t) { return double(std::max(t.tGyartasIdo, 1)); }

// The head slot of row s is finished: it leaves the queue and, when it repeats, joins it again at the end.
void kesz_starmap_production(BolygoGyartasTipus& g, int s, int owner) {
    // Copied first, because the step below overwrites slot 0.
    const int16_t t = g.pProdTerv[s][0];
    const uint8_t darab = g.pProdDarab[s][0], ismetel = g.pProdIsmetel[s][0], flottaba = g.pProdFlottaba[s][0];
    GyartasLeptet(g, s, 0);
    g.pProdKesz[s] = 0;
    // Lines with a design but an amount of 0 are passed over; three steps cover all that can
    // remain.
    for (int i = 0; i < 3 && g.pProdTerv[s][0] != 0 && g.pProdDarab[s][0] == 0; ++i) GyartasLeptet(g, s, 0);
    if (ismetel) {
        // Finds the first free place after the last line; slot 3 is free after the step.
        int k = 3;
        while (k > 0 && g.pProdTerv[s][k - 1] == 0) --k;
        g.pProdTerv[s][k] = t;
        g.pProdDarab[s][k] = darab;
        g.pProdIsmetel[s][k] = ismetel;
        g.pProdFlottaba[s][k] = flottaba;
        // The step has carried the finished line's tag to slot 3. With one other line queued, tags
        // 1 2 3 4 become 2 3 4 1, k is 1, and the swap gives 2 1 4 3: the repeated line keeps tag
        // 1.
        std::swap(g.pProdCimke[s][k], g.pProdCimke[s][3]);
    }
    if (const TervTipus* fej = terv_starmap_production(owner, g.pProdTerv[s][0]))
        g.pProdHatra[s] = fej->tGyartasIdo;
}

void sor_starmap_production(int p, int s) {
    BolygoTipus& b = Bolygok[p];
    BolygoGyartasTipus& g = b.pGyartas;
    const int o = b.pTulaj;
    const int d = g.pProdTerv[s][0];
    if (d <= 0 || (b.pHarcbanAll & 1)) return;
    const TervTipus* t = terv_starmap_production(o, d);
    if (!t) return;

    const int32_t kapacitas = s == 0 ? b.pTermelesKapacitas0 : b.pTermelesKapacitas1;
    double rate = double(IdoSpeedSzorzo * kapacitas) * 0.03;
    if (PlayerKi[o] != 1) {
        rate = NehezsegGyartasSzorzo[std::clamp(Nehezseg, 0, 4)] * rate;
        if (MultiPlayerMode) rate = rate / 2;
    }
    // The price is spread over the production time: price 600, time 300 and rate 3 cost 6 a call,
    // 600 over 100 calls.
    const double cost = rate * t->tAr / gyartasi_ido(*t);
    const double honapvegeig = (31 - Nap) * 50 * double(kapacitas) * 0.03;
    // Adds what this line can still cost before the month ends. On day 21 with capacity 10 that is
    // at most 10 * 50 * 10 * 0.03 = 150 units of work.
    MoneyHatar[o][1] += std::min(double(g.pProdHatra[s]), honapvegeig) * t->tAr / gyartasi_ido(*t);

    // An eleventh space base has no place in pSpBase: the line waits until one is sold.
    if (t->tUrbazis && b.pSpBaseHany >= MAX_URBAZIS) return;
    // Without the full cost in hand the line stands still; there is no partial progress.
    if (MoneyMennyi(o, 1) >= cost || cost <= 0) {
        // The fraction is cut off: 10 less 2.5 leaves 7.
        g.pProdHatra[s] = int32_t(g.pProdHatra[s] - rate);
        MoneyHozzaadLog(o, 1, -cost, __FILE__, __LINE__);
    }
    if (g.pProdHatra[s] > 0) return;

    const int f = SearchBolygohozKozeliFlotta(p, 6, true, true, s == 1, false, BolygoUtolsoKozeliFlotta[p]);
    BolygoUtolsoKozeliFlotta[p] = f;
    const bool hely = f > 0 && Flottak[f].fMaxTank > Flottak[f].fHanyTank;
    // Ships go into a fleet in any case; ground units only when the line asks for it and the fleet
    // found has room.
    const bool flottaba = t->tTipus == 1 || (hely && (g.pProdFlottaba[1][0] & 1));
    const int cel = t->tUrbazis ? 0 : g.pAtiranyitas;
    Legyart(o, p, f, d, 1, cel, flottaba, t->tTipus, t->tVadasz, t->tUrbazis, t->tAlapTalalmany == 80, false);
    if (p == AktPlanet) {
        if (s == 0 && PrVanShip) PrShipRemove = true;
        if (s == 1 && PrVanTank) PrTankRemove = true;
    }

    ++g.pProdKesz[s];
    if (g.pProdKesz[s] < g.pProdDarab[s][0])
        g.pProdHatra[s] = t->tGyartasIdo;
    else
        kesz_starmap_production(g, s, o);

    // Reads slot 0 anew, since the queue may have advanced to a different design.
    if (g.pProdTerv[s][0] != 0 && StarmapProductMode && p == AktPlanet) {
        if (s == 0) {
            PrShipAdd = true;
            PrShipTrans = 0.0f;
        } else {
            PrTankAdd = true;
            PrTankTrans = 0.0f;
        }
    }
}

} // namespace

// Closes the gap at from. pProdHatra and pProdKesz belong to the whole row and are left to the
// caller.
void GyartasLeptet(BolygoGyartasTipus& g, int s, int from) {
    for (int k = std::max(from, 0); k < 3; ++k) {
        g.pProdTerv[s][k] = g.pProdTerv[s][k + 1];
        g.pProdDarab[s][k] = g.pProdDarab[s][k + 1];
        g.pProdIsmetel[s][k] = g.pProdIsmetel[s][k + 1];
        g.pProdFlottaba[s][k] = g.pProdFlottaba[s][k + 1];
        // Swapped rather than copied, so no tag is lost or doubled and a line can be followed by
        // its tag.
        std::swap(g.pProdCimke[s][k], g.pProdCimke[s][k + 1]);
    }
    g.pProdTerv[s][3] = 0;
}

void Starmap_ProductionStage() {
    // The limits are summed afresh on each run, so they must be cleared before any row adds to
    // them.
    for (int e = 1; e <= 18; ++e) MoneyHatar[e][1] = 0;
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
        for (int s = 0; s <= 1; ++s)
            sor_starmap_production(p, s);
}

// The new units belong to the planet's owner, whatever owner the caller names.
void Legyart(int, int planet, int fleet, int design, int count, int target, bool intoFleet, int type, bool fighter,
             bool spaceBase, bool, bool exactCount) {
    if (type == -1 || planet < 1 || planet > 200) return;
    BolygoTipus& b = Bolygok[planet];
    // Ground units that find no room stay on the planet.
    if (type == 2 && intoFleet)
        intoFleet = FlottaHasznalt(fleet) && Flottak[fleet].fMaxTank > Flottak[fleet].fHanyTank;

    if (spaceBase) {
        // pSpBase has places 1 to 10 only.
        if (b.pSpBaseHany < 0 || b.pSpBaseHany >= MAX_URBAZIS) return;
        // The count is raised first, so the bases fill places 1 upward.
        b.pSpBase[++b.pSpBaseHany] = int16_t(design);
        return;
    }
    if (!intoFleet) {
        // A negative number names a planet as the holder.
        TankNew(-planet, design, count);
        return;
    }
    // Redirected ships get a fleet of their own, so that a fleet already at the planet is not sent
    // away with them.
    if (type == 1 && (target > 0 || fleet == 0)) fleet = FlottaNew(AlapFlottaNev, b.pTulaj, 0, b.px, b.py, 0);
    if (!FlottaHasznalt(fleet)) return;
    if (fighter)
        TankNew(fleet, design, exactCount ? count : count * 5);
    else if (type == 2)
        TankNew(fleet, design, count);
    else
        for (int i = 0; i < count; ++i) HajoNew(fleet, design);
    if (target > 0 && type == 1) {
        FlottaMozgat(fleet, 1, 1, float(target), 0);
        Flottak[fleet].fFlags |= fSpecAtiranyitott;
    }
    // Removes a fleet left without ships, such as a new one to which none was added.
    if (Flottak[fleet].fHanyHajo == 0) FlottaDelete(fleet);
}
