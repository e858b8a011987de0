// The options screen (screen 13): the save-game slot list with load and save, the quit button with its
// confirmation, the volume and gamma sliders, the option item rows of the game and graphics pages, and the way
// back to the game. It opens over any game screen (load only from the main menu), pauses game time while shown,
// fades in over its first frames and fades out inside its leave function. Its drawing runs from render callbacks
// of empty nodes in the scene it builds: the darkened capture of the game screen, translucent panels cut in by a
// laser one after another, captions, slots, tabs, slider bars, rows and the title entry box. Legacy thread.
#pragma once

#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

struct _D3DTLVERTEX;

// --- Screen state ------------------------------------------------------------------------------------------------

extern int32_t OptionsElottiKep;        // the screen to return to
extern bool OptionsCsakLoadLehet;       // opened from the main menu: only loading is possible
extern bool OptionsHarcFolyik;          // a ground battle runs: saving is not offered
extern bool OptionsAreYouSureToQuitMode; // the quit confirmation is shown
extern float OptionsFelfadeles;         // fade-in progress 0..100
extern bool OptionsVoltElsoframe;       // the first frame was drawn: the fade-in runs
extern bool OptionsKilepes;             // fading out
extern int32_t OptionsKilepesValtozo;   // fade-out progress 100..0, counting down
extern int32_t OptVoltNulla;            // frames drawn once the fade-out reached 0
extern bool OptionsOldIdoPause;         // game time's pause state before entering
extern int32_t OptionsMouseXBackup, OptionsMouseYBackup, OptionsMouseGBackup; // saved during a tutorial
extern bool Options_Kell3DHatter;       // the main menu's 3D scene is the background
// Set at start-up; cleared by the first background drawn. While set, the self-playing demo shows only the scene.
extern bool OptionsElsoFutas;

// One save-game slot as its header reads.
struct SaveLeiroTipus {
    bool used;
    char title[31];
    int32_t year, month, day, empire, campaign;
    bool damaged; // the file is there but holds no whole saved game: the list marks it
};
// Record 0 is not a slot; 1 to 24 are.
extern SaveLeiroTipus SaveLeiro[25];
// What the slot list shows in place of a damaged slot's date.
extern const char* const SaveSlotDamagedMark;

struct OptCsuszkaTipus {
    int32_t x, y, width;
    int32_t value;       // 0..100
    char levels[6][100]; // the word of value v is levels[v / 20]
    char title[50];
    bool continuous, visible, enabled;
};
// 0 music and 1 sound volume (page 0), 2 gamma (page 1).
extern OptCsuszkaTipus OptCsuszkak[3];

// The screen's panel set; the three render-callback carriers.
extern faderstruktura optf;
extern meshid OptionsGfxCallbackHordozo1, OptionsGfxCallbackHordozo2, OptionsGfxCallbackHordozo3;
// The progress of the panel being drawn, and the final progress of the slot-list and left panels (the brightness
// of the texts on them, in percent).
extern float OptionsFelfadelesV;
extern float OptionsBlokk1Atlatszosag, OptionsBlokk2Atlatszosag;
// The slider bars' lines of a frame: two vertices a line.
constexpr int OPTIONS_VONAL_MAX = 1024;
extern _D3DTLVERTEX OptionsVonalTomb[2 * OPTIONS_VONAL_MAX];
extern int32_t OptionsHanyVonal;

// --- Screen family -----------------------------------------------------------------------------------------------

void Options_Belep();
void Options_MouseInit();
void Options_MouseInit2();
void Options_Main();
// Fades the screen out, running frames itself, then makes the requested screen current. The loop also ends when
// the game is quitting (qtv_running cleared or a quit requested), so a quit never hangs in it.
void Options_Kilep();
// The 10 ms sub-tick: panel animation, fade-in and fade-out progress (screen 13 only).
void Frissit2_Options();
// Return and Escape of the save-title entry: save into the selected slot, or cancel.
void Options_EnterPressed();
void Options_EscPressed();

// Requests the screen to return to; the space battle through the galaxy map, which passes on to it.
void OptionsRequestScreen(int screen);
// Every slot's header through LoadTitle.
void OptionsRefreshSlots();
// The sliders' visibility for the shown page; gamma is disabled without gamma correction.
void OptionsCsuszkakKiBe();

// --- Drawing -----------------------------------------------------------------------------------------------------

// The screen's scene (except in load-only mode) and the texture folder of its panels.
void Options3DInit();
void OptionsInitNullBoxes();
void OptionsRemoveNullBoxes();
// The background, every frame.
void GFX_Options();
// The render callbacks: panels; texts and controls; nothing.
void OptionsGfx2D_1();
void OptionsGfx2D_2();
void OptionsGfx2D_3();
// Appends one line to the array and raises the count (a full array drops it).
void OptionsVonal(_D3DTLVERTEX* array, int32_t* count, int x1, int y1, uint32_t colour1, int x2, int y2,
                  uint32_t colour2);
// The option item rows of the shown page; a press on an enabled row steps its value.
void KirakMenuPontok();
