// Stand-in for the espionage screen and the spies (screen 7) until its issue lands: the calls the legacy runtime
// makes, recorded in the call log.
#pragma once

void Spy_Belep();
void Spy_Kilep();
void Spy_Main();
void Spy_MouseInit();
void Spy_MouseInit2();
void FRISSIT_Spy();
void FRISSIT_Spy2();
