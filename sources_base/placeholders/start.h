// Stand-in for the multiplayer set-up (screen 14) until its issue lands: the calls the legacy runtime makes,
// recorded in the call log.
#pragma once

void Start_Belep();
void Start_Kilep();
void Start_Main();
void Start_MouseInit();
void Start_MouseInit2();
void FRISSIT_Start();
void FRISSIT_Start2();
