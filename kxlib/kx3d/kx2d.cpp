// The 2D layer; see the header.
#include "kxlib/kx3d/kx2d.h"

#include "kxlib/Math/math3d.h"
#include "kxlib/kx3d/debug.h"
#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/state_block.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace kx2d {

using kx3d::color8u;

// Draws screen-space quads and debug text at once through the kx3d device. render_sprite and
// render_quad work out four corner vertices and hand them to draw_quad_vertices, which uploads
// them to one shared dynamic buffer and draws either the passes of a material or the built-in
// sprite program under a fixed blend state. print fills a second buffer with four vertices per
// character and draws them with its own program and font texture. The shared objects exist between
// initialise and terminate; outside that span the null buffer handles make the drawing calls
// return early.
resptr<kx3d::stateblock_t> blend_states[blend_count];
resptr<kx3d::shader_program_t> simple_program;
resptr<kx3d::vertexbuffer_t> dyn_vertexbuffer;
resptr<kx3d::texture_t> charset_tex;
resptr<kx3d::vertexbuffer_t> charset_vb;
resptr<kx3d::shader_program_t> charset_program;

// Indexed by one half of a text attribute byte. Attribute 0x1F takes entry 1 for the background
// and entry 15 for the foreground; entry 0 is the zero word, so as a background it adds nothing
// where the font has no coverage.
const color8u attrib_to_color[16] = {
    color8u(0x00000000u), color8u(0x800000FFu), color8u(0x8000FF00u), color8u(0x8000FFFFu),
    color8u(0x80FF0000u), color8u(0x80FF00FFu), color8u(0x80FFFF00u), color8u(0x80FFFFFFu),
    color8u(0x80000000u), color8u(0xFF0000FFu), color8u(0xFF00FF00u), color8u(0xFF00FFFFu),
    color8u(0xFFFF0000u), color8u(0xFFFF00FFu), color8u(0xFFFFFF00u), color8u(0xFFFFFFFFu),
};

// A pass list has no length: draw_quad_vertices walks it until it meets 0xFFFFFFFF, so a list
// passed by a caller must end with that value too.
const uint32_t default_ordinals[2] = {0, 0xFFFFFFFFu};

namespace {

// One row per blend_e value, copied into a state block by initialise. The factors have no effect
// while blend is false, because the device does not send them for a block with blending off.
struct blend_row_t {
    bool blend;
    uint32_t source;
    uint32_t destination;
};
// The rows are found by position, so their order must follow blend_e; a mode added there needs its
// row here at the same index.
const blend_row_t blend_table[blend_count] = {
    {false, GL_ONE, GL_ZERO},
    {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {true, GL_ONE, GL_ONE},
    {true, GL_ONE, GL_ONE_MINUS_SRC_COLOR},
    {true, GL_SRC_ALPHA, GL_ONE},
    {true, GL_DST_COLOR, GL_ZERO},
    {true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
};

// Put in front of each of the layer's sources: one spelling for inputs, outputs and texture reads at GLSL 1.20
// (GL 2.1) and at 1.30 and later. The device's preamble defines KX3D_FRAGMENT_SHADER for fragment stages.
#define KX2D_GLSL_SPELLING                                                                                   \
    "#if __VERSION__ >= 130\n"                                                                               \
    "#define KX3D_ATTRIBUTE in\n"                                                                            \
    "#define KX3D_TEXTURE2D texture\n"                                                                       \
    "#ifdef KX3D_FRAGMENT_SHADER\n"                                                                          \
    "#define KX3D_VARYING in\n"                                                                              \
    "out vec4 kx3d_frag_color;\n"                                                                            \
    "#define KX3D_FRAG_COLOR kx3d_frag_color\n"                                                              \
    "#else\n"                                                                                                \
    "#define KX3D_VARYING out\n"                                                                             \
    "#endif\n"                                                                                               \
    "#else\n"                                                                                                \
    "#define KX3D_ATTRIBUTE attribute\n"                                                                     \
    "#define KX3D_VARYING varying\n"                                                                         \
    "#define KX3D_TEXTURE2D texture2D\n"                                                                     \
    "#define KX3D_FRAG_COLOR gl_FragColor\n"                                                                 \
    "#endif\n"

// Sprites and quads: placed by the world and view-projection matrices; the colour goes on with its red, green
// and blue already multiplied by its alpha.
const char* const simple_vertex_vshader = KX2D_GLSL_SPELLING R"(
KX3D_ATTRIBUTE vec4 kx3d_position0;
KX3D_ATTRIBUTE vec4 kx3d_color0;
KX3D_ATTRIBUTE vec2 kx3d_texcoord0;
uniform mat4 kx3d_world_matrix;
uniform mat4 kx3d_viewproj_matrix;
KX3D_VARYING lowp vec4 kx2d_colour;
KX3D_VARYING highp vec2 kx2d_uv;
void main() {
    gl_Position = kx3d_viewproj_matrix * (kx3d_world_matrix * kx3d_position0);
    kx2d_colour = vec4(kx3d_color0.rgb * kx3d_color0.a, kx3d_color0.a);
    kx2d_uv = kx3d_texcoord0;
}
)";

// The texture times the colour; with KX3D_VARIATION_DUAL the alpha comes from the green of a second texture.
const char* const simple_vertex_fshader = KX2D_GLSL_SPELLING R"(
uniform sampler2D KX3D_TEXTURE_DIFFUSE;
uniform sampler2D KX3D_TEXTURE_DUAL;
KX3D_VARYING lowp vec4 kx2d_colour;
KX3D_VARYING highp vec2 kx2d_uv;
void main() {
#ifdef KX3D_VARIATION_DUAL
    lowp vec4 texel = vec4(KX3D_TEXTURE2D(KX3D_TEXTURE_DIFFUSE, kx2d_uv).rgb,
                           KX3D_TEXTURE2D(KX3D_TEXTURE_DUAL, kx2d_uv).g);
#else
    lowp vec4 texel = KX3D_TEXTURE2D(KX3D_TEXTURE_DIFFUSE, kx2d_uv);
#endif
    KX3D_FRAG_COLOR = texel * kx2d_colour;
}
)";

// Debug text: positions in pixels from the top left of the current target (kx3d_window holds its size), the
// font cell's texture coordinates, a background and a foreground colour.
const char* const charset_vshader = KX2D_GLSL_SPELLING R"(
KX3D_ATTRIBUTE vec2 kx3d_position0;
KX3D_ATTRIBUTE vec2 kx3d_texcoord0;
KX3D_ATTRIBUTE vec4 kx3d_color0;
KX3D_ATTRIBUTE vec4 kx3d_color1;
uniform vec4 kx3d_window;
KX3D_VARYING lowp vec4 kx2d_background;
KX3D_VARYING lowp vec4 kx2d_foreground;
KX3D_VARYING highp vec2 kx2d_uv;
void main() {
    gl_Position = vec4(kx3d_position0 / kx3d_window.xy * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
    kx2d_background = kx3d_color0;
    kx2d_foreground = kx3d_color1;
    kx2d_uv = kx3d_texcoord0;
}
)";

// The font's coverage (its red channel) mixes the background into the foreground.
const char* const charset_fshader = KX2D_GLSL_SPELLING R"(
uniform sampler2D KX3D_TEXTURE_DIFFUSE;
KX3D_VARYING lowp vec4 kx2d_background;
KX3D_VARYING lowp vec4 kx2d_foreground;
KX3D_VARYING highp vec2 kx2d_uv;
void main() {
    KX3D_FRAG_COLOR = mix(kx2d_background, kx2d_foreground, KX3D_TEXTURE2D(KX3D_TEXTURE_DIFFUSE, kx2d_uv).r);
}
)";

#undef KX2D_GLSL_SPELLING

// Ends a pass list, and equals the second entry of default_ordinals.
constexpr uint32_t end_of_passes = 0xFFFFFFFFu;
// Width and height of a character on screen, in pixels; print advances by this much per character
// and per nothing else, so a newline takes a cell like other characters.
constexpr uint32_t cell_pixels = 16;
// Gives 357913941 characters, whose 2147483646 indices are the largest multiple of six within a
// signed 32-bit count.
constexpr size_t max_print_characters = 0x7FFFFFFF / 6;
// The font has 16 cells along each side and the 16-bit range holds 65536 steps, so a cell takes
// 65536 / 16 = 4096.
constexpr uint16_t cell_units = 4096; // one cell in 16-bit normalised texture units

// One variation from two texts in memory; a program that does not build stays invalid and draws nothing.
resptr<kx3d::shader_program_t> build_program(const char* vertex_source, const char* fragment_source) {
    resptr<kx3d::shader_program_t> program;
    program.create();
    program->initialise(vertex_source, fragment_source, 1);
    return program;
}

// Sprites are flat, so z is fixed at 0; depth can come only from the matrices or a material's
// shader.
sprite_vertex_t vertex(const float2& p, const color8u& colour, float u, float v) {
    return {p.x, p.y, 0.0f, colour.c, u, v};
}

// Uploads the four vertices, requests them and the texture, then draws the passes or the simple material.
void draw_quad_vertices(const sprite_vertex_t (&vertices)[4], kx3d::texture_t* texture, blend_e blend,
                        kx3d::material_t* material, const uint32_t* passes) {
    // The buffer is null before initialise and after terminate; a quad asked for then is dropped
    // without a message.
    if (!dyn_vertexbuffer) return;
    dyn_vertexbuffer->upload(sizeof(vertices), vertices);
    kx3d::set_vertexbuffer(dyn_vertexbuffer);
    // set_texture puts the white texture in place of a null or invalid one, so a quad without a
    // texture shows its plain vertex colour under the simple material.
    kx3d::set_texture(kx3d::m_default_ordinal_diffuse_texture, texture);
    if (material) {
        // A null list falls back to default_ordinals, which holds pass 0 alone. A pass that the
        // material cannot set is skipped and the walk goes on to the next one.
        for (const uint32_t* p = passes ? passes : default_ordinals; *p != end_of_passes; ++p)
            if (material->set(*p)) kx3d::draw_primitives(GL_TRIANGLE_STRIP, 4);
        return;
    }
    // Reached only without a material: the blend argument has no effect on a quad drawn with one,
    // as the return above comes first.
    set_simple_material(blend);
    kx3d::draw_primitives(GL_TRIANGLE_STRIP, 4);
}

} // namespace

void initialise() {
    for (uint32_t i = 0; i < blend_count; ++i) {
        // Each mode gets its own state block, so changing the blend mode is a change of pointer
        // that commit can detect, and the blocks themselves stay as they are set here.
        blend_states[i].create();
        blend_states[i]->m_flags.blend = blend_table[i].blend;
        blend_states[i]->m_src_blend = blend_table[i].source;
        blend_states[i]->m_dst_blend = blend_table[i].destination;
    }
    simple_program = build_program(simple_vertex_vshader, simple_vertex_fshader);
    dyn_vertexbuffer.create();
    // Starts with no vertices; its contents arrive with the upload of each quad.
    dyn_vertexbuffer->initialise(0, sprite_vertex_format, false, nullptr);
    charset_tex.create();
    // One byte per texel, 65536 in all, which the text shader reads back from the red channel.
    // Clamping keeps filtering at the outer cells from bringing in texels of the opposite edge.
    charset_tex->create_from_memory(256, 256, kx3d::surface_r8, {kx2d_charset}, false, false,
                                    GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false);
    charset_vb.create();
    charset_vb->initialise(0, charset_vertex_format, false, nullptr);
    charset_program = build_program(charset_vshader, charset_fshader);
}

// Drops the references in the reverse order of initialise. The handles end up null, which is what
// draw_quad_vertices and print test for, and a later initialise can fill them again.
void terminate() {
    charset_program = nullptr;
    charset_vb = nullptr;
    charset_tex = nullptr;
    dyn_vertexbuffer = nullptr;
    simple_program = nullptr;
    for (resptr<kx3d::stateblock_t>& s : blend_states)
        s = nullptr;
}

// The bounds are in the units that render_sprite and render_quad take for positions. print does
// not depend on this projection, as its shader works from kx3d_window.
void set_ortho_rh(float left, float right, float bottom, float top, float near, float far) {
    const float4x4 projection = math3d::ortho_rh(left, right, bottom, top, near, far);
    const float4x4 camera;
    kx3d::set_transform_matrices(&camera, nullptr, &projection, nullptr);
    // The sprite shader applies the world matrix before the view-projection one, so a matrix left
    // over from other drawing would move and scale every quad if it were not set to identity here.
    kx3d::set_constant(kx3d::m_default_ordinal_world_matrix, float4x4());
}

// Changes the requested state block only; GL sees it at the next commit.
void set_blend(blend_e blend) {
    // A mode past the table has no state block; the request stands as it was.
    if (blend >= blend_count) {
        SDL_Log("kx2d: blend mode %u does not exist\n", unsigned(blend));
        return;
    }
    kx3d::set_stateblock(blend_states[blend]);
}

// Replaces both the state block and the program in the device's requests and does not put the
// earlier ones back.
void set_simple_material(blend_e blend) {
    set_blend(blend);
    kx3d::set_shader_program(simple_program);
}

void render_sprite(kx3d::texture_t* texture, const float2& centre, const float2& size,
                   const float2& uv_offset, const float2& uv_size, float angle, blend_e blend,
                   const color8u& colour, kx3d::material_t* material, const color8u& outline,
                   uint32_t* passes) {
    // With alpha 0 the sprite shader outputs zero, which these three modes turn into an unchanged
    // target. blend_none would write the zero and blend_mul would multiply the target by it, so
    // both must still draw. The exit comes first, so such a sprite loses its outline and material
    // passes as well.
    if (colour.channel(3) == 0 && (blend == blend_alpha || blend == blend_addalpha || blend == blend_premul))
        return;
    const float2 h = size / 2;
    const float c = std::cos(angle), s = std::sin(angle);
    // a is the corner (-h.x, h.y) and b the corner (h.x, h.y), both turned by angle; the other two
    // are their negatives. For size (4, 2) and angle 0, a is (-2, 1) and b is (2, 1); at a quarter
    // turn they become (-1, -2) and (-1, 2).
    const float2 a(-h.x * c - h.y * s, h.y * c - h.x * s);
    const float2 b(h.x * c - h.y * s, h.x * s + h.y * c);
    // uv_offset moves the middle of the texture rectangle, not its corner. Offset (0.25, 0) with
    // size (0.5, 1) gives u from 0.5 to 1 and v from 0 to 1, the half with the higher u.
    const float2 uv_centre = float2(0.5f, 0.5f) + uv_offset;
    const float2 uv_half = uv_size / 2;
    const float u_lo = uv_centre.x - uv_half.x, u_hi = uv_centre.x + uv_half.x;
    const float v_lo = uv_centre.y - uv_half.y, v_hi = uv_centre.y + uv_half.y;
    // Triangle strip order: the triangles are 0, 1, 2 and 1, 2, 3, so the vertices zigzag between
    // the two long sides and do not run round the quad.
    const sprite_vertex_t vertices[4] = {
        vertex(centre + a, colour, u_lo, v_hi),
        vertex(centre - b, colour, u_lo, v_lo),
        vertex(centre + b, colour, u_hi, v_hi),
        vertex(centre - a, colour, u_hi, v_lo),
    };
    if (outline.c != 0) {
        // Walks the rim as 0, 1, 3, 2, since taking the strip's vertices in plain order would draw
        // the diagonals in place of two sides.
        static const int edges[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
        for (const auto& e : edges) {
            const sprite_vertex_t& p = vertices[e[0]];
            const sprite_vertex_t& q = vertices[e[1]];
            kx3d::add_3d_line(float3(p.x, p.y, p.z), float3(q.x, q.y, q.z), outline);
        }
        // The lines go out before the quad makes its own requests, so whatever program or buffer
        // they use is replaced by draw_quad_vertices afterwards.
        kx3d::draw_3d_lines();
    }
    // The marker is not a real object, so it must not reach set_texture, which would call a method
    // on it. render_quad makes no such test and must not be given the marker.
    if (texture == outline_only) return;
    draw_quad_vertices(vertices, texture, blend, material, passes);
}

void render_quad(kx3d::texture_t* texture, const float4& rect, blend_e blend, const color8u& colour,
                 const float4& uv, kx3d::material_t* material, uint32_t* passes) {
    const float x = rect.x, y = rect.y, w = rect.z, h = rect.w;
    // The same strip order as in render_sprite, without rotation. A rect of (10, 20, 30, 40) spans
    // x from 10 to 40 and y from 20 to 60, with (uv.x, uv.y) at (10, 20).
    const sprite_vertex_t vertices[4] = {
        vertex(float2(x, y), colour, uv.x, uv.y),
        vertex(float2(x, y + h), colour, uv.x, uv.w),
        vertex(float2(x + w, y), colour, uv.z, uv.y),
        vertex(float2(x + w, y + h), colour, uv.z, uv.w),
    };
    draw_quad_vertices(vertices, texture, blend, material, passes);
}

void print(int x, int y, const char* text, unsigned char attribute, const unsigned char* attributes) {
    // Null and empty texts both count as nothing to draw.
    const size_t n = text ? std::strlen(text) : 0;
    if (n == 0 || !charset_vb) return;
    // Six indices per character must fit the count of one draw; refused before anything is locked.
    if (n > max_print_characters) {
        SDL_Log("kx2d: print of %zu characters is more than one draw can index\n", n);
        return;
    }
    const uint32_t count = uint32_t(n);
    // Each character takes 4 vertices of 16 bytes, 64 in all. The product is formed in 64 bits
    // because the longest accepted text would overflow 32.
    unsigned char* bytes = charset_vb->lock(uint64_t(count) * 4 * sizeof(charset_vertex_t));
    if (!bytes) return;
    charset_vertex_t* v = reinterpret_cast<charset_vertex_t*>(bytes);
    for (uint32_t i = 0; i < count; ++i, v += 4) {
        // Attributes are read by byte position, so the array must have at least as many entries as
        // the text has bytes.
        const unsigned char a = attributes ? attributes[i] : attribute;
        const uint32_t background = attrib_to_color[a >> 4].c;
        const uint32_t foreground = attrib_to_color[a & 15].c;
        // Plain char may be signed; without the cast, characters above 127 would give negative
        // columns and rows.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Character 65 sits in column 1 and row 4, so u runs from 4096 to 8191 and v from 16384 to
        // 20479. The one taken off matters in the last column and row: 61440 + 4096 is 65536,
        // which would wrap to 0, while 65535 reads as 1.0.
        const uint16_t u = uint16_t((c % 16) * cell_units), w = uint16_t(u + cell_units - 1);
        const uint16_t t = uint16_t((c / 16) * cell_units), b = uint16_t(t + cell_units - 1);
        // Positions are stored as 16-bit values: far-off cells wrap, as the format holds them.
        const uint32_t cx = uint32_t(x) + i * cell_pixels;
        // The sums are made in unsigned arithmetic, where passing the range is defined. A cell
        // starting at 32760 gets its right edge at 32776, stored as -32760.
        const int16_t left = int16_t(cx), right = int16_t(cx + cell_pixels);
        const int16_t top = int16_t(y), bottom = int16_t(uint32_t(y) + cell_pixels);
        // The corners run round the cell, unlike the strip order of sprites, to suit the quad
        // index pattern 0, 1, 2 and 0, 2, 3.
        v[0] = {left, top, u, t, background, foreground};
        v[1] = {right, top, w, t, background, foreground};
        v[2] = {right, bottom, w, b, background, foreground};
        v[3] = {left, bottom, u, b, background, foreground};
    }
    // The writes must be finished and the buffer unlocked before the draw reads from it.
    charset_vb->unlock(false);
    // The requests made from here on stay in force after the call, so drawing that follows must
    // ask for its own program, texture, blend state and buffer.
    kx3d::set_shader_program(charset_program);
    kx3d::set_texture(kx3d::m_default_ordinal_diffuse_texture, charset_tex);
    kx3d::set_stateblock(blend_states[blend_alpha]);
    kx3d::set_vertexbuffer(charset_vb);
    kx3d::draw_quad(count);
}

void flush_sprite() {}

} // namespace kx2d
