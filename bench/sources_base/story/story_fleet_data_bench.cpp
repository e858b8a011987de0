// A story fleet filled from a story data file of a few lines that add thousands of ships each (the counts a line
// may give reach 32,767): the fleet created and its ships added, on the fixture world with the file read.
// Ships added one after another once scanned the whole ship table for a free entry each.
#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"

#include <benchmark/benchmark.h>

#include "bench/goal.h"

namespace {

constexpr int story_fleet = 8021;

// Five lines of 10,000 ships of the warship, colony ship, terraformer and carrier designs at every difficulty.
std::string fleet_file() {
    std::vector<std::string> lines = {"level 1"};
    for (const char* design : {"HOSHAJO(9)", "HOSHAJO(10)", "HOSHAJO(11)", "HOSHAJO(14)", "DESTROYER"})
        lines.push_back(std::to_string(story_fleet) + " " + design + " 10000 10000 10000 10000");
    return testsupport::crlf_lines(lines);
}

void BM_StoryFleetOfFiftyThousandShips(benchmark::State& state) {
    const std::string file = fleet_file();
    int ships = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Legacy_ResetAll();
        testsupport::build_world_fixture();
        Nehezseg = 2;
        {
            testsupport::LegacyDataDir data;
            data.write_text("fleet.txt", file);
            NEWGAME_Story();
        }
        state.ResumeTiming();
        const int f = st_fNewEx("", 2, story_fleet, 0, 0, 0);
        st_CheckAddShip();
        ships = f > 0 ? Flottak[f].fHanyHajo : 0;
    }
    state.counters["ships"] = ships;
    state.counters["file_bytes"] = double(file.size());
    Legacy_ResetAll();
}
BENCHMARK(BM_StoryFleetOfFiftyThousandShips)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_StoryFleetOfFiftyThousandShips", "cpu_time", at_most, 20, "ms",
               "story fleet of 50,000 ships from a story data file");

} // namespace
