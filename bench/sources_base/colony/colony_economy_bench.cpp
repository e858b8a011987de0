// The planet economy over 200 colonies of 18 empires, each a standard colony of 23 buildings: the daily pass
// (the goal is at most 1 ms on one core), the monthly one, the recount while the clock stands still, and the
// one-planet recount of a repaired planet. The empires have no money, so every pass proposes and holds back and
// the colonies keep their make-up from one pass to the next.
#include "bench/goal.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/colony_world.h"

#include <benchmark/benchmark.h>

namespace {

struct Colonies {
    Colonies() {
        Legacy_ResetAll();
        testsupport::build_colony_world(200, 18);
        for (int e = 1; e <= 18; ++e) Money[e] = 0;
        MoneyInit(true, 0);
        FRISSIT_Planet(false, 0);
    }
    ~Colonies() {
        Legacy_ResetAll();
    }
};

void daily(benchmark::State& state, int nap) {
    Colonies colonies;
    for (auto _ : state) {
        Nap = nap;
        FRISSIT_Planet(true, 0);
    }
    benchmark::DoNotOptimize(Bolygok[1].pHangulat);
}

void BM_DailyPass(benchmark::State& state) { daily(state, 7); }
BENCHMARK(BM_DailyPass)->Unit(benchmark::kMicrosecond);
QTV_BENCH_GOAL("BM_DailyPass", "cpu_time", at_most, 1, "ms", "daily economy, 200 colonies");

void BM_MonthlyPass(benchmark::State& state) { daily(state, 1); }
BENCHMARK(BM_MonthlyPass)->Unit(benchmark::kMicrosecond);

void BM_Recount(benchmark::State& state) {
    Colonies colonies;
    for (auto _ : state) FRISSIT_Planet(false, 0);
    benchmark::DoNotOptimize(LaborSzint[1][1]);
}
BENCHMARK(BM_Recount)->Unit(benchmark::kMicrosecond);

void BM_OnePlanetRecount(benchmark::State& state) {
    Colonies colonies;
    int p = 0;
    for (auto _ : state) FRISSIT_Planet(false, p++ % 200 + 1);
    benchmark::DoNotOptimize(Bolygok[1].pAramTermeles);
}
BENCHMARK(BM_OnePlanetRecount)->Unit(benchmark::kMicrosecond);

} // namespace
