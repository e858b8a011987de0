// Stand-in for the options screen (screen 13) until its issue lands: the calls the legacy runtime makes, recorded
// in the call log. The settings store and the option items are real (sources_base/options.h).
#pragma once

#include <cstdint>

void Options_Belep();
void Options_Kilep();
void Options_Main();
void Options_MouseInit();
void Options_MouseInit2();
void Frissit2_Options();

// The options screen opens in load-only mode (set by the main menu).
extern bool OptionsCsakLoadLehet;

// The screen the options screen returns to (0 none yet).
extern int32_t OptionsElottiKep;
// The quit confirmation is showing.
extern bool OptionsAreYouSureToQuitMode;

// Return and Escape in the options screen's text entry; recorded.
void Options_EnterPressed();
void Options_EscPressed();
// The options screen was opened during a ground battle: saving is not offered.
extern bool OptionsHarcFolyik;
