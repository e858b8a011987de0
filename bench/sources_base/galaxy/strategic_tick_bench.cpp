// The strategic tick on a test-built galaxy of 200 planets and 18 empires with 500 fleets on the move, headless:
// one game day (50 ticks at speed 1, five of them with the radar pass), and a whole game year of the legacy game
// run by the headless host (no window), reported with its world hash.
#include "bench/goal.h"
#include "bench/sources_base/computer/headless_year.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_hash.h"

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>

namespace {

constexpr int FLEETS = 500;

// A point on the map for fleet i and its n-th order, spread over the galaxy without a generator.
float target_x(int i, int n) { return float((i * 97 + n * 389) % 640); }
float target_y(int i, int n) { return float((i * 61 + n * 211) % 480); }

// The galaxy: every empire's planets have their first building finished (a base radar), every empire has radar
// technology 1 and the fixture's designs at speed 2; 500 fleets of one to three warships each move to points.
void build_galaxy() {
    testsupport::build_legacy_world(200, 18);
    testsupport::install_fixture_designs(18);
    for (int e = 0; e <= 18; ++e)
        for (int k = 0; k < 8; ++k) {
            RadarHatotav2[e][k] = RadarHatotav2Init[k];
            RadarHatotav2Negyzet[e][k] = RadarHatotav2Init[k] * RadarHatotav2Init[k];
        }
    for (int e = 1; e <= 18; ++e) {
        testsupport::develop(e, 33);
        Tervek[e][testsupport::fixture::HARCOS].tSebesseg = 2.0f;
    }
    for (int p = 1; p <= 200; ++p) {
        Bolygok[p].pFelszin = uint8_t(p % 8 + 1); // the galaxy map's scene shows every planet by its surface
        if (Bolygok[p].pTulaj) EpuletNew(p, 1, true, 0, 0, 0);
    }
    for (int i = 0; i < FLEETS; ++i) {
        const int owner = i % 18 + 1;
        const int f = FlottaNew("Bench", owner, 0, target_x(i, 0), target_y(i, 0), 0.0f);
        for (int s = 0; s <= i % 3; ++s) HajoNew(f, testsupport::fixture::HARCOS);
        FlottaMozgat(f, 1, 0, target_x(i, 1), target_y(i, 1));
    }
}

// Fleets that arrived get their next point, so that every fleet keeps moving.
void keep_moving(int day) {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj != SZABAD_FLOTTA && Flottak[f].fMozgasTipus == 0)
            FlottaMozgat(f, 1, 0, target_x(f, day + 2), target_y(f, day + 2));
}

void BM_StrategicTickDay(benchmark::State& state) {
    Legacy_ResetAll();
    build_galaxy();
    int day = 0;
    for (auto _ : state) {
        for (int tick = 0; tick < 50; ++tick) {
            ++Ido2;
            FRISSIT_Starmap();
        }
        state.PauseTiming();
        keep_moving(++day);
        state.ResumeTiming();
    }
    int moving = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) moving += Flottak[f].fTulaj != SZABAD_FLOTTA && Flottak[f].fMozgasTipus;
    state.counters["fleets_moving"] = moving;
    state.SetItemsProcessed(state.iterations() * 50);
    Legacy_ResetAll();
}
BENCHMARK(BM_StrategicTickDay)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_StrategicTickDay", "cpu_time", at_most, 1.5, "ms", "one game day, 200 planets, 18 empires, 500 fleets");

// A whole game year of the legacy game in the headless host at speed 3 (16 time units a tick), the galaxy above
// on the galaxy map; the label carries the world hash at the end.
void BM_HeadlessYear(benchmark::State& state) { headless_year(state, build_galaxy); }
BENCHMARK(BM_HeadlessYear)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
