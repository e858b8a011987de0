// Debug drawing on a recording GL: the queued geometry of lines, rectangles, circles, quads and boxes, the
// projection, the three tool meshes, one upload and one draw per queue with the constants and variation put
// back, the quad index pattern that stays valid in later frames, and drawing without the tools.
#include "kxlib/kx3d/debug.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/renderobject.h"
#include "kxlib/kx3d/shader_warming.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using kx3d::color8u;
using testsupport::gl_call;
using testsupport::gl_call_t;

namespace {

// The sides differ, so a pixel is 0.0025 device units wide but about 0.0033 high, and a mix-up of
// width and height changes the results.
constexpr uint32_t W = 800, H = 600;

class DebugDrawing : public testing::Test {
  protected:
    void SetUp() override {
        kx3d::material_t::reset_pass_ordinals();
        kx3d::shader_program_t::m_platform_include.clear();
        // The materials have to exist before initialise_tools asks for them, and the tools before
        // any test queues or draws.
        folder.write_plain_materials({"render/default.material", "render/default_2d.material"});
        kx3d::resize(W, H);
        kx3d::initialise_tools();
        kx3d::begin();
        // Forgets the calls made while setting up, so the counts in a test start from nothing.
        gl.reset();
    }
    void TearDown() override {
        kx3d::end();
        kx3d::terminate_tools();
        // A global that one test changes. It is put back here so that the next initialise_tools
        // loads the usual material.
        kx3d::debug_material_name = "default.material";
        kx3d::invalidate();
        kx3d::material_t::reset_pass_ordinals();
    }

    // Sizes of the buffer uploads with data for the target, in call order.
    std::vector<double> uploads(GLenum target) const {
        std::vector<double> sizes;
        for (const gl_call_t& c : gl.calls()) {
            // Allocations without data are left out by the third recorded argument. For
            // BufferSubData that place holds the size, since the offset comes before it.
            if (c.name == "BufferData" && c.args[0] == target && c.args[2] == 1) sizes.push_back(c.args[1]);
            if (c.name == "BufferSubData" && c.args[0] == target) sizes.push_back(c.args[2]);
        }
        return sizes;
    }
    // Collects both kinds of draw call, so comparing the whole list also catches a surplus draw or
    // one of the wrong kind.
    std::vector<gl_call_t> draws() const {
        std::vector<gl_call_t> out;
        for (const gl_call_t& c : gl.calls())
            if (c.name == "DrawArrays" || c.name == "DrawElements") out.push_back(c);
        return out;
    }
    // A matrix constant takes four consecutive float4 rows starting at its ordinal. They are
    // copied into a matrix, so a later change to the constants does not alter the result.
    static float4x4 viewproj() {
        const float4* c = kx3d::get_constant(kx3d::m_default_ordinal_viewproj_matrix);
        return float4x4(c[0], c[1], c[2], c[3]);
    }
    static float4x4 world() {
        const float4* c = kx3d::get_constant(kx3d::m_default_ordinal_world_matrix);
        return float4x4(c[0], c[1], c[2], c[3]);
    }
    // Reads the bytes the vertex buffer keeps on the CPU side and copies them out as vertices. The
    // check for empty avoids a memcpy from a pointer that may be null.
    static std::vector<kx3d::debugvertex> uploaded(const resptr<kx3d::mesh_t>& mesh) {
        const std::vector<unsigned char>& bytes = mesh->submeshes[0].vertices->m_data;
        std::vector<kx3d::debugvertex> out(bytes.size() / sizeof(kx3d::debugvertex));
        if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(kx3d::debugvertex));
        return out;
    }

    testsupport::recorded_device_t device;
    // Refers into device, which therefore has to be declared first.
    testsupport::gl_recorder_t& gl = device.gl;
    testsupport::asset_folder_t folder;
};

void expect_point(const kx3d::debugvertex& v, float x, float y, float z) {
    EXPECT_NEAR(v.position.x, x, 1e-5f);
    EXPECT_NEAR(v.position.y, y, 1e-5f);
    EXPECT_NEAR(v.position.z, z, 1e-5f);
}

// Compares exactly, without a tolerance: these matrices are stored and put back, not computed, so
// each bit should survive.
void expect_matrix(const float4x4& m, const float4x4& expected) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m[r][c], expected[r][c]) << r << "," << c;
}

// Scales by 2, 3, 4 and then moves by 5, 6, 7, with points as row vectors: (x, y, z) becomes (2x +
// 5, 3y + 6, 4z + 7). It is far from identity, so a constant that was not restored is noticed.
const float4x4 scene(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1);

TEST_F(DebugDrawing, TwoDimensionalShapesQueueTheirDevicePoints) {
    const color8u red(255, 0, 0, 255);
    // Screen points count from the top left with y downwards, device points have y upwards: (0, 0)
    // becomes (-1, 1) and (800, 600) becomes (1, -1).
    kx3d::add_screen_line(float2(0, 0), float2(W, H), red);
    ASSERT_EQ(kx3d::lines.size(), 2u);
    expect_point(kx3d::lines[0], -1, 1, 0);
    expect_point(kx3d::lines[1], 1, -1, 0);
    EXPECT_EQ(kx3d::lines[0].colour.c, red.c);

    kx3d::lines.clear();
    // The arguments are the centre and the reach to each side, so the corners lie at -0.5 and 0.5.
    // The four edges are separate segments, which is why each corner is queued twice.
    kx3d::add_ndc_rect(float2(0, 0), float2(0.5f, 0.5f), red);
    const float2 rect[8] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                            {0.5f, 0.5f},   {-0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    ASSERT_EQ(kx3d::lines.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        expect_point(kx3d::lines[i], rect[i].x, rect[i].y, 0);

    // Radius in pixels: 2/W and 2/H device units a pixel; from the top, clockwise.
    kx3d::lines.clear();
    kx3d::add_screen_circle(float2(0.5f, 0), 60, 4, red);
    // The radius of 60 pixels is 0.15 across and 0.2 up. Four segments round (0.5, 0) then pass
    // through (0.5, 0.2), (0.65, 0), (0.5, -0.2) and (0.35, 0).
    const float dx = 60 * 2.0f / W, dy = 60 * 2.0f / H;
    const float2 circle[8] = {{0.5f, dy},  {0.5f + dx, 0}, {0.5f + dx, 0}, {0.5f, -dy},
                              {0.5f, -dy}, {0.5f - dx, 0}, {0.5f - dx, 0}, {0.5f, dy}};
    ASSERT_EQ(kx3d::lines.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        expect_point(kx3d::lines[i], circle[i].x, circle[i].y, 0);
    kx3d::lines.clear();
    // A single segment would begin and end at the same point, so nothing is queued.
    kx3d::add_screen_circle(float2(0, 0), 60, 1, red);
    EXPECT_TRUE(kx3d::lines.empty());

    // Unlike the rectangle, a quad is given by two opposite corners. Its four points run from the
    // lower left anticlockwise, the order that the index pattern of draw_quads builds on.
    kx3d::add_ndc_quad(float2(-1, -0.5f), float2(0.25f, 0.75f), red);
    ASSERT_EQ(kx3d::quads.size(), 4u);
    expect_point(kx3d::quads[0], -1, -0.5f, 0);
    expect_point(kx3d::quads[1], 0.25f, -0.5f, 0);
    expect_point(kx3d::quads[2], 0.25f, 0.75f, 0);
    expect_point(kx3d::quads[3], -1, 0.75f, 0);
}

TEST_F(DebugDrawing, ABoxQueuesItsTwelveEdgesCarriedByTheMatrix) {
    const float3 a(-1, -2, -3), b(1, 2, 3);
    kx3d::add_box(a, b, float4x4(), color8u(0xFF00FF00u));
    ASSERT_EQ(kx3d::lines_3d.size(), 24u);
    // Corner 0 is b, corner 7 is a; edge (0, 1) goes first, edge (6, 7) last.
    expect_point(kx3d::lines_3d[0], 1, 2, 3);
    // Corner 1 differs from corner 0 in x alone, and corner 6 from corner 7 likewise, so the first
    // and the last edge both run along x.
    expect_point(kx3d::lines_3d[1], -1, 2, 3);
    expect_point(kx3d::lines_3d[22], 1, -2, -3);
    expect_point(kx3d::lines_3d[23], -1, -2, -3);
    for (const kx3d::debugvertex& v : kx3d::lines_3d)
        EXPECT_EQ(v.colour.c, 0xFF00FF00u);

    kx3d::lines_3d.clear();
    kx3d::add_box(a, b, scene, color8u());
    ASSERT_EQ(kx3d::lines_3d.size(), 24u);
    // The matrix takes b to (2 + 5, 6 + 6, 12 + 7) = (7, 12, 19) and a to (-2 + 5, -6 + 6, -12 +
    // 7) = (3, 0, -5).
    expect_point(kx3d::lines_3d[0], 7, 12, 19);
    expect_point(kx3d::lines_3d[23], 3, 0, -5);
}

TEST_F(DebugDrawing, ProjectionDividesByWAndMapsToWindowPixels) {
    // The last argument chooses the result: true maps x and y to window pixels, false leaves them
    // as they are after the division by w. z is not mapped in either case.
    const float3 centre = kx3d::project_float4(float4(0, 0, 0, 1), float4x4(), true);
    EXPECT_EQ(centre.x, W / 2.0f);
    EXPECT_EQ(centre.y, H / 2.0f);
    EXPECT_EQ(centre.z, 0.0f);
    const float3 p = kx3d::project_float4(float4(1, -0.5f, 0.25f, 1), scene, false);
    // (1, -0.5, 0.25, 1) x scene = (7, 4.5, 8, 1).
    EXPECT_EQ(p.x, 7.0f);
    EXPECT_EQ(p.y, 4.5f);
    EXPECT_EQ(p.z, 8.0f);
    // Dividing by w = 2 gives (1, 2, 3). Then x = (1 + 1) / 2 * 800 = 800 and y = (1 - 2) / 2 *
    // 600 = -300: points outside the window are not clamped.
    const float3 q = kx3d::project_float4(float4(2, 4, 6, 2), float4x4(), true);
    // (1, 2, 3): right edge, one window height below the bottom.
    EXPECT_EQ(q.x, float(W));
    EXPECT_EQ(q.y, -0.5f * H);
    EXPECT_EQ(q.z, 3.0f);
}

TEST_F(DebugDrawing, TheToolsBuildThreeMeshesOfOneDynamicSubmeshEach) {
    const uint32_t diffuse = kx3d::get_texture_ordinal(string_hash_t(std::string("KX3D_TEXTURE_DIFFUSE")), 1);
    const struct {
        const resptr<kx3d::mesh_t>& mesh;
        uint32_t primitive;
        bool indexed;
        const char* material;
    } meshes[] = {
        {kx3d::line_mesh, GL_LINES, false, "render/default_2d.material"},
        {kx3d::line_3d_mesh, GL_LINES, false, "render/default.material"},
        {kx3d::quad_mesh, GL_TRIANGLES, true, "render/default_2d.material"},
    };
    for (const auto& m : meshes) {
        SCOPED_TRACE(m.material);
        ASSERT_TRUE(m.mesh);
        ASSERT_EQ(m.mesh->submeshes.size(), 1u);
        const kx3d::mesh_t::submesh_t& s = m.mesh->submeshes[0];
        EXPECT_EQ(s.primitive, m.primitive);
        ASSERT_TRUE(s.vertices);
        EXPECT_TRUE(s.vertices->is_dynamic());
        EXPECT_EQ(s.vertices->m_slot_formats, 0xB31Eu);
        // The upload sizes in the other tests rest on these sixteen bytes a vertex, such as 160
        // for ten vertices.
        EXPECT_EQ(s.vertices->m_stride, 16u);
        EXPECT_EQ(bool(s.indices), m.indexed);
        if (s.indices) {
            EXPECT_EQ(s.indices->get_index_size(), 2u);
            // The quad mesh starts with an empty index buffer; the first draw_quads fills it.
            EXPECT_EQ(s.indices->m_count, 0u);
        }
        ASSERT_TRUE(s.material);
        EXPECT_STREQ(s.material->get_name().c_str(), m.material);
        EXPECT_TRUE(s.material->is_valid(kx3d::m_default_ordinal_opaque_pass));
        ASSERT_EQ(s.textures.size(), 1u);
        EXPECT_EQ(s.textures[0].ordinal, diffuse);
    }
    EXPECT_EQ(kx3d::line_mesh->submeshes[0].textures[0].texture, kx3d::m_white_texture);
}

TEST_F(DebugDrawing, DrawingTwoDimensionalLinesUploadsOnceDrawsOnceAndPutsTheStateBack) {
    // An empty queue touches nothing.
    kx3d::set_shader_variation(5);
    // With variation 5 and these matrices the state differs from what the drawing itself uses, so
    // a value that was not put back cannot pass for a restored one.
    kx3d::set_constant(kx3d::m_default_ordinal_viewproj_matrix, scene);
    kx3d::set_constant(kx3d::m_default_ordinal_world_matrix, scene);
    gl.reset();
    kx3d::draw_lines();
    EXPECT_EQ(gl.count(), 0u);
    EXPECT_EQ(kx3d::get_shader_variation(), 5u);
    expect_matrix(world(), scene);

    // Two vertices from the line and eight from the rectangle share one queue, which gives one
    // draw of ten vertices and one upload of 10 * 16 = 160 bytes.
    kx3d::add_ndc_line(float2(-1, -1), float2(1, 1), color8u(1, 2, 3, 4));
    kx3d::add_ndc_rect(float2(0, 0), float2(0.5f, 0.5f), color8u());
    // Copied now because drawing empties the queue, and the uploaded bytes are compared with it
    // afterwards.
    const std::vector<kx3d::debugvertex> queued = kx3d::lines;
    kx3d::draw_lines();
    EXPECT_EQ(draws(), std::vector<gl_call_t>{gl_call("DrawArrays", GL_LINES, 0, 10)});
    EXPECT_EQ(uploads(GL_ARRAY_BUFFER), std::vector<double>{160});
    const std::vector<kx3d::debugvertex> sent = uploaded(kx3d::line_mesh);
    ASSERT_EQ(sent.size(), queued.size());
    EXPECT_EQ(std::memcmp(sent.data(), queued.data(), 160), 0);
    EXPECT_EQ(kx3d::line_mesh->submeshes[0].vertices->m_count, 10u);
    // Drawn with variation 0 under an identity view-projection, both put back; the world stays identity.
    EXPECT_EQ(kx3d::ici.shader_program, kx3d::line_mesh->submeshes[0].material->m_passes[0].program);
    EXPECT_EQ(kx3d::get_shader_variation(), 5u);
    expect_matrix(viewproj(), scene);
    expect_matrix(world(), float4x4());
    EXPECT_TRUE(kx3d::lines.empty());
    // The queue is emptied but keeps its memory, so filling it to the same size next time needs no
    // allocation.
    EXPECT_GE(kx3d::lines.capacity(), 10u);
}

TEST_F(DebugDrawing, ThreeDimensionalLinesKeepTheScenesViewProjection) {
    kx3d::set_constant(kx3d::m_default_ordinal_viewproj_matrix, scene);
    // The version shows whether the constant was written at all. Comparing values would miss a
    // change that was put back afterwards.
    const uint64_t viewproj_version = kx3d::ic.constant_versions[kx3d::m_default_ordinal_viewproj_matrix];
    kx3d::add_box(float3(0, 0, 0), float3(1, 1, 1), float4x4(), color8u());
    kx3d::draw_3d_lines();
    // Twelve edges give 24 vertices, and 24 * 16 = 384 bytes.
    EXPECT_EQ(draws(), std::vector<gl_call_t>{gl_call("DrawArrays", GL_LINES, 0, 24)});
    EXPECT_EQ(uploads(GL_ARRAY_BUFFER), std::vector<double>{384});
    // Never set, not even to the same value.
    EXPECT_EQ(kx3d::ic.constant_versions[kx3d::m_default_ordinal_viewproj_matrix], viewproj_version);
    expect_matrix(world(), float4x4());
    EXPECT_TRUE(kx3d::lines_3d.empty());

    // A mesh that lost its submesh gets it back before the draw.
    kx3d::line_3d_mesh->submeshes.clear();
    gl.reset();
    kx3d::add_3d_line(float3(0, 0, 0), float3(1, 0, 0), color8u());
    kx3d::draw_3d_lines();
    ASSERT_EQ(kx3d::line_3d_mesh->submeshes.size(), 1u);
    EXPECT_STREQ(kx3d::line_3d_mesh->submeshes[0].material->get_name().c_str(), "render/default.material");
    // Two vertices and no more: the box drawn before has left nothing in the queue.
    EXPECT_EQ(draws(), std::vector<gl_call_t>{gl_call("DrawArrays", GL_LINES, 0, 2)});
}

TEST_F(DebugDrawing, QuadIndicesAreWrittenOnceAndEachDrawUsesOnlyItsOwnQuads) {
    for (int q = 0; q < 10; ++q)
        kx3d::add_ndc_quad(float2(q * 0.1f, 0), float2(q * 0.1f + 0.05f, 0.05f), color8u());
    kx3d::draw_quads();
    // Held across both frames, so the later checks look at the same buffer object and can tell
    // whether its GL name changed.
    const kx3d::indexbuffer_t& ib = *kx3d::quad_mesh->submeshes[0].indices;
    const uint32_t index_name = ib.m_gl_name;
    // Ten quads of six two-byte indices make 120 bytes.
    EXPECT_EQ(uploads(GL_ELEMENT_ARRAY_BUFFER), std::vector<double>{120});
    const std::vector<unsigned char>& indices = gl.buffer_data[index_name];
    ASSERT_EQ(indices.size(), 120u);
    // Quads 0, 1 and 9: 4q, 4q+3, 4q+2, 4q+2, 4q+1, 4q.
    const uint16_t expected[3][6] = {{0, 3, 2, 2, 1, 0}, {4, 7, 6, 6, 5, 4}, {36, 39, 38, 38, 37, 36}};
    // Positions counted in indices: quad q starts at 6q, so quad 9 starts at 54. The comparison
    // doubles them to get byte offsets.
    const size_t at[3] = {0, 6, 54};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(indices.data() + 2 * at[i], expected[i], 12), 0) << i;
    EXPECT_EQ(draws(),
              std::vector<gl_call_t>{gl_call("DrawElements", GL_TRIANGLES, 60, GL_UNSIGNED_SHORT, 0)});
    // Ten quads of four vertices at 16 bytes each make 640 bytes.
    EXPECT_EQ(uploads(GL_ARRAY_BUFFER), std::vector<double>{640});

    // A later frame with fewer quads: no index upload, the same buffer, only the quads queued.
    kx3d::end();
    kx3d::begin();
    gl.reset();
    for (int q = 0; q < 2; ++q)
        kx3d::add_ndc_quad(float2(0, 0), float2(1, 1), color8u());
    kx3d::draw_quads();
    EXPECT_TRUE(uploads(GL_ELEMENT_ARRAY_BUFFER).empty());
    EXPECT_EQ(ib.m_gl_name, index_name);
    // The vertices are rewritten for each batch, but the index pattern depends on nothing except
    // the quad's number. It can stay in a static buffer that outlives the frame.
    EXPECT_FALSE(ib.is_dynamic());
    // The pattern for all ten quads is still there. The draw below takes its first 2 * 6 = 12
    // indices, and the vertices need 2 * 4 * 16 = 128 bytes.
    EXPECT_EQ(gl.buffer_data[index_name].size(), 120u);
    EXPECT_EQ(draws(),
              std::vector<gl_call_t>{gl_call("DrawElements", GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, 0)});
    EXPECT_EQ(uploads(GL_ARRAY_BUFFER), std::vector<double>{128});
    expect_matrix(world(), float4x4());
}

TEST_F(DebugDrawing, QuadsPastSixteenBitIndicesAreLeftOutOfTheBatch) {
    // The comparison includes the limit, so one quad too many is queued: 16385. The limit of 16384
    // quads uses 65536 vertices, exactly as many as 16-bit indices from 0 to 65535 can name.
    for (size_t q = 0; q <= kx3d::max_debug_quads; ++q)
        kx3d::add_ndc_quad(float2(0, 0), float2(1, 1), color8u());
    testsupport::LogCapture log;
    kx3d::draw_quads();
    EXPECT_EQ(log.count("Debug drawing: 16385 quads queued, the first 16384 drawn"), 1);
    // 16384 quads of six indices make 98304.
    EXPECT_EQ(draws(),
              std::vector<gl_call_t>{gl_call("DrawElements", GL_TRIANGLES, 98304, GL_UNSIGNED_SHORT, 0)});
    const std::vector<unsigned char>& indices =
        gl.buffer_data[kx3d::quad_mesh->submeshes[0].indices->m_gl_name];
    ASSERT_EQ(indices.size(), 98304u * 2);
    uint16_t last;
    // The last quad's six indices fill the final 12 bytes, so 10 bytes from the end is its second
    // index: 4 * 16383 + 3 = 65535.
    std::memcpy(&last, indices.data() + indices.size() - 10, 2);
    EXPECT_EQ(last, 65535); // 4q + 3 of the last quad
    // The quad left out is discarded with the others and does not wait for the next batch.
    EXPECT_TRUE(kx3d::quads.empty());
}

TEST_F(DebugDrawing, ABatchThatCannotBeLockedIsDroppedWithTheStatePutBack) {
    kx3d::set_shader_variation(3);
    kx3d::set_constant(kx3d::m_default_ordinal_viewproj_matrix, scene);
    // The submesh is still there but has no vertex buffer to lock. This differs from a mesh
    // without submeshes, which is given a new one before the draw.
    kx3d::line_mesh->submeshes[0].vertices = nullptr;
    gl.reset();
    kx3d::add_ndc_line(float2(0, 0), float2(1, 1), color8u());
    kx3d::draw_lines();
    EXPECT_TRUE(draws().empty());
    // The queue has to be emptied even when nothing was drawn; otherwise it would grow with each
    // frame for as long as the fault lasts.
    EXPECT_TRUE(kx3d::lines.empty());
    EXPECT_EQ(kx3d::get_shader_variation(), 3u);
    expect_matrix(viewproj(), scene);
}

TEST_F(DebugDrawing, WithoutTheToolsQueuesAreOnlyEmptiedAndTerminateReleasesEverything) {
    kx3d::add_ndc_line(float2(0, 0), float2(1, 1), color8u());
    // Sets the limit to 4, so that the check after terminate_tools shows it being reset as well.
    kx3d::start_warming_shaders(false, nullptr, 4);
    ASSERT_EQ(kx3d::shader_warmer_max_variations, 4u);
    kx3d::terminate_tools();
    EXPECT_FALSE(kx3d::line_mesh || kx3d::line_3d_mesh || kx3d::quad_mesh);
    // Here the memory itself is given back, whereas drawing clears the queue and keeps its
    // capacity.
    EXPECT_EQ(kx3d::lines.capacity(), 0u);
    EXPECT_EQ(kx3d::shader_warmer_max_variations, 0xFFFFFFFFu);

    gl.reset();
    // Queueing needs no tools and still works. The draw calls must then empty the queues without a
    // single GL call. TearDown ends the tools a second time, so terminate_tools has to allow that.
    kx3d::add_ndc_line(float2(0, 0), float2(1, 1), color8u());
    kx3d::add_3d_line(float3(0, 0, 0), float3(1, 1, 1), color8u());
    kx3d::add_ndc_quad(float2(0, 0), float2(1, 1), color8u());
    kx3d::draw_lines();
    kx3d::draw_3d_lines();
    kx3d::draw_quads();
    EXPECT_EQ(gl.count(), 0u);
    EXPECT_TRUE(kx3d::lines.empty() && kx3d::lines_3d.empty() && kx3d::quads.empty());
}

TEST_F(DebugDrawing, TheThreeDimensionalMaterialFollowsItsSetting) {
    folder.write("render/other.material", R"({"OPAQUE": {"PROGRAM": "p.program", "STATE": "p.state"}})");
    // The setting is read when the tools are built, so they are ended, the name changed and the
    // tools started again, in that order. The setting leaves out the folder: "render/" is put in
    // front.
    kx3d::terminate_tools();
    kx3d::debug_material_name = "other.material";
    kx3d::initialise_tools();
    EXPECT_STREQ(kx3d::line_3d_mesh->submeshes[0].material->get_name().c_str(), "render/other.material");
    // The setting applies to 3D lines; the 2D lines keep their own material.
    EXPECT_STREQ(kx3d::line_mesh->submeshes[0].material->get_name().c_str(), "render/default_2d.material");
}

} // namespace
