// Stand-in for the scenario files; see the header.
#include "sources_base/placeholders/st_scen.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

#include <cstdio>

// Keeps the running scenario's state in globals and answers a load request without opening a file:
// LoadScenario_Result, set beforehand, decides the outcome. A successful load leaves
// MainScenarioDescriptor as it was.
ScenarioDescriptor* MainScenarioDescriptor = nullptr;
char scenario_registry_name[64];
int32_t scenario_kezdesi_ido = 0;
int32_t scenario_nevbevitelkell = 0;
int32_t scenario_score = 0;
char LoadErrorString[256];
bool LoadScenario_Result = true;

bool LoadScenario(const char* file, int mode) {
    Placeholder_Record("LoadScenario", mode);
    LoadErrorString[0] = 0;
    // The text was emptied first, so it stays empty on success; a long file name is cut to fit the
    // buffer.
    if (!LoadScenario_Result) std::snprintf(LoadErrorString, sizeof LoadErrorString, "cannot read %s", file ? file : "");
    return LoadScenario_Result;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    // The descriptor must come from new. Nulling the pointer afterwards lets a second reset delete
    // nothing.
    delete MainScenarioDescriptor;
    MainScenarioDescriptor = nullptr;
    scenario_registry_name[0] = '\0';
    scenario_kezdesi_ido = 0;
    scenario_nevbevitelkell = 0;
    scenario_score = 0;
    LoadErrorString[0] = 0;
    LoadScenario_Result = true;
}));
} // namespace
