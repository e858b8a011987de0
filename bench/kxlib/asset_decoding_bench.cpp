// Reading 10 MB assets through the decoding layer: enciphered ("neXk"), packed ("pcXk") and, for scale,
// plain. The files sit in memory so that the figures are the layer's own cost.
#include "kxlib/Tools/AssetDecoder.h"

#include "tests/support/asset_packer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr size_t content_size = 10 << 20;
constexpr uint64_t bench_key = 0x0123456789abcdefull;
const char* const name = "maps/galaxy.bin";

const std::string& content() {
    static const std::string data = testsupport::sample_bytes(content_size, 2024);
    return data;
}

void read_through_layer(benchmark::State& state, const std::string& file) {
    AssetHelper::filekey_base64 = testsupport::asset_key_text(bench_key);
    AssetHelper::filekey = 0;
    std::vector<unsigned char> bytes(file.begin(), file.end());
    std::vector<unsigned char> out(content_size);
    for (auto _ : state) {
        SDL_RWops* rw = AssetHelper::GetBufferedFile(AssetHelper::RWFromVector(&bytes, 0, 0, false), name);
        // Typical loader reads: 64 KiB at a time.
        size_t at = 0, n;
        while ((n = SDL_RWread(rw, out.data() + at, 1, std::min<size_t>(65536, out.size() - at))) > 0)
            at += n;
        SDL_RWclose(rw);
        if (at != content_size) state.SkipWithError("short read");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(content_size));
}

void BM_ReadEncipheredAsset(benchmark::State& state) {
    read_through_layer(state, testsupport::enciphered_file(content(), bench_key, name));
}

void BM_ReadPackedAsset(benchmark::State& state) {
    read_through_layer(state, testsupport::packed_file(content()));
}

void BM_ReadPlainAsset(benchmark::State& state) {
    read_through_layer(state, content());
}

} // namespace

BENCHMARK(BM_ReadEncipheredAsset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPackedAsset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlainAsset)->Unit(benchmark::kMillisecond);
