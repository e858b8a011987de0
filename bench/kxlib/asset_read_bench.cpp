// Reading a plain 16 MiB asset file to its end in 4 KiB and 64 KiB pieces: through the asset layer (the name
// rules, the working folder and the decoding layer) side by side with a plain SDL file stream.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "kxlib/Tools/AssetHelper.h"
#include "tests/support/asset_folder.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr size_t file_size = 16 << 20;

size_t read_all(SDL_RWops* rw, std::vector<unsigned char>& piece) {
    size_t total = 0;
    if (!rw) return 0;
    while (const size_t n = SDL_RWread(rw, piece.data(), 1, piece.size())) total += n;
    SDL_RWclose(rw);
    return total;
}

void BM_ReadPlainAsset(benchmark::State& state) {
    testsupport::asset_folder_t folder;
    std::string bytes(file_size, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 13);
    folder.write("big.bin", bytes);
    const std::string path = folder.dir.file("big.bin");
    std::vector<unsigned char> piece(size_t(state.range(0)));
    size_t ours = 0, peer = 0;
    benchsupport::side_by_side(
        state, [&] { ours = read_all(AssetHelper::OpenFile("big.bin", "rb", 0), piece); },
        [&] { peer = read_all(SDL_RWFromFile(path.c_str(), "rb"), piece); });
    if (ours != file_size || peer != file_size) state.SkipWithError("a read came up short");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * file_size));
}

} // namespace

BENCHMARK(BM_ReadPlainAsset)->Arg(4 << 10)->Arg(64 << 10)->UseManualTime()->Unit(benchmark::kMillisecond);
QTV_BENCH_CHECK("BM_ReadPlainAsset/4096", "ratio", at_most, 1.2, 0.3, "",
                "plain asset read in 4 KiB pieces / plain SDL");
QTV_BENCH_CHECK("BM_ReadPlainAsset/65536", "ratio", at_most, 1.2, 0.3, "",
                "plain asset read in 64 KiB pieces / plain SDL");
