// Stand-in for the research screen and the per-tick research (screen 4) until its issue lands: the calls the legacy
// runtime makes, recorded in the call log.
#pragma once

void Research_Belep();
void Research_Kilep();
void Research_Main();
void Research_MouseInit();
void Research_MouseInit2();
void FRISSIT_Research();
void FRISSIT_Research2();
