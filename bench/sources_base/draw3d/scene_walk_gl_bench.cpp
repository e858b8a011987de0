// The galaxy-sized frame of the scene-walk benchmark drawn on a real GL (Mesa under Xvfb; run by hand with DISPLAY
// set): its recorded command stream run by the bridge's GL executor, against a bare replay of the GL calls that
// the executor made for it. The ratio of the two times is what the bridge and the renderer add to the drawing.
// Both paths must leave the same pixels, or the benchmark reports an error.
#include "bench/goal.h"
#include "bench/sources_base/draw3d/galaxy_scene.h"
#include "bench/sources_base/draw3d/gl_frame.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<VONALTYPE> stars;

benchgl::gl_frame_t& gl_frame() {
    static benchgl::gl_frame_t f(
        QTV_DATA_DIR, [](const testsupport::asset_folder_t&) { benchscene::build_galaxy_scene(stars); },
        [] { renderscene(0); });
    return f;
}

void BM_ExecutorFrame(benchmark::State& state) { benchgl::run_executor_frames(state, gl_frame()); }
BENCHMARK(BM_ExecutorFrame)->Unit(benchmark::kMillisecond);

void BM_BareReplayFrame(benchmark::State& state) { benchgl::run_bare_frames(state, gl_frame()); }
BENCHMARK(BM_BareReplayFrame)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_ExecutorFrame", "real_time over BM_BareReplayFrame", at_most, 1.2, "", "scene-walk frame on Mesa / bare replay of its GL calls");

} // namespace
