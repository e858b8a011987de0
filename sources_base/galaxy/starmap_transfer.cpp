// The galaxy map's transfers, split and unit lists; see the header.
#include "sources_base/galaxy/starmap_transfer.h"

#include "sources_base/design/design.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_layers.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_prodinput.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_sell.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>

// Turns clicks on the galaxy map's lists and radial menu into changes of the view state and into
// command records sent with Multi_Send; units and fleets are not altered here directly. The
// openers choose the two sides, StarmapTransferFlotta1 and StarmapTransferFlotta2, and order the
// fleets involved to halt. StarmapTransferCount then tallies the units of both sides by design,
// and a held cell sends a move from one side to the other. StarmapListInput runs on the current
// zone number and hands it to the list that is open. The sell pop-ups need the sequence press,
// hold, release, because the row found while holding is acted on at the release.
int32_t* StarmapTransferDarab[2] = {nullptr, nullptr};
int32_t StarmapTransferFlotta1, StarmapTransferFlotta2;
bool StarmapTransferValtozott, StarmapTransferValtozott2;
bool StarmapAktFlottaValtozott;

namespace {

constexpr int SMTR_CLICK = 0;
constexpr int SMTR_ZOOM = 590;
// A ship or ground-unit record whose design field holds this value is left out of the counts.
constexpr int32_t SMTR_FREE_DESIGN = 0x7fff;
// The amount of a right-button move: everything.
constexpr int32_t SMTR_ALL = 1000000;

// The held transfer cell: its repeat counter and the cell (entry, side) it belongs to.
int smtr_kezdo_ido = 0, smtr_old_hanyas = -1, smtr_old_balra = -1;

// A side of the transfer may also be 0 or minus a planet index; both fail this test, so callers
// can pass a side here before treating it as a fleet.
bool smtr_fleet(int f) { return Flottak && f >= 1 && f <= OsszHanyFlotta && Flottak[f].fTulaj != 255; }
bool smtr_planet(int p) { return p >= 1 && p <= std::min(HanyBolygo, STAR3D_SLOTS); }

// Sends a fleet order with movement, target and coordinates all zero. Multi_Send takes pairs of
// size and address ended by a 0, which is why the constants sit in local variables.
void smtr_stop(int fleet) {
    int f = fleet, movement = 0, target = 0;
    float x = 0, y = 0;
    Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &movement, 4, &target, 4, &x, 4, &y, 0);
}

// Leaves the camera alone: smtr_close adds the zoom-out itself, while StarmapTransferAction goes
// straight on to the transfer at the present zoom.
void smtr_close_fleet_list() {
    InfoRemoveAlap();
    StarmapFleetMode = false;
    StarmapFleetUnload = true;
    StarmapFleetObjLoaded = StarmapFleetCalculated = false;
}

// The selected unit's map position (fleet or planet by the selection), for the zoom onto it.
void smtr_zoom_onto_selection() {
    if (StarmapMode == 2 && smtr_fleet(AktFleet))
        StarmapBeZoomol(Flottak[AktFleet].fx, Flottak[AktFleet].fy, SMTR_ZOOM);
    else if (smtr_planet(AktPlanet))
        StarmapBeZoomol(Bolygok[AktPlanet].px, Bolygok[AktPlanet].py, SMTR_ZOOM);
}

// Resets the panel but not its two sides, which the caller must set itself. While
// StarmapTransferHanyHely is 0 no cell zones are switched on, and StarmapTransferValtozott asks
// for a fresh count.
void smtr_open(bool tanks) {
    StarmapTransferMode = true;
    StarmapTransferTankMode = tanks;
    StarmapTransferKezdet = 0;
    StarmapTransferHanyHely = 0;
    StarmapTransferObjLoaded = StarmapTransferCalculated = StarmapTransferUnload = false;
    StarmapTransferValtozott = true;
}

// The pop-up of a sell or refit menu of `rows` rows and w characters: placed on the press, the row under the
// pointer chosen while held.
void smtr_popup(int rows, int w) {
    if (Mouse_Lenyom) {
        smSelectX = Mouse_x + 14;
        smSelectY = Mouse_y - 6;
        // A character is 6 pixels wide and the frame adds 4. With w = 20 and the pointer at x 560
        // the menu would start at 574 and end at 698, so it is moved left to 516.
        if (smSelectX + 6 * w + 4 > 639) smSelectX = 636 - 6 * w;
    }
    smSelectChr = w;
    smSelectSz = 1;
    smSelectMa = rows;
    // The choice is found anew in each call, so dragging off the menu leaves -1 and the release
    // does nothing. Rows are 13 pixels high: with smSelectY at 100, row 2 covers y 113 to 125.
    smSelected = -1;
    for (int r = 1; r <= rows; ++r)
        if (Mouse_x >= smSelectX && Mouse_x <= smSelectX + 6 * w && Mouse_y >= smSelectY + 13 * (r - 1) &&
            Mouse_y <= smSelectY + 13 * r - 1)
            smSelected = r;
    Mouse_Megfogva = true;
}

// Sells (row 1) or refits (row 2) a place's units of a design; false when the design cannot be sold at all.
bool smtr_sell(int row, int owner, int design, int place) {
    // The place is a fleet index from the fleet list and minus the planet index from the
    // ground-unit list. A negative divisor refuses the refit as well as the sale, and no command
    // is sent.
    if (GetTervEladasOszto(owner, design) < 0) return false;
    int d = design, mode = 2, p = place;
    if (row == 1)
        Multi_Send(MULTI_DESIGN_ELADAS, EN, 4, &d, 4, &mode, 4, &p, 0);
    else
        Multi_Send(MULTI_DESIGN_ATALAKITAS, EN, 4, &d, 4, &p, 0);
    return true;
}

// Decides whether the pop-up gets its second row, the refit. The owner and design are checked
// against the table first, since DEBUGX lets the lists reach units of other owners.
bool smtr_has_upgrade(int owner, int design) {
    return owner >= 0 && owner <= 18 && Tervek[owner] && design >= 1 && design <= OsszHanyTerv[owner] &&
           Tervek[owner][design].tUpgradeMire >= 1;
}

void smtr_fleet_entry(int zone) {
    // Runs on the press, again while the button is held and once more at the release; without a
    // press or an open pop-up there is nothing to do.
    if (!Mouse_Lenyom && !StarmapSelectDeleteMode) return;
    // An entry spans two zone numbers, so zones 67, 69 and 71 give rows 0, 1 and 2. A row past the
    // end of the list keeps the former selection.
    const int r = (zone - 67) / 2;
    ClickedInfoItem = r;
    if (StarmapTransferKezdet + r < StarmapInfoHanyHely) {
        const bool changed = ActInfoItem2 != StarmapTransferKezdet + r;
        ActInfoItem2 = StarmapTransferKezdet + r;
        // Held calls repeat on the same entry, so the load is limited to a press or a change of
        // entry.
        if (changed || Mouse_Lenyom) InfoBetoltAlap(ActInfoItem2);
    }
    if (Mouse_Lenyom) PlaySoundGlobal(SMTR_CLICK);
    if (!smtr_fleet(AktFleet) || ActInfoItem2 < 0 || ActInfoItem2 >= int(FlottaInf.size())) return;
    const int owner = Flottak[AktFleet].fTulaj, design = FlottaInf[size_t(ActInfoItem2)].terv;
    if (TutorialDisableHajokEladasa || (owner != EN && !DEBUGX)) return;
    if (Mouse_Gomb) {
        smtr_popup(smtr_has_upgrade(owner, design) ? 2 : 1, SellShipHossz());
        StarmapSelectDeleteMode = true;
        return;
    }
    // The button is up here, so smSelected still holds the row from the last held call. A design
    // that cannot be sold makes smtr_sell answer false, and that raises the story event instead.
    if (smSelected > 0 && SellShipMehet(smSelected, owner, design) &&
        !smtr_sell(smSelected, owner, design, AktFleet))
        Story_PlayerSpecial(25, AktFleet, design);
    StarmapSelectDeleteMode = false;
}

void smtr_tank_entry(int zone) {
    if (!Mouse_Lenyom && !StarmapSelectTankDeleteMode) return;
    const int e = StarmapTanksInfoFirst + (zone - 67) / 2;
    if (e < StarmapTanksInfoHanyItemVan) StarmapTanksInfoSelected = e;
    if (Mouse_Lenyom) PlaySoundGlobal(SMTR_CLICK);
    if (!smtr_planet(AktPlanet)) return;
    // The list counts its entries from 0 and GetNthTank from 1, hence the + 1; the planet is
    // passed as a negative place. The result indexes Tankok, so it is checked against the table's
    // range before use.
    const int group = GetNthTank(StarmapTanksInfoSelected + 1, -AktPlanet);
    const int owner = Bolygok[AktPlanet].pTulaj;
    if (group < 1 || group > std::min(OsszHanyTank, 1000) || (owner != EN && !DEBUGX)) return;
    const int design = Tankok[group].kTerv;
    if (Mouse_Gomb) {
        smtr_popup(smtr_has_upgrade(owner, design) ? 2 : 1, SellTankHossz());
        StarmapSelectTankDeleteMode = true;
        return;
    }
    // Unlike the fleet list, a refusal by smtr_sell has no further effect here.
    if (smSelected > 0 && SellTankMehet(smSelected, owner, design)) smtr_sell(smSelected, owner, design, -AktPlanet);
    StarmapSelectTankDeleteMode = false;
}

void smtr_transfer_cell(int zone) {
    // Only while a button is held: the release call would otherwise move everything.
    if (!Mouse_Gomb) return;
    if (TutorialEvent == 5) Tutorial_Split_Ok = true;
    const int k = zone - 67;
    // Two cells make an entry, and the odd one belongs to side 2. Zone 70 in a list scrolled by 2
    // gives k = 3, so entry 4 and side 1 of the index, which moves units from
    // StarmapTransferFlotta2 to StarmapTransferFlotta1.
    const int e = k / 2 + StarmapTransferKezdet + 1, s = k % 2;
    // A new press or a slide onto another cell starts the count again, so the larger amounts of a
    // long hold do not carry over to a different design or direction.
    if (Mouse_Lenyom || e != smtr_old_hanyas || s != smtr_old_balra) smtr_kezdo_ido = 0;
    ++smtr_kezdo_ido;
    smtr_old_hanyas = e;
    smtr_old_balra = s;
    // The first call moves at once, calls 2 to 7 wait, and from the 8th on every call sends a
    // move.
    if (smtr_kezdo_ido != 1 && smtr_kezdo_ido <= 7) return;
    // The division truncates towards zero, so call 1 gives (1 - 8) / 8 + 1 = 1. Calls 8 to 15 also
    // move 1, calls 16 to 23 move 2, and so on.
    int amount = Mouse_Bal ? (smtr_kezdo_ido - 8) / 8 + 1 : SMTR_ALL;
    int from = s == 0 ? StarmapTransferFlotta1 : StarmapTransferFlotta2;
    int to = s == 0 ? StarmapTransferFlotta2 : StarmapTransferFlotta1;
    // The counts are refreshed before the entry is turned into a design; a design of 0 means
    // nothing stands at that entry, and no command goes out.
    StarmapTransferCount();
    int design = TransferPanelDesign(e), ship = 0;
    if (design == 0) return;
    Multi_Send(MULTI_TRANSFER, EN, 4, &from, 4, &to, 4, &design, 4, &ship, 4, &amount, 0);
}

void smtr_scroll_bar() {
    int n;
    int32_t* first;
    if (StarmapFleetMode) {
        n = StarmapInfoHanyHely;
        first = &StarmapTransferKezdet;
    } else if (StarmapTanksInfo) {
        n = StarmapTanksInfoHanyItemVan;
        first = &StarmapTanksInfoFirst;
    } else {
        n = StarmapTransferHanyHely;
        first = &StarmapTransferKezdet;
    }
    Mouse_Megfogva = true;
    // Up to 8 entries fit without scrolling. Leaving here also protects the division below: at n =
    // 8 the thumb would be 329 and the divisor 0.
    if (n <= 8) {
        *first = 0;
        return;
    }
    // The thumb takes the visible share of the 329-pixel track, 8 * 329 / n. With n = 16 it is
    // 164, and the pointer at y 200 gives (88 * 8 + 82) / 165 = 4. The added half divisor rounds
    // to the nearest entry.
    const int thumb = 2632 / n;
    int f = ((Mouse_y - 30 - thumb / 2) * (n - 8) + (329 - thumb) / 2) / (329 - thumb);
    // After the clamp the value is rounded up to an even number, because a row of the grid holds
    // two entries and an odd start would swap the columns.
    f = std::clamp(f, 0, n - 8);
    *first = (f + 1) / 2 * 2;
}

void smtr_close() {
    PlaySoundGlobal(SMTR_CLICK);
    if (StarmapFleetMode) {
        smtr_close_fleet_list();
        StarmapKiZoomol();
    }
    if (StarmapTransferMode) {
        StarmapKiZoomol();
        TransferOff();
    }
}

// Clears the sides, the change marks and the held cell when the legacy state is reset; the count
// tables themselves are not touched.
QTV_AT_START(Legacy_RegisterReset([] {
    StarmapTransferFlotta1 = StarmapTransferFlotta2 = 0;
    StarmapTransferValtozott = StarmapTransferValtozott2 = false;
    StarmapAktFlottaValtozott = false;
    smtr_kezdo_ido = 0;
    smtr_old_hanyas = smtr_old_balra = -1;
}));

} // namespace

void StarmapTransferCount() {
    if (EN < 0 || EN > 18 || !Tervek[EN] || !StarmapTransferDarab[0] || !StarmapTransferDarab[1]) return;
    const int n = OsszHanyTerv[EN];
    for (int d = 1; d <= n; ++d) StarmapTransferDarab[0][d] = StarmapTransferDarab[1][d] = 0;
    // Both sides are compared separately, so a place that stands on both is counted in both.
    // Designs outside 1 to n are dropped, which keeps the writes within the design count used for
    // clearing.
    const auto add = [&](int place, int d, int units) {
        if (d < 1 || d > n) return;
        if (place == StarmapTransferFlotta1) StarmapTransferDarab[0][d] += units;
        if (place == StarmapTransferFlotta2) StarmapTransferDarab[1][d] += units;
    };
    for (int h = 1; h <= OsszHanyHajo && Hajok; ++h)
        if (Hajok[h].hTerv != SMTR_FREE_DESIGN) add(Hajok[h].hFlotta, Hajok[h].hTerv, 1);
    // A record's kTulaj is compared directly with the sides, so it uses the same signed places.
    // One record can stand for several units: a kDarab of 12 adds 12.
    for (int t = 1; t <= std::min(OsszHanyTank, 1000); ++t)
        if (Tankok[t].kTerv != SMTR_FREE_DESIGN) add(Tankok[t].kTulaj, Tankok[t].kTerv, Tankok[t].kDarab);
}

void StarmapTransferAction() {
    PlaySoundGlobal(SMTR_CLICK);
    StarmapTanksInfo = false;
    if (!StarmapTransferMode) hanytransferobj = 0;
    if (StarmapProductMode || (StarmapPModeIn && StarmapPDir)) StarmapProductionSlideOut();
    // A second call with the ground-unit transfer open works as a switch: it zooms out, closes and
    // opens nothing new.
    if (StarmapTransferMode && StarmapTransferTankMode) {
        StarmapKiZoomol();
        TransferOff();
        return;
    }
    // An open fleet list or fleet transfer is replaced without a camera move; the zoom onto the
    // selection is made when neither was open.
    if (StarmapFleetMode)
        smtr_close_fleet_list();
    else if (StarmapTransferMode)
        TransferOff();
    else
        smtr_zoom_onto_selection();
    StarmapPlanetInfoOff();
    StarmapVillogasMode = 0;
    // Whichever kind is selected, the fleet becomes side 1 and the planet side 2, stored as a
    // negative index. The partner is searched within 20 map units.
    if (StarmapMode == 2) {
        StarmapTransferFlotta1 = AktFleet;
        StarmapTransferFlotta2 = smtr_fleet(AktFleet) ? -SearchFlottahozKozeliBolygo(AktFleet, 20, true, true) : 0;
    } else {
        StarmapTransferFlotta1 =
            smtr_planet(AktPlanet) ? SearchBolygohozKozeliFlotta(AktPlanet, 20, true, false, false, true, 0) : 0;
        StarmapTransferFlotta2 = -AktPlanet;
    }
    smtr_open(true);
    StarmapOffPlanetInfoKellKiZoom = 1;
    // The order is skipped when side 1 holds no valid fleet.
    if (smtr_fleet(StarmapTransferFlotta1)) smtr_stop(StarmapTransferFlotta1);
}

void StarmapFleetTransferOpen() {
    if (!smtr_fleet(AktFleet)) return;
    PlaySoundGlobal(SMTR_CLICK);
    StarmapTanksInfo = false;
    StarmapBeZoomol(Flottak[AktFleet].fx, Flottak[AktFleet].fy, SMTR_ZOOM);
    StarmapVillogasMode = 0;
    smtr_open(false);
    hanytransferobj = 0;
    // The neighbour was found by Starmap_MouseInit2 and has to be copied now: that routine zeroes
    // it on each run and searches again only while no panel is open.
    StarmapTransferFlotta1 = StarmapAktFleethezKozeliSajatFlotta;
    StarmapTransferFlotta2 = AktFleet;
    smtr_stop(AktFleet);
    if (smtr_fleet(StarmapTransferFlotta1)) smtr_stop(StarmapTransferFlotta1);
}

void StarmapTanksInfoOpen() {
    PlaySoundGlobal(SMTR_CLICK);
    StarmapTanksInfo = true;
    // With the item count at 0 the list has no active cells until it is filled.
    StarmapTanksInfoFirst = StarmapTanksInfoSelected = StarmapTanksInfoHanyItemVan = 0;
    TanksInfoMainAlap = -1;
    std::fill(std::begin(TanksInfoMelyikAlap), std::end(TanksInfoMelyikAlap), -1);
}

void StarmapFleetListOpen() {
    StarmapFleetMode = true;
    StarmapFleetUnload = StarmapFleetObjLoaded = StarmapFleetCalculated = false;
    // The fleet list and the transfer panel share this scroll position, so one left over from the
    // other list must not carry over.
    StarmapTransferKezdet = 0;
    ActInfoItem = ActInfoItem2 = 0;
}

void StarmapSplitRequest() {
    if (TutorialSplitDisabled || StarmapTransferOnElkuldve != 0 || !smtr_fleet(AktFleet)) return;
    PlaySoundGlobal(SMTR_CLICK);
    StarmapBeZoomol(Flottak[AktFleet].fx, Flottak[AktFleet].fy, SMTR_ZOOM);
    // Raised before the command is sent; while it is not 0, further split requests are turned away
    // at the top.
    ++StarmapTransferOnElkuldve;
    int f = AktFleet;
    Multi_Send(MULTI_SPLIT, EN, 4, &f, 0);
}

void StarmapListInput() {
    if (AktIkon2 == 9) {
        if (StarmapTransferMode || StarmapFleetMode) smtr_close();
        return;
    }
    if (AktIkon2 == 87) {
        smtr_scroll_bar();
        return;
    }
    if (AktIkon2 < 67 || AktIkon2 > 82) return;
    // The three lists use the same zone numbers, so the mode decides who receives the cell.
    if (StarmapFleetMode)
        smtr_fleet_entry(AktIkon2);
    else if (StarmapTanksInfo)
        smtr_tank_entry(AktIkon2);
    else if (StarmapTransferMode)
        smtr_transfer_cell(AktIkon2);
}
