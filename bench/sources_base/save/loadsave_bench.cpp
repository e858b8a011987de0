// Saving and loading a slot of a 200-planet game of 18 empires (the computer galaxy: every empire's designs, spies,
// a building on every owned planet) through the real slot file in a temporary user data folder, with the allocator
// as the game's start sets it. Goals: each at most 50 ms on one core, and the load's CPU time at most 12 ms; the file
// size is reported as a counter. A save ends with an fsync, whose wait the disk's other writers decide: the save's
// goal is on its CPU time, and the flush of a file of its size is timed apart.
#include "sources_base/save/loadsave.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/computer_galaxy.h"
#include "tests/support/user_data_folder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "bench/goal.h"

namespace {

void build_game() {
    // The allocator as the game's start sets it.
    HoldFreeMemoryUntilReleased();
    Legacy_ResetAll();
    testsupport::build_computer_galaxy(200, true);
    for (int e = 1; e <= 18; ++e)
        for (int i = 0; i < 20; ++i) testsupport::fleet_with_ships(e, float(10 * e), float(10 * i), {1, 1, 1});
}

void BM_SaveGame(benchmark::State& state) {
    testsupport::UserDataFolder folder;
    build_game();
    for (auto _ : state) LoadSave(1, "Benchmark", 2);
    state.counters["file_bytes"] = double(folder.read("save1.sav").size());
    state.counters["planets"] = HanyBolygo;
    state.counters["fleets"] = OsszHanyFlotta;
    Legacy_ResetAll();
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_SaveGame", "cpu_time", at_most, 50, "ms",
               "save of a 200-planet game of 18 empires, without the flush's wait");

// The flush a save ends with, on its own: a file of the save's size written and synced to the disk (wall time).
void BM_SaveFlush(benchmark::State& state) {
    testsupport::UserDataFolder folder;
    build_game();
    LoadSave(1, "Benchmark", 2);
    const std::vector<uint8_t> bytes = folder.read("save1.sav");
    Legacy_ResetAll();
    const std::string path = folder.path() + "/flush.sav";
    bool ok = !bytes.empty();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ok = ok && fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
    }
    if (!ok) state.SkipWithError("the file was not written");
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_SaveFlush)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
    testsupport::UserDataFolder folder;
    build_game();
    LoadSave(1, "Benchmark", 2);
    for (auto _ : state) LoadSave(1, "", 1);
    state.counters["file_bytes"] = double(folder.read("save1.sav").size());
    state.counters["planets"] = HanyBolygo;
    Legacy_ResetAll();
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_LoadGame", "real_time", at_most, 50, "ms", "load of a 200-planet game of 18 empires");
// A heap given back and grown again at every load shows as page faults in the CPU time: 15-40 ms where a load takes 4-7.
QTV_BENCH_GOAL("BM_LoadGame", "cpu_time", at_most, 12, "ms", "load's CPU time, without page faults of a heap given back");

} // namespace
