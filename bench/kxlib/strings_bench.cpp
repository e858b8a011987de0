// Name hashing and file-name normalisation over a set of file-name-like strings.
#include "bench/goal.h"
#include "kxlib/String/string_hash.h"
#include "kxlib/String/stringhelper.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// 10k names in the shapes the asset layer sees: mixed case, backslashes, a few folders and an extension.
const std::vector<std::string>& file_names() {
    // Built once, on the first call. The benchmarks fetch the list before their loops, so building
    // it is never timed.
    static const std::vector<std::string> names = [] {
        const char* folders[] = {"Data", "gfx", "Sound", "Ships", "UI", "Fonts", "Races", "Maps", "shaders"};
        const char* stems[] = {"Cruiser", "explosion", "Button_Hover", "starfield", "Planet_Ring", "cursor"};
        const char* extensions[] = {"png", "PNG", "ogg", "json", "dds", "glsl"};
        // The fixed seed gives the same names on every run of a build, which keeps results
        // comparable.
        std::mt19937 rng(12345);
        // Taking the table by reference keeps its array type, which std::size needs. The generator
        // is captured by reference so that each pick advances it.
        auto pick = [&](auto& table) { return table[rng() % std::size(table)]; };
        std::vector<std::string> out;
        out.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            std::string s;
            const int depth = 1 + int(rng() % 3);
            for (int d = 0; d < depth; ++d) {
                s += pick(folders);
                s += rng() % 2 ? '\\' : '/';
            }
            s += pick(stems);
            // A finished name looks like Data\gfx/cursor_417.PNG: one to three folders, each
            // followed by either separator, then stem, number and extension.
            s += '_' + std::to_string(rng() % 1000) + '.' + pick(extensions);
            out.push_back(std::move(s));
        }
        return out;
    }();
    return names;
}

size_t total_bytes(const std::vector<std::string>& names) {
    size_t n = 0;
    for (const std::string& s : names)
        n += s.size();
    return n;
}

// One iteration is a pass over the whole list, so both totals are scaled by it. Called after the
// timed loop, which keeps the walk in total_bytes() out of the measurement.
void report(benchmark::State& state, const std::vector<std::string>& names) {
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total_bytes(names)));
}

void BM_string_hash_compute(benchmark::State& state) {
    const auto& names = file_names();
    // The inner loop belongs to the timed body. DoNotOptimize keeps the compiler from dropping
    // hashes whose results are otherwise unused.
    for (auto _ : state)
        for (const std::string& s : names)
            benchmark::DoNotOptimize(string_hash_t::compute(s));
    report(state, names);
}
BENCHMARK(BM_string_hash_compute);
// 5e8 bytes a second is exactly 2 ns a byte, so a 30-byte name may take up to 60 ns.
QTV_BENCH_GOAL("BM_string_hash_compute", "bytes_per_second", at_least, 5e8, "B/s", "name hash, well under 2 ns a byte");

// Uses the same list and totals as the hash benchmark, so their rates can be compared directly. No
// goal is set for this one.
void BM_stringhelper_fixup(benchmark::State& state) {
    const auto& names = file_names();
    for (auto _ : state)
        for (const std::string& s : names)
            benchmark::DoNotOptimize(stringhelper::fixup(s));
    report(state, names);
}
BENCHMARK(BM_stringhelper_fixup);

} // namespace
