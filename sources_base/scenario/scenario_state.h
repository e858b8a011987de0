// The scenario being played: its description for the star log, its registry name and start time (kept with the
// game), and the highscore name entry that a finished scenario asks for.
#pragma once

#include <cstdint>
#include <string>

// The description of a started scenario (owned through MainScenarioDescriptor).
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
