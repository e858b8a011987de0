// Stand-in for the multiplayer set-up lobby's drawing (screen 14) until it lands: the second pump hook, recorded
// in the call log, and the fade values the main menu's tick moves.
#pragma once

void FRISSIT_Start2();

// --- The lobby's fades, which the main menu's tick moves ---------------------------------------------------------
extern float MainMainAtlatszosaga; // the lobby's fade over the menu scene
extern bool StartElindult;         // the lobby has drawn
extern bool MainKilepes;           // the lobby is being left
extern float MainKilepesValtozo;   // its leave fade, 0..1
