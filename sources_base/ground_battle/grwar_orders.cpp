// The ground battle's orders and selection: the selection state of units, the picking test against their drawn
// centres, the unit operations that carry out an order, the colony screen's queries about the selection, and the
// senders that turn the player's orders into commands of the turn (applied by the colony's command replay).
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_multi.h"
#include "sources_base/colony/colony_speech.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <algorithm>
#include <cstdint>

int32_t LastSelectedTank = 0;

namespace {

QTV_AT_START(Legacy_RegisterReset([] { LastSelectedTank = 0; }));

// The unarmed turrets of building types 28 to 31 are never picked.
bool orders_unarmed_turret(const WF_Tank& t) {
    return (t.tankflags & TF_TURRET) && t.terv >= 161 && t.terv <= 164;
}

// The unit's centre in camera space as last drawn: its chassis model's, or a building turret's turret model's (the
// camera's origin when it shows none).
PONTTYPE orders_centre(const WF_Tank& t) {
    PONTTYPE c{};
    meshid model = (t.tankflags & TF_TURRET) ? t.turretmodel : t.chassismodel;
    if (!(t.tankflags & TF_TURRET) || t.turretshown == 1) GetObjCenter(&model, &c, nullptr);
    return c;
}

// The centre on the screen; false when it is not in front of the camera (no projection exists there).
bool orders_screen_centre(const WF_Tank& t, float* sx, float* sy, float* depth) {
    const PONTTYPE c = orders_centre(t);
    if (!(c.z < 0)) return false;
    PONTTYPE s{};
    TransformPoint(&c, &s);
    *sx = s.x;
    *sy = s.y;
    *depth = c.z;
    return true;
}

// A unit the player's orders are sent for: in use, on the field, selected, the local player's and not mad.
bool orders_commandable(const WF_Tank* t) {
    return t && !(t->tankflags & (TF_UNPLACED | TF_MADNESS)) && (t->tankflags & TF_SELECTED) && t->side == EN;
}

} // namespace

// --- A unit's selection and picking ----------------------------------------------------------------------------------

void WF_Tank::SetSelection(bool on) {
    if (tankflags & TF_OFFFIELD) return;
    if (on && !(tankflags & TF_SELECTED)) ForceSelectionAnim();
    if (on) {
        tankflags |= TF_SELECTED;
        LastSelectedTank = side;
    } else {
        tankflags &= ~TF_SELECTED;
    }
}

bool WF_Tank::MouseOver(float mx, float my) const {
    if (orders_unarmed_turret(*this) || (tankflags & TF_HIDDEN)) return false;
    float sx, sy, depth;
    // A centre behind the eye has no place on the screen: such a unit is never under the pointer.
    if (!orders_screen_centre(*this, &sx, &sy, &depth)) return false;
    const float radius = std::max(TransformTav(35.0f, depth), 10.0f);
    return radius * radius > (mx - sx) * (mx - sx) + (my - sy) * (my - sy);
}

void WF_Tank::GetScreenPos(float* sx, float* sy) const {
    float depth;
    if ((tankflags & TF_HIDDEN) || !orders_screen_centre(*this, sx, sy, &depth)) *sx = *sy = 5000.0f;
}

// --- A unit's orders -------------------------------------------------------------------------------------------------

void WF_Tank::Stop() {
    if (tankflags & TF_RETREATED) return;
    searchcount = 0;
    goalradius = -1;
    target = WF_NONE;
    tankflags &= ~(TF_GRIDMOVE | TF_ATTACKMOVE | TF_TARGET | TF_DRIVING);
    destgridx = gridx;
    destgridy = gridy;
}

void WF_Tank::MoveG(int x, int y) {
    if (tankflags & (TF_MINE | TF_TURRET | TF_RETREATED | TF_WAITING)) return;
    if (x < 0 || x > 199 || y < 0 || y > 199 || (transporter.state & 0x8)) return;
    x = std::clamp(x, 10, 190);
    y = std::clamp(y, 10, 190);
    if (x != destgridx || y != destgridy) {
        searchcount = 0;
        goalradius = -1;
    }
    destgridx = x;
    destgridy = y;
    target = WF_NONE;
    tankflags |= TF_GRIDMOVE;
    tankflags &= ~(TF_ATTACKMOVE | TF_TARGET);
}

void WF_Tank::AttackG(int x, int y) {
    if (tankflags & (TF_MINE | TF_TURRET | TF_RETREATED | TF_WAITING)) return;
    waypoints.Empty();
    if (x != destgridx || y != destgridy) {
        searchcount = 0;
        goalradius = -1;
    }
    destgridx = x;
    destgridy = y;
    tankflags |= TF_ATTACKMOVE;
    tankflags &= ~TF_GRIDMOVE;
}

void WF_Tank::SetTarget(int t) {
    if (t == slot || t == WF_NONE || (tankflags & (TF_RETREATED | TF_RETREATING))) return;
    if ((tankflags & TF_TURRET) && t == -building) return;
    if (t != target) {
        searchcount = 0;
        goalradius = -1;
        markersize = 300.0f;
        markerstep = -1;
        markerfade = 0;
    }
    target = t;
    tankflags |= TF_TARGET;
    if (t >= 0) {
        // A unit taken over by a manipulator of this side stops being held still once this side attacks it.
        const WF* field = planet >= 1 && planet <= 200 ? &Warfare[planet - 1] : nullptr;
        if (WF_Tank* other = field ? field->Unit(t) : nullptr; other && other->side != other->origside &&
                                                               other->side == side)
            other->paralysedtime = 0;
    } else {
        const EpuletTipus* b = GrWarBuilding(planet, -t);
        const BuildingTipus* type = b ? BuildingOfType(b->eTipus) : nullptr;
        targetrange = firerange + float((type ? type->sizeX : 0) / 2);
    }
}

void WF_Tank::NoTarget() { tankflags &= ~(TF_TARGET | TF_ATTACKMOVE); }

// --- The battlefield's selection -------------------------------------------------------------------------------------

int WF::GetSelected(int from) const {
    for (int s = std::max(from, 0); s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && (t->tankflags & TF_SELECTED)) return s;
    return WF_NONE;
}

int WF::MouseOver() const {
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s);
            t && !(t->tankflags & TF_UNPLACED) && t->MouseOver(float(Mouse_x), float(Mouse_y)))
            return s;
    return -1;
}

int WF::CheckTanks(float mx, float my) const {
    // A running minimum over every candidate: the same answer as a list of the first hundred, without its limit.
    const bool ownUnitsHere = EN >= 1 && EN <= 18 && present[EN];
    double best = 1e15;
    int found = -1;
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!t || (t->tankflags & TF_UNPLACED) || !(t->side == EN || ownUnitsHere) || !t->MouseOver(mx, my))
            continue;
        float sx, sy, depth;
        if (!orders_screen_centre(*t, &sx, &sy, &depth)) continue;
        const double d = double(mx - sx) * double(mx - sx) + double(my - sy) * double(my - sy);
        if (d < best) {
            best = d;
            found = s;
        }
    }
    return found;
}

void WF::DeSelectAll(int except) {
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s); t && s != except) t->SetSelection(false);
}

int WF::GetSelNum() const {
    int n = 0;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && !(t->tankflags & TF_UNPLACED) && (t->tankflags & TF_SELECTED)) ++n;
    return n;
}

int WF::IsOwnTankSelected() const {
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s);
            t && !(t->tankflags & TF_UNPLACED) && (t->tankflags & TF_SELECTED) && t->side == EN)
            return 1;
    return 0;
}

int WF::CheckWeaponSelected(int empire, uint32_t bits) const {
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s);
            t && (t->tankflags & TF_SELECTED) && t->side == empire && (t->weaponkinds & bits))
            return 1;
    return 0;
}

int WF::CheckSelectedMine(int empire) const {
    int idle = 0, laying = 0;
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!t || !(t->tankflags & TF_SELECTED) || t->side != empire || !(t->weaponkinds & 0x10)) continue;
        if (t->layingmines) laying = 1;
        else idle = 1;
    }
    return 2 * laying + idle;
}

// --- Sending the orders ----------------------------------------------------------------------------------------------

void WF::MoveSelectedG(int gx, int gy) {
    int speaker = 0;
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!orders_commandable(t)) continue;
        int32_t fields[4] = {planet, s, gx, gy};
        Multi_Send(MULTI_COLONY_MOZOG, t->side, 4, &fields[0], 4, &fields[1], 4, &fields[2], 4, &fields[3], 0);
        if (!(t->tankflags & TF_TURRET)) speaker = s % 3 + 1;
    }
    if (Mouse_Lenyom && speaker) PlaySpeechGrWar(speaker, BESZED_MOVE);
}

void WF::AddWayPointSelectedGrid(int gx, int gy) {
    // Only the player's own units: a way point in another side's name would drive that side's unit.
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!orders_commandable(t)) continue;
        int32_t fields[4] = {planet, s, gx, gy};
        Multi_Send(MULTI_COLONY_UTPONT, t->side, 4, &fields[0], 4, &fields[1], 4, &fields[2], 4, &fields[3], 0);
    }
}

void WF::AttackWithSelected(int target) {
    if (Mouse_Lenyom) {
        const int s = GetSelected(0);
        if (const WF_Tank* t = Unit(s); t && !(t->tankflags & TF_TURRET)) PlaySpeechGrWar(s % 3 + 1, BESZED_ATTACK);
    }
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!orders_commandable(t)) continue;
        int32_t fields[3] = {planet, s, target};
        Multi_Send(MULTI_COLONY_TAMAD, t->side, 4, &fields[0], 4, &fields[1], 4, &fields[2], 0);
    }
}

void WF::StopSelected() {
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!orders_commandable(t)) continue;
        int32_t fields[2] = {planet, s};
        Multi_Send(MULTI_COLONY_ALLJ, t->side, 4, &fields[0], 4, &fields[1], 0);
    }
}

void WF::SwitchSelectedMineLayers(int empire, bool on) {
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!t || !(t->tankflags & TF_SELECTED) || t->side != empire || !(t->weaponkinds & 0x10)) continue;
        int32_t fields[2] = {planet, s};
        uint8_t byte = on ? 1 : 0;
        Multi_Send(MULTI_COLONY_AKNA, t->side, 4, &fields[0], 4, &fields[1], 1, &byte, 0);
    }
}

void WF::DetonateSelected(int empire, int charge) {
    if (charge != 0 && charge != 1) return;
    const uint32_t bit = charge == 0 ? 0x40u : 0x80u;
    int last = -1;
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!t || !(t->tankflags & TF_SELECTED) || t->side != empire || !(t->weaponkinds & bit)) continue;
        int32_t fields[3] = {planet, s, charge};
        Multi_Send(MULTI_COLONY_ROBBANT, t->side, 4, &fields[0], 4, &fields[1], 4, &fields[2], 0);
        last = s;
    }
    if (last >= 0) PlaySpeechGrWar(last % 3 + 1, BESZED_SELF_DESTRUCT);
}
