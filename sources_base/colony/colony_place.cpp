// The colony screen's building actions; see the header.
#include "sources_base/colony/colony_place.h"

#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_frame.h"
#include "sources_base/colony/colony_multi.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_sounds.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"

#include <algorithm>
#include <cstdio>

// Carries out the colony screen's building actions. Building, demolishing and repairing change no
// building here: they send a record through Multi_Send, and the rest is local view state such as
// AktEpulet, the panel flags and sounds. Each confirmation panel works in steps that share its
// width variable: the Write function sets it from the title, then Show draws with it and Handle
// tests the pointer against it. The remaining functions cut models at a height and step through
// the slots in use, relying on the same slot check as the orders.
int32_t DemolishWindowXSize = 0, RepairWindowXSize = 0;
int32_t LerombolBuilding = 0;

namespace {

QTV_AT_START(Legacy_RegisterReset([] { DemolishWindowXSize = RepairWindowXSize = LerombolBuilding = 0; }));

// The building in slot s of AktPlanet, null outside the planet's list.
EpuletTipus* colony_place_building(int s) {
    // Slots count from 1, so slot 0, meaning no selection, gives null as well.
    return s >= 1 && s <= BuildingSlots(AktPlanet) ? &Epuletek[AktPlanet][s] : nullptr;
}

// A slot within the list can still be empty; eTipus 0 marks that.
bool colony_place_in_use(int s) {
    const EpuletTipus* e = colony_place_building(s);
    return e && e->eTipus != 0;
}

// The fields go as pairs of size and address, closed by 0. The planet is copied into an int32_t so
// that the field has the 4 bytes the record demands.
void colony_place_send(int type, int32_t building) {
    int32_t planet = AktPlanet;
    Multi_Send(type, EN, 4, &planet, 4, &building, 0);
}

// The two panels share their look and their rows; they differ in place, height and texts.
constexpr int PANEL_ROW_YES_TOP = 433, PANEL_ROW_NO_TOP = 447, PANEL_ROW_NO_BOTTOM = 461;

// The row under the pointer: 1 yes, 2 no, 0 none (strictly inside the panel's width).
int colony_place_row(int x0, int size) {
    // A width of 0, as after a reset, leaves no x inside, so a panel whose Write function has not
    // yet run answers 0. With x0 = 239 and size 12, x from 240 to 310 counts.
    if (Mouse_x <= x0 || Mouse_x >= x0 + 6 * size) return 0;
    // The borders belong to neither row: y 434 to 446 is yes, 448 to 460 is no, and 447 is
    // nothing.
    if (Mouse_y > PANEL_ROW_YES_TOP && Mouse_y < PANEL_ROW_NO_TOP) return 1;
    if (Mouse_y > PANEL_ROW_NO_TOP && Mouse_y < PANEL_ROW_NO_BOTTOM) return 2;
    return 0;
}

void colony_place_panel(int x, int y, int size, int height) {
    FaderHanyadikMenet = 2;
    FadeKerettelKerekit(x, y, 6 * size, height, 0, 20, 30, 60, 0, 15, 25, 30, false, 0, 0, 0, 0);
    // The pass number is shared by other fader drawing, so it is set back to 1 after the panel.
    FaderHanyadikMenet = 1;
}

void colony_place_answers(int x0, int size) {
    const int row = colony_place_row(x0, size);
    // Half of the 6-pixel character width times size gives the middle of the panel.
    const int x = 3 * size + x0;
    KiirStr(GetString(3, 4, 2), x, 435, size, 3, 7, row == 1 ? 2 : 1);
    KiirStr(GetString(3, 4, 3), x, 449, size, 3, 7, row == 2 ? 2 : 1);
}

constexpr int DEMOLISH_X = 239, REPAIR_X = 222;

} // namespace

// --- Starting a build --------------------------------------------------------------------------------------------

bool colony_start_build_button__enable_callback(int) {
    return AktKep == SCREEN_COLONY && ColonyBuildMode && Epitheto && !InvalidBuildingPosition;
}

// Checks the enable condition again, since it may be called without the button. Leaving build mode
// makes that condition false, so a second call sends no second order.
void colony_start_build(bool, bool, int) {
    if (!colony_start_build_button__enable_callback(0)) return;
    PlaySound(&Colony_Hangok[presentation_random(2)]);
    NemSzabadEpiteni += 1;
    // The snapped site is sent, not the raw pointer cell, so the order names the place that
    // ShowGrid outlines.
    int32_t planet = AktPlanet, type = AktEpuletTipus, gx = AktBGridXSarga, gy = AktBGridYSarga;
    Multi_Send(MULTI_COLONY_EPIT, EN, 4, &planet, 4, &type, 4, &gx, 4, &gy, 0);
    CanModifyAktEpulet = true;
    ColonyBuildMode = false;
    Mouse_FelengedesMajdMegvar = true;
    ColonyBuildingPlace = true;
}

// --- Demolish and repair panels ----------------------------------------------------------------------------------

void Colony_DemolishBuilding(int b) {
    // The slot may have been emptied while the panel was open, so it is checked at the moment of
    // sending.
    if (b == 0 || !colony_place_in_use(b)) return;
    colony_place_send(MULTI_COLONY_LEBONT, b);
    LerombolBuilding = b;
    AktEpulet = 0;
    PlaySound(&Gr_Hangok[13 + presentation_random(4)]);
}

void WriteDemolishWindow() {
    const CString title = GetString(3, 4, 1);
    // Two characters of margin: a title of 10 gives 12, a panel 72 pixels wide.
    DemolishWindowXSize = title.GetLength() + 2;
    KiirStr(title, DEMOLISH_X, 423, DemolishWindowXSize, 2, 5, 2);
    colony_place_answers(DEMOLISH_X, DemolishWindowXSize);
}

void ShowDemolishWindow() { colony_place_panel(DEMOLISH_X, 420, DemolishWindowXSize, 44); }

void HandleDemolishWindow() {
    // Only the yes row demolishes; a release anywhere else just closes the panel.
    if (colony_place_row(DEMOLISH_X, DemolishWindowXSize) == 1) Colony_DemolishBuilding(GetAktEpulet());
    ColonyDemolishWindow = false;
}

void WriteRepairWindow() {
    const int b = GetAktEpulet();
    const CString title = GetString(3, 4, 4);
    char price[16];
    // An emptied slot shows price 0 instead of asking for the price of no building. An int needs
    // at most 11 characters and the terminator, so 16 are enough.
    std::snprintf(price, sizeof price, "%d", colony_place_in_use(b) ? EpuletJavitasAr(AktPlanet, b) : 0);
    const CString second = GetString(3, 4, 5) + price;
    RepairWindowXSize = title.GetLength() + 2;
    KiirStr(title, REPAIR_X, 411, RepairWindowXSize, 2, 5, 2);
    KiirStr(second, REPAIR_X, 423, RepairWindowXSize, 2, 5, 2);
    colony_place_answers(REPAIR_X, RepairWindowXSize);
}

// Starts 12 pixels higher than the demolish panel for its extra price line; both end at 464 (408 +
// 56, 420 + 44), which lets them share the answer rows.
void ShowRepairWindow() { colony_place_panel(REPAIR_X, 408, RepairWindowXSize, 56); }

void HandleRepairWindow() {
    if (colony_place_row(REPAIR_X, RepairWindowXSize) == 1) {
        const int b = GetAktEpulet();
        if (colony_place_in_use(b)) colony_place_send(MULTI_COLONY_JAVIT, b);
        PlaySound(&Colony_Hangok[presentation_random(2)]);
    }
    ColonyRepairWindow = false;
}

// --- Cut-away ----------------------------------------------------------------------------------------------------

namespace {
// The model of the building in the slot, null when the view holds none for it.
meshid* colony_place_model(int slot) {
    // Models count from 0: slot 1 is Epulet3d[0]. The bound is the view's own count, not the
    // planet's current one.
    if (!Epulet3d || slot < 1 || slot > LastHanyEpuletLefoglalva) return nullptr;
    return &Epulet3d[slot - 1].buildingMesh;
}
} // namespace

void SetEpuletVagas(int slot, float progress) {
    meshid* model = colony_place_model(slot);
    const EpuletTipus* e = colony_place_building(slot);
    // allvanypoziciok is read at type - 1, so types outside 1 to 60 are turned away first.
    if (!model || !e || e->eTipus < 1 || e->eTipus > 60) return;
    PropertiesOn(model, 0x1000000);
    const double h = allvanypoziciok[e->eTipus - 1];
    // The cut falls evenly from ez + h to ez - 1.1 h. With ez = 50 and h = 100, progress 0 gives
    // 150, 0.5 gives 45 and 1 gives -60.
    setvagashatar(model, float(double(e->ez) - double(progress) * h * 2.1 + h));
}

void SetEpuletVagasOff(int slot) {
    // Must clear the same property bit that SetEpuletVagas sets, or the model stays cut.
    if (meshid* model = colony_place_model(slot)) PropertiesOff(model, 0x1000000);
}

// --- Cycling -----------------------------------------------------------------------------------------------------

int GetNextBuilding() {
    const int n = BuildingSlots(AktPlanet);
    // Past the last slot the search begins again at 1. With five slots, 2 and 3 in use and 3
    // selected, it tries 4 and 5, then 1 and finds 2.
    const int start = AktEpulet + 1 > n ? 1 : std::max(AktEpulet + 1, 1);
    for (int s = start; s <= n; ++s)
        if (colony_place_in_use(s)) return s;
    // The second pass covers the whole list, the current slot included, so a lone building is
    // followed by itself.
    for (int s = 1; s <= n; ++s)
        if (colony_place_in_use(s)) return s;
    return 0;
}

int GetPrevBuilding() {
    const int n = BuildingSlots(AktPlanet);
    // With nothing selected the search starts at the last slot; a selection beyond the list is
    // brought back to n.
    const int start = AktEpulet - 1 > 0 ? std::min(AktEpulet - 1, n) : n;
    for (int s = start; s >= 1; --s)
        if (colony_place_in_use(s)) return s;
    for (int s = n; s >= 1; --s)
        if (colony_place_in_use(s)) return s;
    return 0;
}

// A direction of 0 counts as next.
void SelectBuildingRelative(int direction) { AktEpulet = direction < 0 ? GetPrevBuilding() : GetNextBuilding(); }

void HaVanEpuletAkkorAzLegyenKozepen() {
    SelectBuildingRelative(1);
    const EpuletTipus* e = colony_place_building(AktEpulet);
    // Without a building AktEpulet is now 0, and neither the camera nor centreview is touched.
    if (!e) return;
    float x = 0, y = 0;
    Grid2Real(e->ex, e->ey, &x, &y);
    Colony_GlideOver(x, y);
    // On a foreign planet the selection served just to find the camera's target and is dropped
    // again.
    if (Bolygok[AktPlanet].pTulaj != EN) AktEpulet = 0;
    Warfare[AktPlanet - 1].centreview = 0;
}

int GenesisClose(int) { return 0; }
