// The renderer's tools on the recording GL in counting mode (the CPU cost without a driver): a particle
// emitter of 1,000 and 10,000 living particles updated and drawn once a frame (the vertices are rebuilt
// every draw), and 10,000 debug boxes queued and drawn as one batch of 3D lines.
#include "kxlib/kx3d/debug.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/particles.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/kx3d_builders.h"

#include <benchmark/benchmark.h>

namespace {

// Builds an emitter whose births and deaths balance, warms it up to its full population, then
// times one update and one draw a frame. The counters read the population after the loop, so they
// describe the whole run only because that number holds steady.
void BM_ParticleUpdateAndDraw(benchmark::State& state) {
    const int living = int(state.range(0));
    testsupport::recorded_device_t device;
    resptr<kx3d::particle_t> emitter;
    emitter.create();
    emitter->initialise();
    emitter->material.create();
    // The slot filled here has to be the one passed to render() below, since the program and state
    // block are set for this pass alone.
    kx3d::material_t::pass_t& pass = emitter->material->m_passes[kx3d::m_default_ordinal_transparent_pass];
    pass.program = testsupport::make_program({testsupport::make_variation(1, 0x1)});
    pass.stateblock = testsupport::make_stateblock();
    // A steady state: as many births as deaths, `living` particles alive.
    const float dt = 1.0f / 60;
    // Sixteen births fall in each frame, and a particle lives for `living` spawn intervals. With
    // 1,000 that is 1,000 / 16 = 62.5 frames of life, so births replace deaths at about 1,000
    // alive. Both ends of the life range are equal, which leaves no spread in the lifetimes.
    emitter->spawn_interval = dt / 16;
    emitter->life_range = float2(living * emitter->spawn_interval, living * emitter->spawn_interval);
    emitter->spawn_extent = float3(1, 1, 1);
    emitter->start();
    float4x4 world;
    device.gl.keep_calls = false;
    // Runs slightly longer than one lifetime, so the timed loop starts with a full population: for
    // 1,000 particles, 62 + 2 = 64 updates give 1,024 births. The integer division rounds down,
    // and the extra two frames cover the remainder.
    for (int i = 0; i < living / 16 + 2; ++i)
        emitter->update(dt, world);
    for (auto _ : state) {
        kx3d::begin();
        world.set_translate(float3(0, 0, float(state.iterations() % 100) * 0.1f));
        emitter->update(dt, world);
        emitter->render(kx3d::m_default_ordinal_transparent_pass);
        kx3d::end();
    }
    state.counters["particles"] = double(emitter->particles.size());
    // The rate divides the particle updates by the elapsed time and the inversion turns that into
    // seconds per particle.
    state.counters["time_per_particle"] =
        benchmark::Counter(double(state.iterations()) * double(emitter->particles.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    emitter->material = nullptr;
}
BENCHMARK(BM_ParticleUpdateAndDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DebugBoxes(benchmark::State& state) {
    const int boxes = int(state.range(0));
    testsupport::recorded_device_t device;
    testsupport::asset_folder_t folder;
    // The smallest chain of files for a material: default.material names the program and the
    // state, and the program names two shaders with empty bodies. They are written before the
    // tools are initialised.
    folder.write("render/p.vsh", "void main() {}\n");
    folder.write("render/p.fsh", "void main() {}\n");
    folder.write("render/p.program", R"({"VERTEXSHADER": ["p.vsh"], "FRAGMENTSHADER": ["p.fsh"]})");
    folder.write("render/p.state", "{}");
    folder.write("render/default.material", R"({"OPAQUE": {"PROGRAM": "p.program", "STATE": "p.state"}})");
    kx3d::initialise_tools();
    device.gl.keep_calls = false;
    float4x4 m;
    for (auto _ : state) {
        kx3d::begin();
        for (int i = 0; i < boxes; ++i) {
            // Lays the boxes out in rows of 100 by integer division: box 250 goes to x = 50, y =
            // 2, and the last of 10,000 to x = 99, y = 99.
            m.set_translate(float3(float(i % 100), float(i / 100), 0));
            kx3d::add_box(float3(0, 0, 0), float3(0.5f, 0.5f, 0.5f), m, kx3d::color8u());
        }
        // Drawn once after the queueing loop and before the frame ends, so an iteration times both
        // the queueing and the batch.
        kx3d::draw_3d_lines();
        kx3d::end();
    }
    state.counters["time_per_box"] = benchmark::Counter(
        double(state.iterations()) * boxes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Has to run while the device and the folder, both locals of this function, still exist.
    kx3d::terminate_tools();
}
BENCHMARK(BM_DebugBoxes)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
