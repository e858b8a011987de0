// Stand-in for the help browser (screen 1) until its issue lands: the calls the legacy runtime makes, recorded in
// the call log.
#pragma once

#include <cstdint>

void Help_Belep();
void Help_Kilep();
void Help_Main();
void Help_MouseInit();
void Help_MouseInit2();
void FRISSIT_Help2();

// The help pop-up is open.
extern bool hlpKINYITVA;

// --- What the options screen uses --------------------------------------------------------------------------------
// The screen help was opened from.
extern int32_t HelpElottiScreen;
