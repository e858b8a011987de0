// The whole galaxy-map frame of bench_galaxy_frame drawn on a real GL (Mesa under Xvfb; run by hand with DISPLAY
// set): its recorded command stream run by the bridge's GL executor, against a bare replay of the GL calls that
// the executor made for it (goal: at most 1.2 times the bare replay). Both paths must leave the same pixels.
#include "bench/goal.h"
#include "bench/sources_base/draw3d/gl_frame.h"
#include "bench/sources_base/galaxy/galaxy_map.h"

#include <benchmark/benchmark.h>

namespace {

benchgl::gl_frame_t& gl_frame() {
    static benchgl::gl_frame_t f("", benchgalaxy::build_galaxy_map, benchgalaxy::galaxy_map_frame);
    return f;
}

void BM_GalaxyMapExecutorFrame(benchmark::State& state) { benchgl::run_executor_frames(state, gl_frame()); }
BENCHMARK(BM_GalaxyMapExecutorFrame)->Unit(benchmark::kMillisecond);

void BM_GalaxyMapBareReplayFrame(benchmark::State& state) { benchgl::run_bare_frames(state, gl_frame()); }
BENCHMARK(BM_GalaxyMapBareReplayFrame)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_GalaxyMapExecutorFrame", "real_time over BM_GalaxyMapBareReplayFrame", at_most, 1.2, "", "galaxy-map frame on Mesa / bare replay of its GL calls");

} // namespace
