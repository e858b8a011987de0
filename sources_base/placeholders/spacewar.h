// Stand-in for the space battles (screen 11) until its issue lands: the calls the legacy runtime makes, recorded in
// the call log.
#pragma once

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
