// Stand-in for the main menu (screen 15) and the developer file until its issue lands: the calls the legacy runtime
// makes, recorded in the call log.
#pragma once

void MainScr_Belep();
void MainScr_Kilep();
void MainScr_Main();
void MainScr_MouseInit();
void MainScr_MouseInit2();
void FRISSIT_MainScr();
void FRISSIT_MainScr2();
void ReadDebugData();
