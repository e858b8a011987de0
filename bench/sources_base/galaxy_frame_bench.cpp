// One whole galaxy-map frame on the legacy side with the recording executor (no GL), on one core: 200 planets of 18
// empires, 500 moving fleets, the star field and cloud; the planets placed and hidden, the radar display rebuilt,
// the scene walked and emitted, the map's marks (names, icons, arrows), the radar map, and the animation steps of
// the particles and the cloud. Read the time per iteration (ms per frame) and the commands, draws and client bytes
// per frame.
#include "bench/sources_base/galaxy_map.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GalaxyMapFrame(benchmark::State& state) {
    Legacy_ResetAll();
    Placeholder_Recording = false;
    testsupport::asset_folder_t folder;
    benchgalaxy::build_galaxy_map(folder);

    qtv_bridge_reset();
    qtv_recording_executor_t recorder;
    qtv_set_executor(&recorder);
    size_t commands = 0, draws = 0, bytes = 0;
    for (auto _ : state) {
        recorder.batches.clear();
        gl_set_defaults();
        benchgalaxy::galaxy_map_frame();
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
BENCHMARK(BM_GalaxyMapFrame)->Unit(benchmark::kMillisecond);

} // namespace
