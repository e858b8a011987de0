// Shader programs and materials on a real context, for both the 3.0 request and the 2.1 fallback: the
// renderer's shipped blit material compiles at the version the driver reports (and at GLSL 1.30 where the
// context offers it) and draws; a small fixture links with its attributes in semantic order; a shader that
// does not compile is logged and deleted.
#include "kxlib/kx3d/shader_program.h"

#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"
#include "tests/support/log_capture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using testsupport::gl_device_test;
using testsupport::gl_request_t;

namespace {

// Tiny sources valid at GLSL 1.20, 1.30 and 4.50 (core): texcoord0 declared before position0.
const char* const fixture_vertex = R"(
#if __VERSION__ >= 130
in vec2 kx3d_texcoord0;
in vec4 kx3d_position0;
out vec2 uv;
#else
attribute vec2 kx3d_texcoord0;
attribute vec4 kx3d_position0;
varying vec2 uv;
#endif
void main() {
    uv = kx3d_texcoord0;
    gl_Position = kx3d_position0;
}
)";
const char* const fixture_fragment = R"(
uniform sampler2D KX3D_TEXTURE_DIFFUSE;
#if __VERSION__ >= 130
in vec2 uv;
out vec4 colour;
void main() { colour = texture(KX3D_TEXTURE_DIFFUSE, uv); }
#else
varying vec2 uv;
void main() { gl_FragColor = texture2D(KX3D_TEXTURE_DIFFUSE, uv); }
#endif
)";

using testsupport::glsl130_lines;

class Programs : public gl_device_test {
  protected:
    void SetUp() override {
        gl_device_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kx3d::shader_program_t::m_platform_include.clear();
        kx3d::material_t::reset_pass_ordinals();
    }
    void TearDown() override {
        if (context && context->ok()) {
            kx3d::invalidate();
        }
        kx3d::shader_program_t::m_platform_include.clear();
        gl_device_test::TearDown();
    }
};

// The repository's data folder, where the game starts.
std::string data_folder() {
    return QTV_DATA_DIR;
}

TEST_P(Programs, TheShippedBlitMaterialCompilesAtTheReportedVersionAndDraws) {
    bind_target();
    testsupport::asset_folder_t folder(data_folder());
    testsupport::LogCapture log;
    const unsigned char texels[4 * 4] = {0xFF, 0, 0,    0xFF, 0xFF, 0, 0,    0xFF,
                                         0,    0, 0xFF, 0xFF, 0,    0, 0xFF, 0xFF};
    resptr<kx3d::texture_t> texture;
    texture.create();
    // Two by two: red below, blue above, so the texture's orientation shows.
    ASSERT_TRUE(texture->create_from_memory(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {texels}, false,
                                            GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST, 0,
                                            false, false));
    kx3d::begin();
    kx3d::clear(kx3d::color4f(0, 0, 0, 0), 1, 0, GL_COLOR_BUFFER_BIT);
    kx3d::draw_fsquad(texture, nullptr, kx3d::m_default_ordinal_opaque_pass, 0);
    EXPECT_EQ(pixel(32, 16), "FF 00 00 FF");
    EXPECT_EQ(pixel(32, 48), "00 00 FF FF");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    kx3d::end();

    const auto blit = kxres::get_resource<kx3d::material_t>(std::string("render/blit.material"), 0);
    ASSERT_TRUE(blit);
    EXPECT_EQ(blit->m_pass_mask, 1u);
    const std::string version = GetParam() == gl_request_t::gl21 ? "#version 120\r\n" : "#version 4";
    EXPECT_EQ(kx3d::shader_program_t::m_platform_include.rfind(version, 0), 0u)
        << kx3d::shader_program_t::m_platform_include;
    EXPECT_EQ(log.count("shader failed"), 0);
    EXPECT_EQ(log.count("did not link"), 0);
    // The blit program is the shipped one: position only, the diffuse texture on unit 0.
    const kx3d::shader_variation_t& v = blit->m_passes[0].program->m_variations[0];
    EXPECT_EQ(v.attribute_layout, 0x1u);
    ASSERT_EQ(v.uniforms.size(), 1u);
    EXPECT_EQ(v.uniforms[0].ordinal, kx3d::m_default_ordinal_diffuse_texture);
}

TEST_P(Programs, TheShippedSourcesCompileAtGlsl130) {
    if (kx3d::m_glsl_major * 100 + kx3d::m_glsl_minor < 130)
        GTEST_SKIP() << "GLSL 1.30 is not offered by this context; the sources compile at its 1.20";
    kx3d::shader_program_t::m_platform_include = glsl130_lines;
    testsupport::asset_folder_t folder(data_folder());
    const auto blit = kxres::get_resource<kx3d::shader_program_t>(std::string("render/blit.program"), 3);
    ASSERT_TRUE(blit);
    EXPECT_TRUE(blit->is_valid());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(Programs, AFixtureLinksWithItsAttributesInSemanticOrder) {
    // At the reported version, and at 1.30 where the context has it.
    std::vector<std::string> platforms = {""};
    if (kx3d::m_glsl_major * 100 + kx3d::m_glsl_minor >= 130) platforms.push_back(glsl130_lines);
    for (const std::string& lines : platforms) {
        SCOPED_TRACE(lines.empty() ? "reported version" : "GLSL 1.30");
        kx3d::shader_program_t::m_platform_include = lines;
        resptr<kx3d::shader_program_t> p;
        p.create();
        ASSERT_TRUE(p->initialise(fixture_vertex, fixture_fragment, 2));
        for (uint32_t index = 0; index < p->m_variations.size(); ++index) {
            ASSERT_TRUE(p->variation(index)) << index;
            const kx3d::shader_variation_t& v = *p->variation(index);
            EXPECT_EQ(v.attribute_layout, 0xD1u);
            EXPECT_EQ(glGetAttribLocation(v.program, "kx3d_position0"), 0);
            EXPECT_EQ(glGetAttribLocation(v.program, "kx3d_texcoord0"), 1);
            ASSERT_EQ(v.uniforms.size(), 1u);
            GLint unit = -1;
            glGetUniformiv(v.program, v.uniforms[0].location, &unit);
            EXPECT_EQ(unit, 0);
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Notes the name of every shader the renderer makes, on the real GL.
std::vector<GLuint> made_shaders;
GLuint noting_create_shader(GLenum type) {
    const GLuint name = glCreateShader(type);
    made_shaders.push_back(name);
    return name;
}

TEST_P(Programs, AShaderThatDoesNotCompileIsLoggedAndDeleted) {
    kx3d::gl_api_t noting = kx3d::gl_real_api;
    noting.CreateShader = &noting_create_shader;
    made_shaders.clear();
    const kx3d::gl_api_t* previous = kx3d::set_gl_api(&noting);
    testsupport::LogCapture log;
    resptr<kx3d::shader_program_t> p;
    p.create();
    EXPECT_FALSE(p->initialise(fixture_vertex, "void main() { this is not glsl }\n", 1));
    kx3d::set_gl_api(previous);
    EXPECT_FALSE(p->is_valid());
    EXPECT_EQ(log.count("Fragment shader failed:\n"), 1);
    ASSERT_EQ(made_shaders.size(), 2u);
    for (GLuint shader : made_shaders)
        EXPECT_EQ(glIsShader(shader), GL_FALSE) << shader;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// One suite per request; the fallback first, since the device tests before these end with it and every
// change of kind in one process opens the display again.
INSTANTIATE_TEST_SUITE_P(Kx3dFallback, Programs, testing::Values(gl_request_t::gl21),
                         testsupport::gl_request_name);
INSTANTIATE_TEST_SUITE_P(Kx3d, Programs, testing::Values(gl_request_t::gl30), testsupport::gl_request_name);

} // namespace
