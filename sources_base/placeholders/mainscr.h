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

// The disconnected notice shows.
extern bool YouAreDisconnectedVolt;
// The main menu's choice panels: multiplayer, single player, tutorial, scenario.
extern bool Mode_MultiPlayerSelected, Mode_SinglePlayerSelected, Mode_Tutorial_Valasztas, Mode_Scenario_Valasztas;
// Escape on the main menu with a choice panel open; recorded.
void MainScr_ESCPressedWhenMultiplayerselect();

// Complete or cancel a main-menu text entry; recorded.
void MainScr_IPEntered();
void MainScr_CancelIPEnter();

#include <cstdint>
#include <string>

// Joins the hosted game at address; recorded, the address kept in Mainscr_ConnectToServer_Address. Answers
// Mainscr_ConnectToServer_Result (0 joined, else failed).
int Mainscr_ConnectToServer(const char* address);
extern int Mainscr_ConnectToServer_Result;
extern std::string Mainscr_ConnectToServer_Address;

// --- What the options screen uses --------------------------------------------------------------------------------
// The main menu scene's side lights off and its race light removed before a game is loaded; recorded.
void mainOldalsoFenyekKi();
void RemoveFajVLight();
// The demo overlay of the screen being left; its mode (2 while it shows) stays as set in the stand-in. Recorded.
void DemoMode_Init();
extern int32_t DemoMode_Mode;
// One frame of the main menu's 3D scene; recorded.
void Mainscreen_Update3D();
