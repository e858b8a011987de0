// The 3D engine's emitted draws on a real GL context (Mesa under Xvfb in the test script): a cube through the
// face emitter, its commands run by the bridge's GL executor with the shipped bridge material, read back as
// pixels.
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/emitters.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_gl.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/tlv_draws.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int window = 64;

class EmittersGl : public testsupport::gl_device_test {
protected:
    void SetUp() override {
        gl_device_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Legacy_ResetAll();
        folder.emplace(QTV_DATA_DIR);
        testsupport::legacy_gl_start(window);
    }
    void TearDown() override {
        if (folder) {
            if (cube) FreeXVOx(cube);
            testsupport::legacy_gl_stop();
            folder.reset();
        }
        gl_device_test::TearDown();
    }

    std::optional<testsupport::asset_folder_t> folder;
    XVOStruct* cube = nullptr;
};

// The cube of half-size 100 straight ahead at 1000: only its front side shows, a square from 320 - 66.7 to
// 320 + 66.7 of the 640 x 480 screen, in the window's 64 x 48 game area (rows 8 to 55) the pixels 25 to 38 on
// both axes, every one in the colour its vertices were lit with; the rest stays clear.
TEST_P(EmittersGl, ACubeIsDrawnInItsColourWhereItIsProjected) {
    cube = testsupport::cube_mesh(1);
    CalcCullPoints(cube);
    const uint8_t colour[4] = {0x20, 0x80, 0xE0, 0xFF};
    for (int i = 0; i < cube->hanynormal; ++i) {
        std::memcpy(&cube->normals[i].color, colour, 4);
        cube->normals[i].color2 = 0;
    }
    spsorttype node{};
    node.origin = PONTTYPE{0, 0, -1000, 0};
    CreateMatrix(0, 0, 0, &node.matrix);
    for (int i = 0; i < 3; ++i) node.matrix[i][i] = 100;
    node.properties = 0x6;
    node.testfrustum = 1;
    std::vector<PONTTYPE> scratch(size_t(cube->hanypont));

    // A legacy frame's start, then the emitter, all queued; the main thread runs the batch.
    gl_set_defaults();
    qtv_render_first();
    testsupport::standard_view();
    ++stamp;
    aktmat = -1;
    kirak2(&node, cube->hanyface, cube->vertices, scratch.data(), cube->normals, cube->uvs, cube->faces, cube);
    ASSERT_EQ(hvv, 6);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    qtvscreen::execute_commandqueue();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    std::vector<uint8_t> pixels(size_t(window) * window * 4);
    glReadPixels(0, 0, window, window, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0, other = 0, x0 = window, x1 = -1, y0 = window, y1 = -1;
    for (int y = 0; y < window; ++y)
        for (int x = 0; x < window; ++x) {
            const uint8_t* p = &pixels[size_t(y * window + x) * 4];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            const bool same = std::abs(p[0] - colour[0]) <= 1 && std::abs(p[1] - colour[1]) <= 1 &&
                              std::abs(p[2] - colour[2]) <= 1;
            if (!same) {
                ++other;
                continue;
            }
            ++lit;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    EXPECT_EQ(other, 0);
    EXPECT_EQ(lit, (x1 - x0 + 1) * (y1 - y0 + 1)); // one filled rectangle
    EXPECT_EQ(x0, 25);
    EXPECT_EQ(x1, 38);
    EXPECT_EQ(y0, 25);
    EXPECT_EQ(y1, 38);
    EXPECT_EQ(pixel(window / 2, window / 2), "20 80 E0 FF");
    EXPECT_EQ(pixel(2, 2), "00 00 00 FF");
}

INSTANTIATE_TEST_SUITE_P(Gl, EmittersGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
