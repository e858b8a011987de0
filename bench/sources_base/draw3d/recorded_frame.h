// The loop of the frame benchmarks that run the legacy side with the recording executor (no GL): one frame an
// iteration, counted in the commands, draws and client bytes it hands over.
#pragma once

#include "sources_base/draw2d/ddutil.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace benchframe {

// Runs frame once an iteration from the default render state and hands its batches over; the counters are those of
// the last frame.
template <class Frame> void run_recorded_frames(benchmark::State& state, Frame&& frame) {
    qtv_bridge_reset();
    qtv_recording_executor_t recorder;
    qtv_set_executor(&recorder);
    size_t commands = 0, draws = 0, bytes = 0;
    for (auto _ : state) {
        recorder.batches.clear();
        gl_set_defaults();
        frame();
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
}

} // namespace benchframe
