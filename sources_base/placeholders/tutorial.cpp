// Stand-in for the tutorial: its sub-tick update, the pointer recording and playback state; see the header.
#include "sources_base/placeholders/tutorial.h"

#include "sources_base/world/at_start.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/world/legacy_reset.h"

// Holds the tutorial's shared state as plain globals and answers its calls by writing them to the
// call log. The functions leave the flags and counters alone, so a caller that wants a tutorial to
// seem active sets them itself. The two start calls also keep the name they are given. Each group
// of globals registers its own reset, which puts back the values the group has at program start.
void TutorialFrissit() { Placeholder_Record("TutorialFrissit"); }
void TutorialStopMouseSave() { Placeholder_Record("TutorialStopMouseSave"); }
void TutorialCheckEvent(int n) { Placeholder_Record("TutorialCheckEvent", n); }

constinit MouseKeyboardAllapot MouseKeyboardAllapotTomb[50000];
bool TutorialActive = false;
bool TutorialWaitForBattle = false;
bool TutorialPaused = false;
bool TutorialMouseSave = false;
bool SelfPlaying = false;
bool TutorialUjKemekLetiltva = false;
int32_t TutorialSpyMelyikLehet = 0;
int32_t TutorialOldCounter = 0;
// Starts at -1 because 0 is already the index of the first step in the table.
int32_t TutorialActMouseAllapot = -1;
int32_t TutorialActMouseAllapotMax = 0;

namespace {
// A new global of this group must be added here too, or its value carries over a reset. The loop
// writes all 50,000 steps, whether or not a recording used them.
QTV_AT_START(Legacy_RegisterReset([] {
    for (MouseKeyboardAllapot& step : MouseKeyboardAllapotTomb)
        step = {};
    TutorialActive = false;
    TutorialWaitForBattle = false;
    TutorialPaused = false;
    TutorialMouseSave = false;
    SelfPlaying = false;
    TutorialOldCounter = 0;
    TutorialActMouseAllapot = -1;
    TutorialActMouseAllapotMax = 0;
    TutorialUjKemekLetiltva = false;
    TutorialSpyMelyikLehet = 0;
}));
} // namespace

void TutorialStop(bool flag) { Placeholder_Record("TutorialStop", flag ? 1 : 0); }
bool TutorialTextShown = false;

namespace {
QTV_AT_START(Legacy_RegisterReset([] { TutorialTextShown = false; }));
} // namespace

std::vector<std::string> Tutorial_NameLog;
bool TutorialKellCounterKirakas;
char TutorialKellMp2[100];
bool TutorialKellMp2InditasRecordinghoz;
int32_t TutorialEvent;
char Tutorial_MainBolygoNeve[100];

void TutorialLoadScenario(int chapter) { Placeholder_Record("TutorialLoadScenario", chapter); }

// The name goes to Tutorial_NameLog and only the mode to the call log. A null name is kept as an
// empty string, so each call still adds one entry; TutorialStartMouseSave appends to the same
// list, which therefore holds both kinds in call order.
void TutorialStart(const char* name, int mode) {
    Tutorial_NameLog.emplace_back(name ? name : "");
    Placeholder_Record("TutorialStart", mode);
}
void TutorialStartMouseSave(const char* name) {
    Tutorial_NameLog.emplace_back(name ? name : "");
    Placeholder_Record("TutorialStartMouseSave");
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    Tutorial_NameLog.clear();
    TutorialKellCounterKirakas = false;
    // A zero in the first character is enough to make the text empty; the other 99 keep their old
    // contents.
    TutorialKellMp2[0] = 0;
    TutorialKellMp2InditasRecordinghoz = false;
    TutorialEvent = 0;
    Tutorial_MainBolygoNeve[0] = 0;
}));
} // namespace

void TutorialSzovegFrissit() { Placeholder_Record("TutorialSzovegFrissit"); }

void TutorialKeretFrissit() { Placeholder_Record("TutorialKeretFrissit"); }

int32_t DemoMode_Mode = 0;
// Logs the mode as it stands at the call, so it has to be set beforehand; with DemoMode_Mode at 2
// the entry carries 2, and the mode stays 2 afterwards.
void DemoMode_Init() { Placeholder_Record("DemoMode_Init", DemoMode_Mode); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] { DemoMode_Mode = 0; }));
} // namespace

bool TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket = false;
bool TutorialSplitDisabled = false, TutorialProductionDisabled = false, TutorialExitGombDisabled = false;
bool TutorialDisableHajokEladasa = false;
bool Tutorial_Split_Ok = false;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket = false;
    TutorialSplitDisabled = TutorialProductionDisabled = TutorialExitGombDisabled = false;
    TutorialDisableHajokEladasa = false;
    Tutorial_Split_Ok = false;
}));
} // namespace

bool TutorialColonyMindenLetiltvaKiveveAPageupot = false;
bool TutorialDisableEpuletLerombolas = false;
bool TutorialEpuletekLetiltva[56] = {};

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    TutorialColonyMindenLetiltvaKiveveAPageupot = false;
    TutorialDisableEpuletLerombolas = false;
    // Unbars all 56 building types, indexes 0 to 55, so a bar set before the reset does not
    // outlast it.
    for (bool& barred : TutorialEpuletekLetiltva) barred = false;
}));
} // namespace
