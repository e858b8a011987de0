// The GL-like command handlers on a recording GL: the emulated state, the texture table and its ids, the draws with
// the bridge material's programs, the matrices, the shadow target, and the refusal of unsafe commands.
#include "sources_new/qtv_commands.h"

#include "kxlib/kx3d/framebuffer.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/state_block.h"
#include "kxlib/kx3d/texture.h"
#include "sources_new/main.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/math_compare.h"
#include "tests/support/pvr_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using testsupport::gl_call;
using testsupport::gl_call_t;

// Standard OpenGL values of fixed-function capabilities. The trailing underscore keeps these names
// apart from GL header macros such as GL_FOG, which would otherwise replace the identifier before
// the compiler saw it.
constexpr uint32_t GL_FOG_ = 0x0B60;
constexpr uint32_t GL_ALPHA_TEST_ = 0x0BC0;
constexpr uint32_t GL_LIGHTING_ = 0x0B50;

// Fills the slots from 0 upwards in the order given, so a test lists parameters as the handler
// numbers them. The list must not be longer than paramlist. Floats go in through set_float
// instead, because a slot must hold their bits and not a converted integer.
qtv_command_t make(qtv_handler_t handler, std::initializer_list<uint64_t> params = {}) {
    qtv_command_t c(handler);
    int i = 0;
    for (uint64_t p : params) c.paramlist[i++] = p;
    return c;
}
// Handlers write results and read client arrays through these addresses while a batch executes, so
// the pointee must live until run() returns. Going through uintptr_t widens a 32-bit address with
// zeros.
template <class T> uint64_t ptr(T* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }
// A picture name as the legacy side queues it: copied into the batch buffer.
uint64_t queued_name(const char* name) { return qtv_allocgl_copy(std::strlen(name) + 1, name); }

// Reads the flags as one byte, so a comparison also catches a flag that should not have been set.
// The bits seen in these tests are 0x01 blend, 0x02 cull face, 0x08 depth test and 0x10 depth
// mask.
uint8_t sb_flags() { return *reinterpret_cast<const uint8_t*>(&qtv_sb->m_flags); }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error here.
std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bridge's render state made as the game screen makes it, on a recorder, in a folder holding the shipped
// bridge material and its programs.
class Handlers : public testing::Test {
protected:
    // The files must be in the folder before qtv_render_initialise runs, since that call builds
    // qtv_mat from them. The recorder is reset last, so that a test counts only the GL calls of
    // its own commands.
    void SetUp() override {
        for (const char* name : {"qtv.material", "qtv.state", "qtv.program", "qtv_font.program", "qtv_video.program",
                                 "qtv_cloud.program", "qtv.vsh", "qtv.fsh", "kx3d.glsl"})
            folder.write(std::string("render/") + name, read_file(std::string(QTV_DATA_DIR "/render/") + name));
        // Pass ordinals and the platform include are static, so whatever an earlier test in the
        // same process left there would otherwise carry over into this material.
        kx3d::material_t::reset_pass_ordinals();
        kx3d::shader_program_t::m_platform_include.clear();
        qtv_bridge_reset();
        qtv_render_initialise();
        gl.reset();
    }
    // Runs while the recorder and the folder still exist, because the fixture's members are
    // destroyed only after TearDown.
    void TearDown() override {
        qtv_bridge_reset();
        kx3d::invalidate();
        kx3d::material_t::reset_pass_ordinals();
    }

    // Queues the commands as one batch and executes it on the calling thread. Execution also
    // empties the byte buffer, so an offset from qtv_allocgl_copy is good only for the next run()
    // and must be taken anew for a later one.
    void run(std::initializer_list<qtv_command_t> commands) {
        for (const qtv_command_t& c : commands) qtv_pushcommand(c);
        qtvscreen::execute_commandqueue();
    }
    // A texture picture file of the legacy game, as the asset pipeline prepares it.
    void write_picture(const std::string& name, uint32_t width, uint32_t height) {
        testsupport::pvr_file_t f;
        f.pixel_format = testsupport::pvr_format_rgba8888;
        f.width = width;
        f.height = height;
        // Four bytes for each RGBA8888 texel: an 8 x 4 picture takes 128 bytes. The cast makes the
        // product a size_t before it can overflow 32 bits.
        f.data.assign(size_t(width) * height * 4, '\x7F');
        folder.write(name, testsupport::write_pvr(f));
    }
    // Keeps the recorded order, so a result can be compared with a golden sequence. The names must
    // differ from each other, as a call is added once for each name it matches.
    std::vector<gl_call_t> calls_named(std::initializer_list<const char*> names) {
        std::vector<gl_call_t> out;
        for (const gl_call_t& c : gl.calls())
            for (const char* n : names)
                if (c.name == n) out.push_back(c);
        return out;
    }
    // Returns a copy of the constant's first float4, so a value taken before another run() does
    // not change with it.
    float4 constant(const char* name) { return *kx3d::get_constant(kx3d::get_constant_ordinal(string_hash_t(name), 1)); }

    // Must be declared before gl, which refers to the recorder inside it: members are initialised
    // in the order of their declaration.
    testsupport::recorded_device_t device;
    testsupport::gl_recorder_t& gl = device.gl;
    testsupport::asset_folder_t folder;
};

// Blend factors 1 and 0 are GL_ONE and GL_ZERO, so the source simply replaces the destination, and
// 0x0203 is GL_LEQUAL. The material is asserted before the loop because the loop dereferences it.
TEST_F(Handlers, StartStateMatchesTheLegacyDefaults) {
    EXPECT_EQ(sb_flags(), 0);
    EXPECT_EQ(qtv_sb->m_depth_func, 0x0203u);
    EXPECT_EQ(qtv_sb->m_src_blend, 1u);
    EXPECT_EQ(qtv_sb->m_dst_blend, 0u);
    EXPECT_EQ(qtv_tx[0].texture, kx3d::m_white_texture);
    EXPECT_EQ(qtv_actx.pass, kx3d::m_default_ordinal_opaque_pass);
    ASSERT_TRUE(qtv_mat);
    for (const char* pass : {"OPAQUE", "FONT", "VIDEO", "CLOUD"})
        EXPECT_TRUE(qtv_mat->is_valid(kx3d::material_t::get_pass_ordinal(string_hash_t(pass)))) << pass;
    EXPECT_EQ(qtv_executor, &qtv_gl_executor);
}

// A capability ends up in one of two places. GL_CULL_FACE makes the flags 0x02, leaves the
// variation at 0 and marks the state block changed; GL_ALPHA_TEST_ leaves the flags at 0 and gives
// variation 1 without marking it. The unknown 0xDEADBEEF is not ignored but sets variation bit 4.
TEST_F(Handlers, CapabilitiesSetTheirStateBlockFlagOrVariationBit) {
    const struct {
        uint32_t capability;
        uint8_t flag;
        uint32_t variation;
    } cases[] = {
        {GL_CULL_FACE, 0x02, 0}, {GL_DEPTH_TEST, 0x08, 0}, {GL_BLEND, 0x01, 0},
        {GL_ALPHA_TEST_, 0, 1},  {0xDEADBEEF, 0, 4},
    };
    for (const auto& c : cases) {
        // No draw runs in this test to lower the mark, so it is lowered by hand; otherwise a case
        // could pass on the change made by the one before it.
        qtv_sbchanged = false;
        run({make(command_glEnable, {c.capability})});
        EXPECT_EQ(sb_flags(), c.flag) << std::hex << c.capability;
        EXPECT_EQ(kx3d::get_shader_variation(), c.variation) << std::hex << c.capability;
        EXPECT_EQ(qtv_sbchanged, c.flag != 0) << std::hex << c.capability;
        // Disabling must undo exactly what enabling did, which also gives the next case a clean
        // start.
        run({make(command_glDisable, {c.capability})});
        EXPECT_EQ(sb_flags(), 0) << std::hex << c.capability;
        EXPECT_EQ(kx3d::get_shader_variation(), 0u) << std::hex << c.capability;
    }
}

// These three are exceptions to the rule for unknown capabilities: they must not set variation bit
// 4, which would select another program for the draws that follow.
TEST_F(Handlers, TexturingAndLightingChangeNothing) {
    qtv_sbchanged = false;
    run({make(command_glEnable, {GL_TEXTURE_2D}), make(command_glEnable, {GL_LIGHTING_}),
         make(command_glEnable, {0x1202})});
    EXPECT_EQ(sb_flags(), 0);
    EXPECT_FALSE(qtv_sbchanged);
    EXPECT_EQ(kx3d::get_shader_variation(), 0u);
}

// The fog's w is a switch and not a counter: two enables leave it at 1, and a single disable
// brings it to 0. The colour is packed with red in the lowest byte, so 0x00336699 gives x = 0x99,
// y = 0x66 and z = 0x33, each divided by 255, and it survives the disable.
TEST_F(Handlers, FogEnabledTwiceAndDisabledOnceIsOff) {
    run({make(command_glFogColor, {0x00336699}), make(command_glEnable, {GL_FOG_}), make(command_glEnable, {GL_FOG_})});
    EXPECT_EQ(constant("qtv_fog").w, 1.0f);
    run({make(command_glDisable, {GL_FOG_})});
    EXPECT_EQ(qtv_fog.w, 0.0f);
    const float4 fog = constant("qtv_fog");
    EXPECT_FLOAT_EQ(fog.x, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(fog.y, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(fog.z, 0x33 / 255.0f);
    EXPECT_EQ(fog.w, 0.0f);
}

// Setting the factors does not turn blending on: after both commands the flags are exactly 0x10,
// the depth mask, with the blend bit 0x01 still clear.
TEST_F(Handlers, BlendFactorsAndDepthMaskGoToTheStateBlock) {
    run({make(command_glBlendFunc, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}), make(command_glDepthMask, {1})});
    EXPECT_EQ(qtv_sb->m_src_blend, uint32_t(GL_SRC_ALPHA));
    EXPECT_EQ(qtv_sb->m_dst_blend, uint32_t(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(sb_flags(), 0x10);
    run({make(command_glDepthMask, {0})});
    EXPECT_EQ(sb_flags(), 0);
}

// The failed load between the two requests writes 0 to all four results and uses up no id, so the
// second request gets 2. The results start at 9 to show that the handler really overwrote them.
TEST_F(Handlers, IdsRunOnEvenAcrossAFailedLoad) {
    uint32_t first = 0, second = 0, id = 9, w = 9, h = 9, alpha = 9;
    run({make(command_glGenTextures, {1, ptr(&first)}),
         make(command_glLoadTexture, {queued_name("screen\\MISSING.BMP"), ptr(&id), ptr(&w), ptr(&h), ptr(&alpha)}),
         make(command_glGenTextures, {1, ptr(&second)})});
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ((std::vector<uint32_t>{id, w, h, alpha}), (std::vector<uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(qtv_tx.count(1), 1u);
    EXPECT_EQ(qtv_tx[1].pass, kx3d::m_default_ordinal_opaque_pass);
}

// The picture file does exist under the name "abc", so the zeros show that the name was refused
// and not merely that no file was found. With a buffer of 262144 bytes the name starts at 262141
// and fills it to the last byte, leaving no room for a terminator.
TEST_F(Handlers, ANameThatDoesNotEndInTheBatchBufferIsAMissingPicture) {
    write_picture("dataraw/abc.pvr", 8, 4);
    // "abc" in the buffer's last bytes, without its terminator.
    std::memcpy(qtv_glbuffer.data() + qtv_glbuffer.size() - 3, "abc", 3);
    for (const uint64_t at : {qtv_glbuffer_invalid, uint64_t(qtv_glbuffer.size() - 3)}) {
        uint32_t id = 9, w = 9, h = 9, alpha = 9;
        run({make(command_glLoadTexture, {at, ptr(&id), ptr(&w), ptr(&h), ptr(&alpha)})});
        EXPECT_EQ((std::vector<uint32_t>{id, w, h, alpha}), (std::vector<uint32_t>{0, 0, 0, 0})) << at;
    }
}

TEST_F(Handlers, GenAndDeleteHandleEveryIdOfTheirCount) {
    uint32_t ids[3] = {};
    run({make(command_glGenTextures, {3, ptr(ids)})});
    EXPECT_EQ((std::vector<uint32_t>{ids[0], ids[1], ids[2]}), (std::vector<uint32_t>{1, 2, 3}));
    const uint32_t doomed[2] = {1, 3};
    // Deletes ids 1 and 3 and keeps 2 between them, so each id of the array has to be looked at,
    // not a range.
    run({make(command_glDeleteTextures, {2, ptr(doomed)})});
    EXPECT_EQ(qtv_tx.count(1), 0u);
    EXPECT_EQ(qtv_tx.count(2), 1u);
    EXPECT_EQ(qtv_tx.count(3), 0u);
    // No count, a negative one or no array: nothing happens, one line each.
    testsupport::LogCapture log;
    uint32_t untouched = 77;
    // The cast through int64_t sign-extends -1 to all 64 bits of the slot, as a negative count
    // arrives from a signed caller. Refused requests must use up no ids, so qtv_last_id stays at
    // 3.
    run({make(command_glGenTextures, {0, ptr(&untouched)}),
         make(command_glGenTextures, {uint64_t(int64_t(-1)), ptr(&untouched)}), make(command_glGenTextures, {1, 0})});
    EXPECT_EQ(untouched, 77u);
    EXPECT_EQ(qtv_last_id, 3);
    EXPECT_EQ(log.count("command_glGenTextures"), 3);
}

// Entry 0 holds the shared white texture that drawing starts with, so deleting id 0 has to leave
// it in place, just as glDeleteTextures ignores zero.
TEST_F(Handlers, DeletingIdZeroKeepsTheWhiteTexture) {
    const uint32_t zero = 0;
    run({make(command_glDeleteTextures, {1, ptr(&zero)})});
    EXPECT_EQ(qtv_tx[0].texture, kx3d::m_white_texture);
}

// The legacy name is turned into a file name by lowering its case, changing backslashes to slashes
// and dots to underscores, then adding "dataraw/" and ".pvr": "gal\STARS.BMP" becomes
// "dataraw/gal/stars_bmp.pvr". The pass comes from the name as well, and a name that fits no rule
// gets OPAQUE.
TEST_F(Handlers, LoadedPicturesGetTheirSizeAlphaAndAPassByName) {
    const struct {
        const char* legacy;
        const char* file;
        const char* pass;
    } cases[] = {
        {"screen\\CHARSET.BMP", "dataraw/screen/charset_bmp.pvr", "FONT"},
        {"anim\\XX.BMF", "dataraw/anim/xx_bmf.pvr", "VIDEO"},
        {"planet\\ETHCLDBP.BMP", "dataraw/planet/ethcldbp_bmp.pvr", "CLOUD"},
        {"a\\CHARSET.BMP.XX.BMF", "dataraw/a/charset_bmp_xx_bmf.pvr", "FONT"}, // first rule wins
        {"gal\\STARS.BMP", "dataraw/gal/stars_bmp.pvr", "OPAQUE"},
    };
    uint32_t expected_id = 0;
    for (const auto& c : cases) {
        // The file must be in the folder before the batch runs, because the handler looks for it
        // then. Each successful load takes the next id, so the five cases get 1 to 5.
        write_picture(c.file, 8, 4);
        uint32_t id = 0, w = 0, h = 0, alpha = 0;
        run({make(command_glLoadTexture, {queued_name(c.legacy), ptr(&id), ptr(&w), ptr(&h), ptr(&alpha)})});
        EXPECT_EQ(id, ++expected_id) << c.legacy;
        EXPECT_EQ(w, 8u) << c.legacy;
        EXPECT_EQ(h, 4u) << c.legacy;
        EXPECT_EQ(alpha, 1u) << c.legacy;
        EXPECT_EQ(qtv_tx[id].pass, kx3d::material_t::get_pass_ordinal(string_hash_t(c.pass))) << c.legacy;
    }
}

// Binding 42 adds an empty entry to the table, with no texture and pass 0. Setting a pass on id 5
// changes only that entry: the active pass follows the bound id and stays 0 here.
TEST_F(Handlers, BindingAnUnknownIdBindsTheWhiteTextureWithPassZero) {
    run({make(command_glSetPass, {5, 3}), make(command_glBindTexture, {GL_TEXTURE_2D, 42})});
    EXPECT_FALSE(qtv_actx.texture);
    EXPECT_EQ(qtv_actx.pass, 0u);
    EXPECT_EQ(qtv_tx.count(42), 1u);
    EXPECT_EQ(qtv_tx[5].pass, 3u);
}

TEST_F(Handlers, TexImageReplacesPixelsOfTheSameShapeAndRecreatesOtherwise) {
    uint32_t id = 0;
    std::vector<uint8_t> pixels(300 * 200 * 4, 0x55);
    run({make(command_glGenTextures, {1, ptr(&id)})});
    // The bind needs a batch of its own: id is copied into the command when the list is built,
    // while glGenTextures writes it only when its batch executes. In one batch the bind would
    // still carry 0.
    run({make(command_glBindTexture, {GL_TEXTURE_2D, id})});
    kx3d::texture_t* texture = qtv_tx[id].texture;
    // The slots follow the parameters of glTexImage2D, with width and height in slots 3 and 4. The
    // pixel array is sized for the largest image used, 300 x 200 x 4 = 240000 bytes, so the 64 x
    // 32 upload reads only its beginning.
    auto image = [&](uint32_t w, uint32_t h) {
        return make(command_glTexImage2D, {GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr(pixels.data())});
    };
    run({image(300, 200)});
    ASSERT_TRUE(texture->is_valid());
    const uint32_t name = texture->m_gl_name;
    EXPECT_EQ(texture->m_level_count, 1u); // not a power of two: no mipmaps
    gl.reset();
    // The same size again keeps the GL name and only replaces the pixels, with one TexSubImage2D
    // and no new storage. A different size, as in the next batch, changes the same texture_t,
    // which is why the pointer taken above stays usable.
    run({image(300, 200)});
    EXPECT_EQ(texture->m_gl_name, name);
    EXPECT_EQ(gl.count("TexImage2D"), 0u);
    EXPECT_EQ(gl.count("TexSubImage2D"), 1u);
    run({image(64, 32)});
    EXPECT_EQ(texture->m_width, 64u);
    EXPECT_EQ(texture->m_level_count, 0u); // powers of two: a generated chain
}

// Id 0 is the shared white texture and 42 an entry without one. Neither may be written to, as a
// change to the white texture would show in everything drawn with it. Two ids with two commands
// each make four refusals in the log.
TEST_F(Handlers, TexImageAndCopyRefuseTheWhiteTextureAndEmptyEntries) {
    uint8_t pixels[16] = {};
    testsupport::LogCapture log;
    for (uint32_t id : {0u, 42u}) {
        run({make(command_glBindTexture, {GL_TEXTURE_2D, id})});
        // Drops the calls made by the bind, so that the count of zero speaks only of the two
        // refused commands.
        gl.reset();
        run({make(command_glTexImage2D, {GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr(pixels)}),
             make(command_glCopyTexSubImage2D, {GL_TEXTURE_2D, 0, 0, 0, 0, 0, 2, 2})});
        EXPECT_EQ(gl.count(), 0u) << id;
    }
    EXPECT_EQ(kx3d::m_white_texture->m_width, 1u);
    EXPECT_EQ(log.count("refused"), 4);
}

// The parameters pass through unchanged and in order. The handler first selects unit 0 and binds
// the texture, so the copy does not depend on what GL had bound before.
TEST_F(Handlers, CopyTexSubImageCopiesIntoTheBoundTexture) {
    uint32_t id = 0;
    uint8_t pixels[64 * 4] = {};
    run({make(command_glGenTextures, {1, ptr(&id)})});
    run({make(command_glBindTexture, {GL_TEXTURE_2D, id}),
         make(command_glTexImage2D, {GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr(pixels)})});
    gl.reset();
    run({make(command_glCopyTexSubImage2D, {GL_TEXTURE_2D, 0, 1, 2, 3, 4, 5, 6})});
    const uint32_t name = qtv_tx[id].texture->m_gl_name;
    EXPECT_EQ(gl.take(), (std::vector<gl_call_t>{gl_call("ActiveTexture", GL_TEXTURE0),
                                                  gl_call("BindTexture", GL_TEXTURE_2D, name),
                                                  gl_call("CopyTexSubImage2D", GL_TEXTURE_2D, 0, 1, 2, 3, 4, 5, 6)}));
}

TEST_F(Handlers, AFrameOfLegacyDrawingGivesTheGoldenGlCalls) {
    // Three vertices and their indices, as gl_draw_tlv copies them into the batch buffer.
    uint8_t vertices[120] = {};
    const uint16_t indices[3] = {0, 1, 2};
    // The copies land at offsets 0 and 120. The vertex command's third slot is the byte count of
    // the data, here 3 vertices of 40 bytes, and not a stride.
    const uint64_t v = qtv_allocgl_copy(sizeof vertices, vertices);
    const uint64_t i = qtv_allocgl_copy(sizeof indices, indices);
    run({make(command_glBlendFunc, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}), make(command_glEnable, {GL_BLEND}),
         make(command_glViewport, {0, 0, 640, 480}), make(command_glVertexPointer, {4, GL_FLOAT, 120, v}),
         make(command_glDrawElements, {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, i}), make(command_glClear, {0x100}),
         make(command_SwapBuffers)});
    // State waits for the draw: BlendFunc is queued before Enable, yet GL sees Enable first, when
    // the changed state block is applied. The index offset of the draw is 0 although the indices
    // sit at 120 in the batch. "Clear" is searched for but not expected, so clearing with 0x100
    // makes no GL call.
    EXPECT_EQ(calls_named({"Viewport", "Enable", "BlendFunc", "DrawElements", "Clear"}),
              (std::vector<gl_call_t>{gl_call("Viewport", 0, 0, 640, 480), gl_call("Enable", GL_BLEND),
                                      gl_call("BlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                                      gl_call("DrawElements", GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0)}));
    // The vertices and indices reached GL buffers.
    bool vertices_seen = false, indices_seen = false;
    // A GL buffer may be larger than the data put into it, so only its leading bytes are compared.
    for (const auto& [name, bytes] : gl.buffer_data) {
        vertices_seen |= bytes.size() >= 120 && std::memcmp(bytes.data(), vertices, 120) == 0;
        indices_seen |= bytes.size() >= 6 && std::memcmp(bytes.data(), indices, 6) == 0;
    }
    EXPECT_TRUE(vertices_seen);
    EXPECT_TRUE(indices_seen);
    EXPECT_FALSE(qtv_sbchanged);
}

// The alpha test bit 1 is set beforehand to show that drawing points adds its own bit and does not
// replace the others: 1 + 2 selects m_variations[3]. Afterwards the variation is 1 again, so the
// triangles use m_variations[1].
TEST_F(Handlers, PointsSetTheirVariationBitForOneDrawOnly) {
    kx3d::set_shader_variation(qtv_variation_alpha_test);
    const kx3d::shader_program_t* program = qtv_mat->m_passes[kx3d::m_default_ordinal_opaque_pass].program;
    uint8_t vertices[80] = {};
    const uint64_t v = qtv_allocgl_copy(sizeof vertices, vertices);
    run({make(command_glVertexPointer, {4, GL_FLOAT, 80, v}), make(command_glDrawArrays, {GL_POINTS, 0, 2})});
    EXPECT_EQ(kx3d::get_shader_variation(), qtv_variation_alpha_test);
    const auto uses = calls_named({"UseProgram"});
    // An assertion and not an expectation, because back() on an empty vector is undefined.
    ASSERT_FALSE(uses.empty());
    EXPECT_EQ(uses.back(), gl_call("UseProgram", program->m_variations[3].program));
    gl.reset();
    run({make(command_glDrawArrays, {GL_TRIANGLES, 0, 2})});
    EXPECT_EQ(calls_named({"UseProgram"}).back(), gl_call("UseProgram", program->m_variations[1].program));
    EXPECT_EQ(constant("uv_mul").x, 1.0f);
}

TEST_F(Handlers, DrawsWithoutAProgramForTheirPassAreSkippedAndLoggedOnce) {
    testsupport::LogCapture log;
    // The pass is stored in table entry 0, and binding that entry makes it the active pass. Both
    // draws are skipped, but only the first writes a log line, so a missing program does not flood
    // the log frame after frame.
    run({make(command_glSetPass, {0, 17}), make(command_glBindTexture, {GL_TEXTURE_2D, 0})});
    gl.reset();
    run({make(command_glDrawArrays, {GL_TRIANGLES, 0, 3}), make(command_glDrawArrays, {GL_TRIANGLES, 0, 3})});
    EXPECT_EQ(gl.count("DrawArrays"), 0u);
    EXPECT_EQ(log.count("no program for pass 17"), 1);
    // Without the material at all, the same.
    qtv_mat = nullptr;
    // Pass 0 is put back first, so that the skipped draw is due to the absent material and not to
    // ordinal 17.
    run({make(command_glSetPass, {0, 0}), make(command_glBindTexture, {GL_TEXTURE_2D, 0}),
         make(command_glDrawArrays, {GL_TRIANGLES, 0, 3})});
    EXPECT_EQ(gl.count("DrawArrays"), 0u);
}

// Each command fails in its own way: an invalid vertex offset, a vertex size 4 bytes beyond the
// whole buffer, an invalid index offset, and a count of 0xFFFFFFFF. That count needs 8589934590
// bytes of two-byte indices, more than 32 bits can hold, so the range check has to work in 64
// bits.
TEST_F(Handlers, ClientDataOutsideTheBatchIsNotRead) {
    testsupport::LogCapture log;
    run({make(command_glVertexPointer, {4, GL_FLOAT, 40, qtv_glbuffer_invalid}),
         make(command_glVertexPointer, {4, GL_FLOAT, qtv_glbuffer.size() + 4, 0}),
         make(command_glDrawElements, {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, qtv_glbuffer_invalid}),
         make(command_glDrawElements, {GL_TRIANGLES, 0xFFFFFFFF, GL_UNSIGNED_SHORT, 0})});
    EXPECT_EQ(gl.count("DrawElements"), 0u);
    EXPECT_EQ(gl.count("BufferData") + gl.count("BufferSubData"), 0u);
    EXPECT_EQ(log.count("not in the batch"), 4);
}

TEST_F(Handlers, OnlyTheThreeMatrixModesAreTaken) {
    const float2 xy(1, 2);
    qtv_command_t translate(command_glTranslatef);
    translate.set_float(0, xy.x);
    translate.set_float(1, xy.y);
    translate.set_float(2, 3);
    run({make(command_glMatrixMode, {GL_PROJECTION}), make(command_glLoadIdentity), translate});
    // The mode is kept as an index counted from GL_MODELVIEW, 0x1700, so GL_PROJECTION, 0x1701,
    // becomes 1. The translation reaches the projection constant alone and leaves the view matrix
    // as it was.
    EXPECT_EQ(qtv_matrixmode, 1);
    EXPECT_EQ(kx3d::get_constant(kx3d::m_default_ordinal_proj_matrix)[3].x, 1.0f);
    EXPECT_EQ(kx3d::get_constant(kx3d::m_default_ordinal_proj_matrix)[3].z, 3.0f);
    EXPECT_EQ(kx3d::get_constant(kx3d::m_default_ordinal_view_matrix)[3].x, 0.0f);
    // 0x16FF and 0x1703 lie just outside the accepted range on either side. A refused mode keeps
    // the former one, so the value never becomes an index outside the matrices.
    for (uint64_t bad : {uint64_t(0), uint64_t(0x1703), uint64_t(0x16FF), ~uint64_t(0)}) {
        run({make(command_glMatrixMode, {bad})});
        EXPECT_EQ(qtv_matrixmode, 1) << bad;
    }
    run({make(command_glMatrixMode, {GL_MODELVIEW})});
    EXPECT_EQ(qtv_matrixmode, 0);
}

// As in OpenGL, the later command acts on the vertices first. A translation of 1, 1 after a scale
// of 2, 4 therefore moves by 1 x 2 = 2 and 1 x 4 = 4; in the opposite order it would stay 1, 1. No
// mode is set, so the modelview matrix at index 0 is the one changed.
TEST_F(Handlers, ScaleAndTranslateApplyBeforeTheCurrentTransform) {
    qtv_command_t scale(command_glScalef), translate(command_glTranslatef);
    scale.set_float(0, 2);
    scale.set_float(1, 4);
    scale.set_float(2, 1);
    translate.set_float(0, 1);
    translate.set_float(1, 1);
    translate.set_float(2, 0);
    run({make(command_glLoadIdentity), scale, translate});
    // T x S: the translation is scaled too.
    EXPECT_EQ(qtv_matrix[0][0].x, 2.0f);
    EXPECT_EQ(qtv_matrix[0][1].y, 4.0f);
    EXPECT_EQ(qtv_matrix[0][3].x, 2.0f);
    EXPECT_EQ(qtv_matrix[0][3].y, 4.0f);
    EXPECT_EQ(kx3d::get_constant(kx3d::m_default_ordinal_view_matrix)[3].y, 4.0f);
}

TEST_F(Handlers, TheShadowPassRestoresTheProjectionInForceBeforeIt) {
    qtvscreen screen;
    screen.shadowtarget.create();
    ASSERT_TRUE(screen.shadowtarget->initialise(2048, 2048, kx3d::surface_rgb565, kx3d::surface_none, true,
                                                GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 1, 1));
    float4x4 before;
    before.set_translate(float3(5, 6, 7));
    // Set directly in kx3d and not through the matrix commands, so the shadow pass can restore it
    // only if it saves the projection that is really in force.
    kx3d::set_transform_matrices(nullptr, nullptr, &before, nullptr);
    gl.reset();
    run({make(command_glSetTarget, {1})});
    // A scale of 1/128 with an offset of -1 maps x from 0 to 256 onto the clip range: 0 gives -1
    // and 256 gives 256/128 - 1 = 1.
    EXPECT_FLOAT_EQ(kx3d::m_proj_matrix[0].x, 1.0f / 128);
    EXPECT_FLOAT_EQ(kx3d::m_proj_matrix[3].x, -1.0f);
    EXPECT_EQ(kx3d::get_framebuffer(), screen.shadowtarget);
    EXPECT_EQ(gl.count("Clear"), 1u);
    run({make(command_glSetTarget, {0})});
    EXPECT_EQ(kx3d::m_proj_matrix[3].x, 5.0f);
    EXPECT_EQ(kx3d::m_proj_matrix[3].z, 7.0f);
    EXPECT_FALSE(kx3d::get_framebuffer());
    screen.shadowtarget = nullptr;
}

// The target is made on first use, and only with shadows on. With shadows off, the pair of target
// commands must still be harmless: no framebuffer is set and the shadow texture slot keeps what it
// held.
TEST_F(Handlers, TheFirstShadowPassMakesTheShadowTargetWhenShadowsAreOn) {
    for (const bool shadows : {true, false}) {
        SCOPED_TRACE(shadows ? "shadows on" : "shadows off");
        QTV_USE_SHADOW = shadows;
        qtvscreen screen;
        EXPECT_FALSE(screen.shadowtarget);
        const uint32_t shadow_slot = kx3d::get_texture_ordinal(string_hash_t("KX3D_TEXTURE_SHADOW"), 1);
        kx3d::texture_t* const bound_before = kx3d::ic.textures[shadow_slot];
        run({make(command_glSetTarget, {1})});
        kx3d::texture_t* const bound = kx3d::ic.textures[shadow_slot];
        if (shadows) {
            ASSERT_TRUE(screen.shadowtarget);
            EXPECT_EQ(screen.shadowtarget->m_width, 2048u);
            EXPECT_EQ(kx3d::get_framebuffer(), screen.shadowtarget);
            // What the frame draws after its first shadow pass samples the new target.
            EXPECT_EQ(bound, static_cast<kx3d::texture_t*>(screen.shadowtarget->m_colour_texture));
        } else {
            EXPECT_FALSE(screen.shadowtarget);
            EXPECT_FALSE(kx3d::get_framebuffer());
            EXPECT_EQ(bound, bound_before);
        }
        run({make(command_glSetTarget, {0})});
        // The second pass draws into the same target.
        kx3d::framebuffer_t* const first = screen.shadowtarget;
        // A second pass must find the existing target and not make another. With shadows off both
        // pointers are null, which shows that none is made later either.
        run({make(command_glSetTarget, {1}), make(command_glSetTarget, {0})});
        EXPECT_EQ(screen.shadowtarget, first);
        screen.shadowtarget = nullptr;
        // Takes the target's texture out of the slot, so that the next round does not start with
        // it as the binding to compare against.
        kx3d::set_texture(shadow_slot, nullptr);
    }
    // The switch is global, so it is put back for the tests that follow.
    QTV_USE_SHADOW = true;
}

TEST_F(Handlers, ExitMarksTheGameFinished) {
    // Set to true first, so that the false checked below can only come from the exit command.
    qtv_running = true;
    run({make(command_ExitGame)});
    EXPECT_TRUE(qtv_finished);
    EXPECT_FALSE(qtv_running);
}

// Without the renderer objects batches run headless: results the legacy side waits for, nothing drawn.
class HeadlessExecution : public testing::Test {
protected:
    // Without qtv_render_initialise the bridge stays on the headless executor that the reset
    // installs, which the next test asserts before relying on it.
    void SetUp() override { qtv_bridge_reset(); }
    void TearDown() override { qtv_bridge_reset(); }
};

// A legacy thread waits for these results, so ids must still be handed out, 1 and 2 here, and a
// picture load must still answer, with zeros in place of the initial 5s. The bind, the image and
// the draw pass without effect.
TEST_F(HeadlessExecution, AnswersTextureRequestsAndTheExitWithoutGl) {
    ASSERT_EQ(qtv_executor, &qtv_headless_executor);
    uint32_t ids[2] = {}, picture = 5, w = 5, h = 5, a = 5;
    uint8_t pixels[16] = {};
    qtv_running = true;
    for (const qtv_command_t& c :
         {make(command_glGenTextures, {2, ptr(ids)}), make(command_glBindTexture, {GL_TEXTURE_2D, 1}),
          make(command_glTexImage2D, {GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr(pixels)}),
          make(command_glLoadTexture, {queued_name("x\\Y.BMP"), ptr(&picture), ptr(&w), ptr(&h), ptr(&a)}),
          make(command_glDrawArrays, {GL_TRIANGLES, 0, 3}), make(command_ExitGame)})
        qtv_pushcommand(c);
    qtvscreen::execute_commandqueue();
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[1], 2u);
    EXPECT_EQ(picture + w + h + a, 0u);
    EXPECT_TRUE(qtv_finished);
}

TEST_F(HeadlessExecution, ARecordedBatchReplaysWithItsClientData) {
    qtv_recording_executor_t recorder;
    qtv_set_executor(&recorder);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    // Moves the data away from offset 0, so a replay that lost the offset would be noticed. The 6
    // bytes then start at 4 and are rounded up to 8, which makes the batch 12 bytes long.
    qtv_allocgl(4);
    const uint64_t at = qtv_allocgl_copy(6, bytes);
    qtv_pushcommand(make(command_glVertexPointer, {4, GL_FLOAT, 6, at}));
    qtv_pushcommand(make(command_SwapBuffers));
    EXPECT_TRUE(qtvscreen::execute_commandqueue());
    ASSERT_EQ(recorder.batches.size(), 1u);
    EXPECT_EQ(recorder.batches[0].bytes.size(), 12u);
    // Replaying only puts the commands and bytes back at their old offsets; it executes nothing.
    // The execution below then passes through the recorder again, which is why it ends up with two
    // batches.
    qtv_replay_batch(recorder.batches[0]);
    ASSERT_EQ(qtvscreen::commandqueue.size(), 2u);
    EXPECT_EQ(std::memcmp(qtv_glbuffer.data() + at, bytes, 6), 0);
    EXPECT_EQ(qtv_glbufferptr, 12u);
    EXPECT_TRUE(qtvscreen::execute_commandqueue());
    EXPECT_EQ(recorder.batches.size(), 2u);
    // The recorder is a local object, so the bridge must let go of its address before the test
    // returns.
    qtv_set_executor(nullptr);
}

} // namespace
