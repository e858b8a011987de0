// LZ4 packing and unpacking of 10 MB through compression side by side with calling liblz4 directly, in one run.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "kxlib/Tools/compression.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr size_t data_size = 10 << 20;

// Asset-like data: runs of repeated words with some noise, so the block neither stores nor collapses.
const std::vector<unsigned char>& input() {
    static const std::vector<unsigned char> data = [] {
        static const char* words[] = {"ship ",      "planet ",  "colony ", "0.125 ",
                                      "\"name\": ", "{\"x\": ", "}, "};
        std::mt19937 rng(2024);
        std::vector<unsigned char> out;
        out.reserve(data_size);
        while (out.size() < data_size) {
            if (rng() % 4 == 0) {
                out.push_back(uint8_t(rng()));
                continue;
            }
            for (const char* w = words[rng() % 7]; *w && out.size() < data_size; ++w)
                out.push_back(uint8_t(*w));
        }
        return out;
    }();
    return data;
}

// Each side's time is its mean over the iterations of one run, the two taking turns (bench/side_by_side.h): a goal of
// a tenth above the peer would lie inside the spread of two runs timed one after the other.
void BM_PackThroughCompression(benchmark::State& state) {
    const auto& data = input();
    const int bound = LZ4_compressBound(int(data.size()));
    benchsupport::side_by_side(
        state,
        [&] {
            auto packed = compression::compress(data, false);
            benchmark::DoNotOptimize(packed.first.data());
        },
        [&] {
            std::unique_ptr<char[]> out(new char[size_t(bound)]);
            const int n = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), out.get(),
                                               int(data.size()), bound);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(out.get());
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * data.size()));
}

void BM_UnpackThroughCompression(benchmark::State& state) {
    const auto& data = input();
    const compression::packed_t packed = compression::compress(data, false);
    benchsupport::side_by_side(
        state,
        [&] {
            auto out = compression::decompress(packed);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            std::unique_ptr<char[]> out(new char[data.size()]);
            const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(packed.first.data()), out.get(),
                                              int(packed.first.size()), int(data.size()));
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(out.get());
        });
    state.counters["packed_per_byte"] = double(packed.first.size()) / double(data.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * data.size()));
}

} // namespace

// An even count: each side runs first as often as the other in every repetition.
BENCHMARK(BM_PackThroughCompression)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackThroughCompression)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
QTV_BENCH_CHECK("BM_PackThroughCompression", "ratio", at_most, 1.1, 0.3, "",
                "LZ4 pack of 10 MB / liblz4 directly, side by side");
QTV_BENCH_CHECK("BM_UnpackThroughCompression", "ratio", at_most, 1.1, 0.3, "",
                "LZ4 unpack of 10 MB / liblz4 directly, side by side");
