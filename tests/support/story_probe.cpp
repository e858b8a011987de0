// The story probe; see the header.
#include "tests/support/story_probe.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_scripts.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

std::vector<StorySpecialRecord> Story_SpecialLog;
std::vector<std::vector<spwsflotta>> Story_SpaceBattleFinishedLog;
std::vector<bool> Story_GroundBattleFinishedLog;

namespace {
int probe_counts[17];

void probe() {
    // One check may carry several raised events; each adds one to its own count, whatever its
    // nonzero value.
    for (int e = 0; e < 17; ++e)
        probe_counts[e] += StoryEsemeny[e] != 0;
    if (StoryEsemeny[14])
        Story_SpecialLog.push_back({{SpecialType, SpecialData1, SpecialData2, SpecialData3, SpecialData4,
                                     SpecialData5, SpecialData6, SpecialData7}});
    // The fleets are copied by value, so the record stays valid once the array behind SpwFlottak
    // changes or goes.
    if (StoryEsemeny[3]) Story_SpaceBattleFinishedLog.emplace_back(SpwFlottak, SpwFlottak + SpwFlottaNum);
    if (StoryEsemeny[4]) Story_GroundBattleFinishedLog.push_back(GrWarAttackerWin != 0);
}

QTV_AT_START(st_TestProbe = probe);
// A legacy reset empties the logs and counts but leaves the probe installed, so a test counts from
// its own reset.
QTV_AT_START(Legacy_RegisterReset([] {
    Story_SpecialLog.clear();
    Story_SpaceBattleFinishedLog.clear();
    Story_GroundBattleFinishedLog.clear();
    for (int& n : probe_counts)
        n = 0;
}));
} // namespace

// An event outside 0 to 16 answers 0.
int StoryProbe_Count(int event) {
    return event >= 0 && event < 17 ? probe_counts[event] : 0;
}
