// Framebuffers on a recording GL: the attachments each creation makes, the binding it leaves, its refusals
// and failures, and what it releases.
#include "kxlib/kx3d/framebuffer.h"

#include "kxlib/kx3d/kx3d.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using testsupport::gl_call;
using testsupport::gl_call_t;

namespace {

// A non-zero name, so that restoring this binding can be told apart from binding framebuffer 0,
// GL's default.
constexpr int previous_binding = 5;

// Gives each test its own recording device with a framebuffer already bound. A test makes its
// inputs, clears the recording, runs a creation and compares the recorded calls with the state the
// object shows. The framebuffers are locals of the test bodies, so they are released while the
// device still exists.
class Framebuffer : public testing::Test {
  protected:
    void SetUp() override {
        gl.framebuffer_binding = previous_binding;
        // Drops the calls made while the device was set up. The binding set above survives this,
        // as do a binding or a status that a test sets before its own reset.
        gl.reset();
    }

    // Makes a real texture object with a size but no pixel data, since its one level is a null
    // pointer. This records GL calls of its own, so tests that compare whole call lists make their
    // textures before they reset the recording.
    static resptr<kx3d::texture_t> texture(uint32_t width, uint32_t height) {
        resptr<kx3d::texture_t> t;
        t.create();
        t->create_from_memory(width, height, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_CLAMP_TO_EDGE,
                              GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 0, false, false);
        return t;
    }

    // Copies the matching calls in the order they were made and leaves the recording as it is, so
    // one creation can be asked about several names. gl.take() differs: it hands over the calls
    // and empties the recording.
    std::vector<gl_call_t> calls_named(const std::string& name) const {
        std::vector<gl_call_t> out;
        for (const gl_call_t& c : gl.calls())
            if (c.name == name) out.push_back(c);
        return out;
    }

    testsupport::recorded_device_t device;
    // Must stay declared after device: members are initialised in declaration order, and this
    // reference is bound to a part of it.
    testsupport::gl_recorder_t& gl = device.gl;
};

// Compares the complete exchange with GL, so an extra, missing or reordered call fails, not just a
// wrong argument.
TEST_F(Framebuffer, HalfFloatColourAndDepth24RenderbufferFromSurfaceFormats30And35) {
    testsupport::LogCapture log;
    resptr<kx3d::framebuffer_t> f;
    f.create();
    ASSERT_TRUE(f->initialise(800, 600, kx3d::surface_rgba16f, kx3d::surface_depth24, false, GL_CLAMP_TO_EDGE,
                              GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 1, 0));
    EXPECT_TRUE(f->is_valid());
    ASSERT_EQ(f->m_colour_textures.size(), 1u);
    EXPECT_EQ(f->m_colour_texture, f->m_colour_textures[0]);
    EXPECT_FALSE(f->m_depth_texture);
    EXPECT_EQ(f->m_colour_texture->m_surface_format, uint32_t(kx3d::surface_rgba16f));
    EXPECT_EQ(f->m_width, 800u);
    EXPECT_EQ(f->m_height, 600u);
    // The recorder hands out the object names, so they are read back from the object before the
    // expected list can be written.
    const uint32_t fb = f->m_gl_name, tex = f->m_colour_texture->m_gl_name, rb = f->m_depth_renderbuffer;
    EXPECT_NE(rb, 0u);
    // The order matters. The old binding is queried before the new framebuffer replaces it, both
    // attachments are made while the new one is bound, the status is checked once they are in
    // place, and the old binding returns last. There is no DrawBuffer call, because a colour
    // attachment exists.
    const std::vector<gl_call_t> expected = {
        gl_call("GetIntegerv", GL_FRAMEBUFFER_BINDING),
        gl_call("GenFramebuffers", 1),
        gl_call("BindFramebuffer", GL_FRAMEBUFFER, fb),
        gl_call("GenTextures", 1),
        gl_call("ActiveTexture", GL_TEXTURE0),
        gl_call("BindTexture", GL_TEXTURE_2D, tex),
        gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR),
        gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR),
        gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE),
        gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE),
        gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_RGBA16F, 800, 600, 0, GL_RGBA, GL_HALF_FLOAT, 0),
        gl_call("FramebufferTexture2D", GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0),
        gl_call("GenRenderbuffers", 1),
        gl_call("BindRenderbuffer", GL_RENDERBUFFER, rb),
        gl_call("RenderbufferStorage", GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 800, 600),
        gl_call("FramebufferRenderbuffer", GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb),
        gl_call("CheckFramebufferStatus", GL_FRAMEBUFFER),
        gl_call("BindFramebuffer", GL_FRAMEBUFFER, previous_binding),
    };
    EXPECT_EQ(gl.take(), expected);
    // The list is exact, so an error logged between the two lines would fail here too.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"framebuffer init starts", "framebuffer init ends"}));
    EXPECT_STREQ(kx3d::framebuffer_t::m_factory.get_type_name(), "kx3d::framebuffer_t");
}

// Runs one surface-format creation for each row and derives the expected textures, renderbuffers,
// draw buffer and depth comparison from the row's fields.
TEST_F(Framebuffer, AttachmentsFollowTheSurfaceFormats) {
    enum depth_kind_t { no_depth, depth_texture, depth_renderbuffer };
    struct case_t {
        const char* name;
        kx3d::surface_format_e colour, depth;
        // colour_count is what the caller asks for, colour_attachments what comes of it. They
        // differ in the shadow row, which asks for 1 and gets 0 because its colour format is
        // surface_none.
        uint32_t colour_count;
        size_t colour_attachments;
        depth_kind_t depth_kind;
        // Read only for rows with a depth attachment; the row without one leaves it 0.
        uint32_t depth_internal_format;
        bool compare;
    };
    const case_t cases[] = {
        {"565 colour, no depth", kx3d::surface_rgb565, kx3d::surface_none, 1, 1, no_depth, 0, false},
        {"depth-only shadow target", kx3d::surface_none, kx3d::surface_shadow16, 1, 0, depth_texture,
         GL_DEPTH_COMPONENT16, true},
        {"two colours, depth texture", kx3d::surface_rgba8, kx3d::surface_depth_texture24, 2, 2,
         depth_texture, GL_DEPTH_COMPONENT24, false},
        {"depth 16 renderbuffer", kx3d::surface_rgba8, kx3d::surface_depth16, 1, 1, depth_renderbuffer,
         GL_DEPTH_COMPONENT16, false},
        // A colour format without colour textures makes a depth-only target.
        {"colour count 0", kx3d::surface_rgba8, kx3d::surface_depth32f, 0, 0, depth_renderbuffer,
         GL_DEPTH_COMPONENT32F, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's framebuffer went at the end of its loop pass and recorded its
        // deletions. They are dropped here so that they don't mix with this row's calls.
        gl.reset();
        resptr<kx3d::framebuffer_t> f;
        f.create();
        ASSERT_TRUE(f->initialise(64, 32, c.colour, c.depth, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE,
                                  GL_NEAREST, GL_NEAREST, c.colour_count, 0));
        ASSERT_EQ(f->m_colour_textures.size(), c.colour_attachments);
        // m_colour_texture stands for the first entry of the list, so it has to be empty when the
        // list is.
        EXPECT_EQ(bool(f->m_colour_texture), c.colour_attachments > 0);
        const std::vector<gl_call_t> attached = calls_named("FramebufferTexture2D");
        const size_t depth_attachments = c.depth_kind == depth_texture ? 1 : 0;
        // Colour and depth textures are attached through the same call, so the counts add up: two
        // colours with a depth texture make 3. A depth renderbuffer is attached through another
        // call and adds nothing here.
        ASSERT_EQ(attached.size(), c.colour_attachments + depth_attachments);
        // The colour attachment enums are consecutive, so texture 1 of the two-colour row belongs
        // at GL_COLOR_ATTACHMENT1.
        for (size_t i = 0; i < c.colour_attachments; ++i)
            EXPECT_EQ(attached[i], gl_call("FramebufferTexture2D", GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i,
                                           GL_TEXTURE_2D, f->m_colour_textures[i]->m_gl_name, 0));
        // With no colour attached, the default draw buffer would name an empty attachment point,
        // which desktop GL can report as an incomplete framebuffer. Depth-only targets therefore
        // turn it off exactly once, and targets with colour leave it alone.
        const std::vector<gl_call_t> none_drawn{gl_call("DrawBuffer", GL_NONE)};
        EXPECT_EQ(calls_named("DrawBuffer"), c.colour_attachments == 0 ? none_drawn : std::vector<gl_call_t>{});

        EXPECT_EQ(bool(f->m_depth_texture), c.depth_kind == depth_texture);
        EXPECT_EQ(f->m_depth_renderbuffer != 0, c.depth_kind == depth_renderbuffer);
        EXPECT_EQ(calls_named("GenRenderbuffers").size(), c.depth_kind == depth_renderbuffer ? 1u : 0u);
        // The depth texture is made and attached after the colours, so the last call of each name
        // is the one that concerns it.
        if (c.depth_kind == depth_texture) {
            EXPECT_EQ(attached.back(), gl_call("FramebufferTexture2D", GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                               GL_TEXTURE_2D, f->m_depth_texture->m_gl_name, 0));
            // The row states only the internal format; the pixel type comes from the library's own
            // table, indexed by the surface format. The data argument is 0 because a render target
            // starts without contents.
            EXPECT_EQ(calls_named("TexImage2D").back(),
                      gl_call("TexImage2D", GL_TEXTURE_2D, 0, c.depth_internal_format, 64, 32, 0,
                              GL_DEPTH_COMPONENT, kx3d::kx3d_to_gl_surface_format[c.depth].type, 0));
        }
        // Comparing the whole list also shows that storage is allocated only once, at the size of
        // the target.
        if (c.depth_kind == depth_renderbuffer) {
            EXPECT_EQ(calls_named("RenderbufferStorage"),
                      std::vector<gl_call_t>{
                          gl_call("RenderbufferStorage", GL_RENDERBUFFER, c.depth_internal_format, 64, 32)});
        }
        // In the shadow row the depth texture is the only texture, so parameter call 0 is its own,
        // and the compare mode has to be set there. The emptiness test comes first because a row
        // with only a renderbuffer makes no texture and has no call 0 to look at.
        const bool compared =
            !calls_named("TexParameteri").empty() &&
            calls_named("TexParameteri")[0] ==
                gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        EXPECT_EQ(compared, c.compare);
    }
}

// Creation allocates level 0 alone. A full chain for 2048 would have 12 levels, from 2048 down to
// 1, but the other 11 appear only when generate_mipmap is called.
TEST_F(Framebuffer, MipmappedColourIsLeftToTheGlAndBuiltOnRequest) {
    resptr<kx3d::framebuffer_t> f;
    f.create();
    ASSERT_TRUE(f->initialise(2048, 2048, kx3d::surface_rgb565, kx3d::surface_none, true, GL_CLAMP_TO_EDGE,
                              GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 1, 0));
    // A level count of 0 marks the chain as left to GL; the depth texture in the next test, which
    // has no mipmaps, counts 1.
    EXPECT_EQ(f->m_colour_texture->m_level_count, 0u);
    EXPECT_EQ(calls_named("TexImage2D"),
              std::vector<gl_call_t>{gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_RGB, 2048, 2048, 0, GL_RGB,
                                             GL_UNSIGNED_SHORT_5_6_5, 0)});
    gl.reset();
    f->generate_mipmap();
    // GenerateMipmap acts on whatever texture is bound to the active unit, so the unit and the
    // texture must be selected first.
    EXPECT_EQ(gl.take(),
              (std::vector<gl_call_t>{gl_call("ActiveTexture", GL_TEXTURE0),
                                      gl_call("BindTexture", GL_TEXTURE_2D, f->m_colour_texture->m_gl_name),
                                      gl_call("GenerateMipmap", GL_TEXTURE_2D)}));
}

// Covers the overload that takes GL formats. The depth format alone decides the kind of
// attachment: unsized GL_DEPTH_COMPONENT gives a texture, sized GL_DEPTH_COMPONENT24 a
// renderbuffer.
TEST_F(Framebuffer, GlFormatsMakeADepthTextureForDepthComponentAndARenderbufferOtherwise) {
    resptr<kx3d::framebuffer_t> f;
    f.create();
    ASSERT_TRUE(f->initialise(128, 64, GL_RGBA, GL_UNSIGNED_BYTE, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 0,
                              GL_REPEAT, GL_REPEAT, false, GL_NEAREST, GL_NEAREST, 1));
    ASSERT_TRUE(f->m_depth_texture);
    EXPECT_EQ(f->m_depth_renderbuffer, 0u);
    // The colour takes the caller's filters; the depth texture is linear, never mipmapped.
    EXPECT_EQ(calls_named("TexImage2D"),
              (std::vector<gl_call_t>{
                  gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 128, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0),
                  gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 128, 64, 0, GL_DEPTH_COMPONENT,
                          GL_UNSIGNED_INT, 0)}));
    const std::vector<gl_call_t> filters = calls_named("TexParameteri");
    // Four parameters per texture, in the order min filter, mag filter, wrap S, wrap T. Calls 0 to
    // 3 are the colour's and 4 to 7 the depth's, so 4 is the depth's min filter and 6 its wrap S.
    // The filter there is linear although the caller passed GL_NEAREST, while the wrap mode is the
    // caller's.
    ASSERT_EQ(filters.size(), 8u);
    EXPECT_EQ(filters[0], gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    EXPECT_EQ(filters[4], gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    EXPECT_EQ(filters[6], gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT));
    EXPECT_EQ(f->m_depth_texture->m_level_count, 1u);

    gl.reset();
    // The same object is made again, now with colour format 0, which means no colour texture. Both
    // texture references of the first creation must be gone afterwards. The releases are recorded
    // as well, so the checks below pick calls by name.
    ASSERT_TRUE(f->initialise(128, 64, 0, 0, GL_DEPTH_COMPONENT24, 0, 0, GL_REPEAT, GL_REPEAT, false,
                              GL_NEAREST, GL_NEAREST, 1));
    EXPECT_FALSE(f->m_colour_texture);
    EXPECT_FALSE(f->m_depth_texture);
    EXPECT_EQ(calls_named("DrawBuffer"), std::vector<gl_call_t>{gl_call("DrawBuffer", GL_NONE)});
    EXPECT_EQ(calls_named("RenderbufferStorage"),
              std::vector<gl_call_t>{
                  gl_call("RenderbufferStorage", GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 128, 64)});
}

// Here the framebuffer is built over textures that already exist, and it takes its size from them.
TEST_F(Framebuffer, OverTexturesAttachEveryColourAndTheDepth) {
    const resptr<kx3d::texture_t> a = texture(256, 128), b = texture(256, 128), depth = texture(256, 128);
    resptr<kx3d::framebuffer_t> f;
    f.create();
    testsupport::LogCapture log;
    gl.reset();
    ASSERT_TRUE(f->initialise_from_textures({a, b}, depth));
    EXPECT_EQ(f->m_width, 256u);
    EXPECT_EQ(f->m_height, 128u);
    // The object holds the very textures it was given, not copies of them.
    EXPECT_EQ(f->m_colour_texture, a);
    EXPECT_EQ(f->m_depth_texture, depth);
    const uint32_t fb = f->m_gl_name;
    // No GenTextures or TexImage2D appears: the given textures are attached as they are, colours
    // in list order and depth last.
    EXPECT_EQ(gl.take(), (std::vector<gl_call_t>{
                             gl_call("GetIntegerv", GL_FRAMEBUFFER_BINDING),
                             gl_call("GenFramebuffers", 1),
                             gl_call("BindFramebuffer", GL_FRAMEBUFFER, fb),
                             gl_call("FramebufferTexture2D", GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                     GL_TEXTURE_2D, a->m_gl_name, 0),
                             gl_call("FramebufferTexture2D", GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1,
                                     GL_TEXTURE_2D, b->m_gl_name, 0),
                             gl_call("FramebufferTexture2D", GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                     GL_TEXTURE_2D, depth->m_gl_name, 0),
                             gl_call("CheckFramebufferStatus", GL_FRAMEBUFFER),
                             gl_call("BindFramebuffer", GL_FRAMEBUFFER, previous_binding),
                         }));
    EXPECT_EQ(log.count("framebuffer init (from textures) starts"), 1);

    // Its own references may be handed in again: the new object is made over the same textures.
    ASSERT_TRUE(f->initialise_from_textures(f->m_colour_textures, f->m_depth_texture));
    // The arguments were the members that the call itself replaces. Both textures still being
    // listed, in order, shows that the former target's release did not empty them first.
    EXPECT_EQ(f->m_colour_textures, (std::vector<resptr<kx3d::texture_t>>{a, b}));
    EXPECT_EQ(f->m_depth_texture, depth);

    // Depth alone: its size, and no colour to draw into.
    gl.reset();
    // An empty colour list is the way to ask for depth alone; the size then comes from the depth
    // texture.
    ASSERT_TRUE(f->initialise_from_textures({}, depth));
    EXPECT_EQ(f->m_width, 256u);
    EXPECT_FALSE(f->m_colour_texture);
    EXPECT_EQ(calls_named("DrawBuffer"), std::vector<gl_call_t>{gl_call("DrawBuffer", GL_NONE)});
    // The form for a single colour ends up with the same one-entry list, and a null depth means no
    // depth attachment.
    ASSERT_TRUE(f->initialise(a, nullptr));
    EXPECT_EQ(f->m_colour_textures, std::vector<resptr<kx3d::texture_t>>{a});
}

// Each row starts from a working framebuffer, so a refusal has to do two things: log its message
// and leave the object empty instead of keeping the former target.
TEST_F(Framebuffer, TexturesThatCannotMakeATargetAreRefusedWithTheirMessage) {
    const resptr<kx3d::texture_t> big = texture(256, 256), small = texture(128, 128);
    resptr<kx3d::texture_t> empty;
    // The texture object exists but was never given storage. That is a different case from a null
    // reference, and the table holds both.
    empty.create();
    struct case_t {
        const char* name;
        std::vector<resptr<kx3d::texture_t>> colours;
        resptr<kx3d::texture_t> depth;
        const char* message;
    };
    // The first two rows pair 256 x 256 with 128 x 128, once among the colours and once between
    // colour and depth. The others give nothing usable. A null colour beside a valid depth is
    // refused, not taken as a request for depth alone.
    const case_t cases[] = {
        {"colours of two sizes", {big, small}, nullptr, "error: framebuffer size mismatch"},
        {"depth of another size", {big}, small, "error: framebuffer size mismatch"},
        {"nothing at all", {}, nullptr, "error: invalid textures"},
        {"an empty texture", {empty}, nullptr, "error: invalid textures"},
        {"an empty depth alone", {}, empty, "error: invalid textures"},
        // A missing colour texture has no size to read.
        {"a missing colour texture", {nullptr}, big, "error: invalid textures"},
        {"a missing second colour texture", {big, nullptr}, nullptr, "error: invalid textures"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        resptr<kx3d::framebuffer_t> f;
        f.create();
        ASSERT_TRUE(f->initialise(big, nullptr));
        // Read now, because the refusal resets the object and the name is needed to recognise its
        // deletion.
        const uint32_t old = f->m_gl_name;
        testsupport::LogCapture log;
        // From here only the refused call is recorded. The big texture must not show up among the
        // deletions, since the test still holds it.
        gl.reset();
        EXPECT_FALSE(f->initialise_from_textures(c.colours, c.depth));
        EXPECT_EQ(log.count(c.message), 1);
        EXPECT_FALSE(f->is_valid());
        EXPECT_TRUE(f->m_colour_textures.empty());
        EXPECT_FALSE(f->m_colour_texture);
        EXPECT_FALSE(f->m_depth_texture);
        EXPECT_EQ(f->m_width, 0u);
        // The former target is gone, and nothing new was made.
        EXPECT_EQ(gl.take(), std::vector<gl_call_t>{gl_call("DeleteFramebuffers", 1, old)});
    }
    resptr<kx3d::framebuffer_t> f;
    f.create();
    testsupport::LogCapture log;
    // In this form a null colour is an error even with a usable depth. Depth alone is possible
    // only through the list form with an empty list.
    EXPECT_FALSE(f->initialise(nullptr, big));
    EXPECT_EQ(log.count("error: invalid textures"), 1);
}

// Runs three ways of creating a framebuffer, each once with a complete and once with an
// unsupported status, so the restored binding is checked on the failing path as well as on the
// successful one.
TEST_F(Framebuffer, EveryCreationRestoresThePreviousBinding) {
    const resptr<kx3d::texture_t> colour = texture(64, 64);
    // The wrappers give the overloads one signature, so the loop below can treat them alike.
    const std::function<bool(kx3d::framebuffer_t&)> creations[] = {
        [](kx3d::framebuffer_t& f) {
            return f.initialise(64, 64, kx3d::surface_rgba8, kx3d::surface_depth24, false, GL_CLAMP_TO_EDGE,
                                GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 1, 0);
        },
        [](kx3d::framebuffer_t& f) {
            return f.initialise(64, 64, GL_RGBA, GL_UNSIGNED_BYTE, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 0,
                                GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, false, GL_LINEAR, GL_LINEAR, 1);
        },
        [&](kx3d::framebuffer_t& f) { return f.initialise(colour, nullptr); },
    };
    for (const GLenum status : {GLenum(GL_FRAMEBUFFER_COMPLETE), GLenum(GL_FRAMEBUFFER_UNSUPPORTED)}) {
        // The recorder answers the status check with this value, so a creation fails only after it
        // has bound its own framebuffer.
        gl.framebuffer_status = status;
        for (size_t i = 0; i < std::size(creations); ++i) {
            SCOPED_TRACE(i);
            // The binding differs for each way, 10, 11 and 12, so a fixed value or one left over
            // from the previous pass would not match.
            gl.framebuffer_binding = int(10 + i);
            resptr<kx3d::framebuffer_t> f;
            f.create();
            gl.reset();
            EXPECT_EQ(creations[i](*f), status == GL_FRAMEBUFFER_COMPLETE);
            const std::vector<gl_call_t> binds = calls_named("BindFramebuffer");
            // Exactly two binds: the new framebuffer, then the old one. A failed creation must not
            // bind anything further while it cleans up.
            ASSERT_EQ(binds.size(), 2u);
            EXPECT_EQ(binds.back(), gl_call("BindFramebuffer", GL_FRAMEBUFFER, 10 + i));
        }
    }
}

// Follows the failing path in order: status check, error drain, restored binding, then the
// deletion of what the creation had made.
TEST_F(Framebuffer, AnIncompleteTargetDrainsErrorsAndReleasesAllItMade) {
    gl.framebuffer_status = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    resptr<kx3d::framebuffer_t> f;
    f.create();
    testsupport::LogCapture log;
    EXPECT_FALSE(f->initialise(32, 32, kx3d::surface_rgba8, kx3d::surface_depth24, false, GL_CLAMP_TO_EDGE,
                               GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 1, 0));
    EXPECT_EQ(log.count("Framebuffer incomplete!"), 1);
    // The closing line is kept for success, so a log with a start and no end points to a failed
    // creation.
    EXPECT_EQ(log.count("framebuffer init ends"), 0);
    EXPECT_FALSE(f->is_valid());
    EXPECT_FALSE(f->m_colour_texture);
    EXPECT_EQ(f->m_depth_renderbuffer, 0u);
    // Taking the calls empties the recording, so the helpers below search this copy.
    const std::vector<gl_call_t> calls = gl.take();
    // Gives the index of the first call with that name, or calls.size() when there is none.
    const auto first = [&](const char* name) {
        return size_t(
            std::find_if(calls.begin(), calls.end(), [&](const gl_call_t& c) { return c.name == name; }) -
            calls.begin());
    };
    const auto count = [&](const char* name) {
        return std::count_if(calls.begin(), calls.end(), [&](const gl_call_t& c) { return c.name == name; });
    };
    // Checked, errors drained, the binding restored, then every object deleted.
    EXPECT_LT(first("CheckFramebufferStatus"), first("GetError"));
    // The restore follows the first GetError directly, so one query is enough to end the drain
    // here. Restoring before deleting matters because GL falls back to framebuffer 0 when the
    // bound framebuffer is deleted.
    EXPECT_EQ(calls[first("GetError") + 1], gl_call("BindFramebuffer", GL_FRAMEBUFFER, previous_binding));
    EXPECT_LT(first("GetError"), first("DeleteRenderbuffers"));
    EXPECT_EQ(count("DeleteRenderbuffers"), 1);
    EXPECT_EQ(count("DeleteFramebuffers"), 1);
    // The colour texture goes last, when the framebuffer object drops its reference to it.
    EXPECT_EQ(calls.back().name, "DeleteTextures");
}

// Checks both ways a target ends: being replaced by a new creation, and losing the last reference
// to the object.
TEST_F(Framebuffer, CreatingAgainOrGoingDeletesTheFormerObjects) {
    resptr<kx3d::framebuffer_t> f;
    f.create();
    ASSERT_TRUE(f->initialise(32, 32, kx3d::surface_rgba8, kx3d::surface_depth16, false, GL_CLAMP_TO_EDGE,
                              GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 1, 0));
    const uint32_t fb = f->m_gl_name, rb = f->m_depth_renderbuffer, tex = f->m_colour_texture->m_gl_name;
    // A second reference to the first colour texture, which must keep it alive when the
    // framebuffer lets go of it.
    const resptr<kx3d::texture_t> kept = f->m_colour_texture;
    gl.reset();
    // Made without depth, so a renderbuffer deletion recorded from here on can only be the former
    // target's.
    ASSERT_TRUE(f->initialise(16, 16, kx3d::surface_rgba8, kx3d::surface_none, false, GL_CLAMP_TO_EDGE,
                              GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 1, 0));
    std::vector<gl_call_t> calls = gl.take();
    // Stops the test before the two indexed reads below if there are too few calls.
    ASSERT_GE(calls.size(), 2u);
    // The former objects are deleted before anything new is made, which puts these at the very
    // start of the recording.
    EXPECT_EQ(calls[0], gl_call("DeleteRenderbuffers", 1, rb));
    EXPECT_EQ(calls[1], gl_call("DeleteFramebuffers", 1, fb));
    // A texture someone else still holds stays.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("DeleteTextures", 1, tex)), 0);
    EXPECT_TRUE(kept->is_valid());

    const uint32_t fb2 = f->m_gl_name, tex2 = f->m_colour_texture->m_gl_name;
    // Drops the last reference. This target has no renderbuffer, so only the framebuffer and then
    // its texture are deleted; the kept texture is not among them.
    f = nullptr;
    EXPECT_EQ(gl.take(), (std::vector<gl_call_t>{gl_call("DeleteFramebuffers", 1, fb2),
                                                 gl_call("DeleteTextures", 1, tex2)}));
}

// A plain test without the fixture, because it needs a device that reports GL 2.1 and GLSL 1.20.
TEST(FramebufferLegacy, Gl2RefusesEveryCreation) {
    testsupport::recorded_device_t device("2.1 Mesa", "1.20");
    resptr<kx3d::texture_t> colour;
    colour.create();
    // A usable texture, so that the third refusal below comes from the device and not from an
    // invalid argument.
    colour->create_from_memory(8, 8, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_CLAMP_TO_EDGE,
                               GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 0, false, false);
    resptr<kx3d::framebuffer_t> f;
    f.create();
    testsupport::LogCapture log;
    device.gl.reset();
    EXPECT_FALSE(f->initialise(8, 8, kx3d::surface_rgba8, kx3d::surface_depth16, false, GL_CLAMP_TO_EDGE,
                               GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 1, 0));
    EXPECT_FALSE(f->initialise(8, 8, GL_RGBA, GL_UNSIGNED_BYTE, 0, 0, 0, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE,
                               false, GL_LINEAR, GL_LINEAR, 1));
    EXPECT_FALSE(f->initialise_from_textures({colour}, nullptr));
    // One message for each of the three creations, whichever overload was called.
    EXPECT_EQ(log.count("no framebuffers on gl2.x device"), 3);
    // The refusal comes before any GL call, even the query of the current binding. The object
    // never held a target, so there is nothing to delete either.
    EXPECT_EQ(device.gl.count(), 0u);
    EXPECT_FALSE(f->is_valid());
}

} // namespace
