// Stand-ins for the text loading of the main menu and multiplayer set-up screens
// until those screens land: each copies its own texts out of the text table after it is loaded.
#pragma once

void Mainscr_LoadStrings();
void Start_LoadStrings();
