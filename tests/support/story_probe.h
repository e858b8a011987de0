// What the stories saw: a probe that runs in every story check (through the stand-in of the master stories) and
// records the event being handled, so that a module's test can tell which story events it raised.
#pragma once

#include "sources_base/space_battle/spwc.h"

#include <vector>

// One special event (14) as the stories saw it: type and the seven values.
struct StorySpecialRecord {
    int v[8];
};
extern std::vector<StorySpecialRecord> Story_SpecialLog;
// The fleet list of every space battle end (event 3) the stories saw.
extern std::vector<std::vector<spwsflotta>> Story_SpaceBattleFinishedLog;
// Whether the attacker won, for every ground battle end (event 4) the stories saw.
extern std::vector<bool> Story_GroundBattleFinishedLog;
// How many story checks saw the event (0 to 16) raised since the last reset.
int StoryProbe_Count(int event);
