// The ground units' path finder: one search across a planet with a walled basin, and one battle tick of 60 units
// asking for their next cell (on open ground every call searches; shut in, the throttle skips most calls). The searches
// out of the basin are each timed on the thread's CPU clock (a busy machine's preemption is not the search's): the
// counters give their median and longest in microseconds, and the first of the run apart.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/world/legacy_reset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A basin of radius 40 around (100, 100) walled by a ring of raised ground, open to the west through a gap.
float basin(float x, float y, int) {
    const float dx = x * 4 - 100, dy = y * 4 - 100;
    const float r = std::sqrt(dx * dx + dy * dy);
    const bool gap = dx < 0 && std::fabs(dy) < 3;
    return r >= 40 && r < 42 && !gap ? 1000.0f : 0.0f;
}

// Open ground: level everywhere.
float flat(float, float, int) { return 0.0f; }

void setup(float (*field)(float, float, int)) {
    Legacy_ResetAll();
    PassabilityHeight = field;
    Warfare[0].planet = 1;
    BolygoAtjarasTerkepInit(1);
}

WF_Tank& unit(int x, int y) {
    WF_Tank& t = *Warfare[0].Tanks[size_t(Warfare[0].NewUnitSlot())];
    t.side = t.origside = 1;
    t.gridx = t.nextgridx = x;
    t.gridy = t.nextgridy = y;
    return t;
}

// From the basin's middle to a cell east of it: the way leads out through the western gap. Arg 0: a bounded
// search (it gives up near the wall), arg 1: the unbounded search of a unit's 500th call.
void BM_SearchOutOfTheBasin(benchmark::State& state) {
    setup(basin);
    WF_Tank& t = unit(100, 100);
    std::vector<double> us;
    for (auto _ : state) {
        t.searchcount = state.range(0) ? 499 : 0;
        t.goalradius = -1;
        const double t0 = benchsupport::thread_seconds();
        grUtkeres(100, 100, 180, 100, 1, t.slot, 1);
        us.push_back((benchsupport::thread_seconds() - t0) * 1e6);
        benchmark::DoNotOptimize(grUtkeresEredmenyX);
    }
    // The run's first search is shown apart: in the process's first run it also touches the search's tables for the
    // first time (page faults).
    state.counters["first_us"] = us.front();
    if (us.size() > 1) us.erase(us.begin());
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["max_us"] = us.back();
    Legacy_ResetAll();
}
BENCHMARK(BM_SearchOutOfTheBasin)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
QTV_BENCH_GOAL("BM_SearchOutOfTheBasin/0", "median_us", at_most, 200, "us", "ground path search out of a walled basin, bounded, median");
QTV_BENCH_GOAL("BM_SearchOutOfTheBasin/0", "max_us", at_most, 2000, "us", "ground path search out of a walled basin, bounded, worst");
QTV_BENCH_GOAL("BM_SearchOutOfTheBasin/1", "median_us", at_most, 200, "us",
               "ground path search out of a walled basin, unbounded, median (unmet: without the bound the search "
               "expands the basin's cells until it finds the gap; a unit asks for it only at its 500th call)");
QTV_BENCH_GOAL("BM_SearchOutOfTheBasin/1", "max_us", at_most, 2000, "us", "ground path search out of a walled basin, unbounded, worst");

// One tick: each of 60 units asks once. Arg 0: open ground, every unit makes progress and searches; arg 1: every
// unit is shut in by blocked cells, so after nine calls its searches are spaced out.
void BM_TickOfSixtyUnits(benchmark::State& state) {
    setup(flat);
    const bool shut = state.range(0) == 1;
    for (int i = 0; i < 60; ++i) {
        const int x = 20 + (i % 10) * 16, y = 20 + (i / 10) * 28;
        unit(x, y).tankflags |= TF_GRIDMOVE;
        if (shut)
            for (int m = 1; m <= 4; ++m)
                for (int a = -1; a <= 1; ++a)
                    for (int b = -1; b <= 1; ++b)
                        if (a || b) (*AtjarasMapok[0].maps[m])[x + a][y + b] = GR_FAL;
    }
    for (auto _ : state) {
        for (int s = 0; s < 60; ++s) {
            WF_Tank& t = *Warfare[0].Tanks[size_t(s)];
            grUtkeres(t.gridx, t.gridy, 199 - t.gridx, 199 - t.gridy, 1, s, 1);
        }
        benchmark::DoNotOptimize(grUtkeresEredmenyX);
    }
    Legacy_ResetAll();
}
BENCHMARK(BM_TickOfSixtyUnits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
