// The GL device's frame bracket, draws, buffer pools, framebuffer and viewport stack and visibility tests,
// checked on a recording GL.
#include "kxlib/kx3d/kx3d.h"

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/framebuffer.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "kxlib/kxres/kxres.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/kx3d_builders.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using testsupport::gl_call;
using testsupport::gl_call_t;
using testsupport::make_program;
using testsupport::make_stateblock;
using testsupport::make_variation;

namespace {

// Holds a recording device sized 800 x 600 but opens no frame, so a test calls begin() and end()
// itself when the bracket matters. Many expectations compare whole call lists, which makes the
// order of GL calls part of what is checked.
class Frame : public testing::Test {
  protected:
    void SetUp() override {
        // The window's framebuffer is given a name other than 0, so the tests can tell a name that
        // was read from GL from an assumed default.
        gl.framebuffer_binding = 5;
        kx3d::resize(800, 600);
        gl.reset();
    }
    // Drops the requests and committed state a test left behind. These are global and would
    // otherwise carry its program, state block and buffers into the next test.
    void TearDown() override { kx3d::invalidate(); }

    // Requests a program and a state block so that draws commit.
    void make_drawable() {
        program = make_program({make_variation(7, 0x1)});
        state = make_stateblock();
        kx3d::set_shader_program(program);
        kx3d::set_stateblock(state);
    }

    // The free list holds positions in the pool, not GL names, so each entry is looked up before
    // it is compared.
    static bool offered(uint32_t name) {
        for (uint32_t i : kx3d::ic.free_dyn_vertex_buffers)
            if (kx3d::ic.dyn_vertex_buffers[i].name == name) return true;
        return false;
    }

    // Fills in the fields directly instead of creating a framebuffer through GL, so the test picks
    // the name it will see in BindFramebuffer. Creating the colour textures does make GL calls,
    // which is why callers reset the recording before they check anything.
    static resptr<kx3d::framebuffer_t> make_framebuffer(uint32_t gl_name, uint32_t width, uint32_t height,
                                                        int colours) {
        resptr<kx3d::framebuffer_t> f;
        f.create();
        f->m_gl_name = gl_name;
        f->m_width = width;
        f->m_height = height;
        for (int i = 0; i < colours; ++i) {
            resptr<kx3d::texture_t> t;
            t.create();
            t->create_from_memory(width, height, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, true, GL_CLAMP_TO_EDGE,
                                  GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 0, false, false);
            f->m_colour_textures.push_back(t);
        }
        return f;
    }

    // Declared first and so destroyed last: the program and the state block below are released
    // while the device still exists.
    testsupport::recorded_device_t device;
    testsupport::gl_recorder_t& gl = device.gl;
    resptr<kx3d::shader_program_t> program;
    resptr<kx3d::stateblock_t> state;
};

float4 window_constant() {
    return *kx3d::get_constant(kx3d::m_default_ordinal_window);
}

void expect_float4(const float4& v, float x, float y, float z, float w) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}

} // namespace

// ---- frame bracket and dynamic buffers -----------------------------------------------------------------

TEST_F(Frame, FirstBeginOffersEveryPooledBufferAndReadsTheWindowFramebuffer) {
    kx3d::begin();
    // Pool entries start with last-used frame 0. With the first frame numbered 3 they already
    // count as old enough, so the full pools of 512 and 128 are on offer at once.
    EXPECT_EQ(kx3d::m_act_frame, 3u);
    EXPECT_EQ(kx3d::ic.free_dyn_vertex_buffers.size(), 512u);
    EXPECT_EQ(kx3d::ic.free_dyn_index_buffers.size(), 128u);
    EXPECT_EQ(kx3d::ic.window_framebuffer, 5u);
    const std::vector<gl_call_t> calls = gl.take();
    ASSERT_GE(calls.size(), 2u);
    // The query comes before anything else in the frame, while the window's framebuffer is still
    // the bound one.
    EXPECT_EQ(calls[0], gl_call("GetIntegerv", GL_FRAMEBUFFER_BINDING));
    EXPECT_EQ(calls.back(), gl_call("Viewport", 0, 0, 800, 600));
    // The constant holds width and height and then the same two swapped.
    expect_float4(window_constant(), 800, 600, 600, 800);
}

// A buffer filled in frame n is held back in frame n + 1 and offered again in n + 2, because the
// GPU may still be reading it for the earlier draws.
TEST_F(Frame, ADynamicBufferComesBackTwoFramesLater) {
    const unsigned char bytes[16] = {1, 2, 3};
    kx3d::begin();
    const uint32_t first = kx3d::upload_dynamic_vertexbuffer(16, bytes);
    const uint32_t second = kx3d::upload_dynamic_vertexbuffer(16, bytes);
    EXPECT_NE(first, second); // every upload takes its own buffer
    EXPECT_FALSE(offered(first));
    kx3d::end();
    kx3d::begin();
    EXPECT_FALSE(offered(first));
    // Both uploads of the previous frame are still held back: 512 - 2 = 510.
    EXPECT_EQ(kx3d::ic.free_dyn_vertex_buffers.size(), 510u);
    kx3d::end();
    kx3d::begin();
    EXPECT_TRUE(offered(first));
    EXPECT_TRUE(offered(second));
    kx3d::end();
}

TEST_F(Frame, UploadsTakeTheBestFittingFreeBuffer) {
    const uint32_t a = gl.new_name(), b = gl.new_name(), c = gl.new_name();
    // Each entry is a name, the frame it was last used in and its capacity in bytes. Frame 0 makes
    // all three free at the next begin().
    const std::vector<kx3d::dyn_buffer_t> pool = {{a, 0, 0}, {b, 0, 64}, {c, 0, 200}};
    std::vector<unsigned char> bytes(300, 7);

    // The pool is replaced before begin(), since that is where the list of free buffers is built.
    kx3d::ic.dyn_vertex_buffers = pool;
    kx3d::begin();
    gl.reset();
    // For 100 bytes only c, with 200, is large enough. For the 10 bytes that follow, b with 64 is
    // the smallest that fits, as a has no storage at all.
    EXPECT_EQ(kx3d::upload_dynamic_vertexbuffer(100, bytes.data()), c);
    EXPECT_EQ(kx3d::upload_dynamic_vertexbuffer(10, bytes.data()), b);
    // Both requests fit, so the data goes in with BufferSubData and no storage is allocated.
    EXPECT_EQ(gl.take(), (std::vector<gl_call_t>{gl_call("BindBuffer", GL_ARRAY_BUFFER, c),
                                                 gl_call("BufferSubData", GL_ARRAY_BUFFER, 0, 100),
                                                 gl_call("BindBuffer", GL_ARRAY_BUFFER, b),
                                                 gl_call("BufferSubData", GL_ARRAY_BUFFER, 0, 10)}));
    EXPECT_EQ(kx3d::ic.dyn_vertex_buffers[2].capacity, 200u); // a larger buffer keeps its size
    kx3d::end();

    // Every free buffer too small: the largest grows.
    kx3d::ic.dyn_vertex_buffers = pool;
    kx3d::begin();
    gl.reset();
    // 300 bytes exceed the largest capacity, 200. Growing c instead of a smaller buffer leaves the
    // others as they were, and its recorded capacity rises to 300.
    EXPECT_EQ(kx3d::upload_dynamic_vertexbuffer(300, bytes.data()), c);
    EXPECT_EQ(gl.take(),
              (std::vector<gl_call_t>{gl_call("BindBuffer", GL_ARRAY_BUFFER, c),
                                      gl_call("BufferData", GL_ARRAY_BUFFER, 300, 1, GL_STREAM_DRAW)}));
    EXPECT_EQ(kx3d::ic.dyn_vertex_buffers[2].capacity, 300u);
    EXPECT_EQ(gl.buffer_data[c], bytes);
    kx3d::end();
}

// Uses up all 128 index buffers in one frame. The next upload then makes a new GL buffer and adds
// it to the pool, which keeps 129 entries from then on.
TEST_F(Frame, APoolWithNoFreeBufferGrowsForGood) {
    const unsigned char byte = 0;
    kx3d::begin();
    for (int i = 0; i < 128; ++i)
        kx3d::upload_dynamic_indexbuffer(1, &byte);
    // From here the recording covers the 129th upload alone, so a single GenBuffers must come from
    // it.
    gl.reset();
    const uint32_t name = kx3d::upload_dynamic_indexbuffer(1, &byte);
    EXPECT_EQ(gl.count("GenBuffers"), 1u);
    EXPECT_EQ(kx3d::ic.dyn_index_buffers.size(), 129u);
    EXPECT_EQ(kx3d::ic.dyn_index_buffers.back().name, name);
    EXPECT_EQ(gl.calls().back(), gl_call("BufferData", GL_ELEMENT_ARRAY_BUFFER, 1, 1, GL_STREAM_DRAW));
    kx3d::end();
}

TEST_F(Frame, EndReturnsToTheWindowWithZeroConstantsAndWhiteTextures) {
    make_drawable();
    resptr<kx3d::texture_t> t;
    t.create();
    t->create_from_memory(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_REPEAT, GL_REPEAT, GL_LINEAR,
                          GL_LINEAR, 0, false, false);
    kx3d::begin();
    kx3d::set_constant(kx3d::m_default_ordinal_world_matrix, float4x4());
    kx3d::set_texture(kx3d::m_default_ordinal_diffuse_texture, t);
    kx3d::set_vertexbuffer(kx3d::ic.fullscreen_triangle);
    // The draw commits the requested state, so that end() has enabled attributes and a committed
    // state block to undo.
    kx3d::draw_primitives(GL_TRIANGLES, 3);
    gl.reset();
    kx3d::end();
    // The world matrix set above was the identity, so its rows would each sum to 1 if end() left
    // them alone.
    for (const float4& c : kx3d::ic.constants)
        EXPECT_EQ(c.x + c.y + c.z + c.w, 0.0f);
    for (const auto& slot : kx3d::ic.textures)
        EXPECT_EQ(slot, kx3d::m_white_texture);
    // Requests are dropped as well as committed state. A draw in the next frame must therefore ask
    // for its program, state block and buffer again.
    EXPECT_FALSE(kx3d::ici.shader_program);
    EXPECT_FALSE(kx3d::ici.stateblock);
    EXPECT_FALSE(kx3d::ici.vertexbuffer);
    EXPECT_FALSE(kx3d::ic.committed_stateblock);
    const std::vector<gl_call_t>& calls = gl.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("Disable", GL_SCISSOR_TEST)), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), gl_call("DisableVertexAttribArray", 7)), 1);
    // The next frame's draw starts from nothing: without a program it draws nothing.
    kx3d::begin();
    gl.reset();
    kx3d::draw_primitives(GL_TRIANGLES, 3);
    EXPECT_EQ(gl.count(), 0u);
}

// ---- draws ---------------------------------------------------------------------------------------------

TEST_F(Frame, QuadDrawsUseSixteenBitIndicesUpToTheirLimitThenAGrowingWideBuffer) {
    make_drawable();
    const struct {
        // Each quad has 4 vertices, so 16384 quads use 65536 of them, exactly what 16-bit indices
        // 0 to 65535 can reach. One quad more needs the wide buffer, which is built for 16385,
        // rebuilt for 20000 and large enough for 17000. A single quad goes back to the narrow
        // buffer.
        uint32_t quads;
        bool rebuilds;
        uint32_t index_type;
    } cases[] = {
        {16384, false, GL_UNSIGNED_SHORT}, {16385, true, GL_UNSIGNED_INT}, {20000, true, GL_UNSIGNED_INT},
        {17000, false, GL_UNSIGNED_INT},   {1, false, GL_UNSIGNED_SHORT},
    };
    for (const auto& c : cases) {
        gl.reset();
        kx3d::draw_quad(c.quads);
        const std::vector<gl_call_t>& calls = gl.calls();
        // Building or growing the wide buffer shows as a BufferData call on the element array
        // target; a draw that reuses it has none.
        const bool rebuilt = std::any_of(calls.begin(), calls.end(), [](const gl_call_t& k) {
            return k.name == "BufferData" && k.args[0] == GL_ELEMENT_ARRAY_BUFFER;
        });
        EXPECT_EQ(rebuilt, c.rebuilds) << c.quads;
        EXPECT_EQ(calls.back(), gl_call("DrawElements", GL_TRIANGLES, 6 * c.quads, c.index_type, 0))
            << c.quads;
        EXPECT_EQ(kx3d::ici.indexbuffer->get_index_type(), c.index_type);
    }
    // 20000 quads at 6 indices each. The later draw of 17000 did not shrink it.
    EXPECT_EQ(kx3d::ic.large_quad_indexbuffer->m_count, 120000u);

    // The wide buffer holds the quad pattern for every quad it was built for.
    const std::vector<unsigned char>& wide = gl.buffer_data[kx3d::ic.large_quad_indexbuffer->m_gl_name];
    ASSERT_EQ(wide.size(), 120000u * 4);
    uint32_t last[6];
    std::memcpy(last, wide.data() + (120000 - 6) * 4, sizeof(last));
    // The last quad is number 19999, so its vertices start at 4 * 19999 = 79996 and its two
    // triangles use 79996 to 79999.
    const uint32_t v = 4 * 19999;
    EXPECT_EQ(std::vector<uint32_t>(last, last + 6),
              (std::vector<uint32_t>{v, v + 1, v + 2, v, v + 2, v + 3}));
    const std::vector<unsigned char>& narrow = gl.buffer_data[kx3d::ic.quad_indexbuffer->m_gl_name];
    ASSERT_EQ(narrow.size(), 98304u * 2);
    // The bytes are 16-bit numbers with the low byte first: 0, 1, 2 and 0, 2, 3 for the first
    // quad, then the same pattern raised by 4.
    const std::vector<unsigned char> first_two_quads = {0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 3, 0,
                                                        4, 0, 5, 0, 6, 0, 4, 0, 6, 0, 7, 0};
    EXPECT_EQ(std::vector<unsigned char>(narrow.begin(), narrow.begin() + 24), first_two_quads);
}

TEST_F(Frame, QuadDrawsTooLargeToIndexAreRefused) {
    make_drawable();
    testsupport::LogCapture log;
    // 0x20000000 quads would need 0xC0000000 indices, more than the signed count of a GL draw call
    // can hold. The request is logged once and makes no GL call.
    kx3d::draw_quad(0x20000000u);
    EXPECT_EQ(gl.count(), 0u);
    EXPECT_EQ(log.count("draw_quad"), 1);
}

TEST_F(Frame, IndexedDrawsNeedAnIndexBuffer) {
    make_drawable();
    // The program and state block are in place, so the missing index buffer alone is what stops
    // this draw.
    kx3d::draw_indexed_primitives(GL_TRIANGLES, 3, 0);
    EXPECT_EQ(gl.count(), 0u);
    kx3d::set_indexbuffer(kx3d::ic.quad_indexbuffer);
    // The last argument is a byte offset and reaches GL unscaled: 12 bytes are 6 indices of 2
    // bytes, so the draw starts at the second quad.
    kx3d::draw_indexed_primitives(GL_TRIANGLES, 6, 12);
    EXPECT_EQ(gl.calls().back(), gl_call("DrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12));
}

// The third argument picks the material pass and the fourth the shader variation used for this
// draw only. The caller's variation, 6 here, has to come back afterwards.
TEST_F(Frame, FullScreenDrawsUseTheMaterialPassAndRestoreTheVariation) {
    resptr<kx3d::material_t> material;
    material.create();
    // The two variations carry GL names 7 and 8, so UseProgram with 8 proves that variation 1 was
    // taken.
    material->m_passes[2].program = make_program({make_variation(7, 0x1), make_variation(8, 0x1)});
    material->m_passes[2].stateblock = make_stateblock();
    resptr<kx3d::texture_t> t;
    t.create();
    t->create_from_memory(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_REPEAT, GL_REPEAT, GL_LINEAR,
                          GL_LINEAR, 0, false, false);
    kx3d::set_shader_variation(6);
    gl.reset();
    kx3d::draw_fsquad(t, material, 2, 1);
    const std::vector<gl_call_t>& calls = gl.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), gl_call("UseProgram", 8));
    // The screen is covered by a single large triangle, which takes 3 vertices and no index
    // buffer.
    EXPECT_EQ(calls.back(), gl_call("DrawArrays", GL_TRIANGLES, 0, 3));
    EXPECT_EQ(kx3d::get_shader_variation(), 6u);
    EXPECT_EQ(kx3d::ic.textures[kx3d::m_default_ordinal_diffuse_texture], t);
    EXPECT_EQ(kx3d::ici.vertexbuffer, kx3d::ic.fullscreen_triangle);

    // A pass the material lacks, or one past the 32 passes, draws nothing and requests nothing.
    kx3d::invalidate();
    gl.reset();
    // Pass 3 exists but was left empty, while 40 lies past the end of the pass array and has to be
    // rejected before it is used as an index. The invalidate above cleared the earlier request, so
    // any program found in ici would come from these two calls.
    kx3d::draw_fsquad(t, material, 3, 0);
    kx3d::draw_fsquad(t, material, 40, 0);
    EXPECT_EQ(gl.count("DrawArrays"), 0u);
    EXPECT_FALSE(kx3d::ici.shader_program);
}

TEST_F(Frame, FullScreenDrawsWithoutAMaterialFallBackToTheBlitMaterial) {
    // The fallback material is fetched through the resource registry, so the asset helper and then
    // the registry have to be started first. They are taken down in reverse order at the end.
    AssetHelper::Reset();
    AssetHelper::Initialise();
    kxres::initialise();
    kx3d::draw_fsquad(nullptr, nullptr, 0, 0);
    // No such file here: the registry made an empty material, which has no pass to draw.
    EXPECT_EQ(gl.count("DrawArrays"), 0u);
    // The list was empty before the draw, so its single entry shows which name the fallback asked
    // for.
    const std::vector<resptr<kx3d::material_t>> materials = kxres::get_resource_list<kx3d::material_t>();
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_STREQ(materials[0]->get_name().c_str(), "render/blit.material");
    kxres::terminate();
    AssetHelper::Reset();
}

// ---- packed buffers ------------------------------------------------------------------------------------

TEST_F(Frame, PackedRequestsTakeTheShortestRunThatFits) {
    uint32_t buffer = 0, offset = 0;
    // The count is in elements and the offset comes back in bytes. The first request opens a
    // buffer with room for 65536 elements, here of 4 bytes, and takes the run at its start.
    kx3d::get_packed_buffer(&buffer, &offset, GL_ARRAY_BUFFER, 100, 4);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(gl.take(), (std::vector<gl_call_t>{
                             gl_call("GenBuffers", 1), gl_call("BindBuffer", GL_ARRAY_BUFFER, buffer),
                             gl_call("BufferData", GL_ARRAY_BUFFER, 4 * 65536, 0, GL_STATIC_DRAW)}));
    const uint32_t first = buffer;
    // Taken from the same buffer directly after the first 100 elements: 100 * 4 = 400.
    kx3d::get_packed_buffer(&buffer, &offset, GL_ARRAY_BUFFER, 50, 4);
    EXPECT_EQ(buffer, first);
    EXPECT_EQ(offset, 400u);
    kx3d::release_packed_buffer(first, 0, GL_ARRAY_BUFFER, 100, 4);
    // Free runs now: slots 0..99 and 150 to the end; the shorter one wins.
    kx3d::get_packed_buffer(&buffer, &offset, GL_ARRAY_BUFFER, 30, 4);
    EXPECT_EQ(offset, 0u);
    // The run left over from the last request is 30 to 99, exactly 70 elements. An exact fit uses
    // it up, so the next request has to go to element 150.
    kx3d::get_packed_buffer(&buffer, &offset, GL_ARRAY_BUFFER, 70, 4);
    EXPECT_EQ(offset, 30u * 4);
    kx3d::get_packed_buffer(&buffer, &offset, GL_ARRAY_BUFFER, 1, 4);
    EXPECT_EQ(offset, 150u * 4);
    // In use are 30 + 70 + 50 + 1 = 151 elements; the 100 that were released no longer count.
    EXPECT_EQ(kx3d::ic.packed_buffers[4][0].free_count, 65536u - 151);
    EXPECT_EQ(gl.count("GenBuffers"), 0u);

    // A request no free run can hold opens a second buffer; other element sizes have lists of their own.
    kx3d::get_packed_buffer(&buffer, &offset, GL_ARRAY_BUFFER, 65536, 4);
    EXPECT_NE(buffer, first);
    EXPECT_EQ(offset, 0u);
    // The lists are indexed by element size, so these 2-byte indices open a buffer in list 2,
    // although the 4-byte buffer still has plenty of room.
    kx3d::get_packed_buffer(&buffer, &offset, GL_ELEMENT_ARRAY_BUFFER, 10, 2);
    EXPECT_EQ(kx3d::ic.packed_buffers[2].size(), 1u);
    EXPECT_EQ(gl.count("GenBuffers"), 2u);
}

TEST_F(Frame, PackedRequestsBeyondOneBufferAndStrayReleasesAreRefused) {
    testsupport::LogCapture log;
    // Both outputs start at 9, so the zeros below show that a refused request writes them and does
    // not leave old values behind.
    uint32_t buffer = 9, offset = 9;
    // 65537 elements are one more than a buffer holds. A request for 0 elements is refused in the
    // same way.
    kx3d::get_packed_buffer(&buffer, &offset, GL_ARRAY_BUFFER, 65537, 4);
    EXPECT_EQ(buffer, 0u);
    EXPECT_EQ(offset, 0u);
    kx3d::get_packed_buffer(&buffer, &offset, GL_ARRAY_BUFFER, 0, 4);
    EXPECT_EQ(buffer, 0u);
    EXPECT_EQ(gl.count(), 0u);
    EXPECT_EQ(log.count("get_packed_buffer: refused"), 2);

    kx3d::get_packed_buffer(&buffer, &offset, GL_ARRAY_BUFFER, 10, 4);
    const uint32_t free_before = kx3d::ic.packed_buffers[4][0].free_count;
    kx3d::release_packed_buffer(buffer + 100, 0, GL_ARRAY_BUFFER, 10, 4); // unknown name
    kx3d::release_packed_buffer(buffer, 0, GL_ARRAY_BUFFER, 10, 8);       // unknown size
    // Element 65530 plus 10 would end at 65540, past the 65536 in the buffer. Accepting it would
    // add elements to the free list that do not exist.
    kx3d::release_packed_buffer(buffer, 65530 * 4, GL_ARRAY_BUFFER, 10, 4);
    // None of the three stray releases may raise the count, or later requests could be handed
    // memory that is in use.
    EXPECT_EQ(kx3d::ic.packed_buffers[4][0].free_count, free_before);
    EXPECT_EQ(log.count("release_packed_buffer"), 1);
}

// ---- framebuffers and viewports ------------------------------------------------------------------------

TEST_F(Frame, FramebufferSwitchesBindOnlyOnChangeButAlwaysResetTheViewport) {
    kx3d::begin();
    auto target = make_framebuffer(9, 256, 128, 2);
    gl.reset();
    // The second argument is a mask of colour attachments, here all of them. The return value is
    // the framebuffer that was set before, null standing for the window.
    resptr<kx3d::framebuffer_t> previous = kx3d::set_framebuffer(target, 0xFFFFFFFF);
    EXPECT_FALSE(previous);
    EXPECT_EQ(gl.take(),
              (std::vector<gl_call_t>{gl_call("BindFramebuffer", GL_FRAMEBUFFER, 9),
                                      gl_call("DrawBuffers", 2, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1),
                                      gl_call("Viewport", 0, 0, 256, 128)}));
    expect_float4(window_constant(), 256, 128, 128, 256);

    // Moves the viewport away from the full size, so the next call shows that setting the same
    // target again still restores it.
    kx3d::set_viewport(1, 2, 3, 4);
    gl.reset();
    previous = kx3d::set_framebuffer(target, 0xFFFFFFFF);
    EXPECT_EQ(previous, target);
    EXPECT_EQ(gl.take(), std::vector<gl_call_t>{gl_call("Viewport", 0, 0, 256, 128)});

    // Leaving a framebuffer builds the mip chains of its textures.
    kx3d::set_framebuffer(target, 1);
    // The target stays the same but the mask changes, and that is treated as a switch: both
    // textures get their mip chains, and only attachment 0 remains a draw buffer.
    EXPECT_EQ(gl.count("GenerateMipmap"), 2u);
    EXPECT_EQ(
        std::count(gl.calls().begin(), gl.calls().end(), gl_call("DrawBuffers", 1, GL_COLOR_ATTACHMENT0)), 1);
    gl.reset();
    previous = kx3d::set_framebuffer(nullptr, 0xFFFFFFFF);
    EXPECT_EQ(previous, target);
    const std::vector<gl_call_t> calls = gl.take();
    ASSERT_GE(calls.size(), 2u);
    // Only the last two calls are compared, because leaving the target puts its mipmap calls in
    // front of them. Returning to the window binds name 5, the one begin() read from GL, and not
    // 0.
    EXPECT_EQ(calls[calls.size() - 2], gl_call("BindFramebuffer", GL_FRAMEBUFFER, 5));
    EXPECT_EQ(calls.back(), gl_call("Viewport", 0, 0, 800, 600));
    EXPECT_FALSE(kx3d::get_framebuffer());
}

TEST_F(Frame, OnlyFourColourAttachmentsCanBeDrawBuffers) {
    auto target = make_framebuffer(9, 16, 16, 5);
    gl.reset();
    kx3d::set_framebuffer(target, 0xFFFFFFFF);
    // The target has five colour textures and the mask selects all of them, yet the list stops at
    // four. Index 1 is right because the bind comes first.
    EXPECT_EQ(gl.calls()[1], gl_call("DrawBuffers", 4, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,
                                     GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3));
    // Goes back to the window, so the global state keeps no reference to the test's target.
    kx3d::set_framebuffer(nullptr, 0xFFFFFFFF);
}

TEST_F(Frame, PopRestoresThePushedFramebufferAndViewport) {
    kx3d::begin();
    auto target = make_framebuffer(9, 256, 128, 1);
    kx3d::set_framebuffer(target, 0xFFFFFFFF);
    // A viewport smaller than the target, so that restoring the framebuffer alone would not be
    // enough to pass.
    kx3d::set_viewport(kx3d::rect_t{10, 20, 30, 40});
    kx3d::push_framebuffer_viewport();
    kx3d::set_framebuffer(nullptr, 0xFFFFFFFF);
    kx3d::set_viewport(0, 0, 5, 5);
    gl.reset();
    kx3d::pop_framebuffer_viewport();
    EXPECT_EQ(kx3d::get_framebuffer(), target);
    EXPECT_EQ(kx3d::get_viewport(), (kx3d::rect_t{10, 20, 30, 40}));
    const std::vector<gl_call_t> calls = gl.take();
    ASSERT_GE(calls.size(), 2u);
    // The framebuffer has to be restored first, because switching to it resets the viewport to the
    // full 256 x 128. The pushed rectangle follows; in the opposite order it would be overwritten.
    EXPECT_EQ(calls[calls.size() - 2], gl_call("Viewport", 0, 0, 256, 128));
    EXPECT_EQ(calls.back(), gl_call("Viewport", 10, 20, 30, 40));
    EXPECT_TRUE(kx3d::ic.framebuffer_stack.empty());
    kx3d::set_framebuffer(nullptr, 0xFFFFFFFF);
}

TEST_F(Frame, PoppingAnEmptyStackIsRefused) {
    testsupport::LogCapture log;
    // The viewport is noted beforehand, so the test can show that the refused pop changed neither
    // GL nor the stored rectangle.
    const kx3d::rect_t before = kx3d::get_viewport();
    kx3d::pop_framebuffer_viewport();
    EXPECT_EQ(gl.count(), 0u);
    EXPECT_EQ(kx3d::get_viewport(), before);
    EXPECT_EQ(log.count("pop_framebuffer_viewport: the stack is empty"), 1);
}

TEST(FrameGl2, FramebuffersDrawToTheWindowOnGl2) {
    // The version strings make the device take its GL 2 path. This needs a device of its own,
    // which is why the test does not use the fixture.
    testsupport::recorded_device_t device("2.1 Mesa 22.3.6", "1.20");
    kx3d::resize(640, 480);
    resptr<kx3d::framebuffer_t> target;
    target.create();
    target->m_gl_name = 9;
    target->m_width = 256;
    target->m_height = 256;
    device.gl.reset();
    // The request for a target is ignored on this path: nothing is bound, the current framebuffer
    // stays null, and the viewport and window constant take the window's 640 x 480 instead of 256
    // x 256.
    EXPECT_FALSE(kx3d::set_framebuffer(target, 0xFFFFFFFF));
    EXPECT_EQ(device.gl.take(), std::vector<gl_call_t>{gl_call("Viewport", 0, 0, 640, 480)});
    EXPECT_FALSE(kx3d::get_framebuffer());
    expect_float4(window_constant(), 640, 480, 480, 640);
}

TEST_F(Frame, ClearOpensTheWriteMasksAndForgetsTheCommittedStateBlock) {
    make_drawable();
    // Commits once, so that there is a committed state block for clear() to forget.
    ASSERT_TRUE(kx3d::commit());
    gl.reset();
    kx3d::clear(kx3d::color4f(0.25f, 0.5f, 0.75f, 1), 1, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // GL applies the depth and colour write masks to a clear as well, so they have to be opened
    // before Clear. A mask left closed by the last state block would keep the old contents.
    EXPECT_EQ(gl.take(), (std::vector<gl_call_t>{gl_call("ClearColor", 0.25, 0.5, 0.75, 1),
                                                 gl_call("ClearDepth", 1), gl_call("ClearStencil", 0),
                                                 gl_call("DepthMask", 1), gl_call("ColorMask", 1, 1, 1, 1),
                                                 gl_call("Clear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT),
                                                 gl_call("Disable", GL_SCISSOR_TEST)}));
    // The masks now differ from what the committed block says. Keeping it as committed would let a
    // later commit skip calls that are needed.
    EXPECT_FALSE(kx3d::ic.committed_stateblock);
    // The state block has to be requested again, and then goes out whole.
    kx3d::set_stateblock(state);
    ASSERT_TRUE(kx3d::commit());
    EXPECT_EQ(gl.count("Disable"), 5u);
    EXPECT_EQ(gl.count("ColorMask"), 1u);
}

TEST_F(Frame, ScissorIsSwitchedDirectly) {
    kx3d::set_scissor(true, 1, 2, 3, 4);
    kx3d::set_scissor(false, 0, 0, 0, 0);
    EXPECT_EQ(gl.take(),
              (std::vector<gl_call_t>{gl_call("Enable", GL_SCISSOR_TEST), gl_call("Scissor", 1, 2, 3, 4),
                                      gl_call("Disable", GL_SCISSOR_TEST)}));
    // On this device the stereo viewport and discard calls do nothing, and the recording must stay
    // empty.
    kx3d::set_stereo_viewport(0);
    kx3d::discard_framebuffer(0);
    EXPECT_EQ(gl.count(), 0u);
}

// ---- transforms and visibility -------------------------------------------------------------------------

TEST_F(Frame, TransformsDeriveTheMissingMatrixAndFeedTheConstants) {
    float4x4 camera;
    camera.set_translate(float3(1, 2, 3));
    // The arguments are camera, view, projection and view-projection, with null for those not
    // given. From the camera alone the view is derived as its inverse, so the translation (1, 2,
    // 3) becomes (-1, -2, -3). Without a projection the view-projection equals the view.
    kx3d::set_transform_matrices(&camera, nullptr, nullptr, nullptr);
    expect_float4(kx3d::m_view_matrix[3], -1, -2, -3, 1);
    expect_float4(kx3d::m_view_proj_matrix[3], -1, -2, -3, 1);
    expect_float4(*kx3d::get_constant(kx3d::m_default_ordinal_eye_pos), 1, 2, 3, 1);
    // A matrix fills four consecutive constants, one row each, and its translation is in the last
    // row, hence the + 3.
    expect_float4(*kx3d::get_constant(kx3d::m_default_ordinal_view_matrix + 3), -1, -2, -3, 1);
    expect_float4(*kx3d::get_constant(kx3d::m_default_ordinal_camera_matrix + 3), 1, 2, 3, 1);
    // Six frustum planes with two bits each make 0xFFF, so all the planes were extracted along
    // with the matrices.
    EXPECT_EQ(kx3d::m_world_space_planes.mask, 0xFFFu);

    float4x4 view;
    view.set_translate(float3(0, 0, 5));
    float4x4 proj;
    proj[0].x = 2;
    // Now the view is given and the camera is derived from it, the other way round. The projection
    // doubles x only, which shows in row 0 of the product.
    kx3d::set_transform_matrices(nullptr, &view, &proj, nullptr);
    expect_float4(kx3d::m_camera_matrix[3], 0, 0, -5, 1);
    expect_float4(kx3d::m_view_proj_matrix[0], 2, 0, 0, 0);
    expect_float4(*kx3d::get_constant(kx3d::m_default_ordinal_proj_matrix), 2, 0, 0, 0);

    const float4x4 given(float4(3, 0, 0, 0), float4(0, 3, 0, 0), float4(0, 0, 3, 0), float4(0, 0, 0, 1));
    // A view-projection passed in directly goes to the constants as it is.
    kx3d::set_transform_matrices(nullptr, nullptr, nullptr, &given);
    expect_float4(*kx3d::get_constant(kx3d::m_default_ordinal_viewproj_matrix + 1), 0, 3, 0, 0);
}

TEST_F(Frame, ProjectionToTheScreenUsesThePreviousFrame) {
    const float4x4 identity;
    // Identity matrices make world coordinates and clip coordinates the same, so the expected
    // pixels can be worked out by hand.
    kx3d::set_transform_matrices(&identity, nullptr, &identity, nullptr);
    kx3d::save_transform_matrices();
    // This frame's matrices do not count until saved.
    const float4x4 doubled(float4(2, 0, 0, 0), float4(0, 2, 0, 0), float4(0, 0, 2, 0), float4(0, 0, 0, 1));
    // If this matrix were used, the corner (1, 1) below would land at x = 960 instead of 640.
    kx3d::set_transform_matrices(nullptr, nullptr, nullptr, &doubled);
    const float3 size(640, 480, 1);
    const float3 centre = kx3d::project_world_space_point_to_screen(float3(0, 0, 0.5f), size);
    EXPECT_FLOAT_EQ(centre.x, 320);
    EXPECT_FLOAT_EQ(centre.y, 240);
    EXPECT_FLOAT_EQ(centre.z, 0.5f);
    // Clip coordinates from -1 to 1 are spread over the screen size with y turned over, so (1, 1)
    // is the upper right corner: x = 640, y = 0.
    const float3 corner = kx3d::project_world_space_point_to_screen(float3(1, 1, 0.25f), size);
    EXPECT_FLOAT_EQ(corner.x, 640);
    EXPECT_FLOAT_EQ(corner.y, 0);
    // Behind the eye the depth keeps its sign from before the division.
    kx3d::m_prev_view_proj_matrix[3].w = -1;
    // With w at -1 the division turns the depth -0.5 into 0.5. The result must be -0.5, so that a
    // caller can recognise a point behind the eye.
    const float3 behind = kx3d::project_world_space_point_to_screen(float3(0, 0, -0.5f), size);
    EXPECT_FLOAT_EQ(behind.z, -0.5f);
}

// With the identity as view-projection the planes bound z from 0 to 1 and x and y from -1 to 1.
TEST(FrustumMasks, BoxesInsideStraddlingAndOutside) {
    kx3d::frustum_planes_t planes;
    planes.extract(float4x4(), 0xFFF);
    // Each plane has two bits, plane 0 lowest. In a result 01 means wholly inside that plane and
    // 11 means cut by it; a box outside a tested plane gives 0 for everything. In 0x575 the pair
    // for plane 2 is 11 and the rest are 01.
    const struct {
        const char* what;
        aabb_t box;
        // The high bit of a pair asks for the test, so a result can be passed on as the mask for
        // something within the box: 0x555 tests nothing more. 0xF3F clears the pair of plane 3,
        // and the box beyond x = 1 passes.
        uint32_t mask;
        uint32_t result;
    } cases[] = {
        {"inside", aabb_t(float3(-0.5f, -0.5f, 0.25f), float3(0.5f, 0.5f, 0.75f)), 0xFFF, 0x555},
        {"straddles plane 2", aabb_t(float3(-1.5f, -0.5f, 0.25f), float3(-0.5f, 0.5f, 0.75f)), 0xFFF, 0x575},
        {"straddles plane 0", aabb_t(float3(-0.5f, -0.5f, -0.25f), float3(0.5f, 0.5f, 0.75f)), 0xFFF, 0x557},
        {"outside plane 3", aabb_t(float3(2, -0.5f, 0.25f), float3(3, 0.5f, 0.75f)), 0xFFF, 0},
        {"outside an untested plane", aabb_t(float3(2, -0.5f, 0.25f), float3(3, 0.5f, 0.75f)), 0xF3F, 0x555},
        {"nothing tested", aabb_t(float3(5, 5, 5), float3(6, 6, 6)), 0x555, 0x555},
        {"only plane 1", aabb_t(float3(-0.5f, -0.5f, 0.5f), float3(0.5f, 0.5f, 1.5f)), 0x00C, 0x00D},
        {"invalid box", aabb_t(), 0xFFF, 0xFFF},
    };
    // An empty box has no corners to test, so its mask comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(kx3d::is_visible(c.box, c.mask, planes), c.result) << c.what;

    kx3d::frustum_planes_t partial;
    // Only plane 0 is extracted, so a call asking for all six can test just that one. The box
    // reaches from z = -0.25 to 0.75, is cut by the plane, and gives 0x3.
    partial.extract(float4x4(), 0x003);
    EXPECT_EQ(
        kx3d::is_visible(aabb_t(float3(-0.5f, -0.5f, -0.25f), float3(0.5f, 0.5f, 0.75f)), 0xFFF, partial),
        0x3u);
}

TEST(FrustumMasks, TransformedBoxesAndCubesCountCorners) {
    kx3d::frustum_planes_t planes;
    planes.extract(float4x4(), 0xFFF);
    // The cube from -1 to 1 shrinks to a quarter and moves to z 0.25 to 0.75, inside all planes.
    // The scale has to survive set_translate for this to hold, and the copies below rely on that
    // too.
    float4x4 half;
    half.scale(0.25f, 0.25f, 0.25f);
    half.set_translate(float3(0, 0, 0.5f));
    EXPECT_EQ(kx3d::is_visible_cube(half, 0xFFF, planes), 0x555u);
    float4x4 left = half;
    // The cube now spans x from -1.25 to -0.75, so plane 2 at x = -1 cuts it.
    left.set_translate(float3(-1, 0, 0.5f));
    EXPECT_EQ(kx3d::is_visible_cube(left, 0xFFF, planes), 0x575u);
    float4x4 away = half;
    // At y 4.75 to 5.25 the cube is wholly outside, which clears the mask. With 0x555 no plane is
    // tested and the same cube passes.
    away.set_translate(float3(0, 5, 0.5f));
    EXPECT_EQ(kx3d::is_visible_cube(away, 0xFFF, planes), 0u);
    EXPECT_EQ(kx3d::is_visible_cube(away, 0x555, planes), 0x555u);

    // This box has the cube's own corners, so testing it with the same matrices must give the same
    // masks as above.
    const aabb_t unit(float3(-1, -1, -1), float3(1, 1, 1));
    EXPECT_EQ(kx3d::is_visible(unit, half, 0xFFF, planes), 0x555u);
    EXPECT_EQ(kx3d::is_visible(unit, left, 0xFFF, planes), 0x575u);
    EXPECT_EQ(kx3d::is_visible(unit, away, 0xFFF, planes), 0u);
    // The invalid box is recognised before the transform matters: the matrix that puts the others
    // outside leaves the mask untouched here.
    EXPECT_EQ(kx3d::is_visible(aabb_t(), away, 0xFFF, planes), 0xFFFu);
}
