// Stand-in for the scenario list and the highscore tables; see the header.
#include "sources_base/placeholders/scenarios.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Keeps a scenario list that holds one skirmish entry in static storage, so building and unloading
// it only moves a pointer and a count. ScenarioList doubles as the "already built" flag.
ScenarioDescription** ScenarioList = nullptr;
int32_t ScenarioListMut = 0;

namespace {
ScenarioDescription save_skirmish_entry;
ScenarioDescription* save_own_list[1] = {&save_skirmish_entry};

QTV_AT_START(Legacy_RegisterReset([] {
    ScenarioList = nullptr;
    ScenarioListMut = 0;
}));
} // namespace

void UnLoadScenarioList() {
    Placeholder_Record("UnLoadScenarioList");
    // Only the list built here is dropped; one assigned from elsewhere keeps its pointer and
    // count.
    if (ScenarioList != save_own_list) return;
    ScenarioList = nullptr;
    ScenarioListMut = 0;
}

int LoadScenarioList() {
    Placeholder_Record("LoadScenarioList");
    if (!ScenarioList) {
        // Starts from the defaults, so changes made to the entry before an unload do not survive
        // the next build.
        save_skirmish_entry = ScenarioDescription{};
        save_skirmish_entry.title = "Skirmish";
        save_skirmish_entry.picture = "..\\scenario\\pic\\spwar\\c30068.bmp";
        save_skirmish_entry.skirmish = 1;
        ScenarioList = save_own_list;
        ScenarioListMut = 1;
    }
    return ScenarioListMut;
}

void AddHighscore(const char*, const char*, int32_t time) { Placeholder_Record("AddHighscore", time); }
void LoadHighscores(const char*, ScenarioDescription*) { Placeholder_Record("LoadHighscores"); }
