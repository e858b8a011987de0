// Debug drawing on a real context, for both the 3.0 request and the 2.1 fallback: the shipped debug
// materials compile and the quad, 2D line and 3D line queues land on the pixels they name.
#include "kxlib/kx3d/debug.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"
#include "tests/support/log_capture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using testsupport::gl_device_test;
using testsupport::gl_request_t;

namespace {

class DebugDrawingGl : public gl_device_test {
  protected:
    void SetUp() override {
        gl_device_test::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        // The platform include and the pass ordinals are static and outlive a test, so each test
        // starts by clearing them.
        kx3d::shader_program_t::m_platform_include.clear();
        kx3d::material_t::reset_pass_ordinals();
    }
    void TearDown() override {
        // After a skipped or failed set-up there may be no usable context. The tools and cached
        // state are dropped before the base TearDown runs.
        if (context && context->ok()) {
            kx3d::terminate_tools();
            kx3d::invalidate();
        }
        kx3d::shader_program_t::m_platform_include.clear();
        gl_device_test::TearDown();
    }
};

TEST_P(DebugDrawingGl, TheShippedMaterialsCompileAndEachQueueDrawsWhereItSays) {
    bind_target();
    testsupport::asset_folder_t folder(QTV_DATA_DIR);
    testsupport::LogCapture log;
    // The asset folder must be in place by now because this loads the materials, and the log must
    // be listening to catch shader messages from it.
    kx3d::initialise_tools();
    kx3d::begin();
    kx3d::clear(kx3d::color4f(0, 0, 0, 0), 1, 0, GL_COLOR_BUFFER_BIT);
    const float4x4 identity;
    // With identity matrices the coordinates of the 3D line are device coordinates, so its pixel
    // row can be worked out like that of the 2D line.
    kx3d::set_transform_matrices(&identity, nullptr, &identity, nullptr);

    // The left half red; rows 48 and 16 crossed through their pixel centres by a green and a blue line.
    kx3d::add_ndc_quad(float2(-1, -1), float2(0, 1), kx3d::color8u(255, 0, 0, 255));
    kx3d::draw_quads();
    // On a 64-pixel side, row r has its centre at (r + 0.5) / 32 - 1, so row 48 lies at 0.515625
    // and row 16 at -0.484375.
    const float row48 = 48.5f / 32 - 1, row16 = 16.5f / 32 - 1;
    kx3d::add_ndc_line(float2(-1, row48), float2(1, row48), kx3d::color8u(0, 255, 0, 255));
    kx3d::draw_lines();
    kx3d::add_3d_line(float3(-1, row16, 0), float3(1, row16, 0), kx3d::color8u(0, 0, 255, 255));
    kx3d::draw_3d_lines();

    EXPECT_EQ(pixel(16, 32), "FF 00 00 FF");
    // Still the clear colour, alpha included: the quad ends at x = 0 and neither line passes
    // through row 32.
    EXPECT_EQ(pixel(48, 32), "00 00 00 00");
    EXPECT_EQ(pixel(48, 48), "00 FF 00 FF");
    EXPECT_EQ(pixel(48, 16), "00 00 FF FF");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    kx3d::end();
    EXPECT_EQ(log.count("shader failed"), 0);
    EXPECT_EQ(log.count("did not link"), 0);
    for (const char* name : {"render/default.material", "render/default_2d.material"}) {
        const auto m = kxres::get_resource<kx3d::material_t>(std::string(name), 0);
        ASSERT_TRUE(m) << name;
        EXPECT_TRUE(m->is_valid(kx3d::m_default_ordinal_opaque_pass)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Kx3d, DebugDrawingGl, testing::Values(gl_request_t::gl30),
                         testsupport::gl_request_name);
INSTANTIATE_TEST_SUITE_P(Kx3dFallback, DebugDrawingGl, testing::Values(gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
