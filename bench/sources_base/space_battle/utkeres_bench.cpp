// The ship path finder on a full battle grid: 128 x 128 x 8 cells with 40 ships as obstacle boxes. One iteration
// searches each of 64 varied start and goal pairs once; the counters give the median and 90th percentile of all
// searches in microseconds, each timed on the thread's CPU clock so that a busy machine's preemption is not taken for
// a slow search. The worst search is the slowest pair's median: a single longest time of thousands is the machine's
// worst moment (an interrupt, a neighbour on the core) more than the search's, and is shown apart.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/space_battle/utkeres.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/space_battle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct Pair {
    RACSPONTTYPE from, to;
};

void BM_Utkeres(benchmark::State& state) {
    Legacy_ResetAll();
    {
        testsupport::space_battle battle(spw[0]);
        urhajotipus& mover = battle.ship(1, {}, 2, 1);
        // 40 ships of varied sizes spread over the grid by a fixed generator.
        std::srand(44);
        for (int i = 0; i < 40; ++i)
            battle.ship(2 + i % 3, {8 + std::rand() % 112, 8 + std::rand() % 112, std::rand() % 8, 0},
                        2 + std::rand() % 4, 1 + std::rand() % 2);
        // Start and goal pairs: short, middle and across-the-grid legs.
        std::vector<Pair> pairs;
        for (int i = 0; i < 64; ++i) {
            const RACSPONTTYPE from = {std::rand() % 128, std::rand() % 128, std::rand() % 8, 0};
            const int reach = i % 3 == 0 ? 10 : i % 3 == 1 ? 40 : 127;
            const RACSPONTTYPE to = {std::abs(from.x + std::rand() % (2 * reach + 1) - reach) % 128,
                                     std::abs(from.y + std::rand() % (2 * reach + 1) - reach) % 128, std::rand() % 8,
                                     0};
            pairs.push_back({from, to});
        }
        std::vector<double> us;
        std::vector<std::vector<double>> per_pair(pairs.size());
        for (auto _ : state) {
            for (size_t i = 0; i < pairs.size(); ++i) {
                const Pair& p = pairs[i];
                const double t0 = benchsupport::thread_seconds();
                mover.racsPos = p.from;
                Utkeres(p.from.x, p.from.y, p.from.z, p.to.x, p.to.y, p.to.z, 1, 0, spw[0].urhajok,
                        spw[0].urhajoDarab);
                benchmark::DoNotOptimize(UtkeresEredmenyX);
                us.push_back((benchsupport::thread_seconds() - t0) * 1e6);
                per_pair[i].push_back(us.back());
            }
        }
        // The run's first search is shown apart: in the process's first run it also touches the grid for the first
        // time (page faults).
        state.counters["first_us"] = us.front();
        if (us.size() > 1) us.erase(us.begin());
        std::sort(us.begin(), us.end());
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p90_us"] = us[us.size() * 9 / 10];
        state.counters["longest_single_us"] = us.back();
        double worst = 0;
        for (std::vector<double>& times : per_pair) {
            std::sort(times.begin(), times.end());
            worst = std::max(worst, times[times.size() / 2]);
        }
        state.counters["max_us"] = worst;
        state.SetItemsProcessed(int64_t(us.size()));
    }
    Legacy_ResetAll();
}
BENCHMARK(BM_Utkeres)->Unit(benchmark::kMicrosecond);
QTV_BENCH_GOAL("BM_Utkeres", "median_us", at_most, 50, "us", "battle path search, 128 x 128 x 8 grid, median");
QTV_BENCH_GOAL("BM_Utkeres", "max_us", at_most, 1000, "us", "battle path search, 128 x 128 x 8 grid, worst (slowest pair's median)");

} // namespace
