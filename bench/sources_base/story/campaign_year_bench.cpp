// A headless campaign year: a campaign of type 1 set up by the new-game set-up on a synthetic campaign map (story 400
// queued, its set-up and story 401's openings running), then a game year in the headless host with the story tick.
// The label carries the world hash at the end: the two repetitions must show the same.
#include "bench/goal.h"
#include "bench/sources_base/computer/headless_year.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/newgame.h"
#include "tests/support/campaign_maps.h"
#include "tests/support/legacy_world.h"

#include <string>
#include <vector>

namespace {

// The synthetic map's story planets, and the rivals of a real campaign: computer empires 2 to 8 with four colonies
// each. Without them the player has no living rival and wins on the first day.
std::string campaign_map_with_rivals(int scenario) {
    std::vector<std::string> lines;
    for (int e = 2; e <= 8; ++e)
        for (int k = 0; k < 4; ++k) {
            const int x = -180 + 45 * e + 9 * k, y = -150 + 23 * e - 11 * k;
            lines.insert(lines.end(), {"PLANET", " pNev Rival" + std::to_string(e * 10 + k), " px " + std::to_string(x) + ".00",
                                       " py " + std::to_string(y) + ".00", " pFelszin " + std::to_string(1 + (e + k) % 8),
                                       " pMap 1", " pTulaj " + std::to_string(e), " pLakossag 12000", ""});
        }
    return testsupport::campaign_map_text(1, scenario) + testsupport::crlf_lines(lines);
}

void campaign_files(testsupport::LegacyHost& host) {
    static const int maps[3] = {680, 560, 590};
    for (int n : maps) host.folder.write("dataraw/scenario/" + std::to_string(n) + ".scn", campaign_map_with_rivals(n));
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
