// Fleet searches and world operations on a full galaxy: 200 planets, 8 empires, 1,000 fleets of three ships, 500
// tank stacks on fleets and planets. Each benchmark reports the time of one call.
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/legacy_world.h"

#include <benchmark/benchmark.h>

namespace {

using namespace testsupport;

void build_full_galaxy() {
    Legacy_ResetAll();
    build_legacy_world(200, 8);
    for (int p = 1; p <= 200; ++p) {
        // 97 and 61 share no factor with 1000, so no two of the 200 planets get the same px or the
        // same py: planet 11 lands at (67, 671).
        Bolygok[p].px = float((p * 97) % 1000);
        Bolygok[p].py = float((p * 61) % 1000);
    }
    // Has to precede the loops below, whose ships and tanks name these designs.
    install_fixture_designs(8);
    for (int i = 0; i < 1000; ++i) {
        // The empire cycles through 1 to 8, giving each 125 fleets. Positions do not repeat within
        // the 1,000: i = 30 gives empire 7 at (110, 590).
        int f = fleet_with_ships(i % 8 + 1, float((i * 37) % 1000), float((i * 53) % 1000),
                                 {fixture::HARCOS, fixture::SZALLITO, fixture::KOLONIZALO});
        // Multiples of 4 leave 0 or 4 modulo 8, so these 250 calls go to fleets of empires 1 and 5
        // alone.
        if (i % 4 == 0) TankNew(f, fixture::TANK, 1);
        // Orders 334 of the fleets to move, so the searches meet both ordered and unordered ones;
        // the fourth argument stays within 1 to 200.
        if (i % 3 == 0) FlottaMozgat(f, 1, 1, float(i % 200 + 1), 0.0f);
    }
    // A negative holder number means a planet, a positive one a fleet. The planets run 2 to 200,
    // then 1, then 2 to 51 again, unless OsszHanyTank reaches 500 sooner.
    for (int p = 1; p <= 250 && OsszHanyTank < 500; ++p) TankNew(-(p % 200 + 1), fixture::TANK, 2);
}

// Ties the world to a benchmark's scope: declared before the timed loop, it keeps the build out of
// the figure, and its destructor resets the global state for the next benchmark.
struct Galaxy {
    Galaxy() { build_full_galaxy(); }
    ~Galaxy() { Legacy_ResetAll(); }
};

void BM_FindNearestUnit(benchmark::State& state) {
    Galaxy galaxy;
    int i = 0, kind = 0, sum = 0;
    for (auto _ : state) {
        // The search points repeat after 1,000 calls; i = 150 asks at (150, 50).
        sum += FindNearestUnit(i % 1000, (i * 7) % 1000, 0, 99999999, 0, 0, &kind);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FindNearestUnit)->Unit(benchmark::kMicrosecond);

void BM_FindNearestFleet(benchmark::State& state) {
    Galaxy galaxy;
    int i = 0, kind = 0, sum = 0;
    for (auto _ : state) {
        // As 8 divides 1000, a given point always comes with the same third argument: i = 9 and i
        // = 1009 both pass 2.
        sum += FindNearestFleet(i % 1000, (i * 7) % 1000, i % 8 + 1, 99999999, 0, &kind);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FindNearestFleet)->Unit(benchmark::kMicrosecond);

void BM_FindNearestKolonizalo(benchmark::State& state) {
    Galaxy galaxy;
    int i = 0, sum = 0;
    for (auto _ : state) {
        sum += FindNearestKolonizalo(i % 1000, (i * 7) % 1000, i % 8 + 1);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FindNearestKolonizalo)->Unit(benchmark::kMicrosecond);

void BM_SearchBolygohozKozeliFlotta(benchmark::State& state) {
    Galaxy galaxy;
    int i = 0, sum = 0;
    for (auto _ : state) {
        sum += SearchBolygohozKozeliFlotta(i % 200 + 1, 300.0f, true, true, true, true, 0);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SearchBolygohozKozeliFlotta)->Unit(benchmark::kMicrosecond);

void BM_SearchFlottahozKozeliBolygo(benchmark::State& state) {
    Galaxy galaxy;
    int i = 0, sum = 0;
    for (auto _ : state) {
        // Walks the numbers 1 to 1000, as many as the setup creates fleets.
        sum += SearchFlottahozKozeliBolygo(i % 1000 + 1, 99999.0f, false, false);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SearchFlottahozKozeliBolygo)->Unit(benchmark::kMicrosecond);

void BM_IndultEKolonizalo(benchmark::State& state) {
    Galaxy galaxy;
    int i = 0, sum = 0;
    for (auto _ : state) {
        // As 8 divides 200, only 200 of the 1,600 pairs occur: 9 as second argument always comes
        // with 1 as first.
        sum += IndultEKolonizalo(i % 8 + 1, i % 200 + 1);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_IndultEKolonizalo)->Unit(benchmark::kMicrosecond);

// A fleet is created with two ships and deleted again: the record and the ship entries are reused.
void BM_FleetNewWithShipsAndDelete(benchmark::State& state) {
    Galaxy galaxy;
    for (auto _ : state) {
        int f = FlottaNew(AlapFlottaNev, 3, 0, 10.0f, 10.0f, 0.0f);
        HajoNew(f, fixture::HARCOS);
        HajoNew(f, fixture::HARCOS);
        // Deleting within the iteration keeps the galaxy at its built size however long the loop
        // runs.
        FlottaDelete(f);
    }
}
BENCHMARK(BM_FleetNewWithShipsAndDelete)->Unit(benchmark::kMicrosecond);

// Tanks land on a planet and leave it again.
void BM_TankNewAndDeleteOnAPlanet(benchmark::State& state) {
    Galaxy galaxy;
    int i = 0;
    for (auto _ : state) {
        int planet = -(i % 200 + 1);
        TankNew(planet, fixture::TANK, 3);
        // Takes the same holder, design and count as the call above, so tanks do not pile up.
        TankDelete(planet, fixture::TANK, 3);
        ++i;
    }
}
BENCHMARK(BM_TankNewAndDeleteOnAPlanet)->Unit(benchmark::kMicrosecond);

// Two ships change fleets and back, with their totals.
void BM_HajoAtpakol(benchmark::State& state) {
    Galaxy galaxy;
    for (auto _ : state) {
        HajoAtpakol(1, 2);
        // Reverses the move above, so iterations can repeat; the reported time covers both calls.
        HajoAtpakol(1, 1);
    }
}
BENCHMARK(BM_HajoAtpakol)->Unit(benchmark::kMicrosecond);

// A way point is appended and consumed on arrival.
void BM_WaypointAddAndArrive(benchmark::State& state) {
    Galaxy galaxy;
    // Gives fleet 5 its first target outside the timing; the loop then adds one point and uses one
    // up, so the list does not grow.
    FlottaMozgat(5, 1, 0, 100.0f, 100.0f);
    for (auto _ : state) {
        FlottaAddWaypoint(5, 200.0f, 200.0f);
        FlottaTovabbMozgat(5);
    }
}
BENCHMARK(BM_WaypointAddAndArrive)->Unit(benchmark::kMicrosecond);

void BM_FlottakUjraSzamol(benchmark::State& state) {
    Galaxy galaxy;
    for (auto _ : state) FlottakUjraSzamol();
}
BENCHMARK(BM_FlottakUjraSzamol)->Unit(benchmark::kMicrosecond);

void BM_TervUjraSzamol(benchmark::State& state) {
    Galaxy galaxy;
    for (auto _ : state) TervUjraSzamol(3, fixture::HARCOS, false, true);
}
BENCHMARK(BM_TervUjraSzamol)->Unit(benchmark::kMicrosecond);

void BM_TervAutoDesign(benchmark::State& state) {
    Galaxy galaxy;
    // The arguments never change, so from the second iteration on it works on the design its
    // previous call left.
    for (auto _ : state) TervAutoDesign(3, fixture::SZALLITO, 0);
}
BENCHMARK(BM_TervAutoDesign)->Unit(benchmark::kMicrosecond);

void BM_GetENRadarKifejlesztve(benchmark::State& state) {
    Galaxy galaxy;
    int sum = 0;
    for (auto _ : state) sum += GetENRadarKifejlesztve();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GetENRadarKifejlesztve)->Unit(benchmark::kMicrosecond);

} // namespace
