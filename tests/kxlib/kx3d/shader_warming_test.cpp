// Shader warming on a recording GL: the order and budget of the warming draws over registered materials,
// the samplers each kind of texture goes to, the warming triangle, the variation bits put back, a budget of
// 0, an empty registry and a start while warming.
#include "kxlib/kx3d/shader_warming.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/kx3d_builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testsupport::gl_call;
using testsupport::gl_call_t;
using testsupport::make_program;
using testsupport::make_stateblock;
using testsupport::make_uniform;
using testsupport::make_variation;

namespace {

class ShaderWarming : public testing::Test {
  protected:
    void TearDown() override {
        kx3d::stop_warming_shaders();
        kx3d::invalidate();
    }

    // A registered material with one pass whose program has the given GL program names as variations.
    resptr<kx3d::material_t> material(const std::string& name, uint32_t pass) {
        resptr<kx3d::material_t> m = kxres::get_resource<kx3d::material_t>(name, kxres::flag_create_empty);
        m->m_passes[pass].stateblock = make_stateblock();
        return m;
    }
    static void give_program(kx3d::material_t& m, uint32_t pass, std::vector<uint32_t> gl_programs,
                             std::vector<kx3d::shader_uniform_t> uniforms = {}) {
        std::vector<testsupport::variation_desc_t> variations;
        for (uint32_t p : gl_programs)
            variations.push_back(make_variation(p, 0x1, uniforms));
        m.m_passes[pass].program = make_program(variations);
        m.m_pass_mask |= 1u << pass;
    }

    // The GL programs of the warming draws, in order: each draw uses the program made current before it.
    std::vector<uint32_t> drawn_programs() const {
        std::vector<uint32_t> out;
        uint32_t current = 0;
        for (const gl_call_t& c : gl.calls()) {
            if (c.name == "UseProgram") current = uint32_t(c.args[0]);
            if (c.name == "DrawArrays") {
                EXPECT_EQ(c, gl_call("DrawArrays", GL_TRIANGLES, 0, 6));
                out.push_back(current);
            }
        }
        return out;
    }

    testsupport::recorded_device_t device;
    testsupport::gl_recorder_t& gl = device.gl;
    testsupport::asset_folder_t folder;
};

TEST_F(ShaderWarming, TheBudgetDrawsTheLastListedVariationsFirstAndTheNextCallFinishes) {
    resptr<kx3d::material_t> a = material("render/a.material", 0);
    resptr<kx3d::material_t> b = material("render/b.material", 2);
    // The registry lists in an order of its own: the second listed gets the program of 2 variations.
    const std::vector<resptr<kx3d::material_t>> listed = kxres::get_resource_list<kx3d::material_t>();
    ASSERT_EQ(listed.size(), 2u);
    kx3d::material_t& first = *listed[0];
    kx3d::material_t& second = *listed[1];
    give_program(first, &first == a ? 0 : 2, {11, 12, 13, 14});
    give_program(second, &second == a ? 0 : 2, {21, 22});

    gl.reset();
    kx3d::start_warming_shaders(true, nullptr, 4);
    EXPECT_EQ(kx3d::shader_warmer_variations.size(), 6u);
    EXPECT_EQ(kx3d::shader_warmer_max_variations, 4u);
    EXPECT_TRUE(kx3d::continue_warming_shaders());
    EXPECT_EQ(drawn_programs(), (std::vector<uint32_t>{22, 21, 14, 13}));
    EXPECT_EQ(kx3d::shader_warmer_variations.size(), 2u);

    gl.reset();
    EXPECT_FALSE(kx3d::continue_warming_shaders());
    EXPECT_EQ(drawn_programs(), (std::vector<uint32_t>{12, 11}));
    // Finished: back to idle, the references let go.
    EXPECT_TRUE(kx3d::shader_warmer_variations.empty());
    EXPECT_EQ(kx3d::shader_warmer_max_variations, 0xFFFFFFFFu);
    EXPECT_FALSE(kx3d::shader_warmer_vb || kx3d::shader_warmer_dummy_texture);

    gl.reset();
    EXPECT_FALSE(kx3d::continue_warming_shaders());
    EXPECT_EQ(gl.count(), 0u);
}

TEST_F(ShaderWarming, OnlyValidPassesOfEveryMaterialAreListed) {
    resptr<kx3d::material_t> m = material("render/m.material", 1);
    give_program(*m, 1, {31, 32});
    // Pass 3 has a program but no state block; pass 4 a state block but no program.
    give_program(*m, 3, {41});
    m->m_passes[4].stateblock = make_stateblock();
    kx3d::start_warming_shaders(false, nullptr, 100);
    ASSERT_EQ(kx3d::shader_warmer_variations.size(), 2u);
    EXPECT_EQ(kx3d::shader_warmer_variations[0].pass, 1u);
    EXPECT_EQ(kx3d::shader_warmer_variations[0].variation, 0u);
    EXPECT_EQ(kx3d::shader_warmer_variations[1].variation, 1u);
    EXPECT_EQ(kx3d::shader_warmer_variations[1].material, m);
}

TEST_F(ShaderWarming, TwoDimensionalSamplersGetTheHelperCubesTheDummyAndOthersKeepTheirs) {
    const uint32_t flat = kx3d::get_texture_ordinal(string_hash_t(std::string("WARM_FLAT")), 1);
    const uint32_t cube = kx3d::get_texture_ordinal(string_hash_t(std::string("WARM_CUBE")), 1);
    const uint32_t layers = kx3d::get_texture_ordinal(string_hash_t(std::string("WARM_LAYERS")), 1);
    auto make_texture = [] {
        resptr<kx3d::texture_t> t;
        t.create();
        t->create_from_memory(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_CLAMP_TO_EDGE,
                              GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 0, false, false);
        return t;
    };
    const resptr<kx3d::texture_t> helper = make_texture();
    const resptr<kx3d::texture_t> kept = make_texture();
    kx3d::set_texture(layers, kept);

    resptr<kx3d::material_t> m = material("render/s.material", 0);
    give_program(*m, 0, {51},
                 {make_uniform(GL_SAMPLER_2D, 0, 1, flat), make_uniform(GL_SAMPLER_CUBE, 1, 1, cube),
                  make_uniform(GL_SAMPLER_2D_ARRAY, 2, 1, layers)});
    kx3d::start_warming_shaders(false, helper, 1);
    ASSERT_TRUE(kx3d::shader_warmer_dummy_texture);
    EXPECT_FALSE(kx3d::shader_warmer_dummy_texture->is_valid());
    EXPECT_FALSE(kx3d::continue_warming_shaders());
    EXPECT_EQ(kx3d::ic.textures[flat], helper);
    // The dummy was never given content, so the device binds its white texture in its place.
    EXPECT_EQ(kx3d::ic.textures[cube], kx3d::m_white_texture);
    EXPECT_EQ(kx3d::ic.textures[layers], kept);
}

TEST_F(ShaderWarming, TheTriangleIsDrawnUnderIdentityMatricesAndOnlyTheVariationBitsComeBack) {
    resptr<kx3d::material_t> m = material("render/t.material", 0);
    give_program(*m, 0, {61, 62, 63, 64});
    const float4x4 scene(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1);
    kx3d::set_transform_matrices(&scene, nullptr, &scene, nullptr);
    kx3d::set_shader_variation(0x25);
    kx3d::start_warming_shaders(false, nullptr, 2);

    // Two triangles of the same three corners, wound both ways, as three floats a vertex.
    ASSERT_TRUE(kx3d::shader_warmer_vb);
    EXPECT_EQ(kx3d::shader_warmer_vb->m_count, 6u);
    EXPECT_EQ(kx3d::shader_warmer_vb->m_slot_formats, 0x1Eu);
    const float corners[18] = {-0.1f, -0.1f, 0.5f, 0.1f,  -0.1f, 0.5f, -0.1f, 0.1f,  0.5f,
                               -0.1f, -0.1f, 0.5f, -0.1f, 0.1f,  0.5f, 0.1f,  -0.1f, 0.5f};
    const std::vector<unsigned char>& bytes = gl.buffer_data[kx3d::shader_warmer_vb->m_gl_name];
    ASSERT_EQ(bytes.size(), sizeof corners);
    EXPECT_EQ(std::memcmp(bytes.data(), corners, sizeof corners), 0);

    EXPECT_TRUE(kx3d::continue_warming_shaders());
    EXPECT_EQ(kx3d::get_shader_variation(), 0x25u);
    EXPECT_EQ(kx3d::ici.vertexbuffer, kx3d::shader_warmer_vb);
    EXPECT_FALSE(kx3d::ici.indexbuffer);
    for (const float4x4* m4 : {&kx3d::m_camera_matrix, &kx3d::m_proj_matrix, &kx3d::m_view_proj_matrix})
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ((*m4)[r][c], r == c ? 1.0f : 0.0f);

    kx3d::set_shader_variation(0x7);
    EXPECT_FALSE(kx3d::continue_warming_shaders());
    EXPECT_EQ(kx3d::get_shader_variation(), 0x7u);
}

TEST_F(ShaderWarming, ABudgetOfZeroDrawsNothingUntilStopped) {
    resptr<kx3d::material_t> m = material("render/z.material", 0);
    give_program(*m, 0, {71});
    kx3d::start_warming_shaders(false, nullptr, 0);
    gl.reset();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(kx3d::continue_warming_shaders());
    EXPECT_EQ(gl.count("DrawArrays"), 0u);
    kx3d::stop_warming_shaders();
    EXPECT_FALSE(kx3d::continue_warming_shaders());
    EXPECT_EQ(kx3d::shader_warmer_max_variations, 0xFFFFFFFFu);
}

TEST_F(ShaderWarming, NothingToWarmLeavesTheModuleIdle) {
    // A material without a valid pass counts as nothing to warm.
    material("render/empty.material", 0);
    kx3d::start_warming_shaders(false, nullptr, 4);
    EXPECT_TRUE(kx3d::shader_warmer_variations.empty());
    EXPECT_EQ(kx3d::shader_warmer_max_variations, 0xFFFFFFFFu);
    EXPECT_FALSE(kx3d::shader_warmer_vb);
    gl.reset();
    EXPECT_FALSE(kx3d::continue_warming_shaders());
    EXPECT_EQ(gl.count(), 0u);
}

TEST_F(ShaderWarming, AStartWhileWarmingStartsOverAndALostPassStillDraws) {
    resptr<kx3d::material_t> m = material("render/r.material", 0);
    give_program(*m, 0, {81, 82, 83, 84});
    kx3d::start_warming_shaders(false, nullptr, 1);
    EXPECT_TRUE(kx3d::continue_warming_shaders());
    kx3d::start_warming_shaders(false, nullptr, 1);
    EXPECT_EQ(kx3d::shader_warmer_variations.size(), 4u);

    // The pass loses its program after the start: nothing is requested for it and the draw goes on.
    m->m_passes[0].program = nullptr;
    gl.reset();
    EXPECT_TRUE(kx3d::continue_warming_shaders());
    EXPECT_EQ(kx3d::shader_warmer_variations.size(), 3u);
    EXPECT_EQ(gl.count("DrawArrays"), 1u);
}

} // namespace
