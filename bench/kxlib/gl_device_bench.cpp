// GL calls and time per draw through the device's lazy commit, on the recording GL in counting mode: 10,000
// draws with unchanged state, and 10,000 draws alternating between two materials read from their files (each
// its own program and state block). The recording GL's own cost is part of the time; a real driver call costs
// far more, which is what the calls per draw stand for.
#include "bench/goal.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int draws_per_iteration = 10000;

// Two materials of one pass each. Both programs read the world and view-projection matrices, a tint and the
// diffuse texture (as the recorder reports them when they link), with positions and colours as attributes;
// one state block draws opaque with depth, the other alpha-blended.
void write_materials(const testsupport::asset_folder_t& folder) {
    folder.write("render/bench.vsh", "void main() {}\n");
    folder.write("render/bench.fsh", "void main() {}\n");
    for (const char* name : {"opaque", "alpha"}) {
        folder.write(std::string("render/") + name + ".program",
                     R"({"VERTEXSHADER": ["bench.vsh"], "FRAGMENTSHADER": ["bench.fsh"]})");
        folder.write(std::string("render/") + name + ".material", std::string(R"({"OPAQUE": {"PROGRAM": ")") +
                                                                      name + R"(.program", "STATE": ")" +
                                                                      name + R"(.state"}})");
    }
    folder.write("render/opaque.state", R"({"DEPTH_TEST": true, "DEPTH_MASK": true})");
    folder.write("render/alpha.state",
                 R"({"BLEND": true, "SRC_BLEND": "SRC_ALPHA", "DST_BLEND": "ONE_MINUS_SRC_ALPHA"})");
}

void run(benchmark::State& state, bool alternate) {
    testsupport::recorded_device_t device;
    device.gl.active_attributes = {{"kx3d_position0", 1, GL_FLOAT_VEC4, 0},
                                   {"kx3d_color0", 1, GL_FLOAT_VEC4, 1}};
    device.gl.active_uniforms = {{"KX3D_TEXTURE_DIFFUSE", 1, GL_SAMPLER_2D, 0},
                                 {"kx3d_world_matrix", 1, GL_FLOAT_MAT4, 1},
                                 {"kx3d_viewproj_matrix", 1, GL_FLOAT_MAT4, 2},
                                 {"kx3d_particle_color", 1, GL_FLOAT_VEC4, 3}};
    testsupport::asset_folder_t folder;
    write_materials(folder);
    const resptr<kx3d::material_t> materials[2] = {
        kxres::get_resource<kx3d::material_t>(std::string("render/opaque.material"), 3),
        kxres::get_resource<kx3d::material_t>(std::string("render/alpha.material"), 3)};
    for (const auto& m : materials)
        if (!m->is_valid(0)) state.SkipWithError("a material did not load");
    device.gl.keep_calls = false;
    resptr<kx3d::vertexbuffer_t> vb;
    vb.create();
    vb->initialise(3, 0xB31E, true, nullptr);
    kx3d::begin();
    kx3d::set_vertexbuffer(vb);
    // One draw with each material first, so the loop measures the steady state.
    for (auto& m : materials) {
        m->set(0);
        kx3d::draw_primitives(GL_TRIANGLES, 3);
    }
    materials[0]->set(0);
    kx3d::draw_primitives(GL_TRIANGLES, 3);
    device.gl.reset();

    size_t draws = 0;
    for (auto _ : state) {
        for (int i = 0; i < draws_per_iteration; ++i) {
            if (alternate) materials[i & 1]->set(0);
            kx3d::draw_primitives(GL_TRIANGLES, 3);
        }
        draws += draws_per_iteration;
    }
    state.counters["gl_calls_per_draw"] = double(device.gl.count()) / double(draws);
    state.counters["time_per_draw"] =
        benchmark::Counter(double(draws), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kx3d::end();
    vb = nullptr;
}

void BM_DrawsWithUnchangedState(benchmark::State& state) {
    run(state, false);
}
void BM_DrawsAlternatingTwoMaterials(benchmark::State& state) {
    run(state, true);
}

} // namespace

BENCHMARK(BM_DrawsWithUnchangedState);
QTV_BENCH_CHECK("BM_DrawsWithUnchangedState", "gl_calls_per_draw", at_most, 1, 0, "",
                "GL calls a draw with unchanged state");
BENCHMARK(BM_DrawsAlternatingTwoMaterials);
