// The bridge material on a real GL context: every pass of "render/qtv.material" compiles and links in all eight
// variations, at the context's own GLSL version (1.30 on GL 3.0, 1.20 on the 2.1 fallback).
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kxres/kxres.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Gl, BridgeMaterial, testing::Values(gl_request_t::gl30, gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
