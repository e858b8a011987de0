// The chrome common to the game screens 1 to 13 along the top of the logical screen: the pause and speed icons,
// money and date, the message line with its history, the screen menu and the quick research menu, the new-message
// hint and the countdown of an empire without planets. Its hot zones (slots 1 to 9), the mouse on the two pop-up
// menus, the two overlay layers each screen hangs into its scene, and the translucent panels under the tooltip and
// the menus. With the toolbar the two menus belong to the toolbar and every position moves 40 pixels right.
// Legacy thread.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>
#include <string>

// The three pop-ups: the screen menu, the quick research menu, the message history.
extern bool ScreensSelectScreenMode;
extern bool ScreensSelectFastResearchMode;
extern bool ScreensScrollHistoryMode;
// The open menu: top left, columns, rows, characters a column, the hovered entry (a screen or an invention, -1
// none).
extern int32_t SelectX, SelectY, SelectSz, SelectMa, SelectChr, Selected;

// The screen menu lists the screens 1 to HanyTaskbarElem but 11 and 12, each with its key label.
constexpr int HanyTaskbarElem = 13;
extern const char* const Taskbar_Key_Names[HanyTaskbarElem + 1];
// The quick research column of each group of 16 inventions (groups 1 to 12).
extern const int32_t FastResearchHanyadikSor[13];

// The two overlay nodes of the current screen.
extern meshid GFXAllandoHordozo1, GFXAllandoHordozo2;
// Set by screens while they leave: no chrome is drawn.
extern bool KilepesElott, KilepesElott2;

// A battle view is shown: the space battle, the colony while its ground battle runs, or the options screen opened
// from a battle or in load-only mode; never in developer mode.
bool ScreensBattleView();
// The messages screen waits for an answer or still writes its text.
bool ScreensMessageChoiceOpen();

// Defines the common zones (start-up).
void Mouse_Init();
// Switches the common zones on and off and sets the message line's tooltip (every frame).
void Mouse_Init2();
// The mouse on the screen menu, the message line and the quick research menu (every pass of the main loop).
void MOUSE_SelectScreens();

void GFX_AllandoInit1();
void GFX_AllandoInit2();
void GFX_AllandoRemove();
// A screen's 2D layers as nodes of the main scene in their drawing order: the overlay's first layer, three carriers
// of the screen's render callbacks each followed by its darkening pass, the overlay's second layer; and their
// removal (with the fader nodes), which empties the carriers' handles.
void GFX_ScreenNullBoxes(meshid* const (&carriers)[3], void (*const (&callbacks)[3])());
void GFX_ScreenRemoveNullBoxes(meshid* const (&carriers)[3]);
// One whole forced frame of the screen as the current one, kept as the picture of the slot (SaveScreen's numbering);
// the current screen stays what it was.
void GFX_ScreenKeep(int screen, int slot);
// Leaving toward the messages, help or options screen: GFX_ScreenKeep as picture 2, the background those overlay
// screens show, drawn before leaving (KilepesElott).
void GFX_ScreenKeepForOverlay(int screen);
// The closing animation run in place: forced frames and scheduler passes with the screen current until its frame
// counter has been seen at 0 on an earlier pass and is 0 again (one frame of the closed state drawn), or the
// program quits; the current screen number is restored.
void GFX_ScreenCloseLoop(int screen, const float& frame);
// The 3D view of the full screens under a panel frame (options, research, information): eye offsets, near
// distance, centre (the information screen's lies 10 pixels higher).
void GFX_ScreenView(float ycentre = 250);
// The messages, help and options screens come and go without the full screens' opening and closing animations.
bool ScreenAnimacioNelkul(int screen);
// As GFX_AllandoRemove, but the first node stays in the scene while the galaxy map is shown.
void GFX_AllandoRemoveStarmap();
void GFX_AllandoSetToNotInitialised();
void GFX_AllandoCallBack1();
void GFX_AllandoCallBack2();
// The countdown banner of an empire without planets stands at the top left (two lines in the large font, from y 30
// to SCREENS_BANNER_BOTTOM); screens that write lines there start them below it.
bool ScreensNoPlanetBanner();
constexpr int SCREENS_BANNER_BOTTOM = 62;
// Why a rule slowed the game to normal speed, while the note under the speed icons shows; empty when none shows.
std::string ScreensSpeedNote();
void GFX_IdospeedPenzDatum();
void GFX_SelectScreens();
// The translucent panels under the tooltip, the menus, the tutorial window and the history.
void GFX_DateMoneyScrollFade();
// The framed controls of the planet-info panel that the galaxy map and the colony screen share: the three rows of
// tax, automatic building and priority; box(x, y, width) for each, 18 pixels high.
void GFX_PlanetInfoControlBoxes(void (*box)(int x, int y, int w, void* context), void* context);
// Closes every pop-up menu of every screen.
void DeleteMenus();
