// The ground units' path finder: one search across a planet with a walled basin, and one battle tick of 60 units
// asking for their next cell (on open ground every call searches; shut in, the throttle skips most calls).
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/ground_battle/utkeresg.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A basin of radius 40 around (100, 100) walled by a ring of raised ground, open to the west through a gap.
float basin(float x, float y, int) {
    const float dx = x * 4 - 100, dy = y * 4 - 100;
    const float r = std::sqrt(dx * dx + dy * dy);
    const bool gap = dx < 0 && std::fabs(dy) < 3;
    return r >= 40 && r < 42 && !gap ? 1000.0f : 0.0f;
}

void setup(float (*field)(float, float, int)) {
    Legacy_ResetAll();
    Placeholder_Recording = false;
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
    for (auto _ : state) {
        t.searchcount = state.range(0) ? 499 : 0;
        t.goalradius = -1;
        grUtkeres(100, 100, 180, 100, 1, t.slot, 1);
        benchmark::DoNotOptimize(grUtkeresEredmenyX);
    }
    Placeholder_Recording = true;
    Legacy_ResetAll();
}
BENCHMARK(BM_SearchOutOfTheBasin)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One tick: each of 60 units asks once. Arg 0: open ground, every unit makes progress and searches; arg 1: every
// unit is shut in by blocked cells, so after nine calls its searches are spaced out.
void BM_TickOfSixtyUnits(benchmark::State& state) {
    setup(nullptr);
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
    Placeholder_Recording = true;
    Legacy_ResetAll();
}
BENCHMARK(BM_TickOfSixtyUnits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
