// A headless campaign year: a campaign of type 1 set up by the new-game set-up on a synthetic campaign map (story 400
// queued, its set-up and story 401's openings running), then a game year in the headless host with the story tick.
// The label carries the world hash at the end: the two repetitions must show the same.
#include "bench/goal.h"
#include "bench/sources_base/computer/headless_year.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/newgame.h"
#include "tests/support/campaign_maps.h"
#include "tests/support/legacy_world.h"

namespace {

void campaign_files(testsupport::LegacyHost& host) {
    static const int maps[3] = {680, 560, 590};
    for (int n : maps) host.folder.write("dataraw/scenario/" + std::to_string(n) + ".scn", testsupport::campaign_map_text(1, n));
    host.folder.write("dataraw/text/values.txt", testsupport::crlf_lines({"1 40", "2 40", "3 40", "4 40", "5 40", "6 40"}));
}

void BM_HeadlessCampaignYear(benchmark::State& state) {
    headless_year(
        state,
        [] {
            testsupport::install_newgame_templates();
            // The local game of the campaign menu, then its new game.
            SetupHelyiJatek(1, 1);
            InitNewGame(4242, NEWGAME_CAMPAIGN, 1, 2);
        },
        campaign_files);
}

} // namespace

BENCHMARK(BM_HeadlessCampaignYear)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
QTV_BENCH_GOAL("BM_HeadlessCampaignYear/500", "real_time", at_most, 3, "s", "headless campaign year, wall");
