// Stand-in for the design screen (screen 5) until its issue lands: the calls the legacy runtime makes, recorded in
// the call log.
#pragma once

#include <cstdint>

void Design_Belep();
void Design_Kilep();
void Design_Main();
void Design_MouseInit();
void Design_MouseInit2();
void FRISSIT_Design();
void FRISSIT_Design2();

// The design screen's sort table; freed at shut-down.
extern int32_t* DesignRendezo;
