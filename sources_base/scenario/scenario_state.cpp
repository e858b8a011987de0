// The scenario being played; see the header.
#include "sources_base/scenario/scenario_state.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

ScenarioDescriptor* MainScenarioDescriptor = nullptr;
char scenario_registry_name[64];
int32_t scenario_kezdesi_ido = 0;
int32_t scenario_nevbevitelkell = 0;
int32_t scenario_score = 0;

namespace {
// The descriptor is owned through this pointer, so the reset deletes it and nulls it together; a
// second reset then deletes null, which does nothing. Emptying the name takes its first byte.
QTV_AT_START(Legacy_RegisterReset([] {
    delete MainScenarioDescriptor;
    MainScenarioDescriptor = nullptr;
    scenario_registry_name[0] = '\0';
    scenario_kezdesi_ido = 0;
    scenario_nevbevitelkell = 0;
    scenario_score = 0;
}));
} // namespace
