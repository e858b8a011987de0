// The data generator: the whole run (every step into a fresh folder) on two cores, and each step alone, with
// the files and the bytes of the set on disk as counters.
#include "bench/cores.h"
#include "tests/support/temp_dir.h"
#include "tools/datagen/datagen.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>

namespace {

// Two cores, as CI has: the generator's threads and the sound program (which inherits the mask) share them. They
// are taken from the cores the benchmark was given, where scripts/bench.sh's BENCH_CPU put it.
void use_two_cores() {
    benchsupport::use_two_of_the_given_cores(int(std::thread::hardware_concurrency()));
}

// Files and bytes on disk (allocated blocks) under a folder.
std::pair<double, double> disk_usage(const std::string& folder) {
    double files = 0, bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat st;
        if (!entry.is_regular_file() || stat(entry.path().c_str(), &st) != 0) continue;
        ++files;
        bytes += double(st.st_blocks) * 512;
    }
    return {files, bytes};
}

// Runs the steps whose index is in [first, last) into a fresh folder each iteration.
void run_steps(benchmark::State& state, size_t first, size_t last) {
    use_two_cores();
    std::pair<double, double> usage;
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::TempDir dir;
        datagen::output_t out(dir.path());
        state.ResumeTiming();
        for (size_t i = first; i < last; ++i)
            if (!datagen::steps()[i].run(out)) state.SkipWithError(datagen::steps()[i].name);
        state.PauseTiming();
        usage = disk_usage(dir.path());
        state.ResumeTiming();
    }
    state.counters["files"] = usage.first;
    state.counters["bytes_on_disk"] = usage.second;
}

void BM_WholeRun(benchmark::State& state) { run_steps(state, 0, datagen::steps().size()); }
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One benchmark per step, by name.
const bool steps_registered = [] {
    for (size_t i = 0; i < datagen::steps().size(); ++i)
        benchmark::RegisterBenchmark((std::string("BM_Step/") + datagen::steps()[i].name).c_str(),
                                     [i](benchmark::State& state) { run_steps(state, i, i + 1); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    return true;
}();

} // namespace
