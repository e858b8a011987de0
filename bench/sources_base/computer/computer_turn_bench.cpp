// The computer players on a test-built galaxy of 200 planets: the daily turn of 17 computer empires (empire 1 is the
// human player), the computer diplomacy's day, and a whole game year of 18 computer empires in the headless host
// (the legacy game without a window), reported with its world hash.
#include "bench/goal.h"
#include "bench/sources_base/computer/headless_year.h"
#include "sources_base/computer/mi.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/computer_galaxy.h"

#include <benchmark/benchmark.h>

namespace {

// One daily turn of the computer players after the day's relations, on a world that moves on from day to day.
void BM_ComputerDailyTurn(benchmark::State& state) {
    Legacy_ResetAll();
    testsupport::build_computer_galaxy(200, true);
    int computers = 0;
    for (int e = 1; e <= 18; ++e) computers += MI_Gepi(e);
    for (auto _ : state) {
        state.PauseTiming();
        Ido += 50;
        Nap = Nap % 30 + 1;
        FRISSIT_Viszony();
        state.ResumeTiming();
        FRISSIT_MI();
    }
    state.counters["computer_empires"] = computers;
    Legacy_ResetAll();
}
BENCHMARK(BM_ComputerDailyTurn)->Unit(benchmark::kMicrosecond);
QTV_BENCH_GOAL("BM_ComputerDailyTurn", "cpu_time", at_most, 5, "ms", "computer players' daily turn, 17 empires");

// The computer diplomacy's day with every pair of player empires due for an approach (their counters past 300): the
// worst day of the pass.
void BM_ComputerDiplomacyDay(benchmark::State& state) {
    Legacy_ResetAll();
    testsupport::build_computer_galaxy(200, true);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& row : DiplomaciaMikorHivtaUtoljara)
            for (int32_t& c : row) c = 400;
        state.ResumeTiming();
        MI_DIPLOMACY();
    }
    Legacy_ResetAll();
}
BENCHMARK(BM_ComputerDiplomacyDay)->Unit(benchmark::kMicrosecond);

// A whole game year in the headless host, every empire played by the computer; the world hash in the label is the
// same on every run.
void BM_HeadlessComputerYear(benchmark::State& state) {
    headless_year(state, [] { testsupport::build_computer_galaxy(200, false); });
}
BENCHMARK(BM_HeadlessComputerYear)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
QTV_BENCH_GOAL("BM_HeadlessComputerYear/50", "real_time", at_most, 1.5, "s", "headless year, a frame a tick, wall");
QTV_BENCH_GOAL("BM_HeadlessComputerYear/50", "wall_per_cpu", at_most, 1.2, "", "headless year, a frame a tick, wall / process CPU");
QTV_BENCH_GOAL("BM_HeadlessComputerYear/500", "real_time", at_most, 1.5, "s", "headless year of 18 computer empires, wall");
QTV_BENCH_GOAL("BM_HeadlessComputerYear/500", "wall_per_cpu", at_most, 1.2, "", "headless year of 18 computer empires, wall / process CPU");

} // namespace
