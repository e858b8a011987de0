// Stand-in for the galaxy map and the strategic turn (screen 2) until its issue lands: the calls the legacy runtime
// makes, recorded in the call log.
#pragma once

#include <cstdint>

void Starmap_Belep();
void Starmap_Kilep();
void Starmap_Main();
void Starmap_MouseInit();
void Starmap_MouseInit2();
void FRISSIT_Starmap();
void FRISSIT_Starmap2();
void FRISSIT_Starmap3();
void Starmap_Autoscroll();
void StarmapKeyboardDoModifies();
void MULTISEND_Starmap();
void MULTISEND_SpWarSynch();
void StarmapInitSpeech();

// Appends a coloured line to the on-screen message log; recorded with its colour.
void AddSzoveg(const char* text, int colour);
// The transfer panel's two buffers (one entry per design slot of the local player); freed at shut-down.
extern int32_t* StarmapTransferDarab[2];
