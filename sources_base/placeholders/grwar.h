// Stand-in for the ground battle's logic until its issue lands: the calls the legacy runtime makes, recorded in the
// call log. The battlefield records themselves are real (sources_base/grwar.h); the battle logic's operations on
// them are defined in this stand-in's source, as small as the callers' tests need.
#pragma once

#include "sources_base/grwar.h"

void GroundWarSetBattleStatus();
void FRISSIT_Grwar();
void GenerateSpecFXRandoms();

// 1 while the planet's ground battle is undecided; the stand-in answers GetWarfareStatus_Answer (0 at start).
int GetWarfareStatus(int planet);
extern int GetWarfareStatus_Answer;

// A building was finished: its turrets join the battlefield (and its model is shown); recorded with the slot and
// the planet.
void EpuletFelepult(int slot, int planet);

// Places one defending unit of the design on the planet's battlefield; recorded with design and planet.
void AddOwnTankToPlanet(int design, int planet);
// Removes one unit of the design from the planet's battlefield; recorded with design and planet.
void RemoveTankFromPlanet(int design, int planet, int owner);

// --- What the galaxy creation uses ---------------------------------------------------------------------------

// Prepares every planet's battlefield for a new galaxy; recorded.
void InitGrWar();

// --- What the colony's terrain and the passability maps use --------------------------------------------------

// The terrain height at height-map point (hx, hy) of planet index + 1; recorded with hx and hy in thousandths,
// answers GetHeightFloat_Answer (0 at start).
float GetHeightFloat(float hx, float hy, int planetIndex);
extern float GetHeightFloat_Answer;

// The terrain height of planet index + 1 at terrain coordinates (x, y). Not recorded (a map asks 40000 times);
// answers GetHeight_Field when a test sets one, else 0.
float GetHeight(int planetIndex, float x, float y);
extern float (*GetHeight_Field)(int planetIndex, float x, float y);

// --- What the colony's site search and commands use ----------------------------------------------------------

// The square-ring search: the first position around (x, y), ring by ring and from the middle of each side outwards,
// for which test(x, y, w, h) answers false (free), into *outX, *outY; false for a start outside 10..189 or when no
// position is free (the outputs untouched). The stand-in searches as the ground battle does and records the start.
bool LocatePos(bool (*test)(int, int, int, int), int x, int y, int* outX, int* outY, int w, int h);

// The cell and kind of the last air strike fired (ShotSpecWeapon, recorded with the field's planet and the player).
extern int ShotSpecWeapon_Last[3];

// --- What the unit groups use --------------------------------------------------------------------------------

// LocateTankSuitablePosition's stand-in answers (nearx, neary), or (100, 100) near the buildings, recorded with the
// planet and nearx; it refuses this many calls first (0 at start).
extern int LocateTankSuitablePosition_Refusals;

// --- What the strategic tick uses --------------------------------------------------------------------------------

// Lands every ground-unit stack of the fleet on the planet's battlefield; recorded with fleet and planet.
void AddTanksToPlanet(int fleet, int planet, bool simulated);
// Opens the planet's ground battle on screen; recorded with the planet.
void StartGrWar(int planet);

// --- What the touch toolbar uses ---------------------------------------------------------------------------------
// An own tank is selected on the planet's battlefield (the toolbar's modifier keys); the stand-in answers
// WF_IsOwnTankSelected_Answer.
bool WF_IsOwnTankSelected(int planet);
extern bool WF_IsOwnTankSelected_Answer;
