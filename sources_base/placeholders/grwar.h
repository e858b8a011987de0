// Stand-in for the later parts of the ground battle until their issues land: the battle AI, the unseen resolution,
// orders, placement and landing zones, models, save and load. The calls are recorded in
// the call log; the operations are defined on the real battlefield records (sources_base/grwar.h), as small as the
// callers need.
#pragma once

#include "sources_base/grwar.h"

void GenerateSpecFXRandoms();

// A building was finished: its turrets join the battlefield (and its model is shown); recorded with the slot and
// the planet.
void EpuletFelepult(int slot, int planet);

// --- What the colony's site search and commands use ----------------------------------------------------------

// The square-ring search: the first position around (x, y), ring by ring and from the middle of each side outwards,
// for which test(x, y, w, h) answers false (free), into *outX, *outY; false for a start outside 10..189 or when no
// position is free (the outputs untouched). The stand-in searches as the ground battle does and records the start.
bool LocatePos(bool (*test)(int, int, int, int), int x, int y, int* outX, int* outY, int w, int h);

// --- What the unit groups use --------------------------------------------------------------------------------

// LocateTankSuitablePosition's stand-in answers (nearx, neary), or (100, 100) near the buildings, recorded with the
// planet and nearx; it refuses this many calls first (0 at start).
extern int LocateTankSuitablePosition_Refusals;
// A unit stands inside a landing zone when its cell's x is below this (0 at start: never); CheckLandingZone answers.
extern int CheckLandingZone_Below;

// --- What the touch toolbar uses ---------------------------------------------------------------------------------
// An own tank is selected on the planet's battlefield (the toolbar's modifier keys); the stand-in answers
// WF_IsOwnTankSelected_Answer.
bool WF_IsOwnTankSelected(int planet);
extern bool WF_IsOwnTankSelected_Answer;

// --- What the research screen uses -------------------------------------------------------------------------------

// The model file name of turret model i (0 to 18) of the ground units' turret table; the stand-in names the first
// one only ("gepagyuv0.xvb") and answers null for the others and for any other number.
const char* TankToronyModelNev(int i);

// --- What the space battle's information box uses ----------------------------------------------------------------
// A hit-point stripe (hit points, maximum, x, y, width, alpha); recorded with hit points and maximum, the rest kept
// in DrawHpStripe_Last.
void DrawHpStripe(int hp, int maximum, int x, int y, int width, int alpha);
extern int32_t DrawHpStripe_Last[6];
