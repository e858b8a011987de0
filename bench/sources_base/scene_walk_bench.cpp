// One frame of a galaxy-sized 3D scene through the scene walk: 200 planets, 500 fleets and a star field of 2,000
// points, walked, lit, emitted and handed to the recording executor (no GL), on one core. Read the time per
// iteration (ms per frame) and the counters: commands, draws and client bytes per frame.
#include "sources_base/3dsystem.h"
#include "sources_base/ddutil.h"
#include "sources_base/frame_driver.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/mesh_objects.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/rotate.h"
#include "sources_base/rotate_bounds.h"
#include "sources_base/rotate_lines.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"
#include "tests/support/mesh_fixtures.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

uint32_t seed = 2024;
float next(float range) {
    seed = seed * 1103515245u + 12345u;
    return (float(seed >> 8 & 0xFFFF) / 65536.0f * 2 - 1) * range;
}

// A child of the scene's root at pos (engine units of 1024) holding a cube of half size scale.
void add_cube(float x, float y, float z, float scale) {
    XVOStruct* cube = testsupport::cube_mesh(1);
    CalcCullPoints(cube);
    matrix33 base{{scale, 0, 0}, {0, scale, 0}, {0, 0, scale}};
    const int slot = AddToXVB(&base, mainparentxvb, cube);
    BoxType& e = mainparentxvb->boxes[slot];
    e.pos[0] = x;
    e.pos[1] = y;
    e.pos[2] = z;
    e.worldsize = scale * 1.8f;
}

void BM_GalaxyFrame(benchmark::State& state) {
    Legacy_ResetAll();
    seed = 2024; // the same scene in every repetition
    Placeholder_Recording = false;
    Init3DVariables();
    CreateMainXVB();
    for (int i = 0; i < 200; ++i) add_cube(next(12), next(12), next(1), 0.2f);
    for (int i = 0; i < 500; ++i) add_cube(next(12), next(12), next(1), 0.04f);
    std::vector<VONALTYPE> stars(2000);
    for (VONALTYPE& s : stars) {
        s.start[0] = s.end[0] = next(20000);
        s.start[1] = s.end[1] = next(20000);
        s.start[2] = s.end[2] = next(20000);
        s.startcolor = s.endcolor = 0x00C0C0C0;
    }
    SetLinePointer(stars.data(), int(stars.size()));
    xcenter = 320;
    ycenter = 240;
    zoom = 1;
    zbm = 100;
    kamerapont = PONTTYPE{0, 0, 30000, 0};
    elforgatas = PONTTYPE{0.9f, 0, 0.3f, 0};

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
