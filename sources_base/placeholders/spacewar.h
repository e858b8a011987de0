// Stand-in for the space battles (screen 11) until its issue lands: the calls the legacy runtime makes, recorded in
// the call log.
#pragma once

#include "sources_base/spacewar.h"
#include "sources_base/spwc.h"

#include <cstdint>
#include <vector>

void SpaceWar_Belep();
void SpaceWar_Kilep();
void SpaceWar_Main();
void SpaceWar_MouseInit();
void SpaceWar_MouseInit2();
void FRISSIT_SpaceWar();
void FRISSIT_SpaceWar2();
void SpaceWar_Autoscroll();
void InitSpaceWarSpeech();

// The battle slots are the real record (spwc.h); the stand-in defines the methods of the battle step and its
// orders that SpwC declares: moveship, attack, kijelolesleszedurhajo, kijelolesleszed, nextwaypoint and the steps
// of a tick (initgombsugar ... frissit2) record their calls (moveship keeps its point in SpwC_moveshipLog;
// kijelolesleszed also clears the selection and its counts).
struct SpwCMoveship {
    int slot;
    float x, y, z;
    int ship;
};
extern std::vector<SpwCMoveship> SpwC_moveshipLog;
// The shown battle's animation counter and its value at the last battle speech (speech at most every 30 counts).
extern int32_t acttick2;
extern int32_t beszedlasttick;

// A space battle's pop-up is open.
extern bool spacewarbanvanbarkacs;

#include <string>
#include <vector>

// The formation editor is on.
extern bool spacewareditormode;
// Shadows of obstacles in space battles.
extern bool kelltereptargyarnyek;
