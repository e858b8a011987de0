// The main menu's scenario and skirmish panel: the scenario list with its scroll bar, the shown entry's picture,
// title, difficulty, race head and description or its best times, the seven skirmish options, the start of the
// selected entry, and the highscore-name entry. Legacy thread.
#pragma once

#include <cstdint>

extern int32_t SelectedScenario;    // the selected entry
extern int32_t SelectedScenarioOld; // the entry whose picture and texts are shown
extern int32_t ScenarioStart;       // the first visible row's entry
extern bool ScenarioHighScoreMode;  // best times instead of the description
extern float ScenarioValasztasNyitottsag; // panel openness 0..100
extern float ScenarioKepNyitottsag, ScenarioKepNyitottsagCel; // picture openness and its target
extern int32_t SelectedScirmishRace;             // 1..8
extern int32_t SelectedScenarioComputerPlayers;  // 1..7 (shown plus one)
extern int32_t SelectedScenarioDifficulty;       // 1..4
extern int32_t SelectedScenarioNumberOfPlanets;  // 0..4, into ScenarioKezdoBolygoSzamok
extern int32_t SelectedScenarioTechnologyLevel;  // 0..3
extern int32_t SelectedScenarioStartingMoney;    // 0..5, into ScenarioKezdoPenzek
extern int32_t SelectedScenarioPopulation;       // 0..3
extern const int32_t ScenarioKezdoBolygoSzamok[5];
extern const int32_t ScenarioKezdoPenzek[6];
// A failed scenario start's notice is on the menu (its text is ScenarioLoadReport).
extern bool ScenarioHibaUzenetVolt;
// Puts a notice on the menu: a failed scenario or tutorial start's (heading null: its text is LoadErrorString), or
// another refusal's heading and line in the same box. The box's OK button takes it away.
void MainMenuNotice(const char* heading, const char* text);

constexpr int SCENARIO_SOROK = 23; // visible list rows

// Opens the panel: an empty key selects entry 0, another the entry of that key (ignoring case) in highscore mode.
void ScenarioGombraRanyomtak(const char* key);
// Starts closing the panel.
void CancelScenarioValasztas();
// Resets the skirmish options when the selected entry is the skirmish entry.
void InitScirmishValtozok();
// MainScenarioDescriptor from an entry's description lines, joined with blanks.
void StoreScenarioDescription(int index);
// The thumb of the scroll bar for the list: its height and offset in the 364-pixel track.
void ScenarioScrollThumb(float* height, float* offset);
// The panel's zones 21 to 39: their definitions and actions.
void ScenarioPanelMouseInit();
void ScenarioPanelMain();
// The panel's part of layer 1 (panels in the frame's next fader slots, the picture) and of layer 2 (texts).
void ScenarioPanelGfx2D_1();
void ScenarioPanelGfx2D_2();
// Starts the selected scenario or skirmish as the menu leaves; a scenario that fails to load brings the menu back
// with a notice.
void ScenarioStartSelected();
// The highscore-name entry (153): opened on menu entry, confirmed by Enter, its texts.
void ScenarioOpenHighScoreEntry();
void ScenarioHighScoreEntered();
void ScenarioHighScoreEntryTexts();
