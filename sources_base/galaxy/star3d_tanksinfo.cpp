// The galaxy map's ground-unit panel; see the header.
#include "sources_base/galaxy/star3d_tanksinfo.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Keeps the scene's chassis models in step with the tank stacks of the selected planet and draws
// the panel's frames and texts over them. StarmapTanksInfoSetup walks the stacks through
// GetNthTank and GetNextTank and hands each to a cell, and the selected one to the enlarged model
// as well. The text pass repeats the same walk from the same scroll position, so that names and
// counts land beside their models. The Alap values remember which chassis a handle shows, and a
// model is loaded again only when that changes.
int32_t StarmapTanksInfoFirst = 0, StarmapTanksInfoSelected = 0, StarmapTanksInfoHanyItemVan = 0;
bool StarmapTanksInfo = false;
meshid TanksInfoMeshId[8];
int32_t TanksInfoMelyikAlap[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
meshid TanksInfoMainMeshId;
int32_t TanksInfoMainAlap = -1;
bool LastTankInfoMode = false;
XVBStruct* TanksInfoMeshPointer[5];

namespace {

void reset_tanksinfo() {
    StarmapTanksInfoFirst = StarmapTanksInfoSelected = StarmapTanksInfoHanyItemVan = 0;
    StarmapTanksInfo = false;
    for (int c = 0; c < 8; ++c) {
        TanksInfoMeshId[c] = meshid();
        TanksInfoMelyikAlap[c] = -1;
    }
    TanksInfoMainMeshId = meshid();
    TanksInfoMainAlap = -1;
    LastTankInfoMode = false;
    std::fill(std::begin(TanksInfoMeshPointer), std::end(TanksInfoMeshPointer), nullptr);
}

QTV_AT_START(Legacy_RegisterReset(reset_tanksinfo));

bool in_transition() { return Atlepes || Belep; }

// Answers 0 when the selection is not a planet of the galaxy; the callers take 0 for "no planet".
int planet_star3d_tanksinfo() {
    return AktPlanet >= 1 && AktPlanet <= std::min<int>(HanyBolygo, 200) ? AktPlanet : 0;
}

// The design of a stack in the planet owner's designs, null when there is none.
const TervTipus* stack_design(int stack) {
    // Stack and design numbers count from 1, and the stack count is capped at 1000. The design is
    // looked up under the planet's owner, because a stack at a planet carries minus the planet's
    // number as its owner and not an empire.
    if (stack < 1 || stack > std::min<int>(OsszHanyTank, 1000) || !planet_star3d_tanksinfo()) return nullptr;
    const int owner = Bolygok[planet_star3d_tanksinfo()].pTulaj, d = Tankok[stack].kTerv;
    if (owner > 18 || !Tervek[owner] || d < 1 || d > OsszHanyTerv[owner]) return nullptr;
    return &Tervek[owner][d];
}

// The chassis of a stack, 0 to 4; -1 when its design has none.
int chassis(int stack) {
    const TervTipus* t = stack_design(stack);
    // Chassis parts 19 to 23 become 0 to 4, the index into TanksInfoMeshPointer: part 21 gives 2,
    // the hover model.
    if (!t || t->tAlap < 19 || t->tAlap > 23) return -1;
    return t->tAlap - 19;
}

// Setting the remembered chassis to -1 matters as much as the removal: without it the next frame
// would take the model for loaded and skip load_chassis.
void remove_model_star3d_tanksinfo(meshid* h, int32_t* shown) {
    if (scene_slot(h)) RemoveFromScene(h);
    *h = meshid();
    *shown = -1;
}

// Puts the chassis model into the handle, with the overlay children kept last unless a transition runs.
void load_chassis(meshid* h, int c, float size, float x, float y, bool overlay) {
    if (overlay) smRemoveNullBoxes();
    if (scene_slot(h)) RemoveFromScene(h);
    *h = meshid();
    AddToScene(TanksInfoMeshPointer[c], mainxvb, size, h);
    StarmapPanelModelPose(h, x, y, -600);
    if (overlay) smInitNullBoxes();
}

void show_turning(meshid* h, float angle) {
    StarmapPanelModelTurn(h, angle);
    if (Atlepes || Belep || KilepesElott)
        HideObj(h);
    else
        UnhideObj(h);
}

// Stops at the array's end, so a name that fills its field without a terminator is still read
// correctly.
template <size_t N> std::string field_star3d_tanksinfo(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

} // namespace

int GetNthTank(int n, int owner) {
    // The count goes down only for a stack that passes both tests before it. With n = 2 and
    // matching stacks at 3 and 7, n is 1 after stack 3 and 0 at stack 7, which is the answer. An n
    // of 0 or less finds nothing.
    for (int k = 1; k <= std::min<int>(OsszHanyTank, 1000); ++k)
        if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == owner && --n == 0) return k;
    return -1;
}

int GetNextTank(int from, int owner) {
    for (int k = std::max(from, 1); k <= std::min<int>(OsszHanyTank, 1000); ++k)
        if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == owner) return k;
    return -1;
}

// Runs once a frame, open or closed. The first frame after closing removes the models;
// LastTankInfoMode keeps later closed frames from doing it again.
void StarmapTanksInfoSetup() {
    if (!StarmapTanksInfo) {
        if (LastTankInfoMode) {
            for (int c = 0; c < 8; ++c)
                remove_model_star3d_tanksinfo(&TanksInfoMeshId[c], &TanksInfoMelyikAlap[c]);
            remove_model_star3d_tanksinfo(&TanksInfoMainMeshId, &TanksInfoMainAlap);
        }
        LastTankInfoMode = false;
        return;
    }
    if (!LastTankInfoMode)
        for (int32_t& c : TanksInfoMelyikAlap) c = -1;
    LastTankInfoMode = true;
    // Stacks on the ground belong to minus the planet: those of planet 12 have kTulaj -12.
    const int owner = -planet_star3d_tanksinfo();
    int s = planet_star3d_tanksinfo() ? GetNthTank(StarmapTanksInfoFirst + 1, owner) : -1;
    const bool found = s != -1;
    int shown = 0;
    for (; shown < 8 && s != -1; ++shown) {
        SetTanksInfoObjects(shown, s);
        // Both values count from the planet's first stack, so their difference is the cell:
        // selected 5 with 2 scrolled past is cell 3.
        if (shown == StarmapTanksInfoSelected - StarmapTanksInfoFirst) SetSpecificMeshId(s);
        s = GetNextTank(s + 1, owner);
    }
    for (int c = shown; c < 8; ++c) SetTanksInfoObjects(c, -1);
    if (!found) {
        StarmapTanksInfoHanyItemVan = 0;
        SetSpecificMeshId(-1);
        return;
    }
    int after = 0;
    // The walk goes on from the first stack that found no cell. With 2 scrolled past, 8 shown and
    // 3 behind them the total is 13, which the scroll bar needs.
    for (; s != -1; s = GetNextTank(s + 1, owner)) ++after;
    StarmapTanksInfoHanyItemVan = StarmapTanksInfoFirst + shown + after;
}

void SetTanksInfoObjects(int cell, int stack) {
    if (cell < 0 || cell > 7) return;
    meshid* h = &TanksInfoMeshId[cell];
    const int c = stack == -1 ? -1 : chassis(stack);
    if (c < 0) {
        remove_model_star3d_tanksinfo(h, &TanksInfoMelyikAlap[cell]);
        return;
    }
    // No model is loaded into a cell during a transition. The remembered chassis stays different
    // meanwhile, so the load happens in the first frame after it.
    if (!in_transition() && TanksInfoMelyikAlap[cell] != c) {
        load_chassis(h, c, 0.04f, StarmapGridX(cell), StarmapGridY(cell), true);
        TanksInfoMelyikAlap[cell] = c;
        PropertiesOn(h, 0x1000);
        StarmapTankTexture(h, c + 19, EN);
    }
    // The turn depends on the cell, so neighbours do not spin alike: cell 3 gets 0.03, cell 4 gets
    // 0.06 and cell 5 gets 0.09.
    show_turning(h, float(cell % 3 + 1) * 0.03f);
}

void SetSpecificMeshId(int stack) {
    meshid* h = &TanksInfoMainMeshId;
    const int c = stack == -1 ? -1 : chassis(stack);
    if (c < 0) {
        remove_model_star3d_tanksinfo(h, &TanksInfoMainAlap);
        return;
    }
    if (TanksInfoMainAlap != c) {
        // Unlike the cells, the enlarged model is also loaded during a transition, but then the
        // overlay children are left alone.
        load_chassis(h, c, 0.1f, 150, -150, !in_transition());
        TanksInfoMainAlap = c;
        StarmapTankTexture(h, c + 19, EN);
    }
    show_turning(h, 0.03f);
}

void StarmapTanksInfoFaderKirakas() {
    if (!StarmapTanksInfo || (KilepesElott && !KilepesElott2)) return;
    // The fourth and fifth entries start 2 inside the first and second (28 + 2 = 30, 338 + 2 =
    // 340), and their third number is 4 smaller (273 - 4 = 269).
    static const StarmapPanelRect panels[] = {
        {28, 27, 273, 334}, {338, 186, 273, 175}, {338, 27, 273, 152}, {30, 29, 269, 17}, {340, 188, 269, 17}};
    StarmapPanelFrames(panels, 5, StarmapTanksInfoHanyItemVan, StarmapTanksInfoFirst);
}

void StarmapTanksInfoSzovegKiirasok() {
    if (!StarmapTanksInfo || !planet_star3d_tanksinfo()) return;
    KiirStr(field_star3d_tanksinfo(Bolygok[planet_star3d_tanksinfo()].pNev).c_str(), 156, 32, 19, 3, 7, 3);
    int s = GetNthTank(StarmapTanksInfoFirst + 1, -planet_star3d_tanksinfo());
    for (int k = 0; k < 8 && s != -1; ++k) {
        DrawStarmapTankInfoSzoveg(k, s);
        if (k == StarmapTanksInfoSelected - StarmapTanksInfoFirst) DrawSpecificInfoOnTank(s);
        s = GetNextTank(s + 1, -planet_star3d_tanksinfo());
    }
}

void DrawStarmapTankInfoSzoveg(int cell, int stack) {
    const TervTipus* t = stack_design(stack);
    if (!t || cell < 0 || cell > 7) return;
    const int colour = cell == StarmapTanksInfoSelected - StarmapTanksInfoFirst ? 2 : 1;
    // Two columns 129 apart and four rows 70 apart: cell 5 is column 1, row 2, so x = 129 and y =
    // 140, and its name is drawn at 220, 264.
    const int x = (cell % 2) * 129, y = (cell / 2) * 70;
    KiirStr(field_star3d_tanksinfo(t->tNev).c_str(), x + 91, y + 124, 25, 2, 7, colour);
    KiirInt(Tankok[stack].kDarab, x + 116, y + 114, 4, 2, 7, colour);
}

void DrawSpecificInfoOnTank(int stack) {
    if (const TervTipus* t = stack_design(stack)) StarmapDesignData(*t, true);
}
