// Stand-in for the space battles (screen 11) until its issue lands: the calls the legacy runtime makes, recorded in
// the call log.
#pragma once

#include "sources_base/inter_records.h"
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

// The battle slots are the real record (spwc.h); the stand-in defines the methods of the battle step, its orders
// and the formation files that SpwC declares: EndSpaceWar, moveship, attack and kijelolesleszedurhajo record their
// calls (moveship keeps its point in SpwC_moveshipLog); loadfelallas and savefelallas keep the name in
// SpwC_felallasLog, record the call with the slot and answer SpwC_felallas_Answer.
struct SpwCMoveship {
    int slot;
    float x, y, z;
    int ship;
};
extern std::vector<SpwCMoveship> SpwC_moveshipLog;
// The shown battle's animation counter and its value at the last battle speech (speech at most every 30 counts).
extern int32_t acttick2;
extern int32_t beszedlasttick;

// The start list of the next space battle: entries 1 to SpWarHanyFlotta, each naming a fleet and its side. The
// battle command carries the list whole (30 bytes).
struct SpFlottaTipus {
    int16_t flotta;   // fleet index, -1 an empty entry
    int16_t oldal;    // side: 1 attacker, 2 defender
    int16_t harmadik; // not read by the battle set-up
};
INTER_PIN_RECORD(SpFlottaTipus, 6);
constexpr int SP_FLOTTAK_MAX = 4;
extern SpFlottaTipus spFlottak[SP_FLOTTAK_MAX + 1];
static_assert(sizeof spFlottak == 30, "the start list travels whole");
extern int32_t SpWarHanyFlotta;
// The planet whose defences join the battle (0 none), and whether the battle is the space phase of an attack on it.
extern int32_t spKozeliBolygo;
extern uint8_t spFoldiharcElottiUrharc;

// Puts the fleets of the start list into a battle slot; the stand-in answers SpaceWar_NewBattle_Answer (-1: no
// slot free; 0 at start), recorded with the list's count and its first fleet.
int SpaceWar_NewBattle();
extern int SpaceWar_NewBattle_Answer;

// A space battle's pop-up is open.
extern bool spacewarbanvanbarkacs;

#include <string>
#include <vector>

// The formation editor is on.
extern bool spacewareditormode;
// The battle slot shown.
extern int32_t AktSpaceWar;
// Shadows of obstacles, and the asteroids, in space battles.
extern bool kelltereptargyarnyek;
extern bool asteroidak;
// What loadfelallas and savefelallas answer (true at start), and the names they were given.
extern bool SpwC_felallas_Answer;
extern std::vector<std::string> SpwC_felallasLog;
