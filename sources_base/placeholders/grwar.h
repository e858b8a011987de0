// Stand-in for the later parts of the ground battle until their issues land: the battle AI, the unseen resolution,
// orders, placement and landing zones, models, save and load. The calls are recorded in
// the call log; the operations are defined on the real battlefield records (sources_base/grwar.h), as small as the
// callers need.
#pragma once

#include "sources_base/grwar.h"

void GenerateSpecFXRandoms();

// --- What the research screen uses -------------------------------------------------------------------------------

// The model file name of turret model i (0 to 18) of the ground units' turret table; the stand-in names the first
// one only ("gepagyuv0.xvb") and answers null for the others and for any other number.
const char* TankToronyModelNev(int i);

// --- What the space battle's information box uses ----------------------------------------------------------------
// A hit-point stripe (hit points, maximum, x, y, width, alpha); recorded with hit points and maximum, the rest kept
// in DrawHpStripe_Last.
void DrawHpStripe(int hp, int maximum, int x, int y, int width, int alpha);
extern int32_t DrawHpStripe_Last[6];
