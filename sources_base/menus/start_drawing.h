// The multiplayer set-up lobby's drawing (screen 14): the staggered fade over the main menu's scene in which each
// panel is cut in by the laser, the panels and their texts, the seats sliding in from the screen edges with their
// pictures, races and names, the chat, the own race's description and the leave fade. The panel and text layers
// are render callbacks of the lobby's scene objects; the fade values move with the main menu's tick. Legacy thread.
#pragma once

#include "sources_base/world/cstr.h"

// --- Fade --------------------------------------------------------------------------------------------------------
extern float MainMainAtlatszosaga; // T: 1 hidden .. 0 fully shown
extern bool StartElindult;         // the lobby has drawn once: the fade-in runs
extern bool MainKilepes;           // the leave fade runs
extern float MainKilepesValtozo;   // E: its progress from T up to 1

// Each panel's visibility (0..1) in the current frame, kept for the text layer.
extern float MainBlokk1, MainBlokk2, MainBlokk3, MainBlokk4;
extern float StartBlokkFelso[7], StartBlokkBal[4], StartBlokkJobb[2];

// The own races' description lines: races 1 to 8, lines 0 to 5, filled on entry.
extern CString StartFajInfo[9][10];

// The visibility of a panel whose band of T runs from high down to low: 0 above the band, 1 below it.
float Start_PanelVisibility(float t, float high, float low);

// --- Scene layers ------------------------------------------------------------------------------------------------
// Loads the seats' race heads: slots 65 to 72 and their dim variants 35 to 42.
void LoadMultiplayerFejek();
// Fills StartFajInfo from the keyed texts of group 10.
void Start_LoadFajInfo();
// The own picture in slot 98: "mypic.bmp" of the working folder when there is one, else the default picture.
void Start_LoadOwnPicture();
// Adds the lobby's layers to the main menu's scene; removes them again.
void Start_AddLayers();
void Start_RemoveLayers();
// The leave fade: frames are drawn until it has run its course.
void Start_LeaveFade();

// --- Drawing -----------------------------------------------------------------------------------------------------
void GFX_Start();
void StartGfx2D_1();
void StartGfx2D_2();
// The lobby's sub-tick refresher: its fades move with the main menu's tick, so nothing of its own moves here.
void FRISSIT_Start2();
