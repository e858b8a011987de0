// Stand-in for the scenario files until they land: the description of the running scenario and the scenario
// state that a new game clears.
#pragma once

#include <cstdint>
#include <string>

// The description of a loaded scenario (owned through MainScenarioDescriptor).
class ScenarioDescriptor {
public:
    virtual ~ScenarioDescriptor() = default;
    std::string text; // the scenario's description lines joined
};
// The running scenario's description, null when none.
extern ScenarioDescriptor* MainScenarioDescriptor;
// The scenario's name in the registry, "" when none.
extern char scenario_registry_name[64];
// Game time the scenario started at.
extern int32_t scenario_kezdesi_ido;
// The scenario asks the player for a name, and its finishing time in game-time units.
extern int32_t scenario_nevbevitelkell;
extern int32_t scenario_score;

// Loads a scenario file over the new game (mode 0); false with LoadErrorString set when it fails. The stand-in
// records the call and answers LoadScenario_Result; a failure's text names the file.
bool LoadScenario(const char* file, int mode);
extern char LoadErrorString[256];
extern bool LoadScenario_Result;
