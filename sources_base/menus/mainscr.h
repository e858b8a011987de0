// The main menu (screen 15): its mode flags and their transitions, the zone table and what each zone does, entry
// and leave with the zoom-out, the player-name entry, the disconnected notice, Escape and the developer Enter key,
// joining a host, the three 2D layers drawn by the scene's carriers, and the menu's 10 ms animation tick. The 3D
// scene it stands on is mainscr3d. Legacy thread only.
#pragma once

#include "sources_base/draw2d/grafika_effects.h"

#include <cstdint>

// --- Menu modes (one of the first six says what the menu shows) ---------------------------------------------------
extern bool Mode_Main;                        // top menu (six rings)
extern bool Mode_SinglePlayerSelected;        // single-player submenu (three rings)
extern bool Mode_MultiPlayerSelected;         // multiplayer submenu (three rings)
extern bool Mode_Fajvalasztas;                // the campaign race choice is open
extern bool Mode_Fajvalasztas_Becsukas;       // the race choice is closing
extern bool Mode_Tutorial_Valasztas;          // tutorial chapter choice (six rings)
extern bool Mode_Scenario_Valasztas;          // the scenario and skirmish panel is open
extern bool Mode_Scenario_Valasztas_Becsukas; // the panel is closing
extern bool Mode_Kilepes;                     // the leave zoom-out runs
extern bool Main_NemKellZoom;                 // skip the leave zoom-out once
extern bool Mode_Tutorial_Start;              // leaving starts tutorial chapter TutorialStartMelyik
extern bool Mode_Scenario_Vagy_Scirmish_Start; // leaving starts the selected scenario or skirmish
extern int32_t TutorialStartMelyik;           // 1 to 5

// --- Rings and leave ---------------------------------------------------------------------------------------------
extern float MainKorokTavolsag;    // ring distance; 1 at rest
extern float MainKorokTavolsagCel; // its target: 1 rest, 1.3 race picked, 5 level change, 6 leave
extern int32_t MaxMainKorok;       // rings shown: 6 or 3
extern float MainScrKilepesValtozo; // leave zoom-out, 100 down to 0
extern bool VoltGTLogo;            // the title video was shown in this run
// The menu's animated panels.
extern faderstruktura mainf;

// --- Entries and notice ------------------------------------------------------------------------------------------
constexpr int MAINSCR_IO_NAME = 152;
constexpr int MAINSCR_IO_HIGHSCORE = 153;
constexpr int MAINSCR_IO_IRC = 154; // the chat address: no control of the menu opens it
extern bool EnterNameMode;          // the player-name entry is open
extern bool EnterHighScoreNameMode; // the highscore-name entry is open
extern bool EnterIPAddressMode;     // no control of this menu opens these two; the ring zones wait for them
extern bool EnterIRCAddressMode;
extern char MainScrIrcAddress[64]; // the chat entry's text
extern char HighScoreNev[100];
extern int32_t YouAreDisconnected;       // set by the network code when a connection is lost
extern int32_t YouAreDisconnectedReason; // item of text group (18, 4)
extern bool YouAreDisconnectedVolt;      // the notice is on screen
extern int32_t MainInactivityTimer;      // prepared, never advanced (see the tick)

// --- The screen family -------------------------------------------------------------------------------------------
void MainScr_Belep();
void MainScr_Kilep();
void MainScr_Main();
void MainScr_MouseInit();
void MainScr_MouseInit2();
void GFX_MainScr();
// Scheduler: turns a pending disconnection into the notice.
void FRISSIT_MainScr();
// The menu's 10 ms animation tick.
void FRISSIT_MainScr2();
// Keyboard dispatch on screen 15 (the second value is ignored).
void MainscrKeyboardHandler(int vk, int ch, bool pressed);
// Enter and Escape in a text entry of this screen.
void MainScr_IPEntered();
void MainScr_CancelIPEnter();
// Escape with a submenu, the tutorial choice or the scenario panel active: one step back.
void MainScr_ESCPressedWhenMultiplayerselect();
// Joins the hosted game at address from the Join list, whose row listed the game's id listedGame (hex, "" none): 0
// joined (the lobby follows), 1 failed.
int Mainscr_ConnectToServer(const char* address, const char* listedGame = "");
// The n-th (from 0) non-empty host name of the game discovery list, "" when there is none; the list's own text,
// valid until the info socket closes.
const char* MainScr_GetIPByOrder(int n);
// 1 when that host's game has already started, else 0.
int MainScr_GetTypeByOrder(int n);
// The three 2D layers (render callbacks of the scene's carriers).
void MainScrGfx2D_1();
void MainScrGfx2D_2();
void MainScrGfx2D_3();
// The player-name entry opened by the multiplayer ring.
void MainScr_OpenNameEntry();
// The index of the loading picture of the leave (0 to 2) for what is starting.
int MainScr_LoadingPictureIndex();

// One panel of this screen's style in the frame's next fader slot; c is its closedness (0 shown .. 1 closed).
void MainScr_Panel(float x, float y, float w, float h, float c);
// The caret of the open entry at the row y, on the 200 ms blink phase.
void MainScr_Caret(int y);
// An entry's title centred on x at the row y over its panel of the width given, in the largest font whose line fits
// inside it with 10 pixels to spare on each side (a longer wording, a translation, takes a smaller one); cut to the
// panel in the smallest.
void MainScr_EntryTitle(const char* title, int x, int y, int panel_width);
// Blanks off both ends of the text, in place: trailing first, then leading.
void MainScr_Trim(char* s);
