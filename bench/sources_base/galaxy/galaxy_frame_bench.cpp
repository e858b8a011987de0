// One whole galaxy-map frame on the legacy side with the recording executor (no GL), on one core: 200 planets of 18
// empires, 100, 500 or 2,000 moving fleets, the star field and cloud; the planets placed and hidden, the radar
// display rebuilt, the scene walked and emitted with its layers (the map's marks: names, icons, arrows; the radar
// map), and the animation steps of the particles and the cloud. Read the time per iteration (ms per frame) and the
// commands, draws and client bytes per frame. The camera turns between two close headings from frame to frame, as
// while the player drags the view, so that the fleets' names are placed anew each frame; the still view keeps them.
// The fleets stand (no day runs between frames), except in the run where every one of them moves each frame.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "bench/sources_base/draw3d/recorded_frame.h"
#include "bench/sources_base/galaxy/galaxy_map.h"
#include "sources_base/world/legacy_reset.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The camera's heading of frame k: two headings a hundredth of a radian apart (some 3 pixels at the map's edge).
void turn_the_view(long k) {
    elforgatas.z = k % 2 ? 0.31f : 0.3f;
}

int names_written() {
    int n = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        int x, y, w, h;
        n += StarmapFleetLabelRect(f, x, y, w, h);
    }
    return n;
}

// The frames of a map whose fleets stand (fleets_move false) or all move a little every frame, as while the days
// run; the counters say how often the names were placed and the radar's circles compared anew.
void galaxy_map_frames(benchmark::State& state, bool fleets_move) {
    Legacy_ResetAll();
    testsupport::asset_folder_t folder;
    benchgalaxy::build_galaxy_map_of(folder, int(state.range(0)));
    long k = 0, tests = 0, placed = 0, radar = 0;
    benchframe::run_recorded_frames(state, [&] {
        if (fleets_move)
            for (int f = 1; f <= OsszHanyFlotta; ++f) Flottak[f].fx += k % 2 ? -0.01f : 0.01f;
        turn_the_view(k++);
        benchgalaxy::galaxy_map_frame();
        tests = std::max(tests, StarmapFleetLabelTests());
        placed += StarmapFleetLabelTests() > 0;
        radar += StarmapRadarCircleTests() > 0;
    });
    const int names = names_written();
    // The tests of a frame's placement over its names, the more of the two headings': a few cells a candidate row,
    // whatever the fleets.
    state.counters["name_tests_per_name"] = names > 0 ? double(tests) / names : 0.0;
    state.counters["names"] = names;
    state.counters["frames_placed_share"] = k > 0 ? double(placed) / double(k) : 0.0;
    // The radar's circles are compared again only when a radar source moved: at the first frame of a still map.
    state.counters["frames_radar_compared_share"] = k > 0 ? double(radar) / double(k) : 0.0;
    Legacy_ResetAll();
}

void BM_GalaxyMapFrame(benchmark::State& state) { galaxy_map_frames(state, false); }
BENCHMARK(BM_GalaxyMapFrame)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
QTV_BENCH_CHECK("BM_GalaxyMapFrame/500", "frames_radar_compared_share", at_most, 0.1, 0, "",
                "frames of a still map of 500 fleets whose radar circles were compared anew, share");
QTV_BENCH_CHECK("BM_GalaxyMapFrame/500", "commands_per_frame", at_most, 3500, 0, "",
                "commands a galaxy-map frame of 500 fleets queues");

// The same frames while every fleet moves: the radar's circles compared and the names placed every frame.
void BM_GalaxyMapFrameFleetsMoving(benchmark::State& state) { galaxy_map_frames(state, true); }
BENCHMARK(BM_GalaxyMapFrameFleetsMoving)->Arg(500)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_GalaxyMapFrame/500", "cpu_time", at_most, 0.6, "ms",
               "galaxy-map frame of 500 fleets, names placed anew, recording executor");
QTV_BENCH_CHECK("BM_GalaxyMapFrame/100", "name_tests_per_name", at_most, 20, 0, "",
                "tests of the fleets' names' placement a name, 100 fleets");
QTV_BENCH_CHECK("BM_GalaxyMapFrame/500", "name_tests_per_name", at_most, 20, 0, "",
                "tests of the fleets' names' placement a name, 500 fleets");
QTV_BENCH_CHECK("BM_GalaxyMapFrame/2000", "name_tests_per_name", at_most, 20, 0, "",
                "tests of the fleets' names' placement a name, 2,000 fleets");

// The frame of a still view: the names keep the rows of the frame before.
void BM_GalaxyMapFrameStill(benchmark::State& state) {
    Legacy_ResetAll();
    testsupport::asset_folder_t folder;
    benchgalaxy::build_galaxy_map_of(folder, int(state.range(0)));
    benchframe::run_recorded_frames(state, [] { benchgalaxy::galaxy_map_frame(); });
    Legacy_ResetAll();
}
BENCHMARK(BM_GalaxyMapFrameStill)->Arg(500)->Unit(benchmark::kMillisecond);

// The frame with the fleets' names beside the same frame without them, in turns on the thread's CPU clock: what the
// names cost, their placement and their text, over the rest of the frame, whatever the machine's load.
void BM_GalaxyMapFrameBesideNoNames(benchmark::State& state) {
    Legacy_ResetAll();
    testsupport::asset_folder_t folder;
    benchgalaxy::build_galaxy_map_of(folder, int(state.range(0)));
    const auto names = [](bool shown) {
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            Flottak[f].fFlags = shown ? Flottak[f].fFlags | fNeveLatszik : Flottak[f].fFlags & ~fNeveLatszik;
    };
    long k = 0;
    qtv_bridge_reset();
    qtv_recording_executor_t recorder;
    qtv_set_executor(&recorder);
    const auto frame = [&](bool shown) {
        names(shown);
        turn_the_view(k++ / 2);
        recorder.batches.clear();
        gl_set_defaults();
        benchgalaxy::galaxy_map_frame();
        qtv_flushcommands();
    };
    benchsupport::side_by_side(state, [&] { frame(true); }, [&] { frame(false); });
    qtv_set_executor(nullptr);
    qtv_bridge_reset();
    Legacy_ResetAll();
}
BENCHMARK(BM_GalaxyMapFrameBesideNoNames)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
QTV_BENCH_CHECK("BM_GalaxyMapFrameBesideNoNames/500", "ratio", at_most, 1.5, 0.3, "",
                "galaxy-map frame of 500 fleets with their names / without");
QTV_BENCH_CHECK("BM_GalaxyMapFrameBesideNoNames/2000", "ratio", at_most, 1.5, 0.3, "",
                "galaxy-map frame of 2,000 fleets with their names / without");

} // namespace
