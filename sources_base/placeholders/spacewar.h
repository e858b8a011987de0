// Stand-in for the space battles (screen 11) until its issue lands: the calls the legacy runtime makes, recorded in
// the call log.
#pragma once

#include <cstdint>

void SpaceWar_Belep();
void SpaceWar_Kilep();
void SpaceWar_Main();
void SpaceWar_MouseInit();
void SpaceWar_MouseInit2();
void FRISSIT_SpaceWar();
void FRISSIT_SpaceWar2();
void SpaceWar_Autoscroll();
void InitSpaceWarSpeech();

// One of the ten battle slots.
class SpwC {
public:
    // Frees everything the slot holds and marks it free; recorded.
    void EndSpaceWar();
    // Load or save a formation file of the editor; the stand-in keeps the name in SpwC_felallasLog, records the call
    // with the slot and answers SpwC_felallas_Answer.
    bool loadfelallas(const char* name);
    bool savefelallas(const char* name);
    bool aktiv = false; // the slot holds a running battle
};
extern SpwC spw[10];

// The start list of the next space battle: entries 1 to SpWarHanyFlotta, each naming a fleet.
struct SpFlottaTipus {
    int32_t flotta; // fleet index, 0 or below none
};
extern SpFlottaTipus spFlottak[101];
extern int32_t SpWarHanyFlotta;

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
