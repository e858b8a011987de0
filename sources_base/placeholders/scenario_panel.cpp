// Stand-in for the scenario panel and the single-player set-ups; see the header.
#include "sources_base/placeholders/scenario_panel.h"

#include "sources_base/at_start.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Holds the scenario panel's shared state in globals and answers the panel's calls by writing
// their names to the call log. None of these functions reads or changes the state, so calling them
// moves no selection and no openness. The registered reset puts back the values the globals start
// with.
int32_t SelectedScenario = 0;
int32_t SelectedScenarioOld = 0;
float ScenarioValasztasNyitottsag = 0;
float ScenarioKepNyitottsag = 0, ScenarioKepNyitottsagCel = 100;
int32_t SelectedScirmishRace = 1;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    SelectedScenario = SelectedScenarioOld = 0;
    ScenarioValasztasNyitottsag = 0;
    ScenarioKepNyitottsag = 0;
    // The target returns to 100 while the openness returns to 0, so after a reset the picture is
    // closed but due to open, as at program start.
    ScenarioKepNyitottsagCel = 100;
    SelectedScirmishRace = 1;
}));
} // namespace

void ScenarioGombraRanyomtak(const char*) { Placeholder_Record("ScenarioGombraRanyomtak"); }
void CancelScenarioValasztas() { Placeholder_Record("CancelScenarioValasztas"); }
void ScenarioPanelMouseInit() { Placeholder_Record("ScenarioPanelMouseInit"); }
void ScenarioPanelMain() { Placeholder_Record("ScenarioPanelMain"); }
void ScenarioPanelGfx2D_1(int first) { Placeholder_Record("ScenarioPanelGfx2D_1", first); }
void ScenarioPanelGfx2D_2() { Placeholder_Record("ScenarioPanelGfx2D_2"); }
void ScenarioStartSelected() { Placeholder_Record("ScenarioStartSelected"); }
void ScenarioOpenHighScoreEntry() { Placeholder_Record("ScenarioOpenHighScoreEntry"); }
void ScenarioHighScoreEntered() { Placeholder_Record("ScenarioHighScoreEntered"); }
void ScenarioHighScoreEntryTexts() { Placeholder_Record("ScenarioHighScoreEntryTexts"); }
