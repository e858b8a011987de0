// LZ4 packing and unpacking of 10 MB through compression against calling liblz4 directly.
#include "bench/goal.h"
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

void BM_PackThroughCompression(benchmark::State& state) {
    const auto& data = input();
    for (auto _ : state) {
        auto packed = compression::compress(data, false);
        benchmark::DoNotOptimize(packed.first.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_PackLiblz4Directly(benchmark::State& state) {
    const auto& data = input();
    const int bound = LZ4_compressBound(int(data.size()));
    for (auto _ : state) {
        std::unique_ptr<char[]> out(new char[size_t(bound)]);
        const int n = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), out.get(),
                                           int(data.size()), bound);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_UnpackThroughCompression(benchmark::State& state) {
    const auto& data = input();
    const compression::packed_t packed = compression::compress(data, false);
    state.counters["ratio"] = double(packed.first.size()) / double(data.size());
    for (auto _ : state) {
        auto out = compression::decompress(packed);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_UnpackLiblz4Directly(benchmark::State& state) {
    const auto& data = input();
    const compression::packed_t packed = compression::compress(data, false);
    for (auto _ : state) {
        std::unique_ptr<char[]> out(new char[data.size()]);
        const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(packed.first.data()), out.get(),
                                          int(packed.first.size()), int(data.size()));
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

} // namespace

BENCHMARK(BM_PackThroughCompression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackLiblz4Directly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackThroughCompression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackLiblz4Directly)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_PackThroughCompression", "cpu_time over BM_PackLiblz4Directly", at_most, 1.1, "", "LZ4 pack of 10 MB / liblz4 directly");
QTV_BENCH_GOAL("BM_UnpackThroughCompression", "cpu_time over BM_UnpackLiblz4Directly", at_most, 1.1, "", "LZ4 unpack of 10 MB / liblz4 directly");
