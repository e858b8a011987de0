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
};
extern SpwC spw[10];

// The start list of the next space battle: entries 1 to SpWarHanyFlotta, each naming a fleet.
struct SpFlottaTipus {
    int32_t flotta; // fleet index, 0 or below none
};
extern SpFlottaTipus spFlottak[101];
extern int32_t SpWarHanyFlotta;
