// The shipped materials on a real GL context, at the context's own GLSL version (1.30 on GL 3.0, 1.20 on the 2.1
// fallback): every pass of the bridge material "render/qtv.material" in all eight variations, and the text
// material "render/font.material" with the two constants the rendered texts set.
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kxres/kxres.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using testsupport::gl_request_t;

class BridgeMaterial : public testsupport::gl_device_test {
protected:
    void SetUp() override {
        gl_device_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kx3d::shader_program_t::m_platform_include.clear();
        kx3d::material_t::reset_pass_ordinals();
    }
    void TearDown() override {
        if (context && context->ok()) kx3d::invalidate();
        kx3d::shader_program_t::m_platform_include.clear();
        gl_device_test::TearDown();
    }
};

TEST_P(BridgeMaterial, EveryPassCompilesInEveryVariation) {
    testsupport::asset_folder_t folder(QTV_DATA_DIR);
    const auto material = kxres::get_resource<kx3d::material_t>(std::string("render/qtv.material"), 3);
    ASSERT_TRUE(material);
    for (const char* pass : {"OPAQUE", "FONT", "VIDEO", "CLOUD"}) {
        const uint32_t ordinal = kx3d::material_t::get_pass_ordinal(string_hash_t(pass));
        ASSERT_TRUE(material->is_valid(ordinal)) << pass;
        EXPECT_EQ(material->m_passes[ordinal].program->m_variations.size(), 8u) << pass;
    }
}

TEST_P(BridgeMaterial, TheFontMaterialTakesTheChannelAndUvScaleOfARenderedText) {
    testsupport::asset_folder_t folder(QTV_DATA_DIR);
    const auto material = kxres::get_resource<kx3d::material_t>(std::string("render/font.material"), 3);
    ASSERT_TRUE(material);
    const uint32_t opaque = kx3d::material_t::get_pass_ordinal(string_hash_t("OPAQUE"));
    ASSERT_TRUE(material->is_valid(opaque));
    const kx3d::shader_variation_t& v = material->m_passes[opaque].program->m_variations[0];
    std::vector<uint32_t> ordinals;
    for (const auto& u : v.uniforms) ordinals.push_back(u.ordinal);
    for (const char* name : {"kx3d_channel_dot", "kx3d_uv_scale"}) {
        const uint32_t ordinal = kx3d::get_constant_ordinal(name, 1);
        EXPECT_NE(std::find(ordinals.begin(), ordinals.end(), ordinal), ordinals.end()) << name;
    }
    EXPECT_NE(std::find(ordinals.begin(), ordinals.end(), kx3d::m_default_ordinal_diffuse_texture), ordinals.end());
}

INSTANTIATE_TEST_SUITE_P(Gl, BridgeMaterial, testing::Values(gl_request_t::gl30, gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
