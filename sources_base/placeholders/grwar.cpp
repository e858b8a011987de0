// Stand-in for the ground battle's logic; see the header.
#include "sources_base/placeholders/grwar.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/utkeresg.h"

#include <algorithm>
#include <cmath>

void GroundWarSetBattleStatus() { Placeholder_Record("GroundWarSetBattleStatus"); }
void FRISSIT_Grwar() { Placeholder_Record("FRISSIT_Grwar"); }
void GenerateSpecFXRandoms() { Placeholder_Record("GenerateSpecFXRandoms"); }

int GetWarfareStatus_Answer = 0;
int LocateTankSuitablePosition_Refusals = 0;
int ShotSpecWeapon_Last[3] = {-1, -1, -1};
float GetHeightFloat_Answer = 0.0f;
float (*GetHeight_Field)(int, float, float) = nullptr;

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             GetWarfareStatus_Answer = 0;
                             LocateTankSuitablePosition_Refusals = 0;
                             GetHeightFloat_Answer = 0.0f;
                             GetHeight_Field = nullptr;
                             for (int& v : ShotSpecWeapon_Last) v = -1;
                         }),
                         true);
} // namespace

int GetWarfareStatus(int planet) {
    Placeholder_Record("GetWarfareStatus", planet);
    return GetWarfareStatus_Answer;
}

void EpuletFelepult(int slot, int planet) { Placeholder_Record("EpuletFelepult", slot, planet); }
void AddOwnTankToPlanet(int design, int planet) { Placeholder_Record("AddOwnTankToPlanet", design, planet); }
void RemoveTankFromPlanet(int design, int planet, int) { Placeholder_Record("RemoveTankFromPlanet", design, planet); }
void InitGrWar() { Placeholder_Record("InitGrWar"); }

float GetHeightFloat(float hx, float hy, int) {
    Placeholder_Record("GetHeightFloat", std::lround(hx * 1000.0f), std::lround(hy * 1000.0f));
    return GetHeightFloat_Answer;
}

float GetHeight(int planetIndex, float x, float y) { return GetHeight_Field ? GetHeight_Field(planetIndex, x, y) : 0; }

bool LocatePos(bool (*test)(int, int, int, int), int x, int y, int* outX, int* outY, int w, int h) {
    Placeholder_Record("LocatePos", x, y);
    if (x < 10 || y < 10 || x >= 190 || y >= 190) return false;
    const int hw = w / 2 + 1, hh = h / 2 + 1;
    const int L = x - hw, D = y - hh, R = 200 - hw - x, U = 200 - hh - y;
    const int rings = std::max({0, L, D, R, U});
    auto probe = [&](bool reach, int px, int py) {
        if (!reach || test(px, py, w, h)) return false;
        *outX = px;
        *outY = py;
        return true;
    };
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k <= r; ++k)
            if (probe(L >= r && D >= k, x - r, y - k) || probe(L >= r && U >= k, x - r, y + k) ||
                probe(R >= r && D >= k, x + r, y - k) || probe(R >= r && U >= k, x + r, y + k) ||
                probe(D >= r && L >= k, x - k, y - r) || probe(D >= r && R >= k, x + k, y - r) ||
                probe(U >= r && L >= k, x - k, y + r) || probe(U >= r && R >= k, x + k, y + r))
                return true;
    return false;
}

bool LocateTankSuitablePosition(int planet, int* x, int* y, int nearx, int neary) {
    Placeholder_Record("LocateTankSuitablePosition", planet, nearx);
    if (LocateTankSuitablePosition_Refusals > 0) {
        --LocateTankSuitablePosition_Refusals;
        return false;
    }
    *x = nearx == -1 ? 100 : nearx;
    *y = nearx == -1 ? 100 : neary;
    return true;
}

// --- The battlefield's logic -------------------------------------------------------------------------------------

int WF::AddTank(int design, int hp, int side, int origin, bool join, int x, int y, uint32_t flags) {
    Placeholder_Record("WF::AddTank", design, side);
    if (join)
        for (int s = 0; s < hanytank; ++s)
            if (WF_Tank* t = Unit(s); t && t->terv == design && t->side == side && t->fullhp == hp) {
                const int at = t->FirstFree();
                t->hp[size_t(at)] = hp;
                t->origin[size_t(at)] = origin;
                return s;
            }
    const int s = NewUnitSlot();
    WF_Tank& t = *Tanks[size_t(s)];
    t.terv = design;
    t.fullhp = hp;
    t.side = t.origside = side;
    t.gridx = t.destgridx = x;
    t.gridy = t.destgridy = y;
    t.tankflags |= flags;
    const int at = t.FirstFree();
    t.hp[size_t(at)] = hp;
    t.origin[size_t(at)] = origin;
    return s;
}

void WF::RemoveTankGroup(int slot) {
    Placeholder_Record("WF::RemoveTankGroup", planet, slot);
    if (!Unit(slot)) return;
    Used[size_t(slot)] &= uint8_t(~1u);
    delete Tanks[size_t(slot)];
    Tanks[size_t(slot)] = nullptr;
}

void WF::RearrangeTankGroups(int side) { Placeholder_Record("WF::RearrangeTankGroups", planet, side); }
void WF::CheckDesign(int slot) { Placeholder_Record("WF::CheckDesign", planet, slot); }

bool WF::TankUsed(int slot) const {
    const WF_Tank* t = Unit(slot);
    return t && !(t->tankflags & (TF_UNPLACED | TF_OFFFIELD)) && !(t->tankflags2 & TF2_OUT);
}

int WF::GetSelected(int from) const {
    for (int s = std::max(from, 0); s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && (t->tankflags & TF_SELECTED)) return s;
    return WF_NONE;
}

void WF::Free() {
    Placeholder_Record("WF::Free", planet);
    FreeLists();
}

void WF::LoadSave(int direction, int) { Placeholder_Record("WF::LoadSave", planet, direction); }
void WF::AddBuildingTurrets(int type, int, int, int slot, int) { Placeholder_Record("WF::AddBuildingTurrets", type, slot); }
void WF::BuildingBuilt(int slot) { Placeholder_Record("WF::BuildingBuilt", planet, slot); }
void WF::RemoveBuildingTurrets(int slot) { Placeholder_Record("WF::RemoveBuildingTurrets", planet, slot); }
void WF::RemoveTarget(int target) { Placeholder_Record("WF::RemoveTarget", planet, target); }
void WF::DamageBuilding(int, int slot, int amount, int) { Placeholder_Record("WF::DamageBuilding", slot, amount); }

void WF::ShotSpecWeapon(int x, int y, int kind, int player) {
    Placeholder_Record("WF::ShotSpecWeapon", planet, player);
    ShotSpecWeapon_Last[0] = x;
    ShotSpecWeapon_Last[1] = y;
    ShotSpecWeapon_Last[2] = kind;
}

void WF_Statistics::DrawStatistics() { Placeholder_Record("WF_Statistics::DrawStatistics"); }

// --- A unit's orders ---------------------------------------------------------------------------------------------

void WF_Tank::Stop() {
    Placeholder_Record("WF_Tank::Stop", slot);
    tankflags &= ~(TF_TARGET | TF_GRIDMOVE | TF_ATTACKMOVE | TF_DRIVING);
    target = WF_NONE;
    waypoints.Empty();
    destgridx = nextgridx = gridx;
    destgridy = nextgridy = gridy;
}

void WF_Tank::MoveG(int x, int y) {
    Placeholder_Record("WF_Tank::MoveG", x, y);
    if (tankflags & (TF_MINE | TF_TURRET | TF_WAITING)) return;
    destgridx = std::clamp(x, 10, 190);
    destgridy = std::clamp(y, 10, 190);
    tankflags |= TF_GRIDMOVE;
    searchcount = 0;
    goalradius = -1;
}

void WF_Tank::SetTarget(int t) {
    Placeholder_Record("WF_Tank::SetTarget", slot, t);
    target = t;
    if (t != WF_NONE) tankflags |= TF_TARGET;
    searchcount = 0;
    goalradius = -1;
}

void WF_Tank::Detonate(int power, WF* field, int s) {
    Placeholder_Record("WF_Tank::Detonate", s, power);
    // The unit is gone after this call: nothing of it may be touched.
    field->Used[size_t(s)] &= uint8_t(~1u);
}

// --- The landing zone's map ----------------------------------------------------------------------------------

void LandingZone::Generate() {
    Placeholder_Record("LandingZone::Generate", planet);
    if (!zonemap) zonemap = new uint8_t[200 * 200]();
    zonebuilt = 1;
}

// --- What the strategic tick uses --------------------------------------------------------------------------------

void WF::Simulate() { Placeholder_Record("WF::Simulate", planet); }
void AddTanksToPlanet(int fleet, int planet, bool) { Placeholder_Record("AddTanksToPlanet", fleet, planet); }
void StartGrWar(int planet) { Placeholder_Record("StartGrWar", planet); }

bool WF_IsOwnTankSelected_Answer = false;
bool WF_IsOwnTankSelected(int) { return WF_IsOwnTankSelected_Answer; }

namespace {
const bool toolbar_registered = (Legacy_RegisterReset([] { WF_IsOwnTankSelected_Answer = false; }), true);
} // namespace
