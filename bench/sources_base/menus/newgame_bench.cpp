// The new-game set-up of a full galaxy: 200 planets with the galaxy generation, 18 empires in the rules.
// Each benchmark reports the time of one set-up, the process's peak resident memory and the bytes the world's
// growable tables hold afterwards.
#include "sources_base/menus/newgame.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/legacy_world.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace testsupport;

// Eighteen empires with races 1 to 4 in turn, empire 1 the human player.
void prepare(int type) {
    Legacy_ResetAll();
    install_newgame_templates();
    ProgramPlayers = 8;
    ProgramPlayers2 = 18;
    EN = 1;
    for (int e = 1; e <= 18; ++e) {
        PlayerKi[e] = e == 1 ? 1 : 2;
        PlayerFaj[e] = uint8_t((e - 1) % 4 + 1);
        BirodalomEl[e] = 1;
    }
    HanyBolygo = 200;
    if (type == 3) {
        HanyGepiJatekos = 7;
        ScrirmishPlanetNumber = 200;
        ScrirmishPopulation = 3;
        ScrirmishTechicalLevel = 2;
        ScrirmishStartingMoney = 50000;
    }
}

double table_bytes() {
    double bytes = double(MAXHANYFLOTTA + 2) * sizeof(FlottaTipus) + double(MAXHANYHAJO + 2) * sizeof(HajoTipus) +
                   double(AllocWaypoint) * sizeof(WaypointTipus);
    for (int e = 1; e <= 18; ++e) bytes += double(OsszHanyTervLefoglalva[e] + 2) * sizeof(TervTipus);
    for (int p = 1; p <= 200; ++p) bytes += double(HanyEpuletBlokk[p] + 2) * sizeof(EpuletTipus);
    return bytes;
}

void report_memory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kB"] = double(usage.ru_maxrss);
    state.counters["world_heap_kB"] = table_bytes() / 1024.0;
}

// A multiplayer start: the lobby's 18 living empires and 200 planets.
void BM_InitNewGame_Multiplayer18Empires200Planets(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        prepare(2);
        state.ResumeTiming();
        InitNewGame(12345, 2, 0, 1);
        benchmark::DoNotOptimize(OsszHanyFlotta);
    }
    report_memory(state);
    Legacy_ResetAll();
}
BENCHMARK(BM_InitNewGame_Multiplayer18Empires200Planets)->Unit(benchmark::kMillisecond);

// A skirmish of 200 planets at technology level 2 with 25 planets for each of the 8 empires left.
void BM_InitNewGame_Skirmish200Planets(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        prepare(3);
        state.ResumeTiming();
        InitNewGame(12345, 3, 0, 2);
        benchmark::DoNotOptimize(OsszHanyFlotta);
    }
    report_memory(state);
    Legacy_ResetAll();
}
BENCHMARK(BM_InitNewGame_Skirmish200Planets)->Unit(benchmark::kMillisecond);

} // namespace
