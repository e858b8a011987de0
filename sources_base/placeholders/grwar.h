// Stand-in for the ground battles until its issue lands: the calls the legacy runtime makes, recorded in the call
// log.
#pragma once

#include <cstdint>

void GroundWarSetBattleStatus();
void FRISSIT_Grwar();
void GenerateSpecFXRandoms();

// 1 while the planet's ground battle is undecided; the stand-in answers GetWarfareStatus_Answer (0 at start).
int GetWarfareStatus(int planet);
extern int GetWarfareStatus_Answer;

// One planet's battlefield: planet p's is Warfare[p - 1] (the new game binds field i to planet i + 1). The stand-in
// records each call with the planet the field serves (its planet member).
class WF {
public:
    // Regroups a player's units on the field; recorded with the planet and the owner.
    void RearrangeTankGroups(int owner);
    // A defence building's turret units; recorded with the building type and the slot.
    void AddBuildingTurrets(int type, int percent, int owner, int slot, int planet);
    // The building's turrets become active; recorded with the planet and the slot.
    void BuildingBuilt(int slot);
    // Removes the building's turrets; recorded with the planet and the slot.
    void RemoveBuildingTurrets(int slot);
    // Drops a target (minus a building slot); recorded with the planet and the target.
    void RemoveTarget(int target);
    // Shares damage among the building's turrets; recorded with the slot and the amount.
    void DamageBuilding(int planet, int slot, int amount, int source);

    // The unit slots capture reads: in use, flags (bit 26: a building's turret), side and first owner.
    struct Unit {
        bool used;
        uint32_t flags;
        int32_t side;
        int32_t firstOwner;
    };
    int32_t unitCount = 0;
    Unit units[16] = {};
    int32_t captureValue = 0; // the battlefield value capture resets to 0
    int32_t building43 = -1;  // the slot of the type-43 building, -1 none
    // Frees what the field holds; recorded with the field's index.
    void Free();
    // The planet the field serves, and the planet filters of its base particles and of its smoke.
    int32_t planet = 0, particlePlanet = 0, smokePlanet = 0;
    int32_t selected = -1; // the selected unit (also the end countdown), -1 none
    int32_t weatherKind = 0;     // 0 none, 1 snow, 2 rain with lightning
    int32_t backgroundIndex = 0; // the sky background of the colony view
    float startView[5] = {}; // the camera the field opens with: x, y, z, pitch, rotation
};
// The battlefields, one per planet 1 to 200, at planet - 1.
extern WF Warfare[200];

// A building was finished: its turrets join the battlefield (and its model is shown); recorded with the slot and
// the planet.
void EpuletFelepult(int slot, int planet);

// Places one defending unit of the design on the planet's battlefield; recorded with design and planet.
void AddOwnTankToPlanet(int design, int planet);
// Removes one unit of the design from the planet's battlefield; recorded with design and planet.
void RemoveTankFromPlanet(int design, int planet, int owner);

// The landing zone of a planet's ground battle; LandingZones[planet - 1].
struct LandingZone {
    int32_t planet = 0;
};
extern LandingZone LandingZones[200];

// Clears the profiling counters; recorded.
void MeasureInit();
// Draws the profiling counters (the frame drawing's developer display); recorded.
void MeasureKiir();

// --- What the galaxy creation uses ---------------------------------------------------------------------------

// Prepares every planet's battlefield for a new galaxy; recorded.
void InitGrWar();

// --- What the colony's terrain uses --------------------------------------------------------------------------

// The terrain height at height-map point (hx, hy) of planet index + 1; recorded with hx and hy in thousandths,
// answers GetHeightFloat_Answer (0 at start).
float GetHeightFloat(float hx, float hy, int planetIndex);
extern float GetHeightFloat_Answer;
