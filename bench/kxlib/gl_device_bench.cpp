// GL calls and time per draw through the device's lazy commit, on the recording GL in counting mode: 10,000
// draws with unchanged state, and 10,000 draws alternating between two materials (each its own program and
// state block). The recording GL's own cost is part of the time; a real driver call costs far more, which is
// what the calls per draw stand for.
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/kx3d_builders.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int draws_per_iteration = 10000;

// A material of one pass whose program reads the world and view-projection matrices, a tint and the diffuse
// texture, with positions and colours as attributes.
resptr<kx3d::material_t> make_material(uint32_t gl_program, bool blend) {
    using testsupport::make_uniform;
    resptr<kx3d::material_t> m;
    m.create();
    m->m_passes[0].program = testsupport::make_program({testsupport::make_variation(
        gl_program, 0xB1,
        {make_uniform(GL_SAMPLER_2D, 0, 1, kx3d::m_default_ordinal_diffuse_texture),
         make_uniform(GL_FLOAT_MAT4, 1, 1, kx3d::m_default_ordinal_world_matrix),
         make_uniform(GL_FLOAT_MAT4, 2, 1, kx3d::m_default_ordinal_viewproj_matrix),
         make_uniform(GL_FLOAT_VEC4, 3, 1, kx3d::m_default_ordinal_particle_color)})});
    m->m_passes[0].stateblock = testsupport::make_stateblock();
    m->m_passes[0].stateblock->m_flags.blend = blend;
    m->m_passes[0].stateblock->m_flags.depth_test = !blend;
    m->m_passes[0].stateblock->m_flags.depth_mask = !blend;
    m->m_passes[0].stateblock->m_src_blend = GL_SRC_ALPHA;
    m->m_passes[0].stateblock->m_dst_blend = GL_ONE_MINUS_SRC_ALPHA;
    return m;
}

void run(benchmark::State& state, bool alternate) {
    testsupport::recorded_device_t device;
    device.gl.keep_calls = false;
    resptr<kx3d::material_t> materials[2] = {make_material(7, false), make_material(8, true)};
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
BENCHMARK(BM_DrawsAlternatingTwoMaterials);
