// The GL device's state, start and end, ordinal tables, name tables, invalidation and the lazy commit.
#include "kxlib/kx3d/kx3d.h"

#include "kxlib/kx3d/framebuffer.h"
#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/state_block.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace kx3d {

// Keeps the state that drawing code asks for apart from the state GL already has, and brings the
// two together in commit. Setters store objects in ici and write constants and textures into
// tables in ic, indexed by ordinals that are handed out when a name is first registered. Version
// counters and dirty flags tell commit what to send, in the order program, uniforms, buffers,
// attributes, state block. initialise needs a current GL context and must precede the rest;
// invalidate drops the cached knowledge and the requests, for use when GL's state can no longer be
// relied on to match.
ici_t ici;
ic_t ic;

// Filled from GL's version strings by initialise. terminate reads m_gl_major again to decide
// whether there is a vertex array to delete.
uint32_t m_gl_major = 0, m_gl_minor = 0, m_glsl_major = 0, m_glsl_minor = 0;
uint32_t m_supported_ctex = 1;
float m_max_anisotropy = 0;
bool m_discard_on_load = false;
uint32_t m_act_frame = 0;
uint32_t m_window_width = 0, m_window_height = 0;
// Stands in for null and invalid textures in the slots, so a sampler without a texture of its own
// reads ones.
resptr<texture_t> m_white_texture;
resptr<texture_t> m_black_texture;
std::string m_render_dir = "render/";

// Position of the matrix in ic.constants, counted in float4 vectors. These values mean nothing
// until register_default_ordinals has run; from empty tables the world matrix gets 0 to 3, the
// camera matrix 4 to 7, and so on.
uint32_t m_default_ordinal_world_matrix = 0;
uint32_t m_default_ordinal_camera_matrix = 0;
uint32_t m_default_ordinal_view_matrix = 0;
uint32_t m_default_ordinal_proj_matrix = 0;
uint32_t m_default_ordinal_viewproj_matrix = 0;
uint32_t m_default_ordinal_window = 0;
uint32_t m_default_ordinal_eye_pos = 0;
uint32_t m_default_ordinal_bones = 0;
uint32_t m_default_ordinal_decompression = 0;
// Texture ordinals index ic.textures and are counted apart from the constants, so the diffuse
// texture and the world matrix can both have ordinal 0.
uint32_t m_default_ordinal_diffuse_texture = 0;
uint32_t m_default_ordinal_opacity_texture = 0;
uint32_t m_default_ordinal_emissive_texture = 0;
uint32_t m_default_ordinal_particle_color = 0;

// Indexed by the 4-bit format code of a vertex slot: component count, GL type, whether integers
// are normalised, and size in bytes. Code 14, for example, is three floats in 12 bytes. The codes
// are stored in vertex buffers, so the order must not change.
const attrib_info_t m_attrib_infos[16] = {
    {4, GL_BYTE, false, 4},           {4, GL_BYTE, true, 4},
    {4, GL_UNSIGNED_BYTE, false, 4},  {4, GL_UNSIGNED_BYTE, true, 4},
    {2, GL_SHORT, false, 4},          {2, GL_SHORT, true, 4},
    {4, GL_SHORT, false, 8},          {4, GL_SHORT, true, 8},
    {2, GL_UNSIGNED_SHORT, false, 4}, {2, GL_UNSIGNED_SHORT, true, 4},
    {4, GL_UNSIGNED_SHORT, false, 8}, {4, GL_UNSIGNED_SHORT, true, 8},
    {1, GL_FLOAT, false, 4},          {2, GL_FLOAT, false, 8},
    {3, GL_FLOAT, false, 12},         {4, GL_FLOAT, false, 16},
};

// Fed to a shader input that the vertex buffer does not provide, indexed like
// attribute_semantic_names. Positions get w = 1 and colours get white, so a mesh without colours
// is not multiplied down to black.
const float4 m_default_attrib_values[16] = {
    {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 1},
    {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
};

namespace {

// The index is the 4-bit semantic code found in a variation's attribute layout. Entry 0 marks an
// unused location, and get_attrib_semantic also returns 0 for an unknown name.
const char* const attribute_semantic_names[16] = {
    "kx3d_not_used",      "kx3d_position0",     "kx3d_position1",     "kx3d_blendweights0",
    "kx3d_blendweights1", "kx3d_blendindices0", "kx3d_blendindices1", "kx3d_normal0",
    "kx3d_normal1",       "kx3d_tangent0",      "kx3d_tangent1",      "kx3d_color0",
    "kx3d_color1",        "kx3d_texcoord0",     "kx3d_texcoord1",     "kx3d_texcoord2",
};

// Pairs a GL constant with its name, spelled without the GL_ prefix.
struct gl_enum_name_t {
    const char* name;
    uint32_t value;
};
// Copied into ic.gl_enums at start, where get_gl_enum looks names up by hash.
const gl_enum_name_t gl_enum_names[] = {
    {"NEVER", GL_NEVER},
    {"LESS", GL_LESS},
    {"EQUAL", GL_EQUAL},
    {"LEQUAL", GL_LEQUAL},
    {"GREATER", GL_GREATER},
    {"NOTEQUAL", GL_NOTEQUAL},
    {"GEQUAL", GL_GEQUAL},
    {"ALWAYS", GL_ALWAYS},
    {"FUNC_ADD", GL_FUNC_ADD},
    {"FUNC_SUBTRACT", GL_FUNC_SUBTRACT},
    {"FUNC_REVERSE_SUBTRACT", GL_FUNC_REVERSE_SUBTRACT},
    {"ZERO", GL_ZERO},
    {"ONE", GL_ONE},
    {"SRC_COLOR", GL_SRC_COLOR},
    {"ONE_MINUS_SRC_COLOR", GL_ONE_MINUS_SRC_COLOR},
    {"DST_COLOR", GL_DST_COLOR},
    {"ONE_MINUS_DST_COLOR", GL_ONE_MINUS_DST_COLOR},
    {"SRC_ALPHA", GL_SRC_ALPHA},
    {"ONE_MINUS_SRC_ALPHA", GL_ONE_MINUS_SRC_ALPHA},
    {"DST_ALPHA", GL_DST_ALPHA},
    {"ONE_MINUS_DST_ALPHA", GL_ONE_MINUS_DST_ALPHA},
    {"CONSTANT_COLOR", GL_CONSTANT_COLOR},
    {"ONE_MINUS_CONSTANT_COLOR", GL_ONE_MINUS_CONSTANT_COLOR},
    {"CONSTANT_ALPHA", GL_CONSTANT_ALPHA},
    {"ONE_MINUS_CONSTANT_ALPHA", GL_ONE_MINUS_CONSTANT_ALPHA},
    {"SRC_ALPHA_SATURATE", GL_SRC_ALPHA_SATURATE},
};

// Default ordinals, registered in this order: (global, name, vectors or slots, texture?).
struct default_ordinal_t {
    uint32_t* ordinal;
    const char* name;
    // How many consecutive vectors or slots to reserve; a 4 by 4 matrix takes four vectors.
    uint32_t count;
    bool texture;
};
// Array names end in [0] because GL reports an active uniform array under the name of its first
// element. The position in this list decides the ordinals.
const default_ordinal_t default_ordinals[] = {
    {&m_default_ordinal_world_matrix, "kx3d_world_matrix", 4, false},
    {&m_default_ordinal_camera_matrix, "kx3d_camera_matrix", 4, false},
    {&m_default_ordinal_view_matrix, "kx3d_view_matrix", 4, false},
    {&m_default_ordinal_proj_matrix, "kx3d_proj_matrix", 4, false},
    {&m_default_ordinal_viewproj_matrix, "kx3d_viewproj_matrix", 4, false},
    {&m_default_ordinal_window, "kx3d_window", 1, false},
    {&m_default_ordinal_eye_pos, "kx3d_eye_pos", 1, false},
    {&m_default_ordinal_bones, "kx3d_bones[0]", 195, false},
    {&m_default_ordinal_decompression, "kx3d_decompression[0]", 3, false},
    {&m_default_ordinal_diffuse_texture, "KX3D_TEXTURE_DIFFUSE", 1, true},
    {&m_default_ordinal_opacity_texture, "KX3D_TEXTURE_OPACITY", 1, true},
    {&m_default_ordinal_emissive_texture, "KX3D_TEXTURE_EMISSIVE", 1, true},
    {&m_default_ordinal_particle_color, "kx3d_particle_color", 1, false},
};

// GetString returns null when it fails, for example without a current context, so callers must be
// ready for a null text.
const char* gl_text(GLenum name) {
    const GLubyte* s = gl->GetString(name);
    return s ? reinterpret_cast<const char*>(s) : nullptr;
}

void enable(GLenum cap, bool on) {
    if (on)
        gl->Enable(cap);
    else
        gl->Disable(cap);
}

GLenum cull_face_of(const stateblock_t& s) {
    return s.m_flags.cull_front ? GL_BACK : GL_FRONT;
}

// The argument is the state block's flag, so true stops writing to all four channels.
void color_mask(bool colour_off) {
    const GLboolean on = colour_off ? GL_FALSE : GL_TRUE;
    gl->ColorMask(on, on, on, on);
}

// NaN counts as different.
bool differs(float a, float b) {
    return !(a == b);
}

// For use when nothing is known about GL's current state, so each switch is set explicitly, on or
// off. Factors, functions and offsets of a feature that is off are not sent; GL may then hold
// older values for them.
void commit_full_stateblock(const stateblock_t& s) {
    if (s.m_flags.blend) {
        gl->Enable(GL_BLEND);
        gl->BlendFunc(s.m_src_blend, s.m_dst_blend);
    } else {
        gl->Disable(GL_BLEND);
    }
    if (s.m_flags.depth_test) {
        gl->Enable(GL_DEPTH_TEST);
        gl->DepthFunc(s.m_depth_func);
        gl->DepthMask(s.m_flags.depth_mask ? GL_TRUE : GL_FALSE);
    } else {
        gl->Disable(GL_DEPTH_TEST);
    }
    if (s.m_flags.cull_face) {
        gl->Enable(GL_CULL_FACE);
        gl->CullFace(cull_face_of(s));
    } else {
        gl->Disable(GL_CULL_FACE);
    }
    if (s.m_flags.polygon_offset) {
        gl->Enable(GL_POLYGON_OFFSET_FILL);
        gl->PolygonOffset(s.m_polygon_offset_factor, s.m_polygon_offset_units);
    } else {
        gl->Disable(GL_POLYGON_OFFSET_FILL);
    }
    enable(GL_SAMPLE_ALPHA_TO_COVERAGE, s.m_flags.alpha_to_coverage);
    color_mask(s.m_flags.color_off);
}

// s is the wanted block and c the one GL was last given. When a feature goes from off to on, its
// parameters are sent even if they equal those in c, because c's values never reached GL while the
// feature was off. When it is on in both blocks, only parameters that differ are sent.
void commit_stateblock_changes(const stateblock_t& s, const stateblock_t& c) {
    if (s.m_flags.blend != c.m_flags.blend) {
        if (s.m_flags.blend) {
            gl->Enable(GL_BLEND);
            gl->BlendFunc(s.m_src_blend, s.m_dst_blend);
        } else {
            gl->Disable(GL_BLEND);
        }
    } else if (s.m_flags.blend && (s.m_src_blend != c.m_src_blend || s.m_dst_blend != c.m_dst_blend)) {
        // Blending stays on with other factors, as in going from the alpha to the premultiplied
        // mode of the 2D layer: one call and no new Enable.
        gl->BlendFunc(s.m_src_blend, s.m_dst_blend);
    }
    if (s.m_flags.depth_test != c.m_flags.depth_test) {
        if (s.m_flags.depth_test) {
            gl->Enable(GL_DEPTH_TEST);
            gl->DepthFunc(s.m_depth_func);
            gl->DepthMask(s.m_flags.depth_mask ? GL_TRUE : GL_FALSE);
        } else {
            gl->Disable(GL_DEPTH_TEST);
        }
    } else if (s.m_flags.depth_test) {
        // The depth test is on in both blocks here, so the function and the write mask are known
        // to GL and can be compared one by one.
        if (s.m_depth_func != c.m_depth_func) gl->DepthFunc(s.m_depth_func);
        if (s.m_flags.depth_mask != c.m_flags.depth_mask)
            gl->DepthMask(s.m_flags.depth_mask ? GL_TRUE : GL_FALSE);
    }
    if (s.m_flags.cull_face != c.m_flags.cull_face) {
        if (s.m_flags.cull_face) {
            gl->Enable(GL_CULL_FACE);
            gl->CullFace(cull_face_of(s));
        } else {
            gl->Disable(GL_CULL_FACE);
        }
    } else if (s.m_flags.cull_face && s.m_flags.cull_front != c.m_flags.cull_front) {
        gl->CullFace(cull_face_of(s));
    }
    if (s.m_flags.polygon_offset != c.m_flags.polygon_offset) {
        if (s.m_flags.polygon_offset) {
            gl->Enable(GL_POLYGON_OFFSET_FILL);
            gl->PolygonOffset(s.m_polygon_offset_factor, s.m_polygon_offset_units);
        } else {
            gl->Disable(GL_POLYGON_OFFSET_FILL);
        }
    } else if (s.m_flags.polygon_offset && (differs(s.m_polygon_offset_factor, c.m_polygon_offset_factor) ||
                                            differs(s.m_polygon_offset_units, c.m_polygon_offset_units))) {
        gl->PolygonOffset(s.m_polygon_offset_factor, s.m_polygon_offset_units);
    }
    if (s.m_flags.color_off != c.m_flags.color_off) color_mask(s.m_flags.color_off);
    if (s.m_flags.alpha_to_coverage != c.m_flags.alpha_to_coverage)
        enable(GL_SAMPLE_ALPHA_TO_COVERAGE, s.m_flags.alpha_to_coverage);
}

// Textures made on demand are made before any unit is bound: making one binds it on unit 0 and forgets the cache.
void make_sourced_textures(const shader_variation_t& variation) {
    for (const shader_uniform_t& u : variation.uniforms) {
        // Other uniforms hold constant ordinals, which may have the same number as an unrelated
        // texture slot and would pick up the wrong source.
        if (!is_sampler_type(u.type)) continue;
        for (int32_t j = 0; j < u.count; ++j) {
            const auto it = ic.texture_sources.find(u.ordinal + uint32_t(j));
            if (it == ic.texture_sources.end()) continue;
            const uint32_t ordinal = it->first;
            // The function is moved out and its entry erased before the call. The source therefore
            // runs once, and it may itself change texture_sources without invalidating an iterator
            // still in use here.
            const std::function<texture_t*()> source = std::move(it->second);
            ic.texture_sources.erase(it);
            set_texture(ordinal, source ? source() : nullptr);
        }
    }
}

// Sends what has changed for the program in use, so UseProgram must come first: GL writes uniforms
// into the current program.
void commit_uniforms(shader_variation_t& variation) {
    if (!ic.texture_sources.empty()) make_sourced_textures(variation);
    // Counts on across all samplers of the program in list order. No sampler uniform is set here,
    // so the units given to them elsewhere must follow the same order.
    uint32_t unit = 0;
    for (shader_uniform_t& u : variation.uniforms) {
        if (u.type == GL_FLOAT_VEC4 || u.type == GL_FLOAT_MAT4) {
            // GL keeps uniform values per program, so each uniform remembers the version it last
            // sent. A constant shared by two programs is thus sent once to each, and again only
            // after its version moves.
            if (u.ordinal >= ic.constants.size() || u.version == ic.constant_versions[u.ordinal]) continue;
            u.version = ic.constant_versions[u.ordinal];
            // A uniform array declared longer than its registered constant must not read past the table.
            const size_t left = ic.constants.size() - u.ordinal;
            const float* values = &ic.constants[u.ordinal].x;
            if (u.type == GL_FLOAT_VEC4) {
                // With just the default constants there are 221 vectors and the bones start at 22.
                // A shader that declares 200 bone vectors then gets the 199 that remain, not 200.
                const size_t count = size_t(u.count) < left ? size_t(u.count) : left;
                gl->Uniform4fv(u.location, GLsizei(count), values);
            } else {
                // Counted in matrices of four vectors, rounded down, so a matrix that would run
                // over the end of the table is left out.
                const size_t count = size_t(u.count) < left / 4 ? size_t(u.count) : left / 4;
                gl->UniformMatrix4fv(u.location, GLsizei(count), GL_FALSE, values);
            }
        } else if (is_sampler_type(u.type)) {
            for (int32_t j = 0; j < u.count; ++j, ++unit) {
                // Units past the last are refused: a program needing more samplers than the device binds.
                if (unit >= max_texture_units) break;
                const uint32_t ordinal = u.ordinal + uint32_t(j);
                texture_t* texture = ordinal < ic.textures.size() ? ic.textures[ordinal] : m_white_texture;
                // Skips the binding, but the loop still moves on to the next unit, so the samplers
                // that follow keep theirs.
                if (!texture) continue;
                // A texture can carry constants of its own. They are applied when the slot has
                // changed since this uniform last looked, not at each commit, so values set by
                // hand afterwards are kept.
                if (!texture->m_constants.empty() && u.version != ic.texture_versions[ordinal]) {
                    u.version = ic.texture_versions[ordinal];
                    for (const constant_t& c : texture->m_constants)
                        set_constant(c.ordinal, c.value);
                }
                // Compared per unit with what was bound last, which saves the GL calls when
                // consecutive draws share textures.
                if (ic.bound_textures[unit] != texture) {
                    ic.bound_textures[unit] = texture;
                    gl->ActiveTexture(GL_TEXTURE0 + unit);
                    gl->BindTexture(texture->m_gl_target, texture->m_gl_name);
                }
            }
        }
    }
}

// Connects the shader's inputs to the current vertex buffer. That buffer must already be bound to
// GL_ARRAY_BUFFER, because VertexAttribPointer records the buffer bound at the time of the call.
void commit_attributes() {
    vertexbuffer_t* vb = ici.vertexbuffer;
    if (!vb) return;
    for (uint32_t k = 0; k < attribute_locations; ++k) {
        // Four bits per location, lowest first. In a layout of 0xDB1, location 0 is semantic 1
        // (kx3d_position0), location 1 is 11 (kx3d_color0) and location 2 is 13 (kx3d_texcoord0);
        // the zeros above mean unused.
        const uint32_t s = (ic.current_attribute_layout >> (4 * k)) & 15;
        // What GL has at this location: 0 for disabled, 255 for an enabled array, 1 to 15 for
        // disabled with the default value of that semantic. Semantics stop at 15, so 255 cannot be
        // mistaken for one.
        uint8_t& state = ic.attribute_states[k];
        if (s == 0) {
            if (state != 0) {
                gl->DisableVertexAttribArray(k);
                state = 0;
            }
            continue;
        }
        // Slots count from 1; 0 says that the buffer has no data for this semantic.
        const uint32_t slot = vb->get_semantic_slot(s);
        if (slot) {
            if (state != 255) {
                gl->EnableVertexAttribArray(k);
                state = 255;
            }
            // Each slot has eight bits in m_slot_formats, of which the lower four select the row
            // of m_attrib_infos.
            const attrib_info_t& info = m_attrib_infos[(vb->m_slot_formats >> (8 * (slot - 1))) & 15];
            // Sent each time, even if the array was enabled already, since the buffer, stride or
            // offset may have changed.
            gl->VertexAttribPointer(k, GLint(info.components), info.gl_type,
                                    info.normalised ? GL_TRUE : GL_FALSE, GLsizei(vb->m_stride),
                                    reinterpret_cast<const void*>(uintptr_t(vb->m_slot_offsets[slot - 1])));
        } else if (state != s) {
            // With its array disabled a location reads one constant value for all vertices. The
            // state remembers which semantic's default was set, so the same value is not sent
            // again.
            gl->DisableVertexAttribArray(k);
            gl->VertexAttrib4fv(k, &m_default_attrib_values[s].x);
            state = uint8_t(s);
        }
    }
}

// Must run on freshly emptied tables, ahead of other registrations, for the ordinals to come out
// the same at each start.
void register_default_ordinals() {
    for (const default_ordinal_t& d : default_ordinals) {
        const string_hash_t name{std::string(d.name)};
        *d.ordinal = d.texture ? get_texture_ordinal(name, d.count) : get_constant_ordinal(name, d.count);
    }
}

// Both are a single texel. The black one has alpha 0 as well, so it is fully transparent where
// alpha is used.
void make_white_and_black() {
    static const unsigned char white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    static const unsigned char black[4] = {0, 0, 0, 0};
    m_white_texture.create();
    m_white_texture->create_from_memory(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, {white}, false, GL_CLAMP_TO_EDGE,
                                        GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 0, false, false);
    m_black_texture.create();
    m_black_texture->create_from_memory(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, {black}, false, GL_CLAMP_TO_EDGE,
                                        GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 0, false, false);
}

// Searches the whole map, as it is ordered by name and not by ordinal. Only the first ordinal of a
// constant has a name: 0 finds the world matrix, while 1 lies inside it and gives the empty name.
const string_hash_t& name_at(const std::map<string_hash_t, uint32_t>& names, uint32_t ordinal) {
    static const string_hash_t none;
    for (const auto& [name, value] : names)
        if (value == ordinal) return name;
    return none;
}

} // namespace

// Multiplies channels as fractions of 255 and rounds down: 255 leaves the other value as it is,
// and 128 times 128 gives 16384 / 255 = 64.
color8u operator*(const color8u& a, const color8u& b) {
    color8u r;
    r.set(uint8_t(a.channel(0) * b.channel(0) / 255), uint8_t(a.channel(1) * b.channel(1) / 255),
          uint8_t(a.channel(2) * b.channel(2) / 255), uint8_t(a.channel(3) * b.channel(3) / 255));
    return r;
}

// Registers the name as a side effect if it is new. The ordinal belongs to the present tables, so
// an object made before initialise or terminate resets them must not be used afterwards.
constant_t::constant_t(const string_hash_t& name, const float4& v)
    : ordinal(get_constant_ordinal(name, 1)), value(v) {}

// Takes the first two runs of digits and ignores what surrounds them: "OpenGL ES 3.2" gives 3 and
// 2. A null text, or one with fewer than two numbers, gives 0 and 0.
void extract_version(const char* text, uint32_t& major, uint32_t& minor) {
    major = minor = 0;
    if (!text) return;
    // isdigit is undefined for negative values, which a signed char can hold, hence the cast.
    const auto is_digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const char* p = text;
    while (*p && !is_digit(*p))
        ++p;
    if (!*p) return;
    for (; is_digit(*p); ++p)
        major = major * 10 + uint32_t(*p - '0');
    while (*p && !is_digit(*p))
        ++p;
    if (!*p) {
        // A lone number is not taken as a version, so the major part already read is taken back.
        major = 0;
        return;
    }
    for (; is_digit(*p); ++p)
        minor = minor * 10 + uint32_t(*p - '0');
}

bool initialise(SDL_Window*) {
    // Starts from empty tables, which discards names and ordinals registered before this call.
    ici = ici_t();
    ic = ic_t();
    m_act_frame = 2;
    // A started device has no transforms of an earlier start: identity until the first frame sets them.
    m_camera_matrix = m_view_matrix = m_proj_matrix = m_view_proj_matrix = float4x4();
    m_prev_view_proj_matrix = m_prev_camera_matrix = m_prev_view_matrix = float4x4();
    m_world_space_planes = frustum_planes_t();
    m_discard_on_load = false;

    // Registration within this capacity does not move the tables. Beyond 1024 entries a vector may
    // reallocate, and pointers obtained from get_constant then go stale.
    ic.constants.reserve(1024);
    ic.textures.reserve(1024);
    ic.constant_versions.reserve(1024);
    ic.texture_versions.reserve(1024);

    for (int i = 0; i < 16; ++i)
        ic.attribute_names[i] = string_hash_t(std::string(attribute_semantic_names[i]));
    register_default_ordinals();

    const char* version = gl_text(GL_VERSION);
    const char* glsl = gl_text(GL_SHADING_LANGUAGE_VERSION);
    extract_version(version, m_gl_major, m_gl_minor);
    extract_version(glsl, m_glsl_major, m_glsl_minor);
    const char* vendor = gl_text(GL_VENDOR);
    const char* renderer = gl_text(GL_RENDERER);
    // The strings may be null and %s must not be given a null pointer, so an empty text replaces
    // them.
    SDL_Log("GL: %s (%s) (%s)\n", version ? version : "", vendor ? vendor : "", renderer ? renderer : "");
    SDL_Log("GLSL: %s\n", glsl ? glsl : "");

    texture_initialise();

    // Image rows are taken as tightly packed. With GL's default of 4, a row of three one-byte
    // texels would be read as four bytes and the image would come out skewed.
    gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->Enable(GL_PROGRAM_POINT_SIZE);
    // Up to GL 2 point sprites have to be switched on. Later core profiles have no such switch but
    // refuse vertex attributes without a vertex array object, so one is made and stays bound. An
    // unreadable version counts as 0 and takes the first branch.
    if (m_gl_major <= 2) {
        gl->Enable(GL_POINT_SPRITE);
    } else {
        gl->GenVertexArrays(1, &ic.vertex_array);
        gl->BindVertexArray(ic.vertex_array);
    }

    m_supported_ctex = 1;
    m_max_anisotropy = 0;

    for (const gl_enum_name_t& e : gl_enum_names)
        ic.gl_enums[string_hash_t(std::string(e.name))] = e.value;

    // Quads of four consecutive vertices as two triangles each.
    std::vector<uint16_t> quads(98304);
    // 16384 quads use 65536 vertices, the most that 16-bit indices can address, and 6 indices each
    // fill the 98304 entries. Quad 1 becomes 4, 5, 6 and 4, 6, 7; the last one ends at vertex
    // 65535.
    for (uint32_t q = 0; q < 16384; ++q) {
        const uint16_t v = uint16_t(4 * q);
        const uint16_t pattern[6] = {v, uint16_t(v + 1), uint16_t(v + 2),
                                     v, uint16_t(v + 2), uint16_t(v + 3)};
        std::copy(pattern, pattern + 6, quads.begin() + 6 * q);
    }
    ic.quad_indexbuffer.create();
    ic.quad_indexbuffer->initialise(uint32_t(quads.size()), 0, true, false, quads.data());
    ic.large_quad_indexbuffer.create();
    // Corners (-1, -1), (-1, 3) and (3, -1) in clip space. The long side passes through (1, 1), so
    // the single triangle covers the whole target without the inner diagonal that two triangles
    // would have.
    const int16_t triangle[6] = {-1, -1, -1, 3, 3, -1};
    ic.fullscreen_triangle.create();
    ic.fullscreen_triangle->initialise(3, 0x14, true, triangle);

    // Only buffer names are made here, as a pool; GenBuffers gives them no storage.
    ic.dyn_vertex_buffers.resize(512);
    for (dyn_buffer_t& b : ic.dyn_vertex_buffers)
        gl->GenBuffers(1, &b.name);
    ic.dyn_index_buffers.resize(128);
    for (dyn_buffer_t& b : ic.dyn_index_buffers)
        gl->GenBuffers(1, &b.name);

    make_white_and_black();

    // Comes last because it needs the white texture: the default slots were registered before it
    // was made, and this call puts it into them. It also leaves GL's bindings in line with the
    // caches.
    invalidate();
    return true;
}

// The GL context must still be current, as buffers and the vertex array are deleted here.
void terminate() {
    shader_program_t::set_global_include("");
    // Unbinds through the cache, so the cached names do not go on naming buffers that are about to
    // be deleted.
    gl_bind_buffer(GL_ARRAY_BUFFER, 0);
    gl_bind_buffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (auto& [size, list] : ic.packed_buffers)
        for (packed_buffer_t& p : list)
            gl->DeleteBuffers(1, &p.name);
    for (dyn_buffer_t& b : ic.dyn_vertex_buffers)
        gl->DeleteBuffers(1, &b.name);
    for (dyn_buffer_t& b : ic.dyn_index_buffers)
        gl->DeleteBuffers(1, &b.name);
    if (m_gl_major >= 3 && ic.vertex_array) gl->DeleteVertexArrays(1, &ic.vertex_array);
    {
        // The old state goes when these temporaries do; buffers it owned unbind through the cache first.
        ic_t old_ic = std::move(ic);
        // The globals are replaced by fresh ones before the old contents are destroyed, so
        // destructors that call back into this code find whole, empty state and not tables half
        // torn down.
        ic = ic_t();
        ici_t old_ici = std::move(ici);
        ici = ici_t();
    }
    // Released after the tables, whose slots held references to the same textures.
    m_black_texture = nullptr;
    m_white_texture = nullptr;
}

// Just records the size; neither the GL viewport nor the kx3d_window constant is changed here.
void resize(uint32_t width, uint32_t height) {
    m_window_width = width;
    m_window_height = height;
    SDL_Log("Resized to: %dx%d\n", int(width), int(height));
}

// ---- requests ------------------------------------------------------------------------------------------

void set_vertexbuffer(vertexbuffer_t* buffer) {
    // Stores the request without a GL call; commit binds the buffer, so several changes between
    // two draws cost a single binding. The same holds for the three setters that follow.
    ici.vertexbuffer = buffer;
}
void set_indexbuffer(indexbuffer_t* buffer) {
    ici.indexbuffer = buffer;
}
// commit gives up without a state block, so null here means that nothing is drawn until another
// one is set.
void set_stateblock(stateblock_t* stateblock) {
    ici.stateblock = stateblock;
}
void set_shader_program(shader_program_t* program) {
    ici.shader_program = program;
}

// Returns the previous bits so that a caller can restore them. Bits that a program does not know
// are masked out in commit and may stay set while different programs are used.
uint32_t set_shader_variation(uint32_t bits) {
    const uint32_t previous = ici.shader_variation;
    ici.shader_variation = bits;
    return previous;
}

uint32_t get_shader_variation() {
    return ici.shader_variation;
}

// ---- constants -----------------------------------------------------------------------------------------

uint32_t get_constant_ordinal(const string_hash_t& name, uint32_t count) {
    auto it = ic.constant_names.find(name);
    // The first registration fixes the length. Asking again with a larger count returns the same
    // ordinal and reserves no more vectors.
    if (it != ic.constant_names.end()) return it->second;
    // The new constant starts where the table ended: with 221 vectors registered, a matrix gets
    // ordinal 221 and the table grows to 225.
    const uint32_t ordinal = uint32_t(ic.constants.size());
    ic.constant_names.emplace(name, ordinal);
    ic.constants.resize(ic.constants.size() + count);
    // The version table grows with the constants, so no ordinal outruns it.
    ic.constant_versions.resize(ic.constants.size(), 0);
    return ordinal;
}

void set_constant(uint32_t ordinal, const float4* values, uint32_t count) {
    // The sum is made in 64 bits; in 32 bits an ordinal of 0xFFFFFFFF plus 1 would wrap to 0 and
    // pass the test.
    if (uint64_t(ordinal) + count > ic.constants.size()) {
        SDL_Log("set_constant: ordinal %u + %u past the %u registered vectors\n", ordinal, count,
                unsigned(ic.constants.size()));
        return;
    }
    std::copy(values, values + count, ic.constants.begin() + ordinal);
    // Only the first vector's version moves, and commit_uniforms looks only at the version of a
    // uniform's own ordinal. After writing into the middle of an array, such as vector 28 of bones
    // that start at 22, call invalidate_constant with 22 to have it sent.
    ++ic.constant_versions[ordinal];
    ic.uniforms_dirty = true;
}

void set_constant(uint32_t ordinal, const float4& value) {
    set_constant(ordinal, &value, 1);
}
void set_constant(uint32_t ordinal, const float4x4& value) {
    set_constant(ordinal, value.r, 4);
}

// The reference is used as the start of an array, so with a count above 1 value must be the first
// of that many consecutive vectors.
void set_constant_by_name(const string_hash_t& name, const float4& value, uint32_t count) {
    set_constant(get_constant_ordinal(name, count), &value, count);
}

// The partner of get_constant: values written through that pointer are not noticed until this is
// called with the ordinal where the constant starts.
void invalidate_constant(uint32_t ordinal) {
    if (ordinal >= ic.constant_versions.size()) return;
    ++ic.constant_versions[ordinal];
    ic.uniforms_dirty = true;
}

// Gives null for an ordinal that is not registered. The pointer leads into the table itself, so do
// not keep it across registrations, which may move the table.
float4* get_constant(uint32_t ordinal) {
    return ordinal < ic.constants.size() ? &ic.constants[ordinal] : nullptr;
}

string_hash_t get_ordinal_constant(uint32_t ordinal) {
    return name_at(ic.constant_names, ordinal);
}

// ---- textures ------------------------------------------------------------------------------------------

uint32_t get_texture_ordinal(const string_hash_t& name, uint32_t count) {
    auto it = ic.texture_names.find(name);
    if (it != ic.texture_names.end()) return it->second;
    const uint32_t ordinal = uint32_t(ic.textures.size());
    ic.texture_names.emplace(name, ordinal);
    // New slots hold the white texture, so a sampler can be used before its first set_texture.
    ic.textures.resize(ic.textures.size() + count, m_white_texture);
    ic.texture_versions.resize(ic.textures.size(), 0);
    return ordinal;
}

void set_texture(uint32_t ordinal, texture_t* texture) {
    if (ordinal >= ic.textures.size()) {
        SDL_Log("set_texture: ordinal %u past the %u registered slots\n", ordinal,
                unsigned(ic.textures.size()));
        return;
    }
    // Done before the comparison, so setting null twice in a row counts as no change the second
    // time.
    if (!texture || !texture->is_valid()) texture = m_white_texture;
    if (ic.textures[ordinal] == texture) return;
    ic.textures[ordinal] = texture;
    // Makes commit_uniforms apply the constants that the new texture carries.
    ++ic.texture_versions[ordinal];
    ic.uniforms_dirty = true;
}

void set_texture_source(uint32_t ordinal, std::function<texture_t*()> source) {
    if (source) {
        // The function waits until a commit uses a program that samples this ordinal. A later
        // set_texture does not cancel it and would be overwritten when it runs; only an empty
        // function removes it.
        ic.texture_sources[ordinal] = std::move(source);
        // The program in use may sample the ordinal already.
        ic.uniforms_dirty = true;
    } else {
        ic.texture_sources.erase(ordinal);
    }
}

void set_textures(uint32_t first, texture_t** textures, uint32_t count) {
    // A null array resets the whole range to the white texture.
    for (uint32_t i = 0; i < count; ++i)
        set_texture(first + i, textures ? textures[i] : nullptr);
}

void set_texture_by_name(const string_hash_t& name, texture_t* texture) {
    set_texture(get_texture_ordinal(name, 1), texture);
}

string_hash_t get_ordinal_texture(uint32_t ordinal) {
    return name_at(ic.texture_names, ordinal);
}

// ---- names ---------------------------------------------------------------------------------------------

uint32_t get_gl_enum(const string_hash_t& name) {
    auto it = ic.gl_enums.find(name);
    // The failure value cannot be 0, because GL_ZERO is 0 and a valid answer.
    return it == ic.gl_enums.end() ? 0xFFFFFFFFu : it->second;
}

uint32_t get_attrib_semantic(const string_hash_t& name) {
    // Names are compared by their hash values. The result 0 covers both an unknown name and the
    // entry for unused locations.
    for (uint32_t i = 0; i < 16; ++i)
        if (unsigned(ic.attribute_names[i]) == unsigned(name)) return i;
    return 0;
}

const char* get_attrib_semantic_name(uint32_t index) {
    return index < 16 ? attribute_semantic_names[index] : nullptr;
}

// ---- invalidation --------------------------------------------------------------------------------------

void invalidate_stateblock() {
    ici.stateblock = nullptr;
    // With no committed block to compare against, the next commit sends the full state.
    ic.committed_stateblock = nullptr;
    // State blocks do not carry the scissor test, so commit would not switch it off.
    gl->Disable(GL_SCISSOR_TEST);
}

void invalidate_shader() {
    ici.shader_program = nullptr;
    // Forces UseProgram at the next commit, even if the same program is requested again.
    ic.current_variation = nullptr;
    ici.shader_variation = 0;
    ic.current_attribute_layout = 0;
    ic.uniforms_dirty = true;
    ici.attributes_dirty = true;
    // Moves each version away from what the uniforms of all programs remember, so the values are
    // sent again to whichever program is used next.
    for (uint64_t& v : ic.constant_versions)
        ++v;
}

void invalidate_textures() {
    ic.uniforms_dirty = true;
    // Forgets what is bound on each unit, so that the next commit binds again. The textures
    // requested in ic.textures are not touched.
    for (resptr<texture_t>& t : ic.bound_textures)
        t = nullptr;
}

void invalidate() {
    invalidate_stateblock();
    invalidate_shader();
    invalidate_textures();
    ici.indexbuffer = nullptr;
    ici.vertexbuffer = nullptr;
    ic.framebuffer = nullptr;
    ic.draw_buffers = 0;
    // The cached names are cleared and GL is called directly. gl_bind_buffer would find 0 already
    // in the cache and skip the call, leaving an unknown buffer bound.
    ici.bound_array_buffer = 0;
    ici.bound_element_buffer = 0;
    gl->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl->BindBuffer(GL_ARRAY_BUFFER, 0);
    for (uint32_t k = 0; k < attribute_locations; ++k)
        gl->DisableVertexAttribArray(k);
    // Moving the versions as well makes textures that carry constants apply them again.
    for (size_t i = 0; i < ic.textures.size(); ++i) {
        ic.textures[i] = m_white_texture;
        ++ic.texture_versions[i];
    }
    // This zeroes the matrices and the window constant too, so they must be set again before
    // anything is drawn with them.
    std::fill(ic.constants.begin(), ic.constants.end(), float4());
    // Matches the DisableVertexAttribArray calls above; a state left at 255 would keep
    // commit_attributes from enabling its array again.
    for (uint8_t& s : ic.attribute_states)
        s = 0;
}

// ---- commit --------------------------------------------------------------------------------------------

bool commit() {
    shader_program_t* program = ici.shader_program;
    stateblock_t* stateblock = ici.stateblock;
    // Nothing has been sent to GL at this point. A false result means that the pipeline is not
    // ready and the draw has to be skipped.
    if (!program || !program->is_valid() || !stateblock) return false;

    // Unknown variation bits are dropped, so the request always names a variation within the
    // program's mask.
    shader_variation_t* variation = program->variation(ici.shader_variation & program->m_variation_mask);
    if (!variation) return false;
    if (variation != ic.current_variation) {
        ic.current_variation = variation;
        gl->UseProgram(variation->program);
        // The program's own constants go into the shared table before the uniforms are sent, so
        // they reach GL in this same commit. They replace values set earlier under the same
        // ordinals.
        for (const constant_t& c : program->m_constants)
            set_constant(c.ordinal, c.value);
        if (variation->attribute_layout != ic.current_attribute_layout) {
            ic.current_attribute_layout = variation->attribute_layout;
            ici.attributes_dirty = true;
        }
        // The new program may hold older values for constants that did not change lately, so its
        // uniforms have to be gone through.
        ic.uniforms_dirty = true;
    }

    if (ic.uniforms_dirty) {
        // Cleared before the call, since commit_uniforms can set the flag again when a texture
        // brings constants. Clearing it afterwards would lose that request.
        ic.uniforms_dirty = false;
        commit_uniforms(*variation);
    }

    indexbuffer_t* ib = ici.indexbuffer;
    vertexbuffer_t* vb = ici.vertexbuffer;
    // Both buffers are bound ahead of the attributes. Binding another vertex buffer sets
    // attributes_dirty, which the test below then picks up.
    gl_bind_buffer(GL_ELEMENT_ARRAY_BUFFER, ib ? ib->m_gl_name : 0);
    gl_bind_buffer(GL_ARRAY_BUFFER, vb ? vb->m_gl_name : 0);

    if (ici.attributes_dirty) {
        ici.attributes_dirty = false;
        commit_attributes();
    }

    // Blocks are compared by pointer. Editing a block after it was committed is not noticed here
    // and would also spoil the later comparison, so use a separate block for each state.
    if (ic.committed_stateblock != stateblock) {
        if (!ic.committed_stateblock)
            commit_full_stateblock(*stateblock);
        else
            commit_stateblock_changes(*stateblock, *ic.committed_stateblock);
        ic.committed_stateblock = stateblock;
    }
    return true;
}

// ---- GL bindings and errors ----------------------------------------------------------------------------

void gl_bind_buffer(uint32_t target, uint32_t name) {
    // Any target other than GL_ARRAY_BUFFER is cached as the element buffer, so these two are the
    // only targets to pass.
    if (target == GL_ARRAY_BUFFER) {
        if (name == ici.bound_array_buffer) return;
        ici.bound_array_buffer = name;
        // Attribute pointers still refer to the buffer that was bound when they were set, so they
        // must be set again for the new one.
        ici.attributes_dirty = true;
    } else {
        if (name == ici.bound_element_buffer) return;
        ici.bound_element_buffer = name;
    }
    gl->BindBuffer(target, name);
}

bool gl_error_internal(const char*, int) {
    return false;
}

} // namespace kx3d
