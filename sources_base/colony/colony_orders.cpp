// The pointer's work on the colony view for the ground battle; see the header.
#include "sources_base/colony/colony_orders.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cstdlib>

// Turns pointer input on the colony view into battle orders and selections, and draws the build
// grid. GetNearestBuilding handles a click in a fixed order: waiting landed units first, then
// right-button orders to the selected units, then selection; whatever is left over goes back as a
// building slot. Before that it stores the selection of the units in sparebyte, which
// WarfareKeretesKijeloles reads to extend a selection while Shift is held. Both measure a drag
// from keretstartx and keretstarty, so click and rectangle agree on the threshold. Warfare is
// indexed from 0, but Bolygok and Epuletek by the planet number itself.
int32_t keretstartx = 0, keretstarty = 0;

namespace {

QTV_AT_START(Legacy_RegisterReset([] { keretstartx = keretstarty = 0; }));

// Vertex colours: 0xAABBGGRR.
constexpr uint32_t colorders_rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    // Red sits in the lowest byte: COLORDERS_TAKEN (230, 20, 20, 200) becomes 0xC81414E6.
    return a << 24 | b << 16 | g << 8 | r;
}
// Green where the footprint may stand, red where a cell keeps it off: the grey-blue of a free cell was lost on the
// ground, so that only the red beside the buildings showed.
constexpr uint32_t COLORDERS_TAKEN = colorders_rgba(230, 20, 20, 200);
constexpr uint32_t COLORDERS_FREE = colorders_rgba(40, 230, 60, 200);
constexpr uint32_t COLORDERS_SITE = colorders_rgba(230, 230, 0, 128);

// Guards the table lookups below: planet 200 uses Warfare[199], and planet 0 would give index -1.
bool colorders_planet_ok() { return AktPlanet >= 1 && AktPlanet <= 200; }

bool colorders_dragged(float x, float y) {
    // The distance is |dx| + |dy| and must exceed the limit: from (100, 100), a pointer at (108,
    // 107) gives 15 and is still a click, (108, 108) gives 16 and is a drag.
    return KeretesKijeloles && std::abs(int(x) - keretstartx) + std::abs(int(y) - keretstarty) > COLONY_DRAG_PIXELS;
}

// A finished fortress (types 32 to 35) of the shown planet.
bool colorders_fortress(int b) {
    if (!Epuletek[AktPlanet] || b < 1 || b > HanyEpuletLefoglalva[AktPlanet]) return false;
    const EpuletTipus& e = Epuletek[AktPlanet][b];
    return e.eTipus >= 32 && e.eTipus <= 35 && e.eEpIdo == 0;
}

// Landed units still wait: a left click places one on a free cell or takes an own placed one back (not on the own
// planet), a right click places them all around the cell. True when the click was used up so.
bool colorders_place(WF& field) {
    // A true answer means there is nothing to place, so the click goes on to orders and selection.
    if (field.CheckPlacing(EN)) return false;
    if (Mouse_Bal && Bolygok[AktPlanet].pTulaj != EN) {
        const int there = field.UsedPosition(AktBGridX, AktBGridY, EN);
        if (there == -1) field.PlaceTank(AktBGridX, AktBGridY, EN);
        else if (there >= 0) field.UnplaceTank(there);
        // With -2 the left click is not used up here and falls through, so it can still select
        // something.
        if (there != -2) {
            Mouse_FelengedesMajdMegvar = true;
            return true;
        }
    }
    if (Mouse_Jobb) {
        field.PlaceAllTanks(AktBGridX, AktBGridY, EN, false);
        Mouse_FelengedesMajdMegvar = true;
        return true;
    }
    return false;
}

// Carries out a right click for the selected units. A unit under the pointer goes before a
// building, and either is attacked if it is foreign or Ctrl is held. Alt turns an attack into a
// move, but move() does nothing under Ctrl, so Ctrl and Alt together over a target give no order.
// Shift adds a way point only where no attack applies.
void colorders_order(WF& field, int u, int b) {
    const bool ctrl = KeyCtrl, alt = KeyAlt;
    const auto move = [&] {
        if (!InvalidBuildingPosition && !ctrl) field.MoveSelectedG(AktBGridX, AktBGridY);
    };
    const WF_Tank* target = field.Unit(u);
    if (target && (target->GetSide() != EN || ctrl)) {
        if (alt) move();
        else field.AttackWithSelected(u);
    } else if (b != 0 && (Bolygok[AktPlanet].pTulaj != EN || ctrl)) {
        // A building target is passed negated, so units and buildings share one number: 7 is unit
        // slot 7, -7 is building slot 7. Building slots start at 1, so unit slot 0 stays
        // unambiguous.
        if (alt) move();
        else field.AttackWithSelected(-b);
    } else if (KeyShift) {
        field.AddWayPointSelectedGrid(AktBGridX, AktBGridY);
    } else {
        move();
    }
}

// A grid point on the ground at the vertical offset, in camera space.
PONTTYPE colorders_point(float gx, float gy, float lift) {
    // The first component holds the height and Grid2Real fills the other two. GetRHeight takes the
    // planet counted from 0.
    PONTTYPE world{GetRHeight(gx, gy, AktPlanet - 1) + lift, 0, 0, 0};
    Grid2Real(gx, gy, &world.y, &world.z);
    PONTTYPE camera;
    RotatePoint(&world, &camera);
    return camera;
}

// Adds amount to the MapAlloc cell under each unit in use; units outside the map are passed over.
// The byte wraps modulo 256, so adding and later subtracting the same amount restores it exactly,
// even with several units on one cell, as long as no unit moves between the two calls.
void colorders_mark_units(const WF& field, int amount) {
    for (int s = 0; s < field.TankNum(); ++s) {
        if (!field.TankUsed(s)) continue;
        int gx = 0, gy = 0;
        field.Tanks[size_t(s)]->GetGPos(&gx, &gy);
        if (gx < 0 || gy < 0 || gx >= ALLOC_MERET || gy >= ALLOC_MERET) continue;
        uint8_t& cell = MapAlloc[gy * ALLOC_MERET + gx];
        cell = uint8_t(cell + amount);
    }
}

} // namespace

int32_t GetNearestBuilding(float x, float y) {
    if (!colorders_planet_ok()) return 0;
    WF& field = Warfare[AktPlanet - 1];
    for (int s = 0; s < field.TankNum(); ++s)
        if (WF_Tank* t = field.Unit(s)) t->sparebyte = t->GetSelection();
    if (colorders_place(field)) return 0;
    const bool dragged = colorders_dragged(x, y);
    // A drag hits no unit here, since its rectangle does the selecting.
    const int u = dragged ? -1 : field.CheckTanks(x, y);
    // selectedepulet counts from 0 with -1 for none, while slots count from 1; b is therefore 0
    // when no building is under the pointer.
    const int b = selectedepulet + 1;
    if (TankSelected && Mouse_Jobb) {
        // Orders go out only when Mouse_Lenyom is set, but the right button is used up either way,
        // so that it never changes the selection.
        if (Mouse_Lenyom) colorders_order(field, u, b);
        return 0;
    }
    if (!KeyShift && !dragged) field.DeSelectAll(u);
    if (u == -1) {
        if (AktEpulet != 0 && field.GetSelNum() > 0) AktEpulet = 0;
        // A finished fortress is not returned as a building: its turret units are selected
        // instead, and the caller gets 0.
        if (b == 0 || !colorders_fortress(b)) return b;
        for (int s = 0; s < field.TankNum(); ++s) {
            if (!field.TankUsed(s)) continue;
            WF_Tank& t = *field.Tanks[size_t(s)];
            if ((t.tankflags & TF_TURRET) && t.building == b) t.SetSelection(true);
        }
        return 0;
    }
    WF_Tank* t = field.Unit(u);
    // Without Shift the clicked unit of any side is selected. With Shift it must be the player's
    // own, and the selection must be empty or LastSelectedTank be the player, so that sides are
    // not mixed.
    if (t && ((t->GetSide() == EN && (LastSelectedTank == EN || field.GetSelNum() == 0)) || !KeyShift))
        t->SetSelection(true);
    return 0;
}

void WarfareKeretesKijeloles() {
    if (!colorders_planet_ok()) return;
    WF& field = Warfare[AktPlanet - 1];
    const int start = field.CheckTanks(float(keretstartx), float(keretstarty));
    if (!KeretesKijeloles || !Mouse_Gomb) return;
    if (std::abs(Mouse_x - keretstartx) + std::abs(Mouse_y - keretstarty) > COLONY_DRAG_PIXELS) {
        AktEpulet = 0;
        const int x1 = std::min(keretstartx, Mouse_x), x2 = std::max(keretstartx, Mouse_x);
        const int y1 = std::min(keretstarty, Mouse_y), y2 = std::max(keretstarty, Mouse_y);
        FadeKeret(x1, y1, x2 - x1, y2 - y1, 250, 80, 153, 128, false);
        // The unit under the drag's start is selected even when its screen position lies outside
        // the rectangle, and the loop skips it so as not to undo that.
        if (WF_Tank* s = field.Unit(start)) s->SetSelection(true);
        for (int s = 0; s < field.TankNum(); ++s) {
            if (!field.TankUsed(s) || s == start) continue;
            WF_Tank& t = *field.Tanks[size_t(s)];
            float sx = 0, sy = 0;
            t.GetScreenPos(&sx, &sy);
            const bool inside = sx >= float(x1) && sx <= float(x2) && sy >= float(y1) && sy <= float(y2);
            if (t.GetSelection() != inside) t.SetSelection(inside);
        }
        // A lone selected unit may be foreign. Otherwise foreign ones are dropped: three own and
        // two foreign leave the three own, two foreign leave none.
        if (field.GetSelNum() != 1)
            for (int s = 0; s < field.TankNum(); ++s) {
                if (!field.TankUsed(s)) continue;
                WF_Tank& t = *field.Tanks[size_t(s)];
                if (t.GetSelection() && t.GetSide() != EN) t.SetSelection(false);
            }
    }
    // Runs last, also below the drag threshold, so that units selected at the last
    // GetNearestBuilding call are added back after the rectangle has replaced the selection.
    if (KeyShift)
        for (int s = 0; s < field.TankNum(); ++s)
            if (field.TankUsed(s)) {
                WF_Tank& t = *field.Tanks[size_t(s)];
                t.SetSelection(t.GetSelection() || t.sparebyte);
            }
}

void ShowGrid() {
    if (InvalidBuildingPosition || !colorders_planet_ok()) return;
    const BuildingTipus* type = BuildingOfType(AktEpuletTipus);
    if (!type) return;
    const int w = type->sizeX, h = type->sizeY;
    // The half-cell shift for odd sizes keeps the bounds on whole cells. With w = 3 and site 10, x
    // runs from 10 - 2.5 + 0.5 = 8 through 12, five cells; with w = 2 it runs from 8 through 11,
    // four cells. Both are w + 2.
    const float ox = w % 2 ? 0.5f : 0, oy = h % 2 ? -0.5f : 0;
    const float hw = float(w + 2) / 2, hh = float(h + 2) / 2;
    const WF& field = Warfare[AktPlanet - 1];
    // The unit marks must stay in MapAlloc just for this drawing; a return added before the
    // matching subtraction at the end would leave them there.
    colorders_mark_units(field, ALLOC_EGYSEG);
    // Around the site the placement tests and a click builds on (the pointer's cell), each cell in the colour of
    // the placement's own test.
    const int sx = AktBGridXSarga, sy = AktBGridYSarga;
    for (float x = float(sx) - hw + ox; x < float(sx) + hw + ox; x += 1)
        for (float y = float(sy) - hh + oy; y < float(sy) + hh + oy; y += 1) {
            const int cx = int(std::floor(x)), cy = int(std::floor(y));
            const uint32_t colour = CellKeepsBuildingOff(cx, cy, sx, sy, w, h) ? COLORDERS_TAKEN : COLORDERS_FREE;
            const PONTTYPE a = colorders_point(x, y, -10), b = colorders_point(x + 1, y, -10);
            const PONTTYPE c = colorders_point(x + 1, y + 1, -10), d = colorders_point(x, y + 1, -10);
            line3d(a, b, colour);
            line3d(b, c, colour);
            line3d(c, d, colour);
            line3d(d, a, colour);
        }
    // The site's outline, its sides in unit-long pieces.
    const float sx0 = float(AktBGridXSarga) - hw + ox, sx1 = float(AktBGridXSarga) + hw + ox;
    const float sy0 = float(AktBGridYSarga) - hh + oy, sy1 = float(AktBGridYSarga) + hh + oy;
    // Each piece takes the ground height at both its ends, so the outline follows the slope.
    for (float x = sx0; x < sx1; x += 1) {
        line3d(colorders_point(x, sy0, -1), colorders_point(x + 1, sy0, -1), COLORDERS_SITE);
        line3d(colorders_point(x, sy1, -1), colorders_point(x + 1, sy1, -1), COLORDERS_SITE);
    }
    for (float y = sy0; y < sy1; y += 1) {
        line3d(colorders_point(sx0, y, -1), colorders_point(sx0, y + 1, -1), COLORDERS_SITE);
        line3d(colorders_point(sx1, y, -1), colorders_point(sx1, y + 1, -1), COLORDERS_SITE);
    }
    colorders_mark_units(field, -ALLOC_EGYSEG);
}
