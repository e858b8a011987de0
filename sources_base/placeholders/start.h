// Stand-in for the multiplayer set-up (screen 14) until its issue lands: the calls the legacy runtime makes,
// recorded in the call log.
#pragma once

void Start_Belep();
void Start_Kilep();
void Start_Main();
void Start_MouseInit();
void Start_MouseInit2();
void FRISSIT_Start2();

// --- The lobby's fades, which the main menu's tick moves ---------------------------------------------------------
extern float MainMainAtlatszosaga; // the lobby's fade over the menu scene
extern bool StartElindult;         // the lobby has drawn
extern bool MainKilepes;           // the lobby is being left
extern float MainKilepesValtozo;   // its leave fade, 0..1
