// The 2D layer on a real context, for both the 3.0 request and the 2.1 fallback: the built-in sprite and text
// programs compile with their attributes in semantic order, a sprite fills its rectangle upright, blending
// follows the mode and debug text shows the font's glyphs in the attribute's colours.
#include "kxlib/kx3d/kx2d.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/texture.h"
#include "tests/support/gl_context.h"
#include "tests/support/log_capture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

using kx3d::color8u;
using testsupport::gl_request_t;

namespace {

constexpr int size = 64;

class Kx2dGl : public testsupport::gl_device_test {
  protected:
    void SetUp() override {
        testsupport::gl_device_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kx3d::shader_program_t::m_platform_include.clear();
        bind_target(size);
        if (HasFatalFailure()) return;
        log = std::make_unique<testsupport::LogCapture>();
        kx2d::initialise();
    }
    void TearDown() override {
        if (context && context->ok()) {
            kx2d::terminate();
            log.reset();
            kx3d::invalidate();
        }
        kx3d::shader_program_t::m_platform_include.clear();
        testsupport::gl_device_test::TearDown();
    }

    // A frame of the 2D layer on a black target.
    void begin_frame() {
        kx3d::begin();
        kx2d::set_ortho_rh(0, size, size, 0, -1, 1);
        kx3d::clear(kx3d::color4f(0, 0, 0, 0), 1, 0, GL_COLOR_BUFFER_BIT);
    }

    // Red, green and blue at (x, y) in logical pixels (origin top left).
    static std::array<int, 3> rgb(int x, int y) {
        unsigned char p[4] = {};
        glReadPixels(x, size - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    static void expect_rgb(int x, int y, int r, int g, int b) {
        const std::array<int, 3> p = rgb(x, y);
        EXPECT_NEAR(p[0], r, 2) << "at " << x << "," << y;
        EXPECT_NEAR(p[1], g, 2) << "at " << x << "," << y;
        EXPECT_NEAR(p[2], b, 2) << "at " << x << "," << y;
    }

    std::unique_ptr<testsupport::LogCapture> log;
};

using testsupport::glsl130_lines;

TEST_P(Kx2dGl, TheBuiltInProgramsCompileWithTheirAttributesInSemanticOrder) {
    std::vector<std::string> platforms = {""};
    if (kx3d::m_glsl_major * 100 + kx3d::m_glsl_minor >= 130) platforms.push_back(glsl130_lines);
    for (const std::string& lines : platforms) {
        SCOPED_TRACE(lines.empty() ? "reported version" : "GLSL 1.30");
        // The layer built again on that preamble.
        kx2d::terminate();
        kx3d::shader_program_t::m_platform_include = lines;
        kx2d::initialise();
        ASSERT_TRUE(kx2d::simple_program && kx2d::simple_program->is_valid());
        ASSERT_TRUE(kx2d::charset_program && kx2d::charset_program->is_valid());
        // position0, color0, texcoord0; and position0, color0, color1, texcoord0.
        EXPECT_EQ(kx2d::simple_program->m_variations[0].attribute_layout, 0xDB1u);
        EXPECT_EQ(kx2d::charset_program->m_variations[0].attribute_layout, 0xDCB1u);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    EXPECT_EQ(log->count("shader failed"), 0);
    EXPECT_EQ(log->count("did not link"), 0);
}

TEST_P(Kx2dGl, ASpriteFillsItsRectangleUpright) {
    // Two rows: red on top, blue below, as the texture's data lists them.
    const unsigned char texels[2 * 2 * 4] = {0xFF, 0, 0,    0xFF, 0xFF, 0, 0,    0xFF,
                                             0,    0, 0xFF, 0xFF, 0,    0, 0xFF, 0xFF};
    resptr<kx3d::texture_t> texture;
    texture.create();
    ASSERT_TRUE(texture->create_from_memory(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {texels}, false,
                                            GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST, 0,
                                            false, false));
    begin_frame();
    // 10 x 20 around (32, 32): x 27 to 37, y 22 to 42.
    kx2d::render_sprite(texture, float2(32, 32), float2(10, 20), float2(0, 0), float2(1, 1), 0,
                        kx2d::blend_none, color8u(), nullptr, color8u(0), nullptr);
    expect_rgb(27, 23, 255, 0, 0);
    expect_rgb(36, 31, 255, 0, 0);
    expect_rgb(27, 33, 0, 0, 255);
    expect_rgb(36, 41, 0, 0, 255);
    for (const auto& [x, y] : {std::pair{26, 30}, std::pair{37, 30}, std::pair{30, 21}, std::pair{30, 42}})
        expect_rgb(x, y, 0, 0, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    kx3d::end();
}

TEST_P(Kx2dGl, TheColourIsPremultipliedAndBlendedByTheMode) {
    begin_frame();
    const float4 rect(0, 0, 8, 8);
    const float4 uv(0, 0, 1, 1);
    kx2d::render_quad(nullptr, rect, kx2d::blend_premul, color8u(255, 255, 255, 128), uv, nullptr, nullptr);
    expect_rgb(4, 4, 128, 128, 128);
    // Added twice onto itself.
    kx2d::render_quad(nullptr, float4(16, 0, 8, 8), kx2d::blend_add, color8u(100, 0, 0, 255), uv, nullptr,
                      nullptr);
    kx2d::render_quad(nullptr, float4(16, 0, 8, 8), kx2d::blend_add, color8u(100, 0, 0, 255), uv, nullptr,
                      nullptr);
    expect_rgb(20, 4, 200, 0, 0);
    // Alpha 0 with ALPHA draws nothing at all.
    kx2d::render_sprite(nullptr, float2(4, 4), float2(8, 8), float2(0, 0), float2(1, 1), 0, kx2d::blend_alpha,
                        color8u(0, 255, 0, 0), nullptr, color8u(0), nullptr);
    expect_rgb(4, 4, 128, 128, 128);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    kx3d::end();
}

TEST_P(Kx2dGl, EachBlendModeMixesTheQuadIntoTheTargetItsOwnWay) {
    // A half-transparent quad over a coloured target. The layer multiplies the colour by its alpha before
    // blending, so "none" shows the weighted colour alone.
    const color8u background(64, 128, 192, 255), colour(200, 100, 40, 128);
    const struct {
        kx2d::blend_e blend;
        int r, g, b;
    } cases[] = {
        {kx2d::blend_none, 100, 50, 20},       // the colour replaces the target
        {kx2d::blend_alpha, 82, 89, 106},      // weighted by alpha once more, over the rest of the target
        {kx2d::blend_add, 164, 178, 212},      // added
        {kx2d::blend_addsmooth, 139, 153, 197}, // added to what the colour leaves of the target (screen)
        {kx2d::blend_addalpha, 114, 153, 202}, // weighted by alpha once more, then added
        {kx2d::blend_mul, 25, 25, 15},         // the target darkened by the colour
        {kx2d::blend_premul, 132, 114, 116},   // over the rest of the target (premultiplied alpha)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blend);
        begin_frame();
        kx2d::render_quad(nullptr, float4(0, 0, 8, 8), kx2d::blend_none, background, float4(0, 0, 1, 1), nullptr,
                          nullptr);
        kx2d::render_quad(nullptr, float4(0, 0, 8, 8), c.blend, colour, float4(0, 0, 1, 1), nullptr, nullptr);
        expect_rgb(4, 4, c.r, c.g, c.b);
        kx3d::end();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(Kx2dGl, PrintShowsWhiteGlyphsOnHalfTransparentRed) {
    begin_frame();
    kx2d::print(0, 0, "AB", 0x1F, nullptr);
    // 'A' starts ".###." and 'B' "####.": pixels doubled, three pixels in from the cell's left.
    expect_rgb(1, 1, 128, 0, 0);      // margin of 'A': the background over black
    expect_rgb(6, 1, 255, 255, 255);  // top bar of 'A'
    expect_rgb(4, 1, 128, 0, 0);      // its first column is empty at the top
    expect_rgb(4, 7, 255, 255, 255);  // the crossbar row of 'A'
    expect_rgb(19, 1, 255, 255, 255); // top-left of 'B'
    expect_rgb(27, 1, 128, 0, 0);     // its fifth column is empty at the top
    expect_rgb(40, 8, 0, 0, 0);       // past the text
    expect_rgb(8, 20, 0, 0, 0);       // below it
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    kx3d::end();
}

INSTANTIATE_TEST_SUITE_P(Kx3d, Kx2dGl, testing::Values(gl_request_t::gl30), testsupport::gl_request_name);
INSTANTIATE_TEST_SUITE_P(Kx3dFallback, Kx2dGl, testing::Values(gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
