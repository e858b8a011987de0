// Stand-in for the options screen, the option items and the settings store (screen 13) until its issue lands: the
// calls the legacy runtime makes, recorded in the call log.
#pragma once

void Options_Belep();
void Options_Kilep();
void Options_Main();
void Options_MouseInit();
void Options_MouseInit2();
void Frissit2_Options();
void InitGlobalRegistrySettings();
void ReadGlobalRegistrySettings();

// The options screen opens in load-only mode (set by the main menu).
extern bool OptionsCsakLoadLehet;
// The autosave option.
extern bool OptionsKellAutoSave;
