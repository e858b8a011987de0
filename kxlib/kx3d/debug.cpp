// Debug drawing; see the header.
#include "kxlib/kx3d/debug.h"

#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/renderobject.h"
#include "kxlib/kx3d/shader_warming.h"
#include "kxlib/kx3d/texture_lookup.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "kxlib/kxres/kxres.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace kx3d {

// Collects coloured vertices for debug lines and quads and draws each kind as one batch. The add
// functions append to three queues, and each draw function hands its queue to draw_queue, which
// copies it into the vertex buffer of the matching mesh, renders and empties it. initialise_tools
// has to build the meshes first; until then a draw only discards what was queued. The 2D queues
// hold normalised device coordinates and are drawn with the view-projection constants replaced for
// the time of the draw, while 3D lines use those in force.
std::string debug_material_name = "default.material";
resptr<mesh_t> line_mesh;
std::vector<debugvertex> lines;
resptr<mesh_t> line_3d_mesh;
std::vector<debugvertex> lines_3d;
resptr<mesh_t> quad_mesh;
std::vector<debugvertex> quads;

namespace {

resptr<material_t> tool_material(const std::string& file) {
    return kxres::get_resource<material_t>(string_hash_t(m_render_dir + file),
                                           kxres::flag_load | kxres::flag_create_empty);
}

// One submesh with a dynamic vertex buffer, a 16-bit index buffer when indexed, and the diffuse slot.
void build_submesh(mesh_t& mesh, uint32_t primitive, bool indexed, material_t* material, texture_t* texture) {
    mesh.submeshes.resize(1);
    mesh_t::submesh_t& s = mesh.submeshes[0];
    // Only an indexed mesh gets an index buffer; prepare_quad_indices fills it once the batch size
    // is known.
    s.initialise(primitive, 0, debugvertex_format, indexed ? 0 : 0xFFFFFFFFu, material, false, false);
    mesh_t::submesh_t::texture_slot_t slot;
    slot.ordinal = get_texture_ordinal(string_hash_t(std::string("KX3D_TEXTURE_DIFFUSE")), 1);
    slot.texture = texture;
    s.textures.push_back(slot);
}

resptr<mesh_t> build_mesh(uint32_t primitive, bool indexed, material_t* material, texture_t* texture) {
    resptr<mesh_t> mesh;
    mesh.create();
    build_submesh(*mesh, primitive, indexed, material, texture);
    return mesh;
}

// Fills a mesh that exists already, so draw_3d_lines can rebuild it in place. debug_material_name
// is read at each build, so a new name shows only after a rebuild.
void build_3d_line_submesh(mesh_t& mesh) {
    build_submesh(mesh, GL_LINES, false, tool_material(debug_material_name),
                  try_texture("default_white.png", kxres::flag_load));
}

// The quad pattern in a static buffer that only grows, so the indices a draw uses stay valid whatever frame
// it lands in; the count drawn is that of the batch, never the indices left over from a larger one.
bool prepare_quad_indices(mesh_t::submesh_t& s, uint32_t quad_count) {
    if (!s.indices) return false;
    const uint32_t needed = quad_count * 6;
    indexbuffer_t& ib = *s.indices;
    // Capacity in 16-bit indices, taken from the stored bytes and not from m_count, which shrinks
    // with a small batch. A dynamic buffer counts as 0 and is therefore initialised again.
    const size_t capacity = ib.is_dynamic() ? 0 : ib.m_data.size() / 2;
    if (capacity < needed) {
        ib.initialise(needed, 0, false, false, nullptr);
        unsigned char* bytes = ib.lock(uint64_t(needed) * 2);
        if (!bytes || ib.m_data.size() < size_t(needed) * 2) return false;
        uint16_t* out = reinterpret_cast<uint16_t*>(bytes);
        for (uint32_t q = 0; q < quad_count; ++q) {
            // Quad q owns vertices 4q to 4q + 3. For q = 1 the pattern is 4, 7, 6, 6, 5, 4: two
            // triangles sharing the diagonal 4-6. Indices are 16 bits wide, so the quad count must
            // stay within 16384.
            const uint16_t v = uint16_t(4 * q);
            const uint16_t pattern[6] = {
                v, uint16_t(v + 3), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 1), v};
            std::memcpy(out + 6 * size_t(q), pattern, sizeof pattern);
        }
        ib.unlock(false);
    }
    ib.m_count = needed;
    return true;
}

// Steps shared by the three queues: variation 0, the matrices, one upload and one draw, then the restore.
void draw_queue(std::vector<debugvertex>& queue, mesh_t* mesh, bool is_2d) {
    if (queue.empty()) return;
    size_t count = queue.size();
    mesh_t::submesh_t* s = mesh && !mesh->submeshes.empty() ? &mesh->submeshes[0] : nullptr;
    // Without the tools (before initialise_tools or after terminate_tools) there is no mesh to draw with.
    if (!s || !s->vertices) {
        // Emptied even though nothing is drawn, or the queue would keep growing while there are no
        // tools.
        queue.clear();
        return;
    }
    if (mesh == quad_mesh) {
        // Vertices that do not complete a quad are dropped: 10 queued vertices draw as 8.
        count -= count % 4;
        if (count > 4 * max_debug_quads) {
            SDL_Log("Debug drawing: %u quads queued, the first %u drawn\n", unsigned(queue.size() / 4),
                    unsigned(max_debug_quads));
            count = 4 * max_debug_quads;
        }
    }

    // When the indices cannot be prepared, the lock below is skipped, but the state is still
    // restored and the queue emptied.
    const bool indices_ready = mesh != quad_mesh || prepare_quad_indices(*s, uint32_t(count / 4));

    const uint32_t variation = set_shader_variation(0);
    float4 saved_viewproj[4];
    float4* viewproj = get_constant(m_default_ordinal_viewproj_matrix);
    // The matrix fills four constants in a row, so the fourth must exist too before all four are
    // copied out and later written back.
    const bool restore_viewproj = is_2d && viewproj && get_constant(m_default_ordinal_viewproj_matrix + 3);
    if (restore_viewproj) {
        std::memcpy(saved_viewproj, viewproj, sizeof saved_viewproj);
        set_constant(m_default_ordinal_viewproj_matrix, float4x4());
    }
    // Unlike the view-projection matrix, this one is not put back after the draw.
    set_constant(m_default_ordinal_world_matrix, float4x4());

    unsigned char* out =
        count && indices_ready ? s->vertices->lock(uint64_t(count) * sizeof(debugvertex)) : nullptr;
    if (out && s->vertices->m_data.size() >= count * sizeof(debugvertex)) {
        std::memcpy(out, queue.data(), count * sizeof(debugvertex));
        s->vertices->unlock(false);
        // The buffer may be larger than this batch; m_count limits the draw to the vertices just
        // copied.
        s->vertices->m_count = uint32_t(count);
        mesh->render(m_default_ordinal_opaque_pass);
    }

    if (restore_viewproj) set_constant(m_default_ordinal_viewproj_matrix, saved_viewproj, 4);
    set_shader_variation(variation);
    queue.clear();
}

} // namespace

void initialise_tools() {
    const resptr<texture_t> white = try_texture("default_white.png", kxres::flag_load);
    quad_mesh = build_mesh(GL_TRIANGLES, true, tool_material("default_2d.material"), white);
    line_3d_mesh.create();
    build_3d_line_submesh(*line_3d_mesh);
    line_mesh = build_mesh(GL_LINES, false, tool_material("default_2d.material"), m_white_texture);
}

// Swapping with an empty vector gives the queues' memory back, which clear() would keep. Lines or
// quads added after this are discarded at their next draw.
void terminate_tools() {
    stop_warming_shaders();
    std::vector<debugvertex>().swap(lines);
    std::vector<debugvertex>().swap(lines_3d);
    std::vector<debugvertex>().swap(quads);
    quad_mesh = nullptr;
    line_3d_mesh = nullptr;
    line_mesh = nullptr;
}

void add_ndc_line(const float2& a, const float2& b, color8u c) {
    lines.emplace_back(float3(a, 0), c);
    lines.emplace_back(float3(b, 0), c);
}

// Takes window pixels with y pointing down. In an 800 x 600 window the point (200, 150) becomes
// (-0.5, 0.5).
void add_screen_line(const float2& a, const float2& b, color8u c) {
    const float w = float(m_window_width), h = float(m_window_height);
    add_ndc_line(float2(a.x / w * 2 - 1, a.y / h * -2 + 1), float2(b.x / w * 2 - 1, b.y / h * -2 + 1), c);
}

void add_ndc_rect(const float2& centre, const float2& half_size, color8u c) {
    const float x0 = centre.x - half_size.x, x1 = centre.x + half_size.x;
    const float y0 = centre.y - half_size.y, y1 = centre.y + half_size.y;
    add_ndc_line(float2(x0, y0), float2(x1, y0), c);
    add_ndc_line(float2(x1, y0), float2(x1, y1), c);
    add_ndc_line(float2(x1, y1), float2(x0, y1), c);
    add_ndc_line(float2(x0, y1), float2(x0, y0), c);
}

void add_screen_circle(const float2& centre, float radius, unsigned segments, color8u c) {
    if (segments < 2) return;
    const float w = float(m_window_width), h = float(m_window_height);
    float2 prev = centre + float2(0, 2 / h) * radius;
    for (unsigned i = 1; i <= segments; ++i) {
        const float angle = float(i) * 6.2831855f / float(segments);
        const float2 p = centre + float2(std::sin(angle) * 2 / w, std::cos(angle) * 2 / h) * radius;
        add_ndc_line(prev, p, c);
        prev = p;
    }
}

// The corners go round the rectangle in order, as the index pattern in prepare_quad_indices
// expects; another order would make its two triangles overlap.
void add_ndc_quad(const float2& a, const float2& b, color8u c) {
    quads.emplace_back(float3(a.x, a.y, 0), c);
    quads.emplace_back(float3(b.x, a.y, 0), c);
    quads.emplace_back(float3(b.x, b.y, 0), c);
    quads.emplace_back(float3(a.x, b.y, 0), c);
}

void add_3d_line(const float3& a, const float3& b, color8u c) {
    lines_3d.emplace_back(a, c);
    lines_3d.emplace_back(b, c);
}

// Each bit of k picks a or b on one axis, so corner 5 (binary 101) is (a.x, b.y, a.z). a and b can
// be any two opposite corners, in either order.
void add_box(const float3& a, const float3& b, const float4x4& M, color8u c) {
    float3 corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = mul4x3(float3((k & 1) ? a.x : b.x, (k & 2) ? a.y : b.y, (k & 4) ? a.z : b.z), M);
    // The two ends of an edge differ in exactly one bit, that is, along one axis.
    static const int edges[12][2] = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                     {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};
    for (const auto& e : edges)
        add_3d_line(corners[e[0]], corners[e[1]], c);
}

void draw_lines() {
    draw_queue(lines, line_mesh, true);
}

void draw_3d_lines() {
    if (lines_3d.empty()) return;
    // Emptying the mesh's submeshes is enough to have it rebuilt here with the current
    // debug_material_name.
    if (line_3d_mesh && line_3d_mesh->submeshes.empty()) build_3d_line_submesh(*line_3d_mesh);
    draw_queue(lines_3d, line_3d_mesh, false);
}

void draw_quads() {
    draw_queue(quads, quad_mesh, true);
}

// Row vector times matrix, then the divide by w, so the caller must make sure that the transformed
// w is not 0. With to_window, x and y become pixels with y pointing down: (0.5, 0.5) in an 800 x
// 600 window gives (600, 150). z stays the divided depth.
float3 project_float4(const float4& p, const float4x4& M, bool to_window) {
    const float4 q = p * M;
    float3 r(q.x / q.w, q.y / q.w, q.z / q.w);
    if (to_window) {
        r.x = (r.x * 0.5f + 0.5f) * float(m_window_width);
        r.y = (r.y * -0.5f + 0.5f) * float(m_window_height);
    }
    return r;
}

} // namespace kx3d
