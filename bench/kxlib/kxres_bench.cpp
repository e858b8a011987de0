// A registered resource lookup, and reading a 10 MB file through the asset layer against plain SDL streams.
#include "bench/goal.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kxres/kxres.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
// Atomic because any thread may allocate. Its constant initialisation means it is ready even for
// allocations made by static constructors.
std::atomic<long> allocations{0};
} // namespace

// Counts every allocation of the process, so a benchmark can show that its loop makes none. GCC takes the
// replaced pair for the standard one and warns about malloc/free behind it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++allocations;
    // malloc(0) may return null, but operator new must return a usable pointer or throw, so a
    // request for zero bytes asks for one. The standard array form forwards here and is counted
    // too.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call this sized form instead of the plain one. Both must release with free(),
// since the memory came from malloc().
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class bench_resource_t : public resource_t {
    KXRES_RESOURCE()
};

} // namespace

KXRES_RESOURCE_IMPL(bench_resource_t, resource_t)

namespace {

void BM_GetResourceHit(benchmark::State& state) {
    kxres::initialise();
    // A registry of a realistic size, so the lookup walks a real tree.
    std::vector<string_hash_t> names;
    for (int i = 0; i < 2000; ++i) {
        names.emplace_back("gfx/textures/t" + std::to_string(i) + ".pvr");
        kxres::get_resource<bench_resource_t>(names.back(), 0x06);
    }
    // The name is built and hashed before the loop, so the timing covers the lookup and the
    // handling of the returned pointer, not string work.
    const string_hash_t name = names[1234];
    // Taken after the registry is filled, so the setup's allocations stay out of the difference.
    // One allocation in every lookup would show as 1.0.
    const long before = allocations.load();
    for (auto _ : state) {
        resptr<bench_resource_t> r = kxres::get_resource<bench_resource_t>(name, 3);
        benchmark::DoNotOptimize(static_cast<bench_resource_t*>(r));
    }
    state.counters["allocs_per_hit"] =
        benchmark::Counter(double(allocations.load() - before) / double(state.iterations()));
    kxres::drop_all();
}
BENCHMARK(BM_GetResourceHit);
QTV_BENCH_CHECK("BM_GetResourceHit", "allocs_per_hit", at_most, 0, 0, "",
                "registered resource lookup, allocations a hit");

constexpr size_t file_size = 10 * 1024 * 1024;

// Creates the file on the first call and returns the same path afterwards, so both read benchmarks
// use identical content.
const std::string& big_file() {
    static const std::string path = [] {
        // mkstemp writes the final name over the X characters, so this has to be a writable array,
        // and it holds the real path by the time it is returned.
        char pattern[] = "/tmp/qtvbench-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        std::vector<unsigned char> bytes(file_size);
        // The product is formed first in size_t, then shifted, and the cast keeps the low eight
        // bits. For i = 1 this gives 158; for i = 2 the shift gives 316, which the cast cuts to
        // 60.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
        // A partial write aborts as well, because the readers compare their total with the full
        // file_size.
        if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
        close(fd);
        std::atexit([] { std::remove(big_file().c_str()); });
        return std::string(pattern);
    }();
    return path;
}

// Shares one loop between both ways of opening, so they differ only in `open`. Opening and closing
// are timed along with the reads. The benchmark argument is the buffer size: 4,096 bytes takes
// 2,560 full reads, plus one that returns 0 and ends the loop.
void read_through(benchmark::State& state, SDL_RWops* (*open)(const std::string&)) {
    std::vector<unsigned char> buffer(size_t(state.range(0)));
    for (auto _ : state) {
        SDL_RWops* rw = open(big_file());
        size_t total = 0;
        while (size_t n = SDL_RWread(rw, buffer.data(), 1, buffer.size())) total += n;
        SDL_RWclose(rw);
        // A read returns 0 on an error as well as at the end of the file, so only the total tells
        // a complete pass from a broken one.
        if (total != file_size) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file_size));
}

void BM_ReadPlainSDL(benchmark::State& state) {
    read_through(state, [](const std::string& path) { return SDL_RWFromFile(path.c_str(), "rb"); });
}
void BM_ReadAssetHelper(benchmark::State& state) {
    AssetHelper::Initialise();
    // Added after Initialise() and before the first open, since the names passed below carry this
    // prefix.
    AssetHelper::rules.emplace_back(":direct:", "", 19); // the start-up rule every open passes
    read_through(state, [](const std::string& path) { return AssetHelper::OpenFile(":direct:" + path, "rb", 0); });
    AssetHelper::Terminate();
}
BENCHMARK(BM_ReadPlainSDL)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAssetHelper)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
// The limit is a ratio of CPU times at the same buffer size: if plain SDL takes 10 ms, the asset
// layer may take up to 15 ms.
QTV_BENCH_GOAL("BM_ReadAssetHelper/4096", "cpu_time over BM_ReadPlainSDL/4096", at_most, 1.5, "", "10 MB read through the asset layer in 4 KiB pieces / plain SDL");
QTV_BENCH_GOAL("BM_ReadAssetHelper/65536", "cpu_time over BM_ReadPlainSDL/65536", at_most, 1.5, "", "10 MB read through the asset layer in 64 KiB pieces / plain SDL");

} // namespace
