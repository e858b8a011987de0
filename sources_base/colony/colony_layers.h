// Everything flat on the colony screen: five render callbacks that the scene walk calls at five empty children.
// Layers 0 and 1 run in the world pass after the buildings (unit models and effects; captions, the landing zone,
// the build grid, frames of the drop-down lists, the radar and the battle buttons); layers 2 to 4 in the side-panel
// pass (weather, captions, balances, building buttons, the planet panels, the building panel, the windows and the
// lists' texts). Legacy thread only.
#pragma once

#include "sources_base/draw2d/grafika.h"

#include <string>

// The colony screen's brush table (the screen makes it current at entry).
constexpr int COLONY_BRUSHOK = 32;
extern BrushTipus ColonyBrushok[COLONY_BRUSHOK];
// The picture slot of the screen's panels and buttons ("COLONY_X.BMP").
constexpr int COLONY_PANEL_PICTURE = 17;
// The building panel's build button (91 x 23 on screen at (59, 148), double resolution): its 40 lighting frames
// in columns of 8 from (158, 0), and its 10 pulse frames one under the other from (522, 184), in the picture.
constexpr int COLONY_BUILD_W = 91, COLONY_BUILD_H = 23;
constexpr int COLONY_BUILD_FRAMES_X = 158, COLONY_PULSE_X = 522, COLONY_PULSE_Y = 184;

void ColonyGfx2D_0();
void ColonyGfx2D_1();
void ColonyGfx2D_2();
void ColonyGfx2D_3();
void ColonyGfx2D_4();

// The caption of the fight over the planet as the side-panel layer writes it now (who lands, on which planet);
// empty while none shows.
std::string ColonyAttackCaptionShown();

// The battle's buttons show: always in a single-player game; in a network game only while its ground battle runs on
// this planet and the local player owns the planet or has units on it.
bool ColonyBattleControlsShown();
