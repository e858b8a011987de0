// One ground battle step with two sides of 60 units each: every unit aims at an enemy, those in range fire, the
// others close in along their paths; guard fire, the verdict and the strike charges run as in a played battle.
#include "bench/goal.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/ground_battle.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BattleStepTwoTimesSixtyUnits(benchmark::State& state) {
    Legacy_ResetAll();
    testsupport::build_ground_world();
    IdoSpeedSzorzoBattle = 1;
    WF& field = Warfare[0];
    for (int i = 0; i < 60; ++i) {
        const int x = 40 + (i % 10) * 4, y = 40 + (i / 10) * 4;
        field.AddTank(testsupport::ground::KEREKES, 10000, 1, -1, false, x, y);
        field.AddTank(testsupport::ground::LANCTALP, 20000, 2, -1, false, x + 30 + (i % 3) * 10, y + 20);
    }
    for (int s = 0; s < field.hanytank; ++s) field.Tanks[size_t(s)]->SetTarget(s % 2 ? s - 1 : s + 1);
    for (int i = 0; i < 20; ++i) field.Refresh(); // the turrets come round, the first paths are planned
    for (auto _ : state) {
        field.Refresh();
        benchmark::DoNotOptimize(field.winner);
    }
    Legacy_ResetAll();
}
BENCHMARK(BM_BattleStepTwoTimesSixtyUnits)->Unit(benchmark::kMicrosecond);
QTV_BENCH_GOAL("BM_BattleStepTwoTimesSixtyUnits", "cpu_time", at_most, 1, "ms", "ground battle step, 2 x 60 units");

} // namespace
