// Stand-in for the ground battles until its issue lands: the calls the legacy runtime makes, recorded in the call
// log.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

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

    // The unit slots capture reads: in use, flags (bit 26: a building's turret, bit 31: move orders refused), side
    // and first owner; the colony's orders and searches read the cell and change the order state kept here.
    struct Unit {
        bool used;
        uint32_t flags;
        int32_t side;
        int32_t firstOwner;
        int32_t gridX = 0, gridY = 0;
        std::vector<std::pair<int, int>> wayPoints = {}; // the unit's waypoint list
        int32_t moveX = -1, moveY = -1;             // the last move order's cell, -1 none
        int32_t target = 10000;                     // the attack target (a slot, minus a building), 10000 none
        int32_t stops = 0;                          // stop orders taken
        uint8_t layingMines = 0;
        // The orders the colony's commands give; the stand-in keeps them above.
        void MoveG(int x, int y);
        void SetTarget(int t) { target = t; }
        void Stop() { ++stops; }
        // Sets off the unit's charge and removes it from its slot; recorded with the slot and the power.
        void Detonate(int power, WF* field, int slot);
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
    int32_t selfDestructTimer = -1;                 // steps until the self-destruct detonates, -1 not armed
    int32_t strikeTimer[18][2] = {};                // per player (index empire - 1) the two air strikes' charges
    uint8_t retreatOrdered[18] = {};                // per empire (index empire - 1): its units withdraw
    // Fires the player's air strike of the kind on a grid cell; recorded with the field's planet and the player, the
    // cell and the kind kept in lastStrike.
    void ShotSpecWeapon(int x, int y, int kind, int player);
    int32_t lastStrike[3] = {-1, -1, -1};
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
    uint8_t generated = 0;
    std::vector<int8_t> map; // 200 x 200 cells at x + 200 y once generated; above 0 a landing-zone cell
    // Generates the zone: the stand-in sets the flag, gives an empty zone a map of zeros and records the planet.
    void Generate();
    // Drops the zone's square data: the stand-in clears the flag and the map, recorded with the planet.
    void Free();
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

// --- What the colony's site search and commands use ----------------------------------------------------------

// The square-ring search: the first position around (x, y), ring by ring and from the middle of each side outwards,
// for which test(x, y, w, h) answers false (free), into *outX, *outY; false for a start outside 10..189 or when no
// position is free (the outputs untouched). The stand-in searches as the ground battle does and records the start.
bool LocatePos(bool (*test)(int, int, int, int), int x, int y, int* outX, int* outY, int w, int h);
