// The bridge command queue: queuing and executing a legacy frame of 10,000 GL-like commands through the
// recording executor, and the lock-step hand-over between the main thread and the legacy thread per frame.
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtv_lockstep.h"
#include "sources_new/qtvscreen.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int frame_commands = 10000;

// A frame as the legacy drawing layer makes it: per draw a state change, a bind, a vertex upload and an indexed
// draw of two triangles; the swap last.
void queue_frame() {
    static const uint8_t vertices[160] = {};
    static const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < frame_commands / 4; ++i) {
        qtv_command_t blend(command_glBlendFunc);
        blend.paramlist[0] = 0x302;
        blend.paramlist[1] = 0x303;
        qtv_pushcommand(blend);
        qtv_command_t bind(command_glBindTexture);
        bind.paramlist[0] = 0x0DE1;
        bind.paramlist[1] = uint64_t(i & 15);
        qtv_pushcommand(bind);
        qtv_command_t vp(command_glVertexPointer);
        vp.paramlist[0] = 4;
        vp.paramlist[2] = sizeof vertices;
        vp.paramlist[3] = qtv_allocgl_copy(sizeof vertices, vertices);
        qtv_pushcommand(vp);
        qtv_command_t draw(command_glDrawElements);
        draw.paramlist[0] = 4;
        draw.paramlist[1] = 6;
        draw.paramlist[3] = qtv_allocgl_copy(sizeof indices, indices);
        qtv_pushcommand(draw);
    }
    qtv_pushcommand(qtv_command_t(command_SwapBuffers));
}

void BM_QueueAndExecuteFrame(benchmark::State& state) {
    qtv_bridge_reset();
    qtv_recording_executor_t recorder;
    qtv_set_executor(&recorder);
    for (auto _ : state) {
        queue_frame();
        benchmark::DoNotOptimize(qtvscreen::execute_commandqueue());
        recorder.batches.clear();
    }
    qtv_set_executor(nullptr);
    const double commands = double(state.iterations()) * (frame_commands + 1);
    state.counters["ns_per_command"] =
        benchmark::Counter(commands / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    qtv_bridge_reset();
}
BENCHMARK(BM_QueueAndExecuteFrame)->Unit(benchmark::kMicrosecond);

// One legacy frame per main-thread frame: the legacy thread queues the swap and flushes, the main thread resumes
// it, waits and executes the batch.
void BM_HandOverPerFrame(benchmark::State& state) {
    qtv_bridge_reset();
    qtv_running = true;
    qtv_lockstep::start([] {
        while (qtv_running) {
            qtv_pushcommand(qtv_command_t(command_SwapBuffers));
            qtv_flushcommands();
        }
        qtv_pushcommand(qtv_command_t(command_ExitGame));
        qtv_flushcommands();
    });
    for (auto _ : state) benchmark::DoNotOptimize(qtv_lockstep::run(false));
    qtv_lockstep::finish();
    state.counters["us_per_frame"] =
        benchmark::Counter(double(state.iterations()) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    qtv_bridge_reset();
}
BENCHMARK(BM_HandOverPerFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
