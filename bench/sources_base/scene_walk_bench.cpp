// One frame of a galaxy-sized 3D scene through the scene walk: 200 planets, 500 fleets and a star field of 2,000
// points, walked, lit, emitted and handed to the recording executor (no GL), on one core. Read the time per
// iteration (ms per frame) and the counters: commands, draws and client bytes per frame.
#include "bench/sources_base/galaxy_scene.h"
#include "sources_base/ddutil.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void BM_GalaxyFrame(benchmark::State& state) {
    Legacy_ResetAll();
    Placeholder_Recording = false;
    std::vector<VONALTYPE> stars;
    benchscene::build_galaxy_scene(stars);

    qtv_bridge_reset();
    qtv_recording_executor_t recorder;
    qtv_set_executor(&recorder);
    size_t commands = 0, draws = 0, bytes = 0;
    for (auto _ : state) {
        recorder.batches.clear();
        gl_set_defaults();
        renderscene(0);
        qtv_flushcommands();
        state.PauseTiming();
        commands = draws = bytes = 0;
        for (const qtv_batch_t& b : recorder.batches) {
            commands += b.commands.size();
            bytes += b.bytes.size();
            for (const qtv_command_t& c : b.commands)
                draws += c.handler == command_glDrawElements || c.handler == command_glDrawArrays;
        }
        state.ResumeTiming();
    }
    state.counters["commands_per_frame"] = double(commands);
    state.counters["draws_per_frame"] = double(draws);
    state.counters["client_bytes_per_frame"] = double(bytes);
    qtv_set_executor(nullptr);
    qtv_bridge_reset();
    Placeholder_Recording = true;
    Legacy_ResetAll();
}
BENCHMARK(BM_GalaxyFrame)->Unit(benchmark::kMillisecond);

} // namespace
