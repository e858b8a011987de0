// The galaxy map's production panel and planet settings input; see the header.
#include "sources_base/starmap_prodinput.h"

#include "sources_base/inter.h"
#include "sources_base/qtvmain.h"
#include "sources_base/star3d.h"
#include "sources_base/star3d_product.h"

#include <algorithm>

namespace {

bool smprod_planet(int p) { return p >= 1 && p <= std::min(HanyBolygo, STAR3D_SLOTS); }

// The design of the local empire in a production slot, null for none.
const TervTipus* smprod_design(int d) {
    if (EN < 0 || EN > 18 || !Tervek[EN] || d < 1 || d > OsszHanyTerv[EN]) return nullptr;
    return &Tervek[EN][d];
}

// The built fraction of slot 0 of a row; a design without production time shows as built.
float smprod_built(const BolygoGyartasTipus& g, int r, const TervTipus& t) {
    return t.tGyartasIdo != 0 ? 1 - float(g.pProdHatra[r]) / float(t.tGyartasIdo) : 1.0f;
}

} // namespace

void StarmapProductPlanetChange() {
    if (!StarmapProductMode || !smprod_planet(AktPlanet)) return;
    if (PrVanShip) PrShipRemove = true;
    if (PrVanTank) PrTankRemove = true;
    const BolygoGyartasTipus& g = Bolygok[AktPlanet].pGyartas;
    if (const TervTipus* t = smprod_design(g.pProdTerv[0][0])) {
        PrShipAdd = true;
        PrShipTrans = smprod_built(g, 0, *t);
    }
    if (const TervTipus* t = smprod_design(g.pProdTerv[1][0])) {
        PrTankAdd = true;
        PrTankTrans = smprod_built(g, 1, *t);
    }
}
