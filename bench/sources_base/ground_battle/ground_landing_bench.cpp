// Setting a hundred waiting units down around one point of a colony with twenty buildings: each unit's free cell is
// searched on the allocation grid rebuilt from the terrain, the buildings and the units already set down.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/ground_battle.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PlaceAllHundredWaitingUnits(benchmark::State& state) {
    Legacy_ResetAll();
    testsupport::build_ground_world();
    LandingZones[0].planet = 1;
    for (int i = 0; i < 20; ++i) EpuletNew(1, 12, true, float(40 + (i % 5) * 12), float(40 + (i / 5) * 12), 0);
    WF& field = Warfare[0];
    field.planet = 1;
    for (int i = 0; i < 100; ++i) field.AddTank(testsupport::ground::KEREKES, 10000, 1, -1, false, 100, 100);
    for (auto _ : state) {
        for (int s = 0; s < field.hanytank; ++s) {
            WF_Tank& t = *field.Tanks[size_t(s)];
            t.tankflags |= TF_WAITING | TF_UNPLACED;
            t.transporter.state = 0x1;
        }
        field.PlaceAllTanks(130, 130, 1, false);
        benchmark::DoNotOptimize(field.Tanks[99]->gridx);
    }
    Legacy_ResetAll();
}
BENCHMARK(BM_PlaceAllHundredWaitingUnits)->Unit(benchmark::kMillisecond);

} // namespace
