// A benchmark program for the checks' test (bench_checks_test): goals CI holds on fixed counters, run through the
// programs' own main with --qtv_checks. The test sets the counted items (QTV_PROBE_ITEMS), and asks for a check on
// a time (QTV_PROBE_TIME_CHECK) or on a run that fails (QTV_PROBE_FAILING_CHECK).
#include "bench/goal.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

double probe_items() {
    const char* items = std::getenv("QTV_PROBE_ITEMS");
    return items ? std::atof(items) : 0.0;
}

void BM_Items(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
    state.counters["items"] = probe_items();
    state.counters["batches"] = probe_items();
}
BENCHMARK(BM_Items)->Arg(3);
QTV_BENCH_CHECK("BM_Items/3", "items", at_most, 5, 0.25, "", "items a run");
QTV_BENCH_CHECK("BM_Items/3", "batches", at_least, 1, 0, "", "at least a batch a run");

// No goal CI holds: the quick pass leaves it out.
void BM_NotChecked(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_NotChecked);

void BM_Fails(benchmark::State& state) {
    state.SkipWithError("the probe fails here");
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_Fails)->Iterations(1);

[[maybe_unused]] const bool time_check =
    std::getenv("QTV_PROBE_TIME_CHECK") &&
    benchsupport::register_check("BM_NotChecked", "cpu_time", benchsupport::bound::at_most, 1, 0.5, "ms",
                                 "a time held in CI");
[[maybe_unused]] const bool failing_check =
    std::getenv("QTV_PROBE_FAILING_CHECK") &&
    benchsupport::register_check("BM_Fails/iterations:1", "items", benchsupport::bound::at_least, 1, 0, "",
                                 "a run that fails");

} // namespace
