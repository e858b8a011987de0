// The 2D layer on a recording GL: blend states, its built-in programs, the sprite and quad geometry, the alpha
// shortcut, outlines, materials and passes, debug text and the projection; and the font.
#include "kxlib/kx3d/kx2d.h"

#include "kxlib/kx3d/debug.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/renderobject.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/state_block.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/kx3d_builders.h"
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

// Each test starts inside an open frame with an 800 x 600 projection, y downwards, and an empty
// call recording. The tests draw through kx2d, then check three things: the recorded GL calls, the
// vertex bytes that reached the recorder, and the state left requested in kx3d::ici.
class Sprites : public testing::Test {
  protected:
    // The projection is set after begin() because the end of a frame zeroes the shader constants.
    // The reset comes last, so the calls made by the setup itself are left out of the counts.
    void SetUp() override {
        kx3d::shader_program_t::m_platform_include.clear();
        kx3d::resize(800, 600);
        kx2d::initialise();
        kx3d::begin();
        kx2d::set_ortho_rh(0, 800, 600, 0, -1, 1);
        // Sprite outlines go through the debug line queue of the 3D layer, so its tools have to be
        // up before a sprite with an outline is drawn.
        kx3d::initialise_tools();
        gl.reset();
    }
    // Closes the frame first, then takes the layers down in the reverse order of SetUp. The
    // include text is static and would otherwise carry over into the next test, so it is emptied
    // at both ends.
    void TearDown() override {
        kx3d::end();
        kx3d::terminate_tools();
        kx2d::terminate();
        kx3d::shader_program_t::m_platform_include.clear();
    }

    // The sprite as the last upload left it.
    std::vector<kx2d::sprite_vertex_t> sprite_vertices() {
        // The buffer name is looked up at the time of the call, so this has to be called after the
        // draw whose vertices are wanted and before the next one.
        return read<kx2d::sprite_vertex_t>(kx2d::dyn_vertexbuffer->m_gl_name);
    }
    std::vector<kx2d::charset_vertex_t> text_vertices() {
        return read<kx2d::charset_vertex_t>(kx2d::charset_vb->m_gl_name);
    }
    // Copies the recorded bytes into whole vertices: 96 bytes at 24 a vertex give 4, and a
    // remainder shorter than one vertex is dropped. Copying with memcpy avoids reading the byte
    // array through a pointer of another type.
    template <class V> std::vector<V> read(uint32_t buffer) {
        const std::vector<unsigned char>& bytes = gl.buffer_data[buffer];
        std::vector<V> out(bytes.size() / sizeof(V));
        if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(V));
        return out;
    }

    // Returns copies, so the result stays usable after the recording is reset.
    std::vector<gl_call_t> calls_named(const std::string& name) const {
        std::vector<gl_call_t> out;
        for (const gl_call_t& c : gl.calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    // An upload shows up as BufferData when the buffer has to grow and as BufferSubData when the
    // data fits, so both are counted.
    size_t uploads() const { return gl.count("BufferData") + gl.count("BufferSubData"); }
    // Counts only draws of exactly 8 line vertices from the start, which is the four edges of one
    // outline. Two outlines batched into a single draw of 16 would not be counted.
    size_t line_draws() const {
        size_t n = 0;
        for (const gl_call_t& call : gl.calls())
            n += call == gl_call("DrawArrays", GL_LINES, 0, 8);
        return n;
    }
    // The batch the 3D line queue uploaded last.
    std::vector<kx3d::debugvertex> outline() {
        // This reads the copy of the vertices that the line mesh keeps in memory, not the
        // recorder's buffer.
        const std::vector<unsigned char>& bytes = kx3d::line_3d_mesh->submeshes[0].vertices->m_data;
        std::vector<kx3d::debugvertex> out(bytes.size() / sizeof(kx3d::debugvertex));
        if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(kx3d::debugvertex));
        return out;
    }

    // The fixed sprite has its centre at (100, 100) and is 10 wide and 20 high, so unrotated
    // corners lie at x 95 or 105 and y 90 or 110. Note that outline and material come in the
    // opposite order in render_sprite.
    void sprite(kx3d::texture_t* texture, kx2d::blend_e blend, color8u colour, color8u outline = color8u(0),
                kx3d::material_t* material = nullptr, uint32_t* passes = nullptr) {
        kx2d::render_sprite(texture, float2(100, 100), float2(10, 20), float2(0, 0), float2(1, 1), 0, blend,
                            colour, material, outline, passes);
    }

    static kx3d::texture_t* diffuse() { return kx3d::ic.textures[kx3d::m_default_ordinal_diffuse_texture]; }

    // Members are built in this order and destroyed in reverse. The reference gl points into
    // device, so device has to come first.
    testsupport::recorded_device_t device;
    testsupport::gl_recorder_t& gl = device.gl;
    // The outlines draw with the shipped debug material.
    testsupport::asset_folder_t folder{QTV_DATA_DIR};
};

// The parameter w is the v texture coordinate, as v already names the vertex. Positions get a
// tolerance because the sine and cosine of a float angle are not exact; z is not computed from the
// angle and must be exactly 0.
void expect_vertex(const kx2d::sprite_vertex_t& v, float x, float y, float u, float w) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_NEAR(v.u, u, 1e-6f);
    EXPECT_NEAR(v.v, w, 1e-6f);
}

// How each mode blends is seen in pixels (kx2d_gl_test); here, what the 2D layer's states leave off and which
// one a mode requests.
TEST_F(Sprites, BlendStatesTestNoDepthAndSetBlendRequestsTheModes) {
    for (uint32_t i = 0; i < kx2d::blend_count; ++i) {
        SCOPED_TRACE(i);
        const kx3d::stateblock_t& s = *kx2d::blend_states[i];
        // The 2D layer paints in call order over whatever is there, so no state may test or write
        // depth, cull, or mask out colour.
        EXPECT_FALSE(s.m_flags.depth_test || s.m_flags.depth_mask || s.m_flags.cull_face ||
                     s.m_flags.color_off || s.m_flags.polygon_offset || s.m_flags.alpha_to_coverage);
        // set_blend only places a request in ici; the check needs no draw or commit.
        kx2d::set_blend(kx2d::blend_e(i));
        EXPECT_EQ(kx3d::ici.stateblock, kx2d::blend_states[i]);
    }
    // A mode past the table leaves the request as it was.
    testsupport::LogCapture log;
    // The seven modes are 0 to 6, so 7 is the first value past the table. The loop ended on mode
    // 6, which is why that request must still stand afterwards.
    kx2d::set_blend(kx2d::blend_e(7));
    EXPECT_EQ(kx3d::ici.stateblock, kx2d::blend_states[6]);
    EXPECT_EQ(log.count("kx2d: blend mode 7 does not exist"), 1);
}

// One sprite with alpha 0 and an opaque green outline is drawn in each of the seven modes. Where
// the shortcut applies, the call returns before the outline as well, so neither an upload nor a
// line draw is recorded.
TEST_F(Sprites, AlphaZeroSkipsTheDrawOnlyForBlendsThatWeighByAlpha) {
    const struct {
        kx2d::blend_e blend;
        bool draws;
    } cases[] = {
        {kx2d::blend_none, true},      {kx2d::blend_alpha, false},    {kx2d::blend_add, true},
        {kx2d::blend_addsmooth, true}, {kx2d::blend_addalpha, false}, {kx2d::blend_mul, true},
        {kx2d::blend_premul, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blend);
        // Cleared for each case, so the counts below belong to one sprite only.
        gl.reset();
        sprite(nullptr, c.blend, color8u(255, 255, 255, 0), color8u(0xFF00FF00u));
        const std::vector<gl_call_t> draws = {gl_call("DrawArrays", GL_TRIANGLE_STRIP, 0, 4)};
        std::vector<gl_call_t> made;
        // The outline also arrives as DrawArrays, but with GL_LINES. Filtering on the triangle
        // strip keeps the sprite's own draw apart from it.
        for (const gl_call_t& call : gl.calls())
            if (call.name == "DrawArrays" && call.args[0] == GL_TRIANGLE_STRIP) made.push_back(call);
        EXPECT_EQ(made, c.draws ? draws : std::vector<gl_call_t>{});
        // The sprite and its outline, or not even the outline.
        EXPECT_EQ(uploads(), c.draws ? 2u : 0u);
        EXPECT_EQ(line_draws(), c.draws ? 1u : 0u);
    }
}

TEST_F(Sprites, ASpriteCoversItsSizeAroundItsCentre) {
    resptr<kx3d::texture_t> texture;
    texture.create();
    // Storage without pixels is enough here. The texture is 4 x 4 while the sprite is 10 x 20,
    // which shows that the quad takes its size from the argument and not from the texture.
    texture->create_from_memory(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_CLAMP_TO_EDGE,
                                GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 0, false, false);
    // Creating the texture made GL calls of its own; they must not count towards the sprite.
    gl.reset();
    sprite(texture, kx2d::blend_add, color8u(10, 20, 30, 40));
    const std::vector<kx2d::sprite_vertex_t> v = sprite_vertices();
    ASSERT_EQ(v.size(), 4u);
    // Bottom-left, top-left, bottom-right, top-right with y downwards: a triangle strip.
    expect_vertex(v[0], 95, 110, 0, 1);
    // Half the size is taken off and added to the centre: 100 - 5 = 95 across and 100 - 10 = 90
    // up. The top edge has texture coordinate v = 0 and the bottom edge v = 1.
    expect_vertex(v[1], 95, 90, 0, 0);
    expect_vertex(v[2], 105, 110, 1, 1);
    expect_vertex(v[3], 105, 90, 1, 0);
    // The colour is packed with red in the lowest byte: 10, 20, 30, 40 are 0x0A, 0x14, 0x1E, 0x28,
    // which reads 0x281E140A as one number.
    for (const kx2d::sprite_vertex_t& p : v)
        EXPECT_EQ(p.colour, 0x281E140Au);
    EXPECT_EQ(gl.count("DrawArrays"), 1u);
    EXPECT_EQ(gl.calls().back(), gl_call("DrawArrays", GL_TRIANGLE_STRIP, 0, 4));
    EXPECT_EQ(uploads(), 1u);
    // The requests stay in place after the draw, so they can be inspected here without reading
    // them back from GL calls.
    EXPECT_EQ(kx3d::ici.vertexbuffer, kx2d::dyn_vertexbuffer);
    EXPECT_EQ(kx3d::ici.stateblock, kx2d::blend_states[kx2d::blend_add]);
    EXPECT_EQ(kx3d::ici.shader_program, kx2d::simple_program);
    EXPECT_EQ(diffuse(), texture);
    EXPECT_EQ(line_draws(), 0u); // outline 0: none

    // A missing texture draws white.
    sprite(nullptr, kx2d::blend_none, color8u());
    // The slot held the previous sprite's texture, so this also shows that a null texture replaces
    // it instead of leaving it bound.
    EXPECT_EQ(diffuse(), kx3d::m_white_texture);
}

// The corner at offset (-5, 10) turns to (-10, -5), which puts vertex 0 at (90, 95). The texture
// numbers fit a scale around the middle of the texture followed by the offset: u runs from 0.5 -
// 0.25 + 0.25 = 0.5 to 1.0, and v from 0.25 to 0.75.
TEST_F(Sprites, AngleTurnsTheCornersAndUvPicksTheTextureRectangle) {
    kx2d::render_sprite(nullptr, float2(100, 100), float2(10, 20), float2(0.25f, 0), float2(0.5f, 0.5f),
                        float(M_PI / 2), kx2d::blend_none, color8u(), nullptr, color8u(0), nullptr);
    const std::vector<kx2d::sprite_vertex_t> v = sprite_vertices();
    ASSERT_EQ(v.size(), 4u);
    // A quarter turn: the 10 x 20 quad lies 20 wide and 10 high.
    expect_vertex(v[0], 90, 95, 0.5f, 0.75f);
    expect_vertex(v[1], 110, 95, 0.5f, 0.25f);
    expect_vertex(v[2], 90, 105, 1.0f, 0.75f);
    expect_vertex(v[3], 110, 105, 1.0f, 0.25f);
}

TEST_F(Sprites, AnOutlineQueuesFourDebugLinesAndTheAllOnesTextureDrawsNothingElse) {
    const color8u green(0xFF00FF00u);
    // outline_only goes where the texture would go and acts as a marker: the quad is left out and
    // only its border is drawn.
    sprite(kx2d::outline_only, kx2d::blend_alpha, color8u(), green);
    // Drawn at once: one upload and one line draw, and no sprite.
    EXPECT_EQ(gl.count("DrawArrays"), 1u);
    EXPECT_EQ(line_draws(), 1u);
    EXPECT_EQ(uploads(), 1u);
    // An empty queue shows that the sprite call flushed the lines itself and did not leave them
    // for the end of the frame.
    EXPECT_TRUE(kx3d::lines_3d.empty());
    const std::vector<kx3d::debugvertex> lines = outline();
    ASSERT_EQ(lines.size(), 8u);
    // Corners 0 to 1, 1 to 3, 3 to 2, 2 to 0.
    const float2 expected[8] = {{95, 110}, {95, 90},   {95, 90},   {105, 90},
                                {105, 90}, {105, 110}, {105, 110}, {95, 110}};
    // The corners come in strip order, which zigzags, so the border has to visit 0, 1, 3, 2. Going
    // 0, 1, 2, 3 would draw the diagonal from 1 to 2. Without rotation the corners are whole
    // numbers and can be compared exactly.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(lines[i].position.x, expected[i].x) << i;
        EXPECT_EQ(lines[i].position.y, expected[i].y) << i;
        EXPECT_EQ(lines[i].position.z, 0.0f) << i;
        EXPECT_EQ(lines[i].colour.c, green.c) << i;
    }
}

TEST_F(Sprites, MaterialsDrawTheListedPassesOrOnlyTheOpaqueOne) {
    using testsupport::make_program;
    using testsupport::make_stateblock;
    using testsupport::make_variation;
    resptr<kx3d::material_t> material;
    material.create();
    // The first argument of make_variation is the GL program name, so 101 and 102 in the recorded
    // UseProgram calls tell which pass was drawn.
    material->m_passes[0] = {make_program({make_variation(101, 0)}), make_stateblock()};
    material->m_passes[1] = {make_program({make_variation(102, 0)}), make_stateblock()};
    material->m_passes[2].stateblock = make_stateblock(); // no program: never drawn
    kx3d::set_shader_variation(3);

    // Walks the calls in order, remembers the last UseProgram and notes it at each DrawArrays. A
    // draw with no UseProgram before it in the recording would show as 0.
    const auto programs_drawn = [&] {
        std::vector<double> drawn;
        double current = 0;
        for (const gl_call_t& c : gl.calls()) {
            if (c.name == "UseProgram") current = c.args[0];
            if (c.name == "DrawArrays") drawn.push_back(current);
        }
        return drawn;
    };
    // Without a pass list only pass 0 is drawn, although pass 1 is complete too.
    sprite(nullptr, kx2d::blend_none, color8u(), color8u(0), material, nullptr);
    EXPECT_EQ(programs_drawn(), std::vector<double>{101});

    gl.reset();
    // The reset also drops the recorded UseProgram. Invalidating the shader makes the next draw
    // issue it again, so programs_drawn does not depend on what the previous sprite left bound.
    // The variation is then set anew for the check below.
    kx3d::invalidate_shader();
    kx3d::set_shader_variation(3);
    // Passes are drawn in list order: 2 has no program and is skipped, 1 gives 102, 0 gives 101.
    // 0xFFFFFFFF ends the list, so the final 1 is not reached.
    uint32_t passes[] = {2, 1, 0, 0xFFFFFFFFu, 1};
    sprite(nullptr, kx2d::blend_none, color8u(), color8u(0), material, passes);
    EXPECT_EQ(programs_drawn(), (std::vector<double>{102, 101}));
    // Drawing a pass changes the requested variation, so the caller's value has to be put back.
    EXPECT_EQ(kx3d::get_shader_variation(), 3u);

    // None of the listed passes is valid: nothing is drawn.
    gl.reset();
    // Pass 2 has a state block but no program, and pass 7 was left empty.
    uint32_t invalid[] = {2, 7, 0xFFFFFFFFu};
    sprite(nullptr, kx2d::blend_none, color8u(), color8u(0), material, invalid);
    EXPECT_EQ(gl.count("DrawArrays"), 0u);
}

// The rectangle is left, top, width and height, so the far corner is (10 + 30, 20 + 40) = (40,
// 60), while the texture rectangle gives two corners. The order is top-left, bottom-left,
// top-right, bottom-right, unlike a sprite's. Alpha is 0 with blend_alpha, yet the quad is drawn.
TEST_F(Sprites, AQuadTakesItsRectangleAndUvWithoutAlphaShortcut) {
    kx2d::render_quad(nullptr, float4(10, 20, 30, 40), kx2d::blend_alpha, color8u(1, 2, 3, 0),
                      float4(0.125f, 0.25f, 0.375f, 0.5f), nullptr, nullptr);
    const std::vector<kx2d::sprite_vertex_t> v = sprite_vertices();
    ASSERT_EQ(v.size(), 4u);
    expect_vertex(v[0], 10, 20, 0.125f, 0.25f);
    expect_vertex(v[1], 10, 60, 0.125f, 0.5f);
    expect_vertex(v[2], 40, 20, 0.375f, 0.25f);
    expect_vertex(v[3], 40, 60, 0.375f, 0.5f);
    EXPECT_EQ(v[0].colour, 0x00030201u);
    EXPECT_EQ(gl.calls().back(), gl_call("DrawArrays", GL_TRIANGLE_STRIP, 0, 4));
    EXPECT_EQ(kx3d::ici.stateblock, kx2d::blend_states[kx2d::blend_alpha]);
}

TEST_F(Sprites, PrintDrawsOneSixteenPixelCellPerCharacterInOneDraw) {
    kx2d::print(0, 0, "AB", 0x1F, nullptr);
    const std::vector<kx2d::charset_vertex_t> v = text_vertices();
    ASSERT_EQ(v.size(), 8u);
    // 'A' is cell (1, 4) and 'B' cell (2, 4): white on half-transparent red.
    const uint32_t red = 0x800000FFu, white = 0xFFFFFFFFu;
    // Texture coordinates are 16-bit, so one of 16 cells spans 65536 / 16 = 4096: 'A' is 65 = 4 *
    // 16 + 1, giving u 4096 and v 16384. The far edge is one less than the next cell's start,
    // which also lets the last column end at 65535. In 0x1F the high half picks the background and
    // the low half the foreground.
    const kx2d::charset_vertex_t expected[8] = {
        {0, 0, 4096, 16384, red, white},    {16, 0, 8191, 16384, red, white},
        {16, 16, 8191, 20479, red, white},  {0, 16, 4096, 20479, red, white},
        {16, 0, 8192, 16384, red, white},   {32, 0, 12287, 16384, red, white},
        {32, 16, 12287, 20479, red, white}, {16, 16, 8192, 20479, red, white},
    };
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].x, expected[i].x);
        EXPECT_EQ(v[i].y, expected[i].y);
        EXPECT_EQ(v[i].u, expected[i].u);
        EXPECT_EQ(v[i].v, expected[i].v);
        EXPECT_EQ(v[i].background, expected[i].background);
        EXPECT_EQ(v[i].foreground, expected[i].foreground);
    }
    EXPECT_EQ(uploads(), 1u);
    EXPECT_EQ(gl.count("DrawElements"), 1u);
    // Two characters are two quads of 6 indices each, hence 12 in a single draw.
    EXPECT_EQ(gl.calls().back(), gl_call("DrawElements", GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, 0));
    EXPECT_EQ(kx3d::ici.shader_program, kx2d::charset_program);
    EXPECT_EQ(kx3d::ici.stateblock, kx2d::blend_states[kx2d::blend_alpha]);
    EXPECT_EQ(kx3d::ici.vertexbuffer, kx2d::charset_vb);
    EXPECT_EQ(diffuse(), kx2d::charset_tex);
}

TEST_F(Sprites, PrintTakesPerCharacterAttributesAndDrawsNothingForEmptyText) {
    // With this array given, the common attribute 0x1F is not used. Each byte holds the background
    // in its high half and the foreground in its low half.
    const unsigned char attributes[] = {0x00, 0x8A, 0xF2};
    // The 'z' ends the hexadecimal escape because it is not a hex digit. The last character, 0xFF,
    // finds its cell only when it is read as unsigned.
    kx2d::print(-8, 30, "\x01z\xff", 0x1F, attributes);
    const std::vector<kx2d::charset_vertex_t> v = text_vertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].background, 0u);
    EXPECT_EQ(v[0].foreground, 0u);
    EXPECT_EQ(v[4].background, 0x80000000u);
    EXPECT_EQ(v[4].foreground, 0xFF00FF00u);
    EXPECT_EQ(v[8].background, 0xFFFFFFFFu);
    EXPECT_EQ(v[8].foreground, 0x8000FF00u);
    // Control and high characters have cells too: 0x01 at (1, 0), 'z' at (10, 7), 0xFF at (15, 15).
    EXPECT_EQ(v[0].u, 4096);
    EXPECT_EQ(v[0].v, 0);
    EXPECT_EQ(v[4].u, 40960);
    EXPECT_EQ(v[4].v, 28672);
    EXPECT_EQ(v[10].u, 65535);
    EXPECT_EQ(v[10].v, 65535);
    // Each character has 4 vertices and advances 16 pixels, so vertex 8 opens the third one at -8
    // + 2 * 16 = 24. Vertex 10 is its lower right corner, at 30 + 16 = 46.
    EXPECT_EQ(v[0].x, -8);
    EXPECT_EQ(v[8].x, 24);
    EXPECT_EQ(v[10].y, 46);

    gl.reset();
    kx2d::print(0, 0, "", 0x1F, nullptr);
    kx2d::print(0, 0, nullptr, 0x1F, nullptr);
    EXPECT_EQ(gl.count(), 0u);
}

TEST_F(Sprites, TheProjectionMapsTheLogicalScreenWithYDown) {
    // SetUp made this matrix with bottom 600 and top 0; that swap is what turns y downwards.
    // Points are row vectors multiplied from the left.
    const float4x4& vp = kx3d::m_view_proj_matrix;
    const float4 top_left = float4(0, 0, 0, 1) * vp;
    const float4 bottom_right = float4(800, 600, 0, 1) * vp;
    EXPECT_FLOAT_EQ(top_left.x, -1);
    EXPECT_FLOAT_EQ(top_left.y, 1);
    EXPECT_FLOAT_EQ(bottom_right.x, 1);
    EXPECT_FLOAT_EQ(bottom_right.y, -1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // World and view must both be the identity, so row i has its single 1 in column i. A
        // matrix takes four consecutive constants, one per row.
        const float4 unit(i == 0, i == 1, i == 2, i == 3);
        const float4& world = kx3d::get_constant(kx3d::m_default_ordinal_world_matrix)[i];
        const float4& view = kx3d::get_constant(kx3d::m_default_ordinal_view_matrix)[i];
        const float4& viewproj = kx3d::get_constant(kx3d::m_default_ordinal_viewproj_matrix)[i];
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(world[j], unit[j]);
            EXPECT_EQ(view[j], unit[j]);
            EXPECT_EQ(viewproj[j], vp[i][j]);
        }
    }
}

TEST_F(Sprites, InitialiseUploadsTheFontAndBuildsTheBuiltInPrograms) {
    // SetUp already built the layer, so it is taken down first to make a complete initialise
    // visible in a fresh recording.
    kx2d::terminate();
    EXPECT_FALSE(kx2d::charset_tex || kx2d::charset_vb || kx2d::charset_program || kx2d::dyn_vertexbuffer ||
                 kx2d::simple_program || kx2d::blend_states[0]);
    gl.reset();
    kx2d::initialise();
    std::vector<gl_call_t> images;
    for (const gl_call_t& c : gl.calls())
        if (c.name == "TexImage2D") images.push_back(c);
    EXPECT_EQ(images, std::vector<gl_call_t>{gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_R8, 256, 256, 0,
                                                     GL_RED, GL_UNSIGNED_BYTE, 1)});
    ASSERT_EQ(gl.texture_uploads.size(), 1u);
    // The font must reach the texture byte for byte, without conversion or flipping.
    EXPECT_EQ(gl.texture_uploads[0],
              std::vector<unsigned char>(kx2d::kx2d_charset, kx2d::kx2d_charset + kx2d::charset_bytes));
    EXPECT_EQ(kx2d::charset_tex->m_surface_format, uint32_t(kx3d::surface_r8));
    EXPECT_TRUE(kx2d::simple_program->is_valid());
    EXPECT_TRUE(kx2d::charset_program->is_valid());
    // Built in, one variation each, from one text a stage: no file is read.
    const auto text_of = [](const kx3d::shader_program_t::text_list_t& texts) {
        // Anything but exactly one text gives an empty string. The searches below then fail, so
        // they also check the number of texts.
        return texts.size() == 1 && texts[0] ? std::string(texts[0]->m_text.data()) : std::string();
    };
    const struct {
        const kx3d::shader_program_t* program;
        const char* vertex_line;
        const char* fragment_line;
    } programs[] = {
        {kx2d::simple_program, "uniform mat4 kx3d_viewproj_matrix;", "#ifdef KX3D_VARIATION_DUAL"},
        {kx2d::charset_program, "uniform vec4 kx3d_window;", "KX3D_FRAG_COLOR = mix(kx2d_background"},
    };
    for (const auto& p : programs) {
        EXPECT_EQ(p.program->m_variations.size(), 1u);
        EXPECT_EQ(p.program->m_variation_mask, 0u);
        EXPECT_NE(text_of(p.program->m_vertex_texts).find(p.vertex_line), std::string::npos);
        EXPECT_NE(text_of(p.program->m_fragment_texts).find(p.fragment_line), std::string::npos);
    }
    EXPECT_TRUE(kx2d::dyn_vertexbuffer->is_dynamic());
    // The strides follow from the vertex types: five floats and a colour are 24 bytes, and four
    // 16-bit values and two colours are 16.
    EXPECT_EQ(kx2d::dyn_vertexbuffer->m_stride, 24u);
    EXPECT_TRUE(kx2d::charset_vb->is_dynamic());
    EXPECT_EQ(kx2d::charset_vb->m_stride, 16u);

    // The name is saved now because terminate releases the texture object.
    const uint32_t font = kx2d::charset_tex->m_gl_name;
    gl.reset();
    kx2d::terminate();
    // The font and both programs go with the layer.
    EXPECT_EQ(calls_named("DeleteTextures"), std::vector<gl_call_t>{gl_call("DeleteTextures", 1, font)});
    EXPECT_EQ(gl.count("DeleteProgram"), 2u);
    // TearDown terminates the layer once more, so it is built again here.
    kx2d::initialise();
}

// The font table is plain data, so this test needs no device or fixture. Cells are 16 x 16 pixels
// in a 256 x 256 image with one byte a pixel, with the character code running along the rows.
TEST(Kx2dFont, EveryPrintableCharacterHasInkInsideItsCellAndNothingElseHas) {
    for (int c = 0; c < 256; ++c) {
        int ink = 0, outside = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The row is the cell row times 16 plus y, at 256 bytes a row, and the column is
                // the cell column times 16 plus x. For 'A' (65) the first texel is at 64 * 256 +
                // 16 = 16400.
                const unsigned char texel =
                    kx2d::kx2d_charset[size_t((c / 16) * 16 + y) * 256 + (c % 16) * 16 + x];
                EXPECT_TRUE(texel == 0 || texel == 0xFF);
                ink += texel != 0;
                // Glyphs are 10 pixels wide in the middle of the cell.
                outside += texel != 0 && (x < 3 || x >= 13);
            }
        // Codes 33 to 126 must have ink. The space, the control characters and everything from 127
        // up have empty cells.
        EXPECT_EQ(ink > 0, c > 32 && c < 127) << c;
        EXPECT_EQ(outside, 0) << c;
    }
    // Characters that differ in a column or a row are not drawn alike.
    const auto cell = [](int c) {
        std::vector<unsigned char> bytes;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                bytes.push_back(kx2d::kx2d_charset[size_t((c / 16) * 16 + y) * 256 + (c % 16) * 16 + x]);
        return bytes;
    };
    // Compares each pair once, since b starts after a: 94 characters make 4371 pairs.
    for (int a = 33; a < 127; ++a)
        for (int b = a + 1; b < 127; ++b)
            EXPECT_NE(cell(a), cell(b)) << char(a) << " and " << char(b);
}

} // namespace
