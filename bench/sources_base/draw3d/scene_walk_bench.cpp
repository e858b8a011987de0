// One frame of a galaxy-sized 3D scene through the scene walk: 200 planets, 500 fleets and a star field of 2,000
// points, walked, lit, emitted and handed to the recording executor (no GL), on one core. Read the time per
// iteration (ms per frame) and the counters: commands, draws and client bytes per frame.
#include "bench/goal.h"
#include "bench/sources_base/draw3d/galaxy_scene.h"
#include "bench/sources_base/draw3d/recorded_frame.h"
#include "sources_base/world/legacy_reset.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void BM_GalaxyFrame(benchmark::State& state) {
    Legacy_ResetAll();
    std::vector<VONALTYPE> stars;
    benchscene::build_galaxy_scene(stars);

    benchframe::run_recorded_frames(state, [] { renderscene(0); });
    Legacy_ResetAll();
}
BENCHMARK(BM_GalaxyFrame)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_GalaxyFrame", "cpu_time", at_most, 0.5, "ms", "scene walk, 200 planets, 500 fleets, 2,000 stars");

} // namespace
