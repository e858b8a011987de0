// Stand-in for the scenario and skirmish panel and the single-player set-ups until their issue lands: the panel's
// state that the main menu and its tick read and move, the panel's parts of the menu's zones, actions, layers and
// leave, and the set-ups; calls are recorded in the call log.
#pragma once

#include <cstdint>

extern int32_t SelectedScenario;    // the selected entry
extern int32_t SelectedScenarioOld; // the entry whose picture and texts are shown
extern float ScenarioValasztasNyitottsag; // panel openness 0..100
extern float ScenarioKepNyitottsag, ScenarioKepNyitottsagCel; // picture openness and its target
extern int32_t SelectedScirmishRace; // 1..8

// Opens the panel (empty key: entry 0) and starts closing it; recorded.
void ScenarioGombraRanyomtak(const char* key);
void CancelScenarioValasztas();
// The panel's zones 21 to 39: their definitions and actions; recorded.
void ScenarioPanelMouseInit();
void ScenarioPanelMain();
// The panel's part of layer 1 from fader slot first on, and of layer 2; recorded.
void ScenarioPanelGfx2D_1(int first);
void ScenarioPanelGfx2D_2();
// Starts the selected scenario or skirmish as the menu leaves; recorded.
void ScenarioStartSelected();
// The highscore-name entry (153): opened on menu entry, confirmed by Enter, its texts; recorded.
void ScenarioOpenHighScoreEntry();
void ScenarioHighScoreEntered();
void ScenarioHighScoreEntryTexts();
