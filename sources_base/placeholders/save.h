// Stand-in for save games and the scenario list until its issue lands: the calls the legacy runtime makes, recorded
// in the call log.
#pragma once

void UnLoadScenarioList();

// Mode 1 loads save slot n, mode 2 saves the running game into it under the title; recorded with slot and mode.
void LoadSave(int slot, const char* title, int mode);
// The title of the last LoadSave call (the call log keeps numbers only).
extern char LoadSave_LastTitle[64];
