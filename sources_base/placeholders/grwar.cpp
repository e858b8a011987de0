// Stand-in for the ground battles; see the header.
#include "sources_base/placeholders/grwar.h"

#include "sources_base/placeholders/call_log.h"
#include "sources_base/legacy_reset.h"

#include <algorithm>
#include <cmath>

void GroundWarSetBattleStatus() { Placeholder_Record("GroundWarSetBattleStatus"); }
void FRISSIT_Grwar() { Placeholder_Record("FRISSIT_Grwar"); }
void GenerateSpecFXRandoms() { Placeholder_Record("GenerateSpecFXRandoms"); }

int GetWarfareStatus_Answer = 0;

WF Warfare[200];

void WF::RearrangeTankGroups(int owner) { Placeholder_Record("WF::RearrangeTankGroups", planet, owner); }
void EpuletFelepult(int slot, int planet) { Placeholder_Record("EpuletFelepult", slot, planet); }
void AddOwnTankToPlanet(int design, int planet) { Placeholder_Record("AddOwnTankToPlanet", design, planet); }
void RemoveTankFromPlanet(int design, int planet, int) { Placeholder_Record("RemoveTankFromPlanet", design, planet); }

int GetWarfareStatus(int planet) {
    Placeholder_Record("GetWarfareStatus", planet);
    return GetWarfareStatus_Answer;
}

namespace {
const bool registered = (Legacy_RegisterReset([] {
        GetWarfareStatus_Answer = 0;
    }), true);
} // namespace

void WF::AddBuildingTurrets(int type, int, int, int slot, int) { Placeholder_Record("WF::AddBuildingTurrets", type, slot); }
void WF::BuildingBuilt(int slot) { Placeholder_Record("WF::BuildingBuilt", planet, slot); }
void WF::RemoveBuildingTurrets(int slot) { Placeholder_Record("WF::RemoveBuildingTurrets", planet, slot); }
void WF::RemoveTarget(int target) { Placeholder_Record("WF::RemoveTarget", planet, target); }
void WF::DamageBuilding(int, int slot, int amount, int) { Placeholder_Record("WF::DamageBuilding", slot, amount); }

namespace {
const bool warfare_reset = (Legacy_RegisterReset([] {
                                for (WF& w : Warfare) w = WF{};
                            }),
                            true);
} // namespace

void WF::Free() { Placeholder_Record("WF::Free", planet); }

void WF::Unit::MoveG(int x, int y) {
    moveX = x;
    moveY = y;
}

void WF::Unit::Detonate(int power, WF*, int slot) {
    Placeholder_Record("WF_Tank::Detonate", slot, power);
    used = false;
}

void WF::ShotSpecWeapon(int x, int y, int kind, int player) {
    Placeholder_Record("WF::ShotSpecWeapon", planet, player);
    lastStrike[0] = x;
    lastStrike[1] = y;
    lastStrike[2] = kind;
}

LandingZone LandingZones[200];

void LandingZone::Generate() {
    Placeholder_Record("LandingZone::Generate", this - LandingZones + 1);
    generated = 1;
    if (map.empty()) map.assign(200 * 200, 0);
}

void LandingZone::Free() {
    Placeholder_Record("LandingZone::Free", this - LandingZones + 1);
    generated = 0;
    map.clear();
}

namespace {
const bool landing_reset = (Legacy_RegisterReset([] {
                                for (LandingZone& zone : LandingZones) zone = LandingZone{};
                            }),
                            true);
} // namespace

void MeasureInit() { Placeholder_Record("MeasureInit"); }
void MeasureKiir() { Placeholder_Record("MeasureKiir"); }

void InitGrWar() { Placeholder_Record("InitGrWar"); }

float GetHeightFloat_Answer = 0.0f;

float GetHeightFloat(float hx, float hy, int) {
    Placeholder_Record("GetHeightFloat", std::lround(hx * 1000.0f), std::lround(hy * 1000.0f));
    return GetHeightFloat_Answer;
}

namespace {
const bool height_reset = (Legacy_RegisterReset([] { GetHeightFloat_Answer = 0.0f; }), true);
} // namespace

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
