// The galaxy map's sell and refit menus; see the header.
#include "sources_base/galaxy/starmap_sell.h"

#include "sources_base/design/design.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <string>

namespace {

// Looks up a design by empire 1 to 18 and 1-based design number. The empire is tested first
// because it indexes the tables that the later tests read. Callers must handle the null result.
const TervTipus* smsell_terv(int empire, int design) {
    if (empire < 1 || empire > 18 || !Tervek[empire] || design < 1 || design > OsszHanyTerv[empire]) return nullptr;
    return &Tervek[empire][design];
}

// Labels don't match menu rows one to one: 1 is the sale, 2 an affordable refit, 3 a refit that
// costs too much and 4 a sale refused for lack of room.
CString smsell_label(int row) { return row >= 1 && row <= 4 ? DesignTorlesValasztasNev[row - 1] : CString(""); }

CString smsell_number(int64_t n) { return CString(std::to_string(n).c_str()); }

// What refitting the design's units at the place costs: twice the price difference between the new units and the
// value of the old ones, 0 when that is negative or there is nothing to refit to.
int smsell_refit_cost(int empire, int place, int design) {
    const TervTipus* t = smsell_terv(empire, design);
    if (!t) return 0;
    // The upgrade number passes the same range check, so 0 means no upgrade and ends as cost 0.
    const TervTipus* uj = smsell_terv(empire, t->tUpgradeMire);
    if (!uj) return 0;
    return TervAtalakitasAra(HanyHajoVanATervbol(empire, place, design), uj->tAr,
                             TervHajoinakAra(empire, place, design));
}

// A cost of 0 passes whatever the balance is; otherwise the money of EN is compared, not that of
// the empire passed in.
bool smsell_refit_allowed(int empire, int place, int design) {
    const int cost = smsell_refit_cost(empire, place, design);
    return cost == 0 || MoneyMennyi(EN, 0) >= cost;
}

CString smsell_refit_row(int empire, int place, int design) {
    const int cost = smsell_refit_cost(empire, place, design);
    if (smsell_refit_allowed(empire, place, design)) return smsell_label(2) + smsell_number(cost);
    return smsell_label(3) + smsell_number(cost);
}

// The chosen fleet-list entry's unit count (0 without one).
int smsell_ship_count() {
    return ActInfoItem2 >= 0 && ActInfoItem2 < int(FlottaInf.size()) ? FlottaInf[size_t(ActInfoItem2)].darab : 0;
}

// The chosen ground-unit stack on the selected planet (0 none).
int smsell_stack() {
    // The list selection counts from 0 and GetNthTank from 1. A place is a fleet number when
    // positive and a planet number when negated.
    const int k = GetNthTank(StarmapTanksInfoSelected + 1, -AktPlanet);
    return k >= 1 && k <= std::min(OsszHanyTank, 1000) ? k : 0;
}

// Measures the text the row function really returns, since label and price change with money and
// room. The refit row counts only when the design names an upgrade.
int smsell_width(int empire, int design, CString (*row)(int, int, int)) {
    const TervTipus* t = smsell_terv(empire, design);
    const int rows = t && t->tUpgradeMire >= 1 ? 2 : 1;
    int n = 0;
    for (int r = 1; r <= rows; ++r) n = std::max(n, row(r, empire, design).GetLength());
    return n;
}

} // namespace

bool SellShipMehet(int row, int empire, int design) {
    if (row == 1) {
        const TervTipus* t = smsell_terv(empire, design);
        if (!t || AktFleet < 1 || AktFleet > OsszHanyFlotta || !Flottak) return false;
        const FlottaTipus& f = Flottak[AktFleet];
        // The fleet's spare tank room must cover what the sold ships carry. With room for 100 and
        // 70 aboard, selling two ships of 10 passes (30 >= 20), four do not (30 < 40).
        return int64_t(f.fMaxTank) - f.fHanyTank >= int64_t(smsell_ship_count()) * t->tMaxTank;
    }
    return row == 2 && smsell_refit_allowed(empire, AktFleet, design);
}

CString SellShipMenuSor(int row, int empire, int design) {
    if (row == 1) {
        const CString text = smsell_label(1) + smsell_number(int64_t(CsokkentettTervAr(empire, design)) * smsell_ship_count());
        // A negative divisor replaces the price text with another one, which still depends on
        // whether the row may be chosen.
        if (GetTervEladasOszto(empire, design) < 0) return GetHosElkuldesStr(empire, design, SellShipMehet(1, empire, design));
        return SellShipMehet(1, empire, design) ? text : smsell_label(4);
    }
    return row == 2 ? smsell_refit_row(empire, AktFleet, design) : CString("");
}

int SellShipHossz() {
    if (AktFleet < 1 || AktFleet > OsszHanyFlotta || !Flottak) return 0;
    // Without a valid entry the design is 0, which no table holds, so just row 1 is measured.
    const int design = ActInfoItem2 >= 0 && ActInfoItem2 < int(FlottaInf.size()) ? FlottaInf[size_t(ActInfoItem2)].terv : 0;
    return smsell_width(Flottak[AktFleet].fTulaj, design, &SellShipMenuSor);
}

bool SellTankMehet(int row, int empire, int design) {
    // Unlike ships, selling ground units has no room condition.
    return row == 1 || (row == 2 && smsell_refit_allowed(empire, -AktPlanet, design));
}

CString SellTankMenuSor(int row, int empire, int design) {
    if (row == 1) {
        if (GetTervEladasOszto(empire, design) < 0) return GetString(2, 4, 7);
        const int k = smsell_stack();
        // Without a stack the count is 0, so Tankok is not read and the price shown is 0.
        return smsell_label(1) + smsell_number(int64_t(CsokkentettTervAr(empire, design)) * (k ? Tankok[k].kDarab : 0));
    }
    return row == 2 ? smsell_refit_row(empire, -AktPlanet, design) : CString("");
}

int SellTankHossz() {
    // The planet number is checked before it indexes Bolygok; out of range gives width 0.
    if (AktPlanet < 1 || AktPlanet > std::min(HanyBolygo, 200)) return 0;
    const int k = smsell_stack();
    return smsell_width(Bolygok[AktPlanet].pTulaj, k ? Tankok[k].kTerv : 0, &SellTankMenuSor);
}
