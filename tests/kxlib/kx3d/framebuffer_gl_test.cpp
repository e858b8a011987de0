// Framebuffers on a real context: complete targets of the formats asked for, drawn into through the device,
// the binding left as it was, the refusals with their messages, and no framebuffers on the 2.1 fallback.
#include "kxlib/kx3d/framebuffer.h"

#include "kxlib/kx3d/kx3d.h"
#include "tests/support/gl_context.h"
#include "tests/support/log_capture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

using testsupport::gl_request_t;

namespace {

class FramebufferGl : public testsupport::gl_device_test {
  protected:
    void TearDown() override {
        // Deleting needs a working context, which a skipped or failed set-up may not have left.
        // outer stays 0 in tests that did not call bind_outer, and there is then nothing to
        // delete.
        if (context && context->ok()) {
            kx3d::invalidate();
            if (outer) glDeleteFramebuffers(1, &outer);
        }
        testsupport::gl_device_test::TearDown();
    }

    // A framebuffer of the test's own, bound: every creation must leave it bound.
    void bind_outer() {
        glGenFramebuffers(1, &outer);
        glBindFramebuffer(GL_FRAMEBUFFER, outer);
    }

    // A query that GL rejects leaves the variable untouched, so -1 shows up as a wrong answer
    // instead of a random one. The helpers below start the same way.
    static GLint get_int(GLenum name) {
        GLint v = -1;
        glGetIntegerv(name, &v);
        return v;
    }
    // Asks about the framebuffer bound at the moment, so a test has to bind its own first and go
    // back to outer afterwards.
    static GLint attachment(GLenum point, GLenum name) {
        GLint v = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, name, &v);
        return v;
    }
    static GLint texture_level(GLuint texture, GLenum name) {
        GLint v = -1;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &v);
        // The bind above went straight to GL past kx3d, so what the device holds about bound
        // textures no longer fits and is dropped.
        kx3d::invalidate_textures();
        return v;
    }

    bool gl30() const { return GetParam() == gl_request_t::gl30; }

    GLuint outer = 0;
};

// The tests of drawing targets: a 2.1 context makes none.
class FramebufferGl30 : public FramebufferGl {};

TEST_P(FramebufferGl, HalfFloatColourAndDepth24RenderbufferMakeACompleteTarget) {
    bind_outer();
    testsupport::LogCapture log;
    resptr<kx3d::framebuffer_t> f;
    f.create();
    // The result is kept instead of asserted at once, because the binding check that follows
    // applies to both contexts, whether the target was made or refused.
    const bool made = f->initialise(64, 64, kx3d::surface_rgba16f, kx3d::surface_depth24, false,
                                    GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 1, 0);
    EXPECT_EQ(get_int(GL_FRAMEBUFFER_BINDING), GLint(outer));
    // The fallback has to refuse with a message and leave the object invalid. The checks further
    // down need a real target, so the test ends here.
    if (!gl30()) {
        EXPECT_FALSE(made);
        EXPECT_EQ(log.count("no framebuffers on gl2.x device"), 1);
        EXPECT_FALSE(f->is_valid());
        return;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(texture_level(f->m_colour_texture->m_gl_name, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA16F);
    // Bound directly, because the status and attachment queries refer to the current binding.
    glBindFramebuffer(GL_FRAMEBUFFER, f->m_gl_name);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              GLint(f->m_colour_texture->m_gl_name));
    EXPECT_EQ(attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE), GL_FLOAT);
    EXPECT_EQ(attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE), 16);
    // This depth format ends in a renderbuffer, which cannot be sampled. The shadow format in a
    // later test ends in a depth texture.
    EXPECT_EQ(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_RENDERBUFFER);
    EXPECT_EQ(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              GLint(f->m_depth_renderbuffer));
    EXPECT_EQ(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE), 24);
    glBindFramebuffer(GL_FRAMEBUFFER, outer);
    EXPECT_EQ(log.count("framebuffer init ends"), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(FramebufferGl30, WhatTheDeviceDrawsLandsInTheColourTexture) {
    resptr<kx3d::framebuffer_t> f;
    f.create();
    ASSERT_TRUE(f->initialise(16, 8, kx3d::surface_rgba16f, kx3d::surface_depth24, false, GL_CLAMP_TO_EDGE,
                              GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST, 1, 0));
    kx3d::begin();
    kx3d::set_framebuffer(f, 0xFFFFFFFF);
    kx3d::clear(kx3d::color4f(0.25f, 0.5f, -2.0f, 1), 1, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The texture is taken out of use as a target before its contents are read back.
    kx3d::set_framebuffer(nullptr, 0xFFFFFFFF);
    kx3d::end();
    // Filled with 9, which is none of the cleared values, so a read that wrote nothing would be
    // noticed.
    std::vector<float> texels(16 * 8 * 4, 9.0f);
    glBindTexture(GL_TEXTURE_2D, f->m_colour_texture->m_gl_name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    kx3d::invalidate_textures();
    // A half-float target keeps values outside 0 to 1.
    EXPECT_EQ(texels[0], 0.25f);
    EXPECT_EQ(texels[1], 0.5f);
    EXPECT_EQ(texels[2], -2.0f);
    // The alpha of the last texel: the clear reached the far corner and not just the first texel.
    EXPECT_EQ(texels.back(), 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(FramebufferGl30, DepthOnlyGlFormatAndTextureTargetsAreComplete) {
    bind_outer();
    resptr<kx3d::framebuffer_t> shadow;
    shadow.create();
    ASSERT_TRUE(shadow->initialise(32, 32, kx3d::surface_none, kx3d::surface_shadow24, false,
                                   GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 1, 0));
    EXPECT_FALSE(shadow->m_colour_texture);
    EXPECT_EQ(texture_level(shadow->m_depth_texture->m_gl_name, GL_TEXTURE_INTERNAL_FORMAT),
              GL_DEPTH_COMPONENT24);
    glBindTexture(GL_TEXTURE_2D, shadow->m_depth_texture->m_gl_name);
    // The compare mode makes a shadow sampler return the result of a depth comparison instead of
    // the stored depth.
    GLint compare = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
    EXPECT_EQ(compare, GL_COMPARE_REF_TO_TEXTURE);
    kx3d::invalidate_textures();
    glBindFramebuffer(GL_FRAMEBUFFER, shadow->m_gl_name);
    // The draw buffer belongs to the framebuffer, so it is read while this one is bound. Without a
    // colour attachment it has to be none, since GL 3.0 calls a target incomplete if its draw
    // buffer names an empty attachment.
    EXPECT_EQ(get_int(GL_DRAW_BUFFER), GL_NONE);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, outer);

    resptr<kx3d::framebuffer_t> by_gl;
    by_gl.create();
    // The overload taking plain GL formats. Its last argument asks for two colour textures, and
    // the depth comes as a texture too, so both can be handed to the next framebuffer.
    ASSERT_TRUE(by_gl->initialise(32, 16, GL_RGBA, GL_UNSIGNED_BYTE, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 0,
                                  GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, false, GL_NEAREST, GL_NEAREST, 2));
    EXPECT_EQ(by_gl->m_colour_textures.size(), 2u);
    EXPECT_TRUE(by_gl->m_depth_texture);

    resptr<kx3d::framebuffer_t> over;
    over.create();
    // Makes a second framebuffer over the textures of the first. The names checked below show that
    // they are shared and not copied.
    ASSERT_TRUE(over->initialise_from_textures(by_gl->m_colour_textures, by_gl->m_depth_texture));
    glBindFramebuffer(GL_FRAMEBUFFER, over->m_gl_name);
    // The second attachment is checked because a list attached wholly to point 0 would still look
    // right there.
    EXPECT_EQ(attachment(GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              GLint(by_gl->m_colour_textures[1]->m_gl_name));
    EXPECT_EQ(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              GLint(by_gl->m_depth_texture->m_gl_name));
    glBindFramebuffer(GL_FRAMEBUFFER, outer);
    EXPECT_EQ(get_int(GL_FRAMEBUFFER_BINDING), GLint(outer));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(FramebufferGl30, RefusedAndIncompleteTargetsLeaveNothingBehind) {
    bind_outer();
    const auto texture = [](uint32_t size, uint32_t format, uint32_t type) {
        resptr<kx3d::texture_t> t;
        t.create();
        // A single level without data: storage of the right size and format is all that an
        // attachment needs.
        t->create_from_memory(size, size, format, type, {nullptr}, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE,
                              GL_NEAREST, GL_NEAREST, 0, false, false);
        return t;
    };
    resptr<kx3d::framebuffer_t> f;
    f.create();
    testsupport::LogCapture log;
    // Both textures are valid by themselves; 256 against 128 is what gets them refused.
    EXPECT_FALSE(f->initialise_from_textures(
        {texture(256, GL_RGBA, GL_UNSIGNED_BYTE), texture(128, GL_RGBA, GL_UNSIGNED_BYTE)}, nullptr));
    EXPECT_EQ(log.count("error: framebuffer size mismatch"), 1);
    EXPECT_FALSE(f->initialise_from_textures({}, nullptr));
    EXPECT_EQ(log.count("error: invalid textures"), 1);

    // A depth texture where colour belongs cannot be drawn into.
    EXPECT_FALSE(f->initialise_from_textures({texture(32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT)}, nullptr));
    EXPECT_EQ(log.count("Framebuffer incomplete!"), 1);
    // The same object went through all three refusals and must end without a GL framebuffer or any
    // hold on the textures offered.
    EXPECT_FALSE(f->is_valid());
    EXPECT_TRUE(f->m_colour_textures.empty());
    EXPECT_EQ(get_int(GL_FRAMEBUFFER_BINDING), GLint(outer));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Kx3d, FramebufferGl, testing::Values(gl_request_t::gl30),
                         testsupport::gl_request_name);
INSTANTIATE_TEST_SUITE_P(Kx3dFallback, FramebufferGl, testing::Values(gl_request_t::gl21),
                         testsupport::gl_request_name);
// This suite is instantiated for the 3.0 request alone, so its tests need no branch for a context
// without framebuffers.
INSTANTIATE_TEST_SUITE_P(Kx3d, FramebufferGl30, testing::Values(gl_request_t::gl30),
                         testsupport::gl_request_name);

} // namespace
