// Stand-in for the information screen (screen 9) until its issue lands: the calls the legacy runtime makes,
// recorded in the call log.
#pragma once

#include <cstdint>

void Info_Belep();
void Info_Kilep();
void Info_Main();
void Info_MouseInit();
void Info_MouseInit2();
void FRISSIT_Info();
void FRISSIT_Info2();

// The information screen's fleet list; freed at shut-down.
extern int32_t* BolygoFlottaTomb;
