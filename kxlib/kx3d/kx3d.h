// The GL device: callers request program, variation, state block, buffers, textures and constants, and the
// commit in front of every draw issues to GL only what changed. Also the frame bracket, the draw calls, the
// per-frame pools of dynamic buffers, the framebuffer and viewport stack, transforms and visibility tests.
// Main thread only, against the GL context of the frame loop.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/String/string_hash.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

namespace kx3d {

class vertexbuffer_t;
class indexbuffer_t;
class stateblock_t;
class shader_program_t;
class texture_t;
class framebuffer_t;
class material_t;
struct shader_variation_t;

// RGBA colour of four floats.
struct color4f {
    float4 v;
    color4f() = default;
    color4f(float r, float g, float b, float a) : v(r, g, b, a) {}
};

// RGBA colour of four bytes in one word, red in the lowest byte; white by default.
struct color8u {
    uint32_t c = 0xFFFFFFFFu;
    color8u() = default;
    explicit color8u(uint32_t word) : c(word) {}
    color8u(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { set(r, g, b, a); }
    void set(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        c = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }
    uint8_t channel(int i) const { return uint8_t(c >> (8 * i)); }
};
// Channel by channel, each product divided by 255 and truncated.
color8u operator*(const color8u& a, const color8u& b);

// A constant ordinal with a value; built from a name, it registers the name as a one-vector constant.
struct constant_t {
    uint32_t ordinal = 0;
    float4 value;
    constant_t() = default;
    constant_t(const string_hash_t& name, const float4& value);
};

// One entry of the vertex attribute format table, indexed by the low nibble of a vertex format byte.
struct attrib_info_t {
    uint32_t components;
    uint32_t gl_type;
    bool normalised;
    uint32_t size;
};
extern const attrib_info_t m_attrib_infos[16];
// Given to an attribute location whose semantic the bound vertex buffer lacks.
extern const float4 m_default_attrib_values[16];

struct rect_t {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const rect_t&) const = default;
};

struct dyn_buffer_t {
    uint32_t name = 0;
    uint32_t frame = 0;    // frame of last use
    uint64_t capacity = 0; // bytes
};

// A shared static GL buffer of packed_buffer_slots elements of one size, handed out in runs.
inline constexpr uint32_t packed_buffer_slots = 65536;
struct packed_buffer_t {
    uint32_t name = 0;
    uint32_t bitmap[packed_buffer_slots / 32] = {}; // bit i of word w is slot 32w + i; set = in use
    uint32_t free_count = packed_buffer_slots;
};

// Six planes and a plane mask of two bits per plane, plane 0 in bits 0 and 1.
struct frustum_planes_t {
    float4 planes[6];
    uint32_t mask = 0;
    void extract(const float4x4& m, uint32_t mask);
};

// Texture units the device binds samplers to; sampler elements past the last unit are not bound.
inline constexpr uint32_t max_texture_units = 16;
inline constexpr uint32_t attribute_locations = 8;

// The requested state.
struct ici_t {
    resptr<vertexbuffer_t> vertexbuffer;
    resptr<indexbuffer_t> indexbuffer;
    resptr<stateblock_t> stateblock;
    resptr<shader_program_t> shader_program;
    uint32_t shader_variation = 0;
    uint32_t bound_array_buffer = 0;
    uint32_t bound_element_buffer = 0;
    bool attributes_dirty = true;
};

// What GL holds, as far as the device knows, and the device's tables.
struct ic_t {
    string_hash_t attribute_names[16];
    // Per attribute location: 0 disabled without default, 255 enabled, k disabled holding semantic k's
    // default.
    uint8_t attribute_states[attribute_locations] = {};
    resptr<stateblock_t> committed_stateblock;
    resptr<indexbuffer_t> quad_indexbuffer;
    resptr<indexbuffer_t> large_quad_indexbuffer;
    resptr<vertexbuffer_t> fullscreen_triangle;
    resptr<framebuffer_t> framebuffer;
    uint32_t window_framebuffer = 0;
    uint32_t draw_buffers = 0;
    rect_t viewport;
    std::vector<std::pair<resptr<framebuffer_t>, rect_t>> framebuffer_stack;
    shader_variation_t* current_variation = nullptr;
    uint32_t current_attribute_layout = 0;
    std::vector<float4> constants;
    std::vector<resptr<texture_t>> textures;
    std::map<string_hash_t, uint32_t> constant_names;
    std::map<string_hash_t, uint32_t> texture_names;
    // One counter per ordinal; they grow with the tables.
    std::vector<uint64_t> constant_versions;
    std::vector<uint64_t> texture_versions;
    // Makers of textures no draw has sampled yet, by ordinal (see set_texture_source).
    std::map<uint32_t, std::function<texture_t*()>> texture_sources;
    resptr<texture_t> bound_textures[max_texture_units];
    std::map<string_hash_t, uint32_t> gl_enums;
    std::map<uint32_t, std::vector<packed_buffer_t>> packed_buffers;
    std::vector<dyn_buffer_t> dyn_vertex_buffers;
    std::vector<uint32_t> free_dyn_vertex_buffers; // indices into the pool, smallest capacity first
    std::vector<dyn_buffer_t> dyn_index_buffers;
    std::vector<uint32_t> free_dyn_index_buffers;
    uint32_t vertex_array = 0;
    bool uniforms_dirty = true;
};

extern ici_t ici;
extern ic_t ic;

extern uint32_t m_gl_major, m_gl_minor, m_glsl_major, m_glsl_minor;
extern uint32_t m_supported_ctex; // bit 0 S3TC, 1 PVRTC, 2 ETC1, 3 ETC2
extern float m_max_anisotropy;
extern bool m_discard_on_load;
extern uint32_t m_act_frame;
extern uint32_t m_window_width, m_window_height;
extern resptr<texture_t> m_white_texture;
extern resptr<texture_t> m_black_texture;
extern std::string m_render_dir;

extern uint32_t m_default_ordinal_world_matrix;
extern uint32_t m_default_ordinal_camera_matrix;
extern uint32_t m_default_ordinal_view_matrix;
extern uint32_t m_default_ordinal_proj_matrix;
extern uint32_t m_default_ordinal_viewproj_matrix;
extern uint32_t m_default_ordinal_window;
extern uint32_t m_default_ordinal_eye_pos;
extern uint32_t m_default_ordinal_bones;
extern uint32_t m_default_ordinal_decompression;
extern uint32_t m_default_ordinal_diffuse_texture;
extern uint32_t m_default_ordinal_opacity_texture;
extern uint32_t m_default_ordinal_emissive_texture;
extern uint32_t m_default_ordinal_particle_color;

extern float4x4 m_camera_matrix, m_view_matrix, m_proj_matrix, m_view_proj_matrix;
extern float4x4 m_prev_view_proj_matrix, m_prev_camera_matrix, m_prev_view_matrix;
extern frustum_planes_t m_world_space_planes;

// Start and end.
bool initialise(SDL_Window* window);
void terminate();
void resize(uint32_t width, uint32_t height);
// Both numbers 0 unless the text holds two numbers.
void extract_version(const char* text, uint32_t& major, uint32_t& minor);

// Requests: recorded only; nothing reaches GL before the next commit.
void set_vertexbuffer(vertexbuffer_t* buffer);
void set_indexbuffer(indexbuffer_t* buffer);
void set_stateblock(stateblock_t* stateblock);
void set_shader_program(shader_program_t* program);
uint32_t set_shader_variation(uint32_t bits);
uint32_t get_shader_variation();

// Constants.
uint32_t get_constant_ordinal(const string_hash_t& name, uint32_t count);
void set_constant(uint32_t ordinal, const float4* values, uint32_t count);
void set_constant(uint32_t ordinal, const float4& value);
void set_constant(uint32_t ordinal, const float4x4& value);
void set_constant_by_name(const string_hash_t& name, const float4& value, uint32_t count);
void invalidate_constant(uint32_t ordinal);
float4* get_constant(uint32_t ordinal);
string_hash_t get_ordinal_constant(uint32_t ordinal);

// Textures.
uint32_t get_texture_ordinal(const string_hash_t& name, uint32_t count);
void set_texture(uint32_t ordinal, texture_t* texture);
void set_textures(uint32_t first, texture_t** textures, uint32_t count);
void set_texture_by_name(const string_hash_t& name, texture_t* texture);
// A texture made when first needed: the first commit of a program that samples ordinal calls source once, before
// binding anything, and sets what it answers (as set_texture). An empty source withdraws a maker not yet called.
void set_texture_source(uint32_t ordinal, std::function<texture_t*()> source);
string_hash_t get_ordinal_texture(uint32_t ordinal);

// Names.
uint32_t get_gl_enum(const string_hash_t& name);
uint32_t get_attrib_semantic(const string_hash_t& name);
const char* get_attrib_semantic_name(uint32_t index);

// Invalidation.
void invalidate_stateblock();
void invalidate_shader();
void invalidate_textures();
void invalidate();

// Issues the requested state; false when nothing can be drawn (no valid program or no state block).
bool commit();

// Every buffer binding of the renderer goes through this cache.
void gl_bind_buffer(uint32_t target, uint32_t name);
bool gl_error_internal(const char* file, int line);

// Frame bracket.
void begin();
void end();

// Draw calls; each commits first and draws nothing when the commit fails.
void draw_primitives(uint32_t mode, uint32_t count);
void draw_indexed_primitives(uint32_t mode, uint32_t count, uint32_t offset);
void draw_quad(uint32_t quads);
void draw_fsquad(texture_t* texture, material_t* material, uint32_t pass, uint32_t variation);

// Dynamic and packed buffers.
uint32_t upload_dynamic_vertexbuffer(uint64_t size, const void* data);
uint32_t upload_dynamic_indexbuffer(uint64_t size, const void* data);
void get_packed_buffer(uint32_t* buffer, uint32_t* offset, uint32_t target, uint32_t count,
                       uint32_t element_size);
void release_packed_buffer(uint32_t buffer, uint32_t offset, uint32_t target, uint32_t count,
                           uint32_t element_size);

// Framebuffers and viewports.
resptr<framebuffer_t> set_framebuffer(framebuffer_t* framebuffer, uint32_t draw_buffers);
resptr<framebuffer_t> get_framebuffer();
void push_framebuffer_viewport();
void pop_framebuffer_viewport();
void set_viewport(const rect_t& rect);
void set_viewport(int x, int y, uint32_t width, uint32_t height);
rect_t get_viewport();
void set_scissor(bool enable, int x, int y, uint32_t width, uint32_t height);
void set_stereo_viewport(int eye);
void discard_framebuffer(int attachments);
void clear(const color4f& colour, float depth, int stencil, uint32_t mask);

// Transforms and tests.
void set_transform_matrices(const float4x4* camera, const float4x4* view, const float4x4* proj,
                            const float4x4* viewproj);
void save_transform_matrices();
float3 project_world_space_point_to_screen(const float3& point, const float3& size);
uint32_t is_visible(const aabb_t& box, uint32_t mask, const frustum_planes_t& planes);
uint32_t is_visible(const aabb_t& box, const float4x4& m, uint32_t mask, const frustum_planes_t& planes);
uint32_t is_visible_cube(const float4x4& m, uint32_t mask, const frustum_planes_t& planes);

} // namespace kx3d
