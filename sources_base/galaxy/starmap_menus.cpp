// The galaxy map's transfer and production texts (steps of layer 3) and layer 4, the pop-up menus' rows; see
// starmap_layers.h.
#include "sources_base/galaxy/starmap_layers.h"

#include "sources_base/design/design.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_prodinput.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_sell.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Writes the transfer and production panels' texts and then the rows of the pop-up menus. The
// first two run inside layer 3 and leave results behind: the list's length for scrolling and the
// progress shares in PrShipTrans and PrTankTrans. Layer 4 comes last and writes into frames that
// layers 2 and 3 have already drawn, so both sides must agree on row counts, widths and the shared
// smSelect geometry. Names are read from fixed-size fields up to the first zero or the field's
// end. Designs come either from the local empire's table or, through TervRekord, from the table of
// a given owner.
std::string smmenus_nev(const char* s, size_t n) {
    return std::string(s, strnlen(s, n));
}
// Must hold before Tervek[EN] or OsszHanyTerv[EN] is read: EN lies in 1 to 18 and its design table
// exists.
bool smmenus_en() {
    return EN >= 1 && EN <= 18 && Tervek[EN];
}
// A design of the local empire, null outside its table.
const TervTipus* smmenus_terv(int d) {
    // The count is itself a valid index, since designs run from 0 to OsszHanyTerv inclusive. The
    // smmenus_en test stands first so that EN is checked before it indexes the count.
    return smmenus_en() && d >= 0 && d <= OsszHanyTerv[EN] ? &Tervek[EN][d] : nullptr;
}
// The rows of a pop-up: at least one, so an unset geometry never divides by zero.
int smmenus_ma() {
    return std::max<int>(smSelectMa, 1);
}

bool smmenus_sajat_bolygo(int p) {
    // Owner 0 means nobody; without the first test an EN of 0 would match all unowned planets.
    return Bolygok[p].pTulaj != 0 && Bolygok[p].pTulaj == EN;
}

// One row of a pop-up: the pointer's entry red, the others yellow, a denied entry grey.
int smmenus_szin(bool kijelolt, bool tiltott = false) {
    // Denied wins over pointed at, so a row that cannot be chosen stays grey under the pointer.
    return tiltott ? 1 : kijelolt ? 6 : 3;
}

void smmenus_elad(int owner, int d, bool tank) {
    const TervTipus* t = TervRekord(owner, d);
    // The same rule as the frame drawn in layer 3: a second row only when there is a newer design
    // to refit to.
    const int sorok = t && t->tUpgradeMire >= 1 ? 2 : 1;
    for (int k = 1; k <= sorok; ++k) {
        const CString s = tank ? SellTankMenuSor(k, owner, d) : SellShipMenuSor(k, owner, d);
        const bool mehet = tank ? SellTankMehet(k, owner, d) : SellShipMehet(k, owner, d);
        // Rows count from 1 here, so 13 * k - 10 puts them at 3 and 16 below smSelectY, in line
        // with the other menus. smSelected holds the row number.
        KiirStr(s, smSelectX, smSelectY + 13 * k - 10, int(std::strlen(s)), 2, 4, smmenus_szin(k == smSelected, !mehet));
    }
}

} // namespace

// --- Transfer list -------------------------------------------------------------------------------------------------

void StarmapTransferTexts() {
    if (!StarmapPanelsWanted() || !StarmapTransferMode) return;
    const int f1 = StarmapTransferFlotta1, f2 = StarmapTransferFlotta2;
    // Names and capacities wait until the panel's objects are loaded; the entry count at the end
    // is stored regardless.
    if (StarmapTransferObjLoaded) {
        std::string n1, n2;
        if (FlottaHasznalt(f1)) n1 = smmenus_nev(Flottak[f1].fNev, sizeof Flottak[f1].fNev);
        if (f2 >= 1 && FlottaHasznalt(f2)) n2 = smmenus_nev(Flottak[f2].fNev, sizeof Flottak[f2].fNev);
        // A second side below 1 is a planet with its sign turned: -7 means planet 7.
        if (f2 < 1 && LetezoBolygo(-f2)) n2 = smmenus_nev(Bolygok[-f2].pNev, sizeof Bolygok[-f2].pNev);
        KiirStr(n1.c_str(), 156, 32, 19, 3, 7, 3);
        KiirStr(n2.c_str(), 484, 32, 19, 3, 7, 3);
        ShowFlottaTankCap(110, 347, f1);
        if (StarmapTransferTankMode)
            ShowBolygoTankCap(420, 347, -f2);
        else
            ShowFlottaTankCap(420, 347, f2);
    }
    // The list's entries in their order (ships, fighters, ground units); the one-by-one mode of a ship transfer has
    // none (the frame step keeps its scroll range at 0).
    const bool egyes = StarmapTransferEgyesMode && !StarmapTransferTankMode;
    const int n = egyes ? 0 : TransferPanelCount();
    const int oldal[2] = {f1, f2};
    // Shows a page of eight entries from the scroll position: a start of 8 shows entries 8 to 15,
    // or fewer at the end of the list.
    for (int e = std::max<int>(StarmapTransferKezdet, 0); StarmapTransferObjLoaded && e < n && e < StarmapTransferKezdet + 8; ++e) {
        const int d = TransferPanelDesign(e + 1);
        const TervTipus* t = smmenus_terv(d);
        // An entry without a usable design leaves its place empty, because the place comes from e
        // and not from a count of drawn entries.
        if (d < 1 || !t) continue;
        const int q = e - StarmapTransferKezdet;
        // Two columns, filled row by row: q 5 is the second column of the third row, so dx is 129
        // and dy 140.
        const int dx = 129 * (q % 2), dy = 70 * (q / 2);
        std::string nev = smmenus_nev(t->tNev, sizeof t->tNev);
        if (t->tUpgradeMire >= 1) nev += " (" + std::string(GetString(2, 4, 1)) + ")";
        const bool tank = t->tTipus == 2;
        const int szin = tank ? 1 : t->tVadasz != 0 ? 7 : 3;
        KiirStr(nev.c_str(), 91 + dx, 124 + dy, 25, 2, 7, szin);
        KiirStr(nev.c_str(), 419 + dx, 124 + dy, 25, 2, 7, szin);
        for (int s = 0; s < 2; ++s) {
            const int f = oldal[s];
            // A ground unit's count turns red on a fleet side that has no tank space left. A
            // planet side has f below 1 and is not tested.
            const bool tele = tank && f >= 1 && FlottaHasznalt(f) && Flottak[f].fMaxTank <= Flottak[f].fHanyTank;
            KiirInt(StarmapTransferDarab[s][d], (s ? 419 : 91) + dx, 112 + dy, 14, 2, 7, tele ? 6 : 1);
        }
    }
    // Stored even when nothing was drawn, so the scroll range follows the mode; one-by-one ship
    // transfers store 0.
    StarmapTransferHanyHely = n;
}

// --- Production panel ----------------------------------------------------------------------------------------------

void StarmapProductionTexts() {
    if (!StarmapPanelsWanted() || !StarmapProductMode || !LetezoBolygo(AktPlanet)) return;
    const BolygoTipus& b = Bolygok[AktPlanet];
    const BolygoGyartasTipus& g = b.pGyartas;
    const std::string nev = smmenus_nev(b.pNev, sizeof b.pNev);
    // Up to 12 characters fit the larger font; a longer name changes to font 2 and stands two
    // pixels lower.
    if (nev.size() >= 13)
        KiirStr(nev.c_str(), 320, 50, 20, 2, 7, 1);
    else
        KiirStr(nev.c_str(), 320, 48, 12, 3, 7, 1);
    static constexpr int y0[4] = {141, 214, 271, 326};
    // Side 0 on the left builds designs of type 1, side 1 on the right those of type 2, the ground
    // units.
    for (int r = 0; r < 2; ++r) {
        const int kapacitas = r == 0 ? b.pTermelesKapacitas0 : b.pTermelesKapacitas1;
        if (kapacitas >= 1)
            KiirInt(kapacitas, 69 + 500 * r, 105, 8, 3, 7, 1);
        else
            KiirStr(GetString(2, 4, 2), 69 + 500 * r, 105, 8, 3, 7, 6);
        KiirStr(GetString(2, 4, 3), 41 + 500 * r, 94, 10, 2, 5, 1);
        // Set once the hint is written, so each side shows it at most once. A slot whose list is
        // open does not use it up, and the next empty slot may show it.
        bool hint = false;
        for (int s = 0; s < 4; ++s) {
            const TervTipus* t = TervRekord(b.pTulaj, g.pProdTerv[r][s]);
            const bool list_open = StarmapProductSelectMode && StarmapProductSelectTerulet == r &&
                                StarmapProductSelectHely == s;
            // A click on a slot shows only its tooltip: the list opens while the button is held. The side's first
            // empty slot says so, centred in the slot (11 to 131, 511 to 631).
            if ((g.pProdTerv[r][s] <= 0 || !t) && !hint && !list_open) {
                hint = true;
                KiirStr(GetString(2, 4, 26), 71 + 500 * r, y0[s] + 2, 20, 2, 7, 1);
                KiirStr(GetString(2, 4, 27), 71 + 500 * r, y0[s] + 12, 20, 2, 7, 1);
            }
            if (g.pProdTerv[r][s] <= 0 || !t) continue;
            // Only the first slot is being built, so only there are finished pieces taken off: 5
            // ordered and 2 done leave 3.
            const int n = g.pProdDarab[r][s] - (s == 0 ? g.pProdKesz[r] : 0);
            const TervTipus* sajat = smmenus_terv(g.pProdTerv[r][s]);
            // One ordered fighter stands for five craft, so 3 left are shown as 15. The cost below
            // still uses n, as the price applies to the order and not to each craft.
            const int m = sajat && (sajat->tVadasz & 1) ? 5 : 1;
            KiirStr(smmenus_nev(t->tNev, sizeof t->tNev).c_str(), 31 + 501 * r, y0[s] + 2, 18, 2, 4, list_open ? 6 : 3);
            KiirInt(n * m, 163 + 315 * r, y0[s] + 12, 3, 2, 7, 1);
            // Multiplied in 64 bits, so a large order of an expensive design does not overflow.
            KiirStr(("$" + std::to_string(int64_t(n) * t->tAr)).c_str(), 31 + 501 * r, y0[s] + 20 + (r == 0 ? 2 : 0),
                    10, 2, 4, 1);
        }
        const TervTipus* t = TervRekord(b.pTulaj, g.pProdTerv[r][0]);
        // The bar is 76 pixels wide: with a production time of 200 and 50 left, 19 pixels remain
        // and w is 57, a share of 0.75. With an empty first slot the share keeps its earlier
        // value.
        if (g.pProdTerv[r][0] > 0 && t) {
            // A design without a production time shows an empty bar.
            const int w = t->tGyartasIdo > 0
                              ? std::clamp(int(76 - int64_t(g.pProdHatra[r]) * 76 / t->tGyartasIdo), 0, 76)
                              : 0;
            (r == 0 ? PrShipTrans : PrTankTrans) = float(w) / 76;
            FillToScreen(32 + 500 * r, 152, w, 4, 3, false);
            // With capacity the unfinished part is drawn at brightness 0; without any it pulses,
            // which marks a stopped production. The multiplier returns to 100 afterwards for the
            // texts that follow.
            KiirStrSzinSzorzo = kapacitas >= 1 ? 0 : AktIdo300Szazalek;
            FillToScreen(32 + 500 * r + w, 152, 76 - w, 4, 6, false);
            KiirStrSzinSzorzo = 100;
        }
    }
    // Only the frame is drawn here, in the second fader pass; the rows come in layer 4. The width
    // covers two columns when smSelectSz is 2: with 18 characters, 19 * 6 * 2 + 3 is 231.
    if (StarmapProductSelectMode) {
        FaderHanyadikMenet = 2;
        FadeKerettelKerekit(smSelectX - 6, smSelectY - 2, (smSelectChr + 1) * 6 * smSelectSz + 3, smSelectMa * 13 + 4,
                            0, 10, 0, 60, 0, 5, 0, 30, false, 0, 0, 0, 0);
        FaderHanyadikMenet = 1;
    }
}

// --- Pop-up menus --------------------------------------------------------------------------------------------------

void StarmapPlanetListWidths(int* names, int* production) {
    // Layers 2 and 4 both take their widths from here, so frame and columns fit each other.
    // Without own planets both results are 0.
    int n = 0, m = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (!smmenus_sajat_bolygo(p)) continue;
        n = std::max<int>(n, int(strnlen(Bolygok[p].pNev, sizeof Bolygok[p].pNev)));
        m = std::max<int>(m, int(StarmapProductionLabel(p).size()));
    }
    *names = n;
    *production = m;
}

std::string StarmapRemoveSpaceBaseText() {
    // Icons 101 to 110 stand for the planet's base places 0 to 9, so icon 103 reads place 2.
    // Outside that range the text is empty.
    if (!LetezoBolygo(AktPlanet) || AktIkon2 < 101 || AktIkon2 > 110) return {};
    const int d = Bolygok[AktPlanet].pSpBase[AktIkon2 - 101];
    const TervTipus* t = smmenus_terv(d);
    if (!t) return {};
    const std::string nev = smmenus_nev(t->tNev, sizeof t->tNev);
    return InfoFormaz(RemoveSpaceBase_Nev[1], {nev.c_str(), CsokkentettTervAr(EN, d)});
}

void StarmapGfx2D_4() {
    if (!StarmapPanelsWanted()) return;
    // Used as divisor for the columns, so it must not be 0.
    const int ma = smmenus_ma();
    if (StarmapProductSelectMode && smmenus_en() && LetezoBolygo(AktPlanet)) {
        const int r = std::clamp<int>(StarmapProductSelectTerulet, 0, 1);
        const BolygoTipus& b = Bolygok[AktPlanet];
        // Standing bases and the queue slots holding a base design are added up. With 6 standing
        // and 2 queued the sum is 8, and base designs are shown grey.
        int bazisok = b.pSpBaseHany;
        for (int s = 0; s < 4; ++s) {
            const TervTipus* t = smmenus_terv(b.pGyartas.pProdTerv[r][s]);
            if (b.pGyartas.pProdTerv[r][s] > 0 && t && (t->tUrbazis & 1)) ++bazisok;
        }
        int i = 0;
        // Entry 0 is listed whatever its type or visibility; the others need this side's type and
        // the visible bit.
        for (int d = 0; d <= OsszHanyTerv[EN]; ++d) {
            const TervTipus& t = Tervek[EN][d];
            if (d != 0 && !(t.tTipus == r + 1 && (t.tLathato & 1))) continue;
            const bool tele = bazisok >= 8 && (t.tUrbazis & 1);
            // The column is i / ma and the row i % ma: with 20 rows, the entry i 23 stands in the
            // second column, fourth row. smSelected is compared with the design number d, not with
            // the row i.
            KiirStr(smmenus_nev(t.tNev, sizeof t.tNev).c_str(), smSelectX + (smSelectChr + 1) * (i / ma) * 6,
                    smSelectY + 3 + 13 * (i % ma), 18, 2, 4, smmenus_szin(d == smSelected, tele));
            // Counts only listed designs, so hidden ones leave no gap.
            ++i;
        }
    }
    if (StarmapSelectTax)
        for (int i = 0; i <= 7; ++i)
            KiirStr(AdoMertek_Nev[i], smSelectX, smSelectY + 3 + 13 * i, 20, 2, 4, smmenus_szin(i == smSelected));
    if (StarmapSelectAutoBuild) {
        const int n = EN >= 0 && EN <= 18 && PlayerFaj[EN] == 5 ? 6 : 8;
        for (int i = 0; i <= n; ++i)
            KiirStr(AutoBuild_Nev[i], smSelectX, smSelectY + 3 + 13 * i, 20, 2, 4, smmenus_szin(i == smSelected));
    }
    // The priorities count from 1, and so does smSelected here; 13 * i - 10 puts the first row at
    // the usual 3 pixels.
    if (StarmapSelectPriority)
        for (int i = 1; i <= 3; ++i)
            KiirStr(BolygoPrioritas_Nev[i], smSelectX, smSelectY + 13 * i - 10, 20, 2, 4,
                    smmenus_szin(i == smSelected));
    if (StarmapSelectRemoveSpaceBase) {
        const std::string s = StarmapRemoveSpaceBaseText();
        KiirStr(s.c_str(), smSelectX, smSelectY + 3, int(s.size()), 2, 4, smmenus_szin(smSelected == 1));
    }
    if (StarmapSelectPlanet) {
        int n = 0, m = 0;
        StarmapPlanetListWidths(&n, &m);
        // One column holds name, one spare character and production text: n 10 and m 12 give 138
        // pixels. The frame in layer 2 uses the same sum.
        const int e = (n + 1 + m) * 6;
        int i = 0;
        // Must skip the same planets as the width count. smSelected holds the planet's number
        // here, so it is compared with p and not with the row.
        for (int p = 1; p <= BolygokSzama(); ++p) {
            if (!smmenus_sajat_bolygo(p)) continue;
            const int x = smSelectX + e * (i / ma), sor = 13 * (i % ma);
            KiirStr(smmenus_nev(Bolygok[p].pNev, sizeof Bolygok[p].pNev).c_str(), x, smSelectY + 3 + sor, n, 2, 4,
                    smmenus_szin(p == smSelected));
            const std::string gy = StarmapProductionLabel(p);
            // The production text starts after the widest name, so the texts line up within a
            // column; it is in font 1, one pixel lower.
            if (!gy.empty()) KiirStr(gy.c_str(), x + 2 + 6 * n, smSelectY + 4 + sor, m, 1, 4, 1);
            ++i;
        }
    }
    // The same conditions as for the sell frame in layer 3; changing one side alone gives a frame
    // without rows or rows without a frame.
    if (StarmapFleetMode && StarmapSelectDeleteMode && FlottaHasznalt(AktFleet) && ActInfoItem2 >= 0 &&
        ActInfoItem2 < int(FlottaInf.size()))
        smmenus_elad(Flottak[AktFleet].fTulaj, FlottaInf[ActInfoItem2].terv, false);
    if (StarmapTanksInfo && StarmapSelectTankDeleteMode && LetezoBolygo(AktPlanet)) {
        const int k = GetNthTank(StarmapTanksInfoSelected + 1, -AktPlanet);
        // The range check guards the index into Tankok when the selected place has no unit.
        if (k >= 1 && k <= 1000) smmenus_elad(Bolygok[AktPlanet].pTulaj, Tankok[k].kTerv, true);
    }
}
