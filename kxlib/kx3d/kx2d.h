// The 2D layer on the GL device: an orthographic projection for screen-space drawing, one textured, coloured
// quad per call (rotated sprites and axis-aligned rectangles) with seven fixed blend modes or a material, and
// debug text in a built-in 256-character bitmap font. Every call draws at once; there is no batching.
// Main thread only.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>

namespace kx2d {

// The fixed blend modes; UI layouts name them "NONE", "ALPHA", "ADD", "ADDSMOOTH", "ADDALPHA", "MUL" and
// "PREMUL" in this order.
enum blend_e : uint32_t {
    blend_none = 0,
    blend_alpha = 1,     // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    blend_add = 2,       // ONE, ONE
    blend_addsmooth = 3, // ONE, ONE_MINUS_SRC_COLOR
    blend_addalpha = 4,  // SRC_ALPHA, ONE
    blend_mul = 5,       // DST_COLOR, ZERO
    blend_premul = 6,    // ONE, ONE_MINUS_SRC_ALPHA
    blend_count = 7,
};

// One sprite or quad vertex as uploaded (format 0xDDB31E).
struct sprite_vertex_t {
    float x, y, z;
    uint32_t colour; // color8u word
    float u, v;
};
static_assert(sizeof(sprite_vertex_t) == 24);

// One text vertex as uploaded (format 0xC3B3D914): window pixels, 16-bit normalised texture coordinates,
// background and foreground colours.
struct charset_vertex_t {
    int16_t x, y;
    uint16_t u, v;
    uint32_t background, foreground;
};
static_assert(sizeof(charset_vertex_t) == 16);

inline constexpr uint64_t sprite_vertex_format = 0xDDB31E;
inline constexpr uint64_t charset_vertex_format = 0xC3B3D914;

extern resptr<kx3d::stateblock_t> blend_states[blend_count];
extern resptr<kx3d::shader_program_t> simple_program;
extern resptr<kx3d::vertexbuffer_t> dyn_vertexbuffer;
extern resptr<kx3d::texture_t> charset_tex;
extern resptr<kx3d::vertexbuffer_t> charset_vb;
extern resptr<kx3d::shader_program_t> charset_program;
// The 16 colours of the text attributes.
extern const kx3d::color8u attrib_to_color[16];
// The passes drawn when a material comes without a list: the opaque pass and the end marker.
extern const uint32_t default_ordinals[2];
// The font: 256 x 256 one-byte texels, 16 x 16 cells of 16 x 16, character c in column c mod 16 and row
// c / 16 from the top left.
extern const unsigned char* const kx2d_charset;
inline constexpr uint32_t charset_bytes = 256 * 256;

// Built after the device and its tools, released before them.
void initialise();
void terminate();

void set_ortho_rh(float left, float right, float bottom, float top, float near, float far);
void set_blend(blend_e blend);
// The blend state and the sprite program.
void set_simple_material(blend_e blend);

// The all-ones texture pointer draws only the outline.
inline kx3d::texture_t* const outline_only = reinterpret_cast<kx3d::texture_t*>(~uintptr_t(0));

// A quad of size around centre, turned by angle (radians), with the texture rectangle of uv_size around
// (0.5, 0.5) + uv_offset. An outline colour other than 0 also outlines it with debug lines. With a material,
// each pass of passes (default_ordinals when null, up to 0xFFFFFFFF) that the material can set is drawn.
void render_sprite(kx3d::texture_t* texture, const float2& centre, const float2& size,
                   const float2& uv_offset, const float2& uv_size, float angle, blend_e blend,
                   const kx3d::color8u& colour, kx3d::material_t* material, const kx3d::color8u& outline,
                   uint32_t* passes);
// rect is (x, y, width, height), uv is (u_lo, v_lo, u_hi, v_hi).
void render_quad(kx3d::texture_t* texture, const float4& rect, blend_e blend, const kx3d::color8u& colour,
                 const float4& uv, kx3d::material_t* material, uint32_t* passes);
// Debug text in 16 x 16 cells from (x, y) in window pixels: background colour attribute / 16, foreground
// attribute mod 16 (per character from attributes when given). No line breaks.
void print(int x, int y, const char* text, unsigned char attribute,
           const unsigned char* attributes = nullptr);
// Draws are not batched, so there is nothing to flush.
void flush_sprite();

} // namespace kx2d
