// The GL device on a real context, for both the 3.0 request and the 2.1 fallback: start-up, state that the
// commit leaves in GL, and draws that use the default attribute values, uniforms, the white texture and the
// dynamic buffer pool.
#include "kxlib/kx3d/kx3d.h"

#include "kxlib/kx3d/framebuffer.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/state_block.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "tests/support/gl_context.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

using testsupport::gl_device_test;
using testsupport::gl_request_t;

namespace {

// GLSL 1.20: compiles on the 2.1 fallback and on the compatibility contexts of 3.x drivers.
const char* const vertex_source = R"(#version 120
attribute vec4 kx3d_position0;
attribute vec4 kx3d_color0;
varying vec4 colour;
void main() {
    colour = kx3d_color0;
    gl_Position = vec4(kx3d_position0.xy, 0.0, 1.0);
}
)";

// The texture is sampled at one fixed point, so the shader needs no texture coordinates. The
// output is the product of three factors, and a white factor leaves the other two visible: each
// draw below varies one of them and reads the result from a single pixel.
const char* const fragment_source = R"(#version 120
uniform vec4 test_tint;
uniform sampler2D KX3D_TEXTURE_DIFFUSE;
varying vec4 colour;
void main() {
    gl_FragColor = colour * test_tint * texture2D(KX3D_TEXTURE_DIFFUSE, vec2(0.5));
}
)";

// A failed compile is recorded with the source text, but the shader name is still returned. The
// link check in make_program is what stops the set-up.
GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE) << source;
    return shader;
}

// Runs each test against a context of the kind given by the parameter. gl_program is only a copy
// of the name for comparisons; ownership lies with the variation inside program.
class Device : public gl_device_test {
  protected:
    // The device is invalidated first, then the program is released, and the base class comes
    // last, because deleting a GL program needs the context to be there still. Without a working
    // context the GL part is skipped.
    void TearDown() override {
        if (context && context->ok()) {
            kx3d::invalidate();
            // The variation owns the GL program and deletes it.
            program = nullptr;
        }
        gl_device_test::TearDown();
    }

    // The test program, linked as the shader program code links it (position0 at location 0, color0 at 1,
    // the sampler on unit 0), and described to the device by hand.
    void make_program() {
        const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source);
        gl_program = glCreateProgram();
        glAttachShader(gl_program, vs);
        glAttachShader(gl_program, fs);
        // Attribute locations bound by name take effect at the next link, so both calls must come
        // before glLinkProgram. They have to agree with the attribute_layout given to the
        // variation below.
        glBindAttribLocation(gl_program, 0, "kx3d_position0");
        glBindAttribLocation(gl_program, 1, "kx3d_color0");
        glLinkProgram(gl_program);
        // Deleting a shader that is still attached only marks it; GL frees it together with the
        // program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(gl_program, GL_LINK_STATUS, &ok);
        // A failed ASSERT returns from make_program only. The calling test goes on, with program
        // still null.
        ASSERT_EQ(ok, GL_TRUE);
        // glUniform1i writes to the program in use, so the program is made current directly in GL.
        // The device does not see that call, which is why invalidate_shader follows before
        // anything is committed.
        glUseProgram(gl_program);
        const GLint sampler = glGetUniformLocation(gl_program, "KX3D_TEXTURE_DIFFUSE");
        const GLint tint = glGetUniformLocation(gl_program, "test_tint");
        ASSERT_GE(sampler, 0);
        ASSERT_GE(tint, 0);
        glUniform1i(sampler, 0);
        kx3d::invalidate_shader();

        kx3d::shader_variation_t v;
        v.program = gl_program;
        // One hex digit per attribute location, the lowest digit first: 1 (position0) for location
        // 0 and 0xB, that is 11 (color0), for location 1.
        v.attribute_layout = 0xB1;
        // Each entry gives the GL type, the uniform location, the element count and the ordinal in
        // the device's tables. The ordinal ties the uniform to what set_constant and set_texture
        // store.
        v.uniforms = {{GL_SAMPLER_2D, sampler, 1, kx3d::m_default_ordinal_diffuse_texture, 0},
                      {GL_FLOAT_VEC4, tint, 1, kx3d::get_constant_ordinal(std::string("test_tint"), 1), 0}};
        program.create();
        program->m_variations.push_back(std::move(v));
    }

    static GLint get_int(GLenum name) {
        // GL leaves the variable alone when a query fails, so -1 shows up in the comparison
        // instead of a stray value.
        GLint v = -1;
        glGetIntegerv(name, &v);
        return v;
    }

    resptr<kx3d::shader_program_t> program;
    GLuint gl_program = 0;
};

} // namespace

TEST_P(Device, StartsOnTheVersionTheContextReports) {
    EXPECT_EQ(get_int(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(get_int(GL_PACK_ALIGNMENT), 1);
    EXPECT_TRUE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
    ASSERT_TRUE(kx3d::m_white_texture);
    EXPECT_TRUE(glIsTexture(kx3d::m_white_texture->m_gl_name));
    // A 2.1 context has to report exactly the requested version, and it works without a vertex
    // array object.
    if (GetParam() == gl_request_t::gl21) {
        EXPECT_EQ(kx3d::m_gl_major, 2u);
        EXPECT_EQ(kx3d::m_gl_minor, 1u);
        EXPECT_EQ(kx3d::m_glsl_major, 1u);
        EXPECT_EQ(kx3d::m_glsl_minor, 20u);
        EXPECT_EQ(kx3d::ic.vertex_array, 0u);
        EXPECT_TRUE(glIsEnabled(GL_POINT_SPRITE));
    } else {
        // A driver may answer a 3.0 request with a later version, so these are lower bounds. GLSL
        // 1.30 becomes 1 * 100 + 30 = 130 and 4.60 becomes 460, while 1.20 would give 120 and
        // fail.
        EXPECT_GE(kx3d::m_gl_major, 3u);
        EXPECT_GE(kx3d::m_glsl_major * 100 + kx3d::m_glsl_minor, 130u);
        ASSERT_NE(kx3d::ic.vertex_array, 0u);
        EXPECT_EQ(get_int(GL_VERTEX_ARRAY_BINDING), GLint(kx3d::ic.vertex_array));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(Device, CommittedStateBlocksReachGl) {
    make_program();
    resptr<kx3d::stateblock_t> drawn;
    drawn.create();
    drawn->m_flags.blend = 1;
    drawn->m_src_blend = GL_SRC_ALPHA;
    drawn->m_dst_blend = GL_ONE_MINUS_SRC_ALPHA;
    drawn->m_flags.cull_face = 1;
    // With cull_front set the device passes GL_BACK to glCullFace, and GL_FRONT without it. The
    // check after the commit relies on this mapping.
    drawn->m_flags.cull_front = 1;
    drawn->m_flags.depth_test = 1;
    drawn->m_flags.depth_mask = 1;
    drawn->m_depth_func = GL_LEQUAL;
    drawn->m_flags.polygon_offset = 1;
    drawn->m_polygon_offset_units = -2;
    kx3d::set_shader_program(program);
    kx3d::set_stateblock(drawn);
    ASSERT_TRUE(kx3d::commit());
    EXPECT_EQ(get_int(GL_CURRENT_PROGRAM), GLint(gl_program));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(get_int(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(get_int(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(get_int(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(get_int(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(get_int(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat units = 0;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(units, -2.0f);

    // The differences to a state block with only colour writes off.
    resptr<kx3d::stateblock_t> masked;
    // A fresh block has its flags at zero, so going from drawn to masked must switch off blending,
    // culling, the depth test and the polygon offset as well as the colour writes.
    masked.create();
    masked->m_flags.color_off = 1;
    kx3d::set_stateblock(masked);
    ASSERT_TRUE(kx3d::commit());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLboolean colour[4] = {1, 1, 1, 1};
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    // The OR is zero only if all four channels are masked. The AND after the clear is one only if
    // all four are open, so a single wrong channel fails either check.
    EXPECT_EQ(colour[0] | colour[1] | colour[2] | colour[3], GL_FALSE);

    // Clearing opens the write masks again.
    kx3d::clear(kx3d::color4f(0, 0, 0, 0), 1, 0, GL_COLOR_BUFFER_BIT);
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    EXPECT_EQ(colour[0] & colour[1] & colour[2] & colour[3], GL_TRUE);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(Device, DrawsUseDefaultAttributesUniformsAndTheWhiteTexture) {
    make_program();
    bind_target();
    resptr<kx3d::stateblock_t> state;
    state.create();
    kx3d::begin();
    // The target starts at zero in all channels, so a draw that produces nothing cannot be
    // mistaken for the expected white.
    kx3d::clear(kx3d::color4f(0, 0, 0, 0), 1, 0, GL_COLOR_BUFFER_BIT);
    const uint32_t tint = kx3d::get_constant_ordinal(std::string("test_tint"), 1);

    // The full-screen triangle has positions only: its colour is the default white.
    kx3d::set_shader_program(program);
    kx3d::set_stateblock(state);
    // This buffer has no color0, so location 1 is fed by the constant attribute value. White times
    // the white tint times the white default texture gives FF in each channel.
    kx3d::set_vertexbuffer(kx3d::ic.fullscreen_triangle);
    kx3d::set_constant(tint, float4(1, 1, 1, 1));
    kx3d::draw_primitives(GL_TRIANGLES, 3);
    EXPECT_EQ(pixel(32, 32), "FF FF FF FF");

    kx3d::set_constant(tint, float4(1, 0, 0.5f, 1));
    kx3d::draw_primitives(GL_TRIANGLES, 3);
    const std::string tinted = pixel(32, 32);
    // 0.5 * 255 is 127.5, which an implementation may store as 7F or as 80, so both are accepted.
    EXPECT_TRUE(tinted == "FF 00 80 FF" || tinted == "FF 00 7F FF") << tinted;

    // A dynamic buffer that carries colours: positions as 16-bit integers, colours as normalised bytes.
    resptr<kx3d::vertexbuffer_t> coloured;
    coloured.create();
    // Two hex digits per attribute, the lowest pair first, with the semantic in the upper digit
    // and the format in the lower: 0x14 is position0 as two 16-bit integers, 0xB3 is color0 as
    // four normalised bytes. vertex_t must match this, 4 + 4 = 8 bytes without padding.
    coloured->initialise(0, 0xB314, true, nullptr);
    struct vertex_t {
        int16_t x, y;
        uint8_t r, g, b, a;
    };
    // One oversized triangle covers the whole clip square: its long edge is x + y = 2, which just
    // touches the corner (1, 1).
    const vertex_t vertices[3] = {{-1, -1, 0, 255, 0, 255}, {-1, 3, 0, 255, 0, 255}, {3, -1, 0, 255, 0, 255}};
    unsigned char* p = coloured->lock(sizeof(vertices));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, vertices, sizeof(vertices));
    coloured->unlock(false);
    kx3d::set_vertexbuffer(coloured);
    kx3d::set_constant(tint, float4(1, 1, 1, 1));
    kx3d::draw_primitives(GL_TRIANGLES, 3);
    EXPECT_EQ(pixel(32, 32), "00 FF 00 FF");

    // Back to the triangle without colours: white again.
    kx3d::set_vertexbuffer(kx3d::ic.fullscreen_triangle);
    // After a draw with the colour array enabled, GL leaves the current value of that attribute
    // unspecified. The device therefore has to disable the array and also set white again.
    kx3d::draw_primitives(GL_TRIANGLES, 3);
    EXPECT_EQ(pixel(32, 32), "FF FF FF FF");

    // The black texture in the diffuse slot darkens everything.
    kx3d::set_texture(kx3d::m_default_ordinal_diffuse_texture, kx3d::m_black_texture);
    kx3d::draw_primitives(GL_TRIANGLES, 3);
    // Alpha is 00 too, so the black texture is zero in all four channels and not opaque black.
    EXPECT_EQ(pixel(32, 32), "00 00 00 00");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    kx3d::end();
    coloured = nullptr;
}

TEST_P(Device, FramebufferRequestsFollowTheVersion) {
    resptr<kx3d::framebuffer_t> target;
    target.create();
    // Width and height differ, so swapping them in the viewport would be noticed.
    target->m_width = 32;
    target->m_height = 16;
    resptr<kx3d::texture_t> colour;
    colour.create();
    colour->create_from_memory(32, 16, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_CLAMP_TO_EDGE,
                               GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 0, false, false);
    target->m_colour_textures.push_back(colour);
    glGenFramebuffers(1, &target->m_gl_name);
    glBindFramebuffer(GL_FRAMEBUFFER, target->m_gl_name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->m_gl_name, 0);
    // The attachment is set up with direct GL calls. Binding 0 again makes sure that a binding
    // found later comes from set_framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    kx3d::begin();

    // The call hands back the framebuffer that was requested before. None was, so previous has to
    // be null on both kinds of context.
    resptr<kx3d::framebuffer_t> previous = kx3d::set_framebuffer(target, 0xFFFFFFFF);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (GetParam() == gl_request_t::gl21) {
        // No framebuffers on 2.x: the window, at the window's size.
        EXPECT_FALSE(kx3d::get_framebuffer());
        EXPECT_EQ(get_int(GL_FRAMEBUFFER_BINDING), 0);
        EXPECT_EQ(viewport[2], GLint(kx3d::m_window_width));
        EXPECT_EQ(viewport[3], GLint(kx3d::m_window_height));
    } else {
        EXPECT_EQ(kx3d::get_framebuffer(), target);
        EXPECT_EQ(get_int(GL_FRAMEBUFFER_BINDING), GLint(target->m_gl_name));
        EXPECT_EQ(get_int(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
        EXPECT_EQ(viewport[2], 32);
        EXPECT_EQ(viewport[3], 16);
        // A null request leads back to the window, which is framebuffer 0 in GL.
        kx3d::set_framebuffer(nullptr, 0xFFFFFFFF);
        EXPECT_EQ(get_int(GL_FRAMEBUFFER_BINDING), 0);
    }
    EXPECT_FALSE(previous);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    kx3d::end();
}

// One suite per request, so that a whole run opens the display for each kind once.
INSTANTIATE_TEST_SUITE_P(Kx3d, Device, testing::Values(gl_request_t::gl30), testsupport::gl_request_name);
INSTANTIATE_TEST_SUITE_P(Kx3dFallback, Device, testing::Values(gl_request_t::gl21),
                         testsupport::gl_request_name);
