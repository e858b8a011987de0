// Stand-in for the ground battles; see the header.
#include "sources_base/placeholders/grwar.h"

#include "sources_base/placeholders/call_log.h"
#include "sources_base/legacy_reset.h"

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

LandingZone LandingZones[200];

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
