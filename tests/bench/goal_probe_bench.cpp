// A benchmark program for the table's test (bench_table_test): runs of every shape the benchmarks use, whose names
// the library suffixes with their settings, each with a goal registered as the benchmarks register theirs. The
// counters are fixed numbers, so that the test knows each figure.
#include "bench/goal.h"

#include <benchmark/benchmark.h>

namespace {

void spin(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}

void BM_Plain(benchmark::State& state) {
    spin(state);
    state.counters["items"] = 7;
}
BENCHMARK(BM_Plain);
QTV_BENCH_GOAL("BM_Plain", "items", at_least, 5, "items", "plain run");

void BM_WithArgument(benchmark::State& state) {
    spin(state);
    state.counters["items"] = double(state.range(0));
}
BENCHMARK(BM_WithArgument)->Arg(3)->Arg(40);
QTV_BENCH_GOAL("BM_WithArgument/3", "items", at_most, 5, "", "run of argument 3");
QTV_BENCH_GOAL("BM_WithArgument/40", "items", at_most, 5, "", "run of argument 40");

// The relay benchmark's shape: one iteration on the wall clock, its goal named with the suffixes.
void BM_OnceOnTheWallClock(benchmark::State& state) {
    spin(state);
    state.counters["cpu_percent"] = 2;
}
BENCHMARK(BM_OnceOnTheWallClock)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_OnceOnTheWallClock/iterations:1/real_time", "cpu_percent", at_most, 5, "%",
               "one iteration on the wall clock, goal named with the suffixes");
QTV_BENCH_GOAL("BM_OnceOnTheWallClock", "real_time", at_most, 60000, "ms",
               "one iteration on the wall clock, goal named without them");

void BM_WallClock(benchmark::State& state) {
    spin(state);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_WallClock)->UseRealTime();
QTV_BENCH_GOAL("BM_WallClock/real_time", "items_per_second", at_least, 1, "items/s", "items a second");

void BM_ManualTime(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(0.001);
    state.counters["ratio"] = 1.25;
    state.counters["peer_ms"] = 1;
}
BENCHMARK(BM_ManualTime)->UseManualTime()->MinTime(0.01);
QTV_BENCH_GOAL("BM_ManualTime/min_time:0.010/manual_time", "ratio", at_most, 1.5, "", "ours / peer, manual time");

void BM_Ours(benchmark::State& state) { spin(state); }
void BM_Theirs(benchmark::State& state) { spin(state); }
BENCHMARK(BM_Ours)->Iterations(100);
BENCHMARK(BM_Theirs)->Iterations(100);
QTV_BENCH_GOAL("BM_Ours/iterations:100", "cpu_time over BM_Theirs/iterations:100", at_most, 1000, "",
               "ours over a peer's run");

void BM_Fails(benchmark::State& state) {
    state.SkipWithError("the probe fails here");
    spin(state);
}
BENCHMARK(BM_Fails)->Iterations(1);
QTV_BENCH_GOAL("BM_Fails/iterations:1", "items", at_least, 1, "", "a run that fails");

// A start that fails the first time only, as the start-up benchmark's may on a loaded machine: skipped in every
// repetition, and the program goes on.
void BM_FirstRepetitionFails(benchmark::State& state) {
    static benchsupport::repetitions_t repetitions;
    static bool failed = false;
    if (!repetitions.begin(state)) return;
    spin(state);
    if (!failed) {
        failed = true;
        repetitions.skip(state, "the probe's first repetition fails here");
        return;
    }
    state.counters["items"] = 2;
}
BENCHMARK(BM_FirstRepetitionFails)->Iterations(1);
QTV_BENCH_GOAL("BM_FirstRepetitionFails/iterations:1", "items", at_least, 1, "", "a run whose first repetition fails");

// The test filters this run out: its goal is registered all the same.
void BM_FilteredOut(benchmark::State& state) { spin(state); }
BENCHMARK(BM_FilteredOut)->Iterations(1);
QTV_BENCH_GOAL("BM_FilteredOut/iterations:1", "real_time", at_most, 1, "s", "a run that did not run");

} // namespace
