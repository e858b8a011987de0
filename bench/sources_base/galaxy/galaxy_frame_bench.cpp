// One whole galaxy-map frame on the legacy side with the recording executor (no GL), on one core: 200 planets of 18
// empires, 500 moving fleets, the star field and cloud; the planets placed and hidden, the radar display rebuilt,
// the scene walked and emitted, the map's marks (names, icons, arrows), the radar map, and the animation steps of
// the particles and the cloud. Read the time per iteration (ms per frame) and the commands, draws and client bytes
// per frame.
#include "bench/goal.h"
#include "bench/sources_base/draw3d/recorded_frame.h"
#include "bench/sources_base/galaxy/galaxy_map.h"
#include "sources_base/world/legacy_reset.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GalaxyMapFrame(benchmark::State& state) {
    Legacy_ResetAll();
    testsupport::asset_folder_t folder;
    benchgalaxy::build_galaxy_map(folder);

    benchframe::run_recorded_frames(state, [] { benchgalaxy::galaxy_map_frame(); });
    Legacy_ResetAll();
}
BENCHMARK(BM_GalaxyMapFrame)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_GalaxyMapFrame", "cpu_time", at_most, 2, "ms", "galaxy-map frame, recording executor");

} // namespace
