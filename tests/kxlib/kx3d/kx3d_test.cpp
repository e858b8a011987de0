// The GL device's ordinals, names, start-up and lazy commit, checked call by call on a recording GL.
#include "kxlib/kx3d/kx3d.h"

#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/state_block.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/kx3d_builders.h"
#include "tests/support/log_capture.h"
#include "tests/support/math_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using testsupport::gl_call;
using testsupport::gl_call_t;
using testsupport::make_program;
using testsupport::make_stateblock;
using testsupport::make_uniform;
using testsupport::make_variation;

namespace {

using testsupport::name;

// Runs the device on a recorder in place of a real context. gl is a reference into device, so
// device has to be declared before it.
class Device : public testing::Test {
  protected:
    testsupport::recorded_device_t device;
    testsupport::gl_recorder_t& gl = device.gl;
};

// A device with a program (GL program 7; position0 at location 0, color0 at location 1), a default state
// block and a static vertex buffer of positions only, all requested.
class Commit : public Device {
  protected:
    void SetUp() override {
        // The layout 0xB1 is read from the lowest hex digit up: semantic 1 (position0) at location
        // 0, semantic 11 (color0) at location 1.
        program = make_program({make_variation(7, 0xB1)});
        state = make_stateblock();
        positions.create();
        const float xyz[9] = {};
        // Slot format 0x1E is position0 as three floats, a stride of 12 bytes, so the nine floats
        // fill three vertices. Filling the buffer also binds it, and the first commit then has no
        // binding left to issue.
        positions->initialise(3, 0x1E, true, xyz);
        kx3d::set_shader_program(program);
        kx3d::set_stateblock(state);
        kx3d::set_vertexbuffer(positions);
        // Creating and filling the buffer has already produced calls. They are dropped here so
        // that a test starts with an empty record, with everything requested and nothing
        // committed.
        gl.reset();
    }
    void TearDown() override {
        // The device is invalidated while the buffer still exists, and the buffer is released
        // while the recorder is still there to take its calls.
        kx3d::invalidate();
        positions = nullptr;
    }

    // Commits once and returns what that issued.
    std::vector<gl_call_t> commit_calls() {
        // Drops whatever the setters and object creation issued since the last look, so that the
        // result holds the calls of the commit alone. A test that expects the commit to be refused
        // cannot use this helper, because it demands success.
        gl.reset();
        EXPECT_TRUE(kx3d::commit());
        return gl.take();
    }

    resptr<kx3d::shader_program_t> program;
    resptr<kx3d::stateblock_t> state;
    resptr<kx3d::vertexbuffer_t> positions;
};

// What a default state block costs when nothing is known about the GL state. Features that are off
// issue just their Disable, without blend factors, a depth function or a cull face; the colour
// mask has no such switch and is written in full. The order matters, as whole lists are compared.
const std::vector<gl_call_t> default_state_calls = {
    gl_call("Disable", GL_BLEND),
    gl_call("Disable", GL_DEPTH_TEST),
    gl_call("Disable", GL_CULL_FACE),
    gl_call("Disable", GL_POLYGON_OFFSET_FILL),
    gl_call("Disable", GL_SAMPLE_ALPHA_TO_COVERAGE),
    gl_call("ColorMask", 1, 1, 1, 1),
};

} // namespace

// ---- ordinals ------------------------------------------------------------------------------------------

TEST_F(Device, DefaultOrdinalsLieWhereShadersExpectThem) {
    // Ordinals count vectors of four floats, so a matrix takes four of them: 0, 4, 8, 12, 16, and
    // then 20 for the first constant after the five matrices. The bones run from 22 to 216 and the
    // decompression constants from 217 to 219, which leaves 220 for the last one and a table of
    // 221 entries.
    const struct {
        const char* name;
        uint32_t ordinal;
        uint32_t global;
    } constants[] = {
        {"kx3d_world_matrix", 0, kx3d::m_default_ordinal_world_matrix},
        {"kx3d_camera_matrix", 4, kx3d::m_default_ordinal_camera_matrix},
        {"kx3d_view_matrix", 8, kx3d::m_default_ordinal_view_matrix},
        {"kx3d_proj_matrix", 12, kx3d::m_default_ordinal_proj_matrix},
        {"kx3d_viewproj_matrix", 16, kx3d::m_default_ordinal_viewproj_matrix},
        {"kx3d_window", 20, kx3d::m_default_ordinal_window},
        {"kx3d_eye_pos", 21, kx3d::m_default_ordinal_eye_pos},
        {"kx3d_bones[0]", 22, kx3d::m_default_ordinal_bones},
        {"kx3d_decompression[0]", 217, kx3d::m_default_ordinal_decompression},
        {"kx3d_particle_color", 220, kx3d::m_default_ordinal_particle_color},
    };
    for (const auto& c : constants) {
        EXPECT_EQ(c.global, c.ordinal) << c.name;
        // The size of 1 is too small for the matrices, but a known name only returns its ordinal.
        // The table size checked after the loop confirms that no lookup added an entry.
        EXPECT_EQ(kx3d::get_constant_ordinal(name(c.name), 1), c.ordinal) << c.name;
        EXPECT_STREQ(kx3d::get_ordinal_constant(c.ordinal).c_str(), c.name);
    }
    EXPECT_EQ(kx3d::ic.constants.size(), 221u);

    const struct {
        const char* name;
        uint32_t ordinal;
        uint32_t global;
    } textures[] = {
        {"KX3D_TEXTURE_DIFFUSE", 0, kx3d::m_default_ordinal_diffuse_texture},
        {"KX3D_TEXTURE_OPACITY", 1, kx3d::m_default_ordinal_opacity_texture},
        {"KX3D_TEXTURE_EMISSIVE", 2, kx3d::m_default_ordinal_emissive_texture},
    };
    for (const auto& t : textures) {
        EXPECT_EQ(t.global, t.ordinal) << t.name;
        EXPECT_STREQ(kx3d::get_ordinal_texture(t.ordinal).c_str(), t.name);
    }
    EXPECT_EQ(kx3d::ic.textures.size(), 3u);
}

TEST_F(Device, RegisteringAKnownNameKeepsItsOrdinalAndSize) {
    // Asks for nine vectors under a name that was registered with four. Growing it would run into
    // the next matrix at ordinal 4, so the request changes nothing.
    EXPECT_EQ(kx3d::get_constant_ordinal(name("kx3d_world_matrix"), 9), 0u);
    EXPECT_EQ(kx3d::ic.constants.size(), 221u);
    // Inside a multi-vector constant only the first vector has a name.
    EXPECT_EQ(unsigned(kx3d::get_ordinal_constant(5)), 0u);
    // Ordinals 0 to 2 are taken, so 3 is the first one past the table. It yields the empty name,
    // which converts to 0, and not an error.
    EXPECT_EQ(unsigned(kx3d::get_ordinal_texture(3)), 0u);

    // New constants go to the end of the table: two vectors take 221 and 222, and the next name
    // gets 223.
    const uint32_t fresh = kx3d::get_constant_ordinal(name("test_fresh"), 2);
    EXPECT_EQ(fresh, 221u);
    EXPECT_EQ(kx3d::get_constant_ordinal(name("test_next"), 1), 223u);
    const uint32_t slots = kx3d::get_texture_ordinal(name("TEST_SLOTS"), 2);
    EXPECT_EQ(slots, 3u);
    // An array of two samplers takes ordinals 3 and 4. Its second element has no name of its own,
    // but it starts on the white texture like the first.
    EXPECT_EQ(kx3d::ic.textures[4], kx3d::m_white_texture);
}

// Past the 1024 entries the tables once had, ordinals keep working: versions grow with the tables.
TEST_F(Device, OrdinalsPastTheFirstThousandStillUploadAndBind) {
    // Each loop keeps the ordinal of its last registration: 221 + 1399 = 1620 for the constants
    // and 3 + 1099 = 1102 for the textures, both well past 1024.
    uint32_t constant = 0, texture = 0;
    for (int i = 0; i < 1400; ++i)
        constant = kx3d::get_constant_ordinal(name("test_c" + std::to_string(i)), 1);
    for (int i = 0; i < 1100; ++i)
        texture = kx3d::get_texture_ordinal(name("TEST_T" + std::to_string(i)), 1);
    ASSERT_GT(constant, 1500u);
    ASSERT_GT(texture, 1023u);

    resptr<kx3d::texture_t> t;
    t.create();
    t->create_from_memory(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_CLAMP_TO_EDGE,
                          GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 0, false, false);
    // A layout of 0 reads no attributes, so this program can be committed without a vertex buffer.
    auto program = make_program({make_variation(
        7, 0, {make_uniform(GL_SAMPLER_2D, 1, 1, texture), make_uniform(GL_FLOAT_VEC4, 2, 1, constant)})});
    auto state = make_stateblock();
    kx3d::set_shader_program(program);
    kx3d::set_stateblock(state);
    kx3d::set_constant(constant, float4(1, 2, 3, 4));
    kx3d::set_texture(texture, t);
    // Creating the texture may already have bound it. The record is cleared here so that a
    // BindTexture found below can only come from the commit.
    gl.reset();
    ASSERT_TRUE(kx3d::commit());
    const std::vector<gl_call_t> calls = gl.take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), gl_call("BindTexture", GL_TEXTURE_2D, t->m_gl_name)),
              calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), gl_call("Uniform4fv", 2, 1, 1, 2, 3, 4)), calls.end());
    // The program, the state block and the texture are locals, so the device is invalidated before
    // they go out of scope.
    kx3d::invalidate();
}

// A matrix covers four ordinals but counts as one write: the version of ordinal 0 goes up by one
// and those behind it stay. Whoever compares versions has to look at the first ordinal of a
// constant.
TEST_F(Device, ConstantsOnlyMoveTheVersionOfTheirFirstOrdinal) {
    const uint64_t first = kx3d::ic.constant_versions[0];
    const uint64_t second = kx3d::ic.constant_versions[1];
    kx3d::set_constant(kx3d::m_default_ordinal_world_matrix, float4x4());
    EXPECT_EQ(kx3d::ic.constant_versions[0], first + 1);
    EXPECT_EQ(kx3d::ic.constant_versions[1], second);
    // A default float4x4 is the identity, so its last vector, stored at ordinal 3, has w = 1. This
    // shows that all four vectors were copied although one version moved.
    EXPECT_EQ(kx3d::get_constant(3)->w, 1.0f);
    EXPECT_TRUE(kx3d::ic.uniforms_dirty);

    kx3d::set_constant_by_name(name("test_by_name"), float4(5, 6, 7, 8), 1);
    // Setting by name registers an unknown name on the way, so the lookup afterwards finds the
    // ordinal that was just written.
    EXPECT_EQ(kx3d::get_constant(kx3d::get_constant_ordinal(name("test_by_name"), 1))->z, 7.0f);
}

TEST_F(Device, ConstantsPastTheTableAreRefused) {
    testsupport::LogCapture log;
    const float4 values[3];
    // Ordinals 219 to 221 are asked for, but the table ends at 220. One vector too many is enough
    // to refuse the write, with a single log line, and the table does not grow to fit it.
    kx3d::set_constant(219, values, 3);
    EXPECT_EQ(log.count("set_constant"), 1);
    EXPECT_EQ(kx3d::ic.constants.size(), 221u);
}

// ---- names ---------------------------------------------------------------------------------------------

TEST(DeviceVersion, ExtractVersionReadsTwoNumbersOrNone) {
    // Text in front of the first digit is skipped, as in "OpenGL ES 3.2". Both numbers have to be
    // there: a lone "4" gives 0 and 0, not 4 and 0.
    const struct {
        const char* text;
        uint32_t major, minor;
    } cases[] = {
        {"3.0 Mesa 22.3.6", 3, 0},
        {"4.60 NVIDIA", 4, 60},
        {"1.30", 1, 30},
        {"OpenGL ES 3.2", 3, 2},
        {"4", 0, 0},
        {"", 0, 0},
        {"no digits at all", 0, 0},
        {nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting at 99 proves that both outputs are written in each case, also when the text is
        // null or empty.
        uint32_t major = 99, minor = 99;
        kx3d::extract_version(c.text, major, minor);
        EXPECT_EQ(major, c.major) << (c.text ? c.text : "null");
        EXPECT_EQ(minor, c.minor) << (c.text ? c.text : "null");
    }
}

TEST_F(Device, NameTablesMapFileNamesToGlValues) {
    // Names are matched as a whole and by case, so "LESSS" and "less" both miss. The result for a
    // miss is 0xFFFFFFFF and cannot be 0, because 0 is the valid value of GL_ZERO.
    const struct {
        const char* name;
        uint32_t value;
    } enums[] = {
        {"NEVER", GL_NEVER},
        {"LESS", GL_LESS},
        {"ALWAYS", GL_ALWAYS},
        {"FUNC_REVERSE_SUBTRACT", GL_FUNC_REVERSE_SUBTRACT},
        {"ZERO", GL_ZERO},
        {"ONE", GL_ONE},
        {"SRC_ALPHA", GL_SRC_ALPHA},
        {"ONE_MINUS_CONSTANT_ALPHA", GL_ONE_MINUS_CONSTANT_ALPHA},
        {"SRC_ALPHA_SATURATE", GL_SRC_ALPHA_SATURATE},
        {"LESSS", 0xFFFFFFFFu},
        {"less", 0xFFFFFFFFu},
    };
    for (const auto& e : enums)
        EXPECT_EQ(kx3d::get_gl_enum(e.name), e.value) << e.name;
    // Counted after the lookups, so this also shows that unknown names are not added to the table.
    EXPECT_EQ(kx3d::ic.gl_enums.size(), 26u);

    EXPECT_EQ(kx3d::get_attrib_semantic("kx3d_position0"), 1u);
    EXPECT_EQ(kx3d::get_attrib_semantic("kx3d_color0"), 11u);
    EXPECT_EQ(kx3d::get_attrib_semantic("kx3d_texcoord2"), 15u);
    // An unknown attribute name gives 0, the same number that stands for kx3d_not_used. Semantics
    // run from 0 to 15, which lets one fit into a hex digit of a layout; 16 has no name and gives
    // null.
    EXPECT_EQ(kx3d::get_attrib_semantic("kx3d_colour0"), 0u);
    EXPECT_STREQ(kx3d::get_attrib_semantic_name(13), "kx3d_texcoord0");
    EXPECT_STREQ(kx3d::get_attrib_semantic_name(0), "kx3d_not_used");
    EXPECT_EQ(kx3d::get_attrib_semantic_name(16), nullptr);
}

TEST(DeviceColours, ByteColoursMultiplyPerChannelAndTruncate) {
    EXPECT_EQ(kx3d::color8u().c, 0xFFFFFFFFu);
    // Red is in the lowest byte and alpha in the highest, so the hex number reads in the reverse
    // order of the arguments.
    EXPECT_EQ(kx3d::color8u(0x11, 0x22, 0x33, 0x44).c, 0x44332211u);
    const kx3d::color8u product =
        kx3d::color8u(0x80, 0xFF, 0x00, 0x80) * kx3d::color8u(0x80, 0x80, 0xFF, 0xFF);
    // Channels multiply as a * b / 255 without rounding up. Red is 128 * 128 / 255 = 64.25, kept
    // as 0x40; green is 255 * 128 / 255 = 0x80, where a plain shift by eight bits would give 0x7F.
    // Blue is 0 and alpha is 0x80 again.
    EXPECT_EQ(product.c, 0x80008040u);
}

// ---- start-up ------------------------------------------------------------------------------------------

TEST(DeviceStartUp, Gl3CreatesOneVertexArrayAndNoPointSprites) {
    // The capture has to be in place before initialise, since the version lines checked below are
    // logged during start-up. The version strings of the recorder are set before that call for the
    // same reason.
    testsupport::LogCapture log;
    testsupport::gl_recorder_t gl;
    gl.version = "3.0 Mesa 22.3.6";
    gl.glsl_version = "1.30";
    ASSERT_TRUE(kx3d::initialise(nullptr));
    EXPECT_EQ(kx3d::m_gl_major, 3u);
    EXPECT_EQ(kx3d::m_glsl_major, 1u);
    EXPECT_EQ(kx3d::m_glsl_minor, 30u);
    EXPECT_EQ(kx3d::m_act_frame, 2u);
    EXPECT_EQ(kx3d::m_supported_ctex, 1u);
    EXPECT_EQ(gl.count("GenVertexArrays"), 1u);
    EXPECT_EQ(gl.count("BindVertexArray"), 1u);
    // A reference to the recorder's own list and not a copy, so it is only used before the reset
    // further down.
    const auto& calls = gl.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("Enable", GL_POINT_SPRITE)), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("Enable", GL_PROGRAM_POINT_SIZE)), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("PixelStorei", GL_UNPACK_ALIGNMENT, 1)), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("PixelStorei", GL_PACK_ALIGNMENT, 1)), 1);
    EXPECT_EQ(kx3d::ic.dyn_vertex_buffers.size(), 512u);
    EXPECT_EQ(kx3d::ic.dyn_index_buffers.size(), 128u);
    ASSERT_TRUE(kx3d::m_white_texture && kx3d::m_black_texture);
    EXPECT_TRUE(kx3d::m_white_texture->is_valid());
    EXPECT_EQ(log.count("GL: 3.0 Mesa 22.3.6 (kx3d) (gl recorder)"), 1);
    EXPECT_EQ(log.count("GLSL: 1.30"), 1);

    // Clears the start-up calls, so that the counts that follow belong to terminate.
    gl.reset();
    kx3d::terminate();
    // Every pooled buffer and the vertex array go with the device.
    EXPECT_EQ(gl.count("DeleteVertexArrays"), 1u);
    // The two pools hold 512 + 128 = 640 buffers. It is a lower bound because the device has fixed
    // buffers too, such as the full-screen triangle and the quad indices.
    EXPECT_GE(gl.count("DeleteBuffers"), 640u);
    EXPECT_FALSE(kx3d::m_white_texture);
}

TEST(DeviceStartUp, Gl2EnablesPointSpritesAndMakesNoVertexArray) {
    // This helper starts the device in its constructor, with the version strings it is given.
    testsupport::recorded_device_t device("2.1 Mesa 22.3.6", "1.20");
    EXPECT_EQ(kx3d::m_gl_major, 2u);
    EXPECT_EQ(kx3d::m_gl_minor, 1u);
    EXPECT_EQ(kx3d::m_glsl_minor, 20u);
    EXPECT_EQ(kx3d::ic.vertex_array, 0u);
    // The device is taken down and started once more, because the calls of its first start are not
    // what the recorder is asked about. The second start also leaves the device running again, as
    // the helper had it.
    kx3d::terminate();
    // A fresh start on the recorder shows the start-up calls of a 2.x context.
    device.gl.reset();
    kx3d::initialise(nullptr);
    const auto& calls = device.gl.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("Enable", GL_POINT_SPRITE)), 1);
    EXPECT_EQ(device.gl.count("GenVertexArrays"), 0u);
}

// A shader that reads a constant nobody has set gets zeros, and a sampler nobody has set gets
// white. A request for a program or a state block, however, has to come from the caller.
TEST_F(Device, StartUpLeavesZeroConstantsWhiteTexturesAndNoRequests) {
    for (const float4& c : kx3d::ic.constants)
        EXPECT_EQ(c.x + c.y + c.z + c.w, 0.0f);
    for (const auto& t : kx3d::ic.textures)
        EXPECT_EQ(t, kx3d::m_white_texture);
    EXPECT_FALSE(kx3d::ici.shader_program);
    EXPECT_FALSE(kx3d::ici.stateblock);
    EXPECT_EQ(kx3d::ic.quad_indexbuffer->m_count, 98304u);
    // 0x14 stands for position0 as two 16-bit integers, which makes the stride of 4 bytes.
    EXPECT_EQ(kx3d::ic.fullscreen_triangle->m_slot_formats, 0x14u);
    EXPECT_EQ(kx3d::ic.fullscreen_triangle->m_stride, 4u);
    // The triangle that covers the screen: (-1, -1), (-1, 3), (3, -1) as 16-bit integers.
    const std::vector<unsigned char> expected = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0x03, 0x00, 0x03, 0x00, 0xFF, 0xFF};
    // The bytes are little-endian: -1 is FF FF and 3 is 03 00. Three vertices of two values each
    // make 12 bytes.
    EXPECT_EQ(gl.buffer_data[kx3d::ic.fullscreen_triangle->m_gl_name], expected);
}

// The matrices are device-wide values that outlive terminate, so initialise has to reset them
// itself. Otherwise the first frame after a restart would still see the old camera.
TEST_F(Device, AStartForgetsTheTransformsOfTheLastOne) {
    float4x4 moved;
    moved.set_translate(float3(1, 2, 3));
    kx3d::set_transform_matrices(&moved, nullptr, &moved, nullptr);
    // Saving the matrices as well puts moved values into the previous set, so the check of the
    // m_prev_ matrices is not passed by values that were never touched.
    kx3d::save_transform_matrices();
    kx3d::terminate();
    kx3d::initialise(nullptr);
    // The tolerance is 0: each matrix must be exactly the identity.
    for (const float4x4* m : {&kx3d::m_camera_matrix, &kx3d::m_view_matrix, &kx3d::m_proj_matrix,
                              &kx3d::m_view_proj_matrix, &kx3d::m_prev_camera_matrix, &kx3d::m_prev_view_matrix,
                              &kx3d::m_prev_view_proj_matrix})
        EXPECT_TRUE(testsupport::near(*m, float4x4(), 0));
    EXPECT_EQ(kx3d::m_world_space_planes.mask, 0u);
}

// Only the stored size and the log line are checked, since both are what later code reads from a
// resize.
TEST_F(Device, ResizeStoresTheWindowAndLogs) {
    testsupport::LogCapture log;
    kx3d::resize(800, 600);
    EXPECT_EQ(kx3d::m_window_width, 800u);
    EXPECT_EQ(kx3d::m_window_height, 600u);
    EXPECT_EQ(log.count("Resized to: 800x600"), 1);
}

// ---- commit --------------------------------------------------------------------------------------------

TEST_F(Commit, NothingIsIssuedWithoutAStateBlockOrAValidProgram) {
    // Each step takes away one thing and leaves the other in place: first the state block with a
    // valid program, then the program with a valid state block.
    kx3d::set_stateblock(nullptr);
    EXPECT_FALSE(kx3d::commit());
    EXPECT_TRUE(gl.calls().empty());

    kx3d::set_stateblock(state);
    // A created program without variations has nothing to draw with and is refused just like a
    // null one.
    resptr<kx3d::shader_program_t> empty;
    empty.create();
    kx3d::set_shader_program(empty);
    EXPECT_FALSE(kx3d::commit());
    kx3d::set_shader_program(nullptr);
    EXPECT_FALSE(kx3d::commit());
    // The record was last cleared in SetUp, so this covers all three refused commits and the
    // setters between them.
    EXPECT_TRUE(gl.calls().empty());
}

// The vertex buffer has no colours and the program reads kx3d_color0: that location draws white.
TEST_F(Commit, FirstCommitIssuesProgramAttributesAndTheFullStateBlock) {
    // The order is the program, then the attributes by location, then the state block. There is no
    // BindBuffer, because filling the positions buffer in SetUp has already bound it.
    std::vector<gl_call_t> expected = {
        gl_call("UseProgram", 7),
        gl_call("EnableVertexAttribArray", 0),
        gl_call("VertexAttribPointer", 0, 3, GL_FLOAT, 0, 12, 0),
        gl_call("DisableVertexAttribArray", 1),
        gl_call("VertexAttrib4fv", 1, 1.0, 1.0, 1.0, 1.0),
    };
    expected.insert(expected.end(), default_state_calls.begin(), default_state_calls.end());
    EXPECT_EQ(commit_calls(), expected);
    // The device remembers what each location was last given: 255 for an enabled array, or
    // otherwise the semantic whose default value was set, here 11 for color0. Later commits
    // compare against this and leave out repeated calls.
    EXPECT_EQ(kx3d::ic.attribute_states[0], 255);
    EXPECT_EQ(kx3d::ic.attribute_states[1], 11);
}

TEST_F(Commit, TwoIdenticalDrawsIssueNoStateInBetween) {
    // The first draw commits all that was requested in SetUp; its calls are thrown away. With no
    // request changed since then, the second draw must come down to the draw call itself.
    kx3d::draw_primitives(GL_TRIANGLES, 3);
    gl.reset();
    kx3d::draw_primitives(GL_TRIANGLES, 3);
    EXPECT_EQ(gl.take(), std::vector<gl_call_t>{gl_call("DrawArrays", GL_TRIANGLES, 0, 3)});
}

TEST_F(Commit, AttributesFollowTheVertexBuffer) {
    // A buffer that carries colours after positions: location 1 becomes an array.
    resptr<kx3d::vertexbuffer_t> coloured;
    coloured.create();
    // 0xB31E adds 0xB3, color0 as four normalised bytes, behind the three floats of 0x1E. The
    // colour therefore starts at offset 12 and the stride is 12 + 4 = 16.
    coloured->initialise(1, 0xB31E, true, nullptr);
    // Creating the second buffer has bound it. This commit returns to positions, so the next one
    // really has a binding to change.
    commit_calls();
    kx3d::set_vertexbuffer(coloured);
    // Location 0 is already enabled, so only its pointer is issued again. That is needed even
    // where the format stays the same, because GL stores the bound buffer in the pointer when
    // glVertexAttribPointer is called; for the same reason the binding comes first.
    EXPECT_EQ(commit_calls(), (std::vector<gl_call_t>{
                                  gl_call("BindBuffer", GL_ARRAY_BUFFER, coloured->m_gl_name),
                                  gl_call("VertexAttribPointer", 0, 3, GL_FLOAT, 0, 16, 0),
                                  gl_call("EnableVertexAttribArray", 1),
                                  gl_call("VertexAttribPointer", 1, 4, GL_UNSIGNED_BYTE, 1, 16, 12),
                              }));
    // Back to positions only: the colour location is disabled and given white again.
    kx3d::set_vertexbuffer(positions);
    EXPECT_EQ(commit_calls(), (std::vector<gl_call_t>{
                                  gl_call("BindBuffer", GL_ARRAY_BUFFER, positions->m_gl_name),
                                  gl_call("VertexAttribPointer", 0, 3, GL_FLOAT, 0, 12, 0),
                                  gl_call("DisableVertexAttribArray", 1),
                                  gl_call("VertexAttrib4fv", 1, 1.0, 1.0, 1.0, 1.0),
                              }));
    // No vertex buffer: the attribute arrays are left as they are.
    kx3d::set_vertexbuffer(nullptr);
    // Without a buffer there is nothing for the pointers to refer to, so only the binding changes
    // to 0.
    EXPECT_EQ(commit_calls(), std::vector<gl_call_t>{gl_call("BindBuffer", GL_ARRAY_BUFFER, 0)});
    // Another buffer is requested before the local one is released, so the device is not left with
    // a request for it.
    kx3d::set_vertexbuffer(positions);
    coloured = nullptr;
}

TEST_F(Commit, DefaultsOfMissingSemanticsFollowTheTable) {
    // Locations 0..4: normal0, tangent0, position0, color1, texcoord0, none of which the buffer has but
    // position0.
    program->m_variations[0].attribute_layout = 0xDC197;
    // The layout 0xDC197 is read from the lowest digit up: 7, 9, 1, 12 and 13 for locations 0 to
    // 4. It can be changed in place here because nothing has been committed yet in this test.
    const std::vector<gl_call_t> calls = commit_calls();
    // Missing normals point along x and missing tangents along y, so the two stay perpendicular.
    // Missing colours are white, which is neutral when multiplied, and missing texture coordinates
    // are zero.
    const std::vector<gl_call_t> expected_defaults = {
        gl_call("VertexAttrib4fv", 0, 1.0, 0.0, 0.0, 0.0), gl_call("VertexAttrib4fv", 1, 0.0, 1.0, 0.0, 0.0),
        gl_call("VertexAttrib4fv", 3, 1.0, 1.0, 1.0, 1.0), gl_call("VertexAttrib4fv", 4, 0.0, 0.0, 0.0, 0.0)};
    for (const gl_call_t& c : expected_defaults)
        EXPECT_NE(std::find(calls.begin(), calls.end(), c), calls.end()) << c;
    // The semantic decides which data a location gets, not its number: the position is the
    // buffer's only attribute, and it goes to location 2.
    EXPECT_NE(std::find(calls.begin(), calls.end(), gl_call("VertexAttribPointer", 2, 3, GL_FLOAT, 0, 12, 0)),
              calls.end());
}

TEST_F(Commit, CullFrontCullsTheBackFace) {
    const struct {
        bool cull_face, cull_front;
        std::vector<gl_call_t> calls;
    } cases[] = {
        {true, false, {gl_call("Enable", GL_CULL_FACE), gl_call("CullFace", GL_FRONT)}},
        {true, true, {gl_call("Enable", GL_CULL_FACE), gl_call("CullFace", GL_BACK)}},
        {false, true, {gl_call("Disable", GL_CULL_FACE)}},
    };
    // Gets the program and the attributes out of the way, so that each commit in the loop issues
    // state calls only.
    commit_calls();
    for (const auto& c : cases) {
        // Forgets the committed block, so each case is issued in full instead of as a difference
        // to the case before.
        kx3d::invalidate_stateblock();
        auto s = make_stateblock();
        s->m_flags.cull_face = c.cull_face;
        s->m_flags.cull_front = c.cull_front;
        kx3d::set_stateblock(s);
        std::vector<gl_call_t> calls = commit_calls();
        // The first two calls are the Disable of blending and of the depth test, which come before
        // culling in a full commit. Cutting the rest to the expected length then compares the
        // culling calls alone, and in the third case shows the Disable by itself.
        std::vector<gl_call_t> culling(calls.begin() + 2, calls.end());
        culling.resize(c.calls.size());
        EXPECT_EQ(culling, c.calls) << c.cull_face << c.cull_front;
        // The winding is not used to swap faces; the choice is made with glCullFace alone.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("FrontFace", GL_CW)), 0);
    }
}

TEST_F(Commit, StateBlocksAreDiffedAgainstTheCommittedOne) {
    using sb = kx3d::stateblock_t;
    // For each case the block made by from is committed first, and calls lists exactly what going
    // to the block made by to may issue. Parameters of a feature count only while it is on:
    // switching it on issues all of them, changing one while it is off issues nothing.
    const struct {
        const char* what;
        void (*from)(sb&);
        void (*to)(sb&);
        std::vector<gl_call_t> calls;
    } cases[] = {
        {"blend on",
         [](sb&) {},
         [](sb& s) {
             s.m_flags.blend = 1;
             s.m_src_blend = GL_SRC_ALPHA;
             s.m_dst_blend = GL_ONE_MINUS_SRC_ALPHA;
         },
         {gl_call("Enable", GL_BLEND), gl_call("BlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)}},
        {"blend factors",
         [](sb& s) { s.m_flags.blend = 1; },
         [](sb& s) {
             s.m_flags.blend = 1;
             // Only the source factor is set, but glBlendFunc takes both, so the unchanged GL_ZERO
             // goes along.
             s.m_src_blend = GL_SRC_ALPHA;
         },
         {gl_call("BlendFunc", GL_SRC_ALPHA, GL_ZERO)}},
        {"blend factors while off", [](sb&) {}, [](sb& s) { s.m_src_blend = GL_SRC_ALPHA; }, {}},
        {"blend off", [](sb& s) { s.m_flags.blend = 1; }, [](sb&) {}, {gl_call("Disable", GL_BLEND)}},
        {"depth on",
         [](sb&) {},
         [](sb& s) { s.m_flags.depth_test = 1; },
         {gl_call("Enable", GL_DEPTH_TEST), gl_call("DepthFunc", GL_LESS), gl_call("DepthMask", 0)}},
        {"depth function and writes",
         [](sb& s) { s.m_flags.depth_test = 1; },
         [](sb& s) {
             s.m_flags.depth_test = 1;
             s.m_flags.depth_mask = 1;
             s.m_depth_func = GL_LEQUAL;
         },
         {gl_call("DepthFunc", GL_LEQUAL), gl_call("DepthMask", 1)}},
        {"depth writes with the test off", [](sb&) {}, [](sb& s) { s.m_flags.depth_mask = 1; }, {}},
        {"cull front",
         [](sb& s) { s.m_flags.cull_face = 1; },
         [](sb& s) {
             // The feature is on in both blocks, so the Enable is not repeated and only the face
             // is issued.
             s.m_flags.cull_face = 1;
             s.m_flags.cull_front = 1;
         },
         {gl_call("CullFace", GL_BACK)}},
        {"polygon offset units",
         [](sb& s) { s.m_flags.polygon_offset = 1; },
         [](sb& s) {
             s.m_flags.polygon_offset = 1;
             s.m_polygon_offset_units = -2;
         },
         {gl_call("PolygonOffset", 0, -2)}},
        {"colour off",
         [](sb&) {},
         [](sb& s) { s.m_flags.color_off = 1; },
         {gl_call("ColorMask", 0, 0, 0, 0)}},
        {"alpha to coverage",
         [](sb&) {},
         [](sb& s) { s.m_flags.alpha_to_coverage = 1; },
         {gl_call("Enable", GL_SAMPLE_ALPHA_TO_COVERAGE)}},
        {"everything, in order",
         [](sb&) {},
         [](sb& s) {
             // The one flag left at zero is cull_front, hence GL_FRONT in the list. The other
             // seven each show up in the calls, with DepthMask 1 for the depth writes.
             s.m_flags = {1, 1, 0, 1, 1, 1, 1, 1};
             s.m_polygon_offset_factor = 1;
         },
         {gl_call("Enable", GL_BLEND), gl_call("BlendFunc", GL_ONE, GL_ZERO),
          gl_call("Enable", GL_DEPTH_TEST), gl_call("DepthFunc", GL_LESS), gl_call("DepthMask", 1),
          gl_call("Enable", GL_CULL_FACE), gl_call("CullFace", GL_FRONT),
          gl_call("Enable", GL_POLYGON_OFFSET_FILL), gl_call("PolygonOffset", 1, 0),
          gl_call("ColorMask", 0, 0, 0, 0), gl_call("Enable", GL_SAMPLE_ALPHA_TO_COVERAGE)}},
    };
    commit_calls();
    for (const auto& c : cases) {
        // Two new objects for each case, because a block that is requested again as the same
        // object is not compared anew.
        auto from = make_stateblock();
        auto to = make_stateblock();
        c.from(*from);
        c.to(*to);
        kx3d::set_stateblock(from);
        // Brings GL to the from block and drops those calls, whatever the case before left behind.
        commit_calls();
        kx3d::set_stateblock(to);
        EXPECT_EQ(commit_calls(), c.calls) << c.what;
    }
}

TEST_F(Commit, AStateBlockChangedInPlaceWaitsForAnInvalidation) {
    commit_calls();
    // The commit goes by the object requested and does not look for changes inside it, so an
    // edited block that is already committed issues nothing.
    state->m_flags.blend = 1;
    EXPECT_TRUE(commit_calls().empty());
    kx3d::invalidate_stateblock();
    // The invalidation switches the scissor test off right away and does not wait for a commit.
    // The block then has to be requested again before the next commit.
    EXPECT_EQ(gl.take(), std::vector<gl_call_t>{gl_call("Disable", GL_SCISSOR_TEST)});
    kx3d::set_stateblock(state);
    const std::vector<gl_call_t> calls = commit_calls();
    ASSERT_GE(calls.size(), 2u);
    // The program and the attributes are untouched by this invalidation, so the state calls come
    // first.
    EXPECT_EQ(calls[0], gl_call("Enable", GL_BLEND));
}

// NaN is unequal to itself, so two blocks that both hold NaN count as different. The cost is one
// repeated PolygonOffset call, while the Enable is still left out.
TEST_F(Commit, ANaNPolygonOffsetIsIssuedAgain) {
    auto a = make_stateblock();
    a->m_flags.polygon_offset = 1;
    a->m_polygon_offset_factor = std::nanf("");
    auto b = make_stateblock();
    b->m_flags.polygon_offset = 1;
    b->m_polygon_offset_factor = std::nanf("");
    kx3d::set_stateblock(a);
    commit_calls();
    kx3d::set_stateblock(b);
    const std::vector<gl_call_t> calls = commit_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "PolygonOffset");
    // The argument is tested with isnan, since comparing it with an expected call would fail for
    // the same reason.
    EXPECT_TRUE(std::isnan(calls[0].args[0]));
}

TEST_F(Commit, VariationBitsPickAVariationThroughTheMask) {
    const uint32_t tint = kx3d::get_constant_ordinal(name("test_tint"), 1);
    // Both variations read the same constant but at different uniform locations, 4 and 5, so the
    // recorded call shows which of them was used. The value comes from the constants given to the
    // program; the test never sets it.
    auto two = make_program({make_variation(7, 0x1, {make_uniform(GL_FLOAT_VEC4, 4, 1, tint)}),
                             make_variation(8, 0x1, {make_uniform(GL_FLOAT_VEC4, 5, 1, tint)})},
                            {kx3d::constant_t(name("test_tint"), float4(1, 2, 3, 4))});
    kx3d::set_shader_program(two);
    std::vector<gl_call_t> calls = commit_calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], gl_call("UseProgram", 7));
    // The arguments are the location, the count and then the four floats.
    EXPECT_EQ(calls[1], gl_call("Uniform4fv", 4, 1, 1, 2, 3, 4));

    // Bit 1 is outside the mask: still variation 0, nothing changes.
    EXPECT_EQ(kx3d::set_shader_variation(2), 0u);
    EXPECT_TRUE(commit_calls().empty());

    // Variation 1: another GL program, the defaults written again and so uploaded to its uniform.
    kx3d::set_shader_variation(3);
    // Two variations give a mask of 1: the bits 2 & 1 pick variation 0, and 3 & 1 picks variation
    // 1.
    calls = commit_calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], gl_call("UseProgram", 8));
    EXPECT_EQ(calls[1], gl_call("Uniform4fv", 5, 1, 1, 2, 3, 4));
    // The bits are kept as they were set and masked only when a variation is picked, so this gives
    // 3 and not 1.
    EXPECT_EQ(kx3d::get_shader_variation(), 3u);
}

TEST_F(Commit, UniformsUploadOnlyWhenTheirOrdinalMoved) {
    const uint32_t world = kx3d::m_default_ordinal_world_matrix;
    const uint32_t window = kx3d::m_default_ordinal_window;
    program->m_variations[0].uniforms = {make_uniform(GL_FLOAT_MAT4, 3, 1, world),
                                         make_uniform(GL_FLOAT_VEC4, 5, 1, window)};
    // The first commit uploads both uniforms although this test has set neither constant, since
    // the GL program has not received any value yet.
    std::vector<gl_call_t> calls = commit_calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const gl_call_t& c) { return c.name == "UniformMatrix4fv"; }),
              1);
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(), [](const gl_call_t& c) { return c.name == "Uniform4fv"; }),
        1);

    float4x4 m;
    // Puts the translation (1, 2, 3) into the fourth vector, so that the checks below can tell the
    // memory order of the matrix.
    m[3] = float4(1, 2, 3, 1);
    kx3d::set_constant(world, m);
    calls = commit_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "UniformMatrix4fv");
    EXPECT_EQ(calls[0].args[2], 0.0); // not transposed
    // The 16 matrix values start at argument 3, after the location, the count and the transpose
    // flag. The fourth vector begins at value 12, so 12 is its x = 1 and 14 its z = 3.
    EXPECT_EQ(calls[0].args[3 + 12], 1.0);
    EXPECT_EQ(calls[0].args[3 + 14], 3.0);

    // Another constant moved: the list is walked, nothing uploaded.
    kx3d::set_constant(kx3d::m_default_ordinal_eye_pos, float4(1, 1, 1, 1));
    EXPECT_TRUE(commit_calls().empty());
    // A shader invalidation uploads everything again.
    kx3d::invalidate_shader();
    // The invalidation also covers the requested program, so it has to be set again before the
    // commit.
    kx3d::set_shader_program(program);
    calls = commit_calls();
    EXPECT_EQ(std::count_if(
                  calls.begin(), calls.end(),
                  [](const gl_call_t& c) { return c.name == "UniformMatrix4fv" || c.name == "Uniform4fv"; }),
              2);
}

TEST_F(Commit, AUniformArrayLongerThanItsConstantStopsAtTheTable) {
    // The uniform asks for four vectors, but ordinal 220 is the last of 221 entries. The count is
    // cut to 221 - 220 = 1, which keeps the upload from reading past the end of the table.
    program->m_variations[0].uniforms = {
        make_uniform(GL_FLOAT_VEC4, 2, 4, kx3d::m_default_ordinal_particle_color)};
    const std::vector<gl_call_t> calls = commit_calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1], gl_call("Uniform4fv", 2, 1, 0, 0, 0, 0));
}

TEST_F(Commit, MissingTexturesBindWhiteAndEqualSetsMoveTheVersionOnce) {
    const uint32_t diffuse = kx3d::m_default_ordinal_diffuse_texture;
    program->m_variations[0].uniforms = {make_uniform(GL_SAMPLER_2D, 1, 1, diffuse)};
    // A null texture is replaced by white, so a sampler has something complete to read from.
    kx3d::set_texture(diffuse, nullptr);
    std::vector<gl_call_t> calls = commit_calls();
    ASSERT_GE(calls.size(), 3u);
    // Call 0 is UseProgram. The only sampler of the program goes to unit 0.
    EXPECT_EQ(calls[1], gl_call("ActiveTexture", GL_TEXTURE0));
    EXPECT_EQ(calls[2], gl_call("BindTexture", GL_TEXTURE_2D, kx3d::m_white_texture->m_gl_name));

    resptr<kx3d::texture_t> t;
    t.create();
    t->create_from_memory(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_REPEAT, GL_REPEAT, GL_LINEAR,
                          GL_LINEAR, 0, false, false);
    // Read before the two sets: the first moves the version by one, the second finds the same
    // texture in place and leaves it.
    const uint64_t version = kx3d::ic.texture_versions[diffuse];
    kx3d::set_texture(diffuse, t);
    kx3d::set_texture(diffuse, t);
    EXPECT_EQ(kx3d::ic.texture_versions[diffuse], version + 1);
    EXPECT_EQ(commit_calls(), (std::vector<gl_call_t>{gl_call("ActiveTexture", GL_TEXTURE0),
                                                      gl_call("BindTexture", GL_TEXTURE_2D, t->m_gl_name)}));
    // An invalid texture is white as well.
    resptr<kx3d::texture_t> invalid;
    // Created but never given an image, so it has no GL texture behind it that could be bound.
    invalid.create();
    kx3d::set_texture(diffuse, invalid);
    EXPECT_EQ(kx3d::ic.textures[diffuse], kx3d::m_white_texture);
    // A null array is accepted as well, and the given number of slots goes back to white.
    kx3d::set_textures(diffuse, nullptr, 1);
    EXPECT_EQ(kx3d::ic.textures[diffuse], kx3d::m_white_texture);
}

TEST_F(Commit, TextureConstantsTravelWithTheTexture) {
    const uint32_t diffuse = kx3d::m_default_ordinal_diffuse_texture;
    const uint32_t scale = kx3d::get_constant_ordinal(name("test_uv_scale"), 1);
    program->m_variations[0].uniforms = {make_uniform(GL_SAMPLER_2D, 1, 1, diffuse),
                                         make_uniform(GL_FLOAT_VEC4, 6, 1, scale)};
    resptr<kx3d::texture_t> t;
    t.create();
    t->create_from_memory(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_REPEAT, GL_REPEAT, GL_LINEAR,
                          GL_LINEAR, 0, false, false);
    // The constants belong to the texture and are written to the device's table during a commit
    // that uses it. This must happen before the uniforms are uploaded, or the scale would reach
    // the shader one commit late.
    t->m_constants = {kx3d::constant_t(name("test_uv_scale"), float4(0.5f, 0.25f, 0, 0))};
    kx3d::set_texture(diffuse, t);
    const std::vector<gl_call_t> calls = commit_calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), gl_call("Uniform4fv", 6, 1, 0.5, 0.25, 0, 0)),
              calls.end());
    EXPECT_EQ(kx3d::get_constant(scale)->x, 0.5f);
    // The texture stays: its constants are not written again.
    const uint64_t version = kx3d::ic.constant_versions[scale];
    // Changes an unrelated constant, so that the next commit has uniforms to look at and could
    // write the texture's constants again by mistake.
    kx3d::set_constant(kx3d::m_default_ordinal_eye_pos, float4());
    commit_calls();
    EXPECT_EQ(kx3d::ic.constant_versions[scale], version);
}

// A program asking for more sampler elements than there are units gets the first sixteen bound, no more.
TEST_F(Commit, SamplersPastTheLastTextureUnitAreNotBound) {
    const uint32_t many = kx3d::get_texture_ordinal(name("TEST_MANY"), 20);
    // One uniform with 20 elements, for 20 neighbouring texture ordinals. With 16 units, elements
    // 0 to 15 go to units 0 to 15 and the last four are left out.
    program->m_variations[0].uniforms = {make_uniform(GL_SAMPLER_2D, 1, 20, many)};
    const std::vector<gl_call_t> calls = commit_calls();
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(), [](const gl_call_t& c) { return c.name == "BindTexture"; }),
        int(kx3d::max_texture_units));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("ActiveTexture", GL_TEXTURE0 + 15)), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("ActiveTexture", GL_TEXTURE0 + 16)), 0);
}

// A texture made on demand: nothing is made while no program samples its ordinal; the first commit that samples it
// makes it once, before any unit is bound, so that unit 0 still ends on the texture the program asks there.
TEST_F(Commit, ATextureSourceIsCalledOnceByTheFirstCommitThatSamplesItsOrdinal) {
    const uint32_t diffuse = kx3d::m_default_ordinal_diffuse_texture;
    const uint32_t lazy = kx3d::get_texture_ordinal(name("TEST_LAZY"), 1);
    const uint32_t withdrawn = kx3d::get_texture_ordinal(name("TEST_WITHDRAWN"), 1);
    const auto make = [] {
        resptr<kx3d::texture_t> t;
        t.create();
        t->create_from_memory(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_REPEAT, GL_REPEAT, GL_LINEAR,
                              GL_LINEAR, 0, false, false);
        return t;
    };
    // Made ahead of the commits, so its own texture calls are not among those looked at below.
    const resptr<kx3d::texture_t> picture = make();
    resptr<kx3d::texture_t> made;
    int lazy_calls = 0, withdrawn_calls = 0;
    // The source returns a plain pointer while made keeps the texture alive. It captures locals by
    // reference, so it must not be called once this test has returned.
    kx3d::set_texture_source(lazy, [&] {
        ++lazy_calls;
        made = make();
        return static_cast<kx3d::texture_t*>(made);
    });
    kx3d::set_texture_source(withdrawn, [&] {
        ++withdrawn_calls;
        return static_cast<kx3d::texture_t*>(nullptr);
    });
    // An empty function takes the source back, and the ordinal stays on the white texture.
    kx3d::set_texture_source(withdrawn, {});
    kx3d::set_texture(diffuse, picture);

    program->m_variations[0].uniforms = {make_uniform(GL_SAMPLER_2D, 1, 1, diffuse)};
    commit_calls();
    EXPECT_EQ(lazy_calls, 0);

    // The uniform list is changed in place, which the device cannot notice. After the
    // invalidation, the commit goes through the new list from the start.
    kx3d::invalidate_shader();
    kx3d::set_shader_program(program);
    program->m_variations[0].uniforms = {make_uniform(GL_SAMPLER_2D, 1, 1, diffuse),
                                         make_uniform(GL_SAMPLER_2D, 2, 1, lazy),
                                         make_uniform(GL_SAMPLER_2D, 3, 1, withdrawn)};
    const std::vector<gl_call_t> calls = commit_calls();
    EXPECT_EQ(lazy_calls, 1);
    EXPECT_EQ(withdrawn_calls, 0);
    ASSERT_TRUE(made);
    EXPECT_EQ(kx3d::ic.textures[lazy], made);
    EXPECT_EQ(kx3d::ic.textures[withdrawn], kx3d::m_white_texture);
    // The last binding of each unit is the program's texture for it.
    uint32_t active = 0;
    std::vector<double> last(3, -1);
    // Replays the recorded calls, following the active unit. Making the lazy texture may bind it
    // to whichever unit is active at that moment, so only the last binding of each unit tells what
    // the draw would sample.
    for (const gl_call_t& c : calls) {
        if (c.name == "ActiveTexture") active = uint32_t(c.args[0]) - GL_TEXTURE0;
        if (c.name == "BindTexture" && active < 3) last[active] = c.args[1];
    }
    EXPECT_EQ(last, (std::vector<double>{double(picture->m_gl_name), double(made->m_gl_name),
                                         double(kx3d::m_white_texture->m_gl_name)}));

    kx3d::invalidate_shader();
    kx3d::set_shader_program(program);
    // The made texture now sits in the table, so even a commit that starts over after an
    // invalidation does not ask the source again.
    commit_calls();
    EXPECT_EQ(lazy_calls, 1);
}

TEST_F(Device, BufferBindingsGoThroughTheCache) {
    // Cleared by hand to see which binding sets it. Attribute pointers refer to the array buffer,
    // so a new one makes them stale; the element buffer has no part in them.
    kx3d::ici.attributes_dirty = false;
    kx3d::gl_bind_buffer(GL_ARRAY_BUFFER, 5);
    kx3d::gl_bind_buffer(GL_ARRAY_BUFFER, 5);
    EXPECT_TRUE(kx3d::ici.attributes_dirty);
    kx3d::ici.attributes_dirty = false;
    kx3d::gl_bind_buffer(GL_ELEMENT_ARRAY_BUFFER, 6);
    kx3d::gl_bind_buffer(GL_ELEMENT_ARRAY_BUFFER, 6);
    EXPECT_FALSE(kx3d::ici.attributes_dirty);
    // Each buffer was bound twice, but the second request matches the cached name and issues
    // nothing.
    EXPECT_EQ(gl.take(), (std::vector<gl_call_t>{gl_call("BindBuffer", GL_ARRAY_BUFFER, 5),
                                                 gl_call("BindBuffer", GL_ELEMENT_ARRAY_BUFFER, 6)}));
    // The cached names go back to 0, so that a later request for 5 or 6 is not taken for one that
    // is already in place.
    kx3d::invalidate();
    EXPECT_EQ(kx3d::ici.bound_array_buffer, 0u);
    EXPECT_EQ(kx3d::ici.bound_element_buffer, 0u);
}

TEST_F(Device, GlErrorHookChecksNothing) {
    EXPECT_FALSE(kx3d::gl_error_internal(__FILE__, __LINE__));
}
