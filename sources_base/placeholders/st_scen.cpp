// Stand-in for the scenario files; see the header.
#include "sources_base/placeholders/st_scen.h"

#include "sources_base/at_start.h"
#include "sources_base/legacy_reset.h"

ScenarioDescriptor* MainScenarioDescriptor = nullptr;
char scenario_registry_name[64];
int32_t scenario_kezdesi_ido = 0;
int32_t scenario_nevbevitelkell = 0;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    delete MainScenarioDescriptor;
    MainScenarioDescriptor = nullptr;
    scenario_registry_name[0] = '\0';
    scenario_kezdesi_ido = 0;
    scenario_nevbevitelkell = 0;
}));
} // namespace
