// The working half of the GL device: frame bracket, draw calls, dynamic and packed buffer pools, framebuffer
// and viewport stack, clearing, transforms and frustum visibility tests.
#include "kxlib/kx3d/framebuffer.h"
#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "kxlib/kxres/kxres.h"

#include <SDL.h>

#include <algorithm>

namespace kx3d {

// set_transform_matrices writes the current matrices and the planes, and save_transform_matrices
// copies three of them into the m_prev_ set. Vectors are rows multiplied from the left, so the
// view comes before the projection in a product and the translation sits in row 3.
float4x4 m_camera_matrix, m_view_matrix, m_proj_matrix, m_view_proj_matrix;
float4x4 m_prev_view_proj_matrix, m_prev_camera_matrix, m_prev_view_matrix;
frustum_planes_t m_world_space_planes;

namespace {

// As a draw buffer count this means as many as the framebuffer has, because set_framebuffer clamps
// it to the number of colour textures.
constexpr uint32_t all_draw_buffers = 0xFFFFFFFFu;
// 16384 quads of four vertices use indices 0 to 65535, exactly the range of a 16-bit index.
constexpr uint32_t small_quad_limit = 16384;

// Buffers last used two or more frames ago, smallest capacity first.
void rebuild_free_list(const std::vector<dyn_buffer_t>& pool, std::vector<uint32_t>& free) {
    free.clear();
    // A buffer filled in frame 10 comes back in frame 12 at the earliest, which lowers the chance
    // of overwriting data the GPU is still reading.
    for (uint32_t i = 0; i < pool.size(); ++i)
        if (pool[i].frame <= m_act_frame - 2) free.push_back(i);
    // The order is what the binary search in upload_dynamic relies on.
    std::stable_sort(free.begin(), free.end(),
                     [&](uint32_t a, uint32_t b) { return pool[a].capacity < pool[b].capacity; });
}

// Takes the smallest free buffer that holds size, grows the largest free one if none does, and
// makes a new one only when the list is empty. With free capacities 256, 1024 and 4096, a request
// for 1000 bytes gets the 1024 buffer, and one for 5000 grows the 4096 buffer.
uint32_t upload_dynamic(std::vector<dyn_buffer_t>& pool, std::vector<uint32_t>& free, uint32_t target,
                        uint64_t size, const void* data) {
    uint32_t index;
    if (!free.empty()) {
        auto it = std::lower_bound(free.begin(), free.end(), size,
                                   [&](uint32_t i, uint64_t s) { return pool[i].capacity < s; });
        if (it == free.end()) --it; // every free buffer is smaller: the largest grows
        index = *it;
        // Once off the list the buffer cannot be handed out again this frame, so earlier uploads
        // stay intact until their draws are issued. Erasing it before its capacity changes also
        // keeps the list sorted.
        free.erase(it);
    } else {
        // Only here does the pool grow, and then no free-list entry refers into it.
        pool.emplace_back();
        gl->GenBuffers(1, &pool.back().name);
        index = uint32_t(pool.size() - 1);
    }
    dyn_buffer_t& b = pool[index];
    b.frame = m_act_frame;
    gl_bind_buffer(target, b.name);
    if (b.capacity < size) {
        // A new buffer has capacity 0, so its first upload of a nonzero size comes this way and
        // gets its storage here.
        b.capacity = size;
        gl->BufferData(target, GLsizeiptr(size), data, GL_STREAM_DRAW);
    } else {
        gl->BufferSubData(target, 0, GLsizeiptr(size), data);
    }
    return b.name;
}

// Keeps the window constant in step with the size of the render target. A target of 1920 by 1080
// gives (1920, 1080, 1080, 1920). A direct call of set_viewport leaves the constant alone.
void set_target_viewport(uint32_t width, uint32_t height) {
    set_viewport(0, 0, width, height);
    const float w = float(width), h = float(height);
    set_constant(m_default_ordinal_window, float4(w, h, std::min(w, h), std::max(w, h)));
}

bool slot_used(const packed_buffer_t& p, uint32_t slot) {
    return (p.bitmap[slot >> 5] >> (slot & 31)) & 1;
}

// The shortest run of free slots that is at least count long in p, if shorter than best_length.
void find_best_run(const packed_buffer_t& p, uint32_t count, uint32_t& best_start, uint32_t& best_length,
                   bool& found) {
    uint32_t slot = 0;
    while (slot < packed_buffer_slots) {
        while (slot < packed_buffer_slots) {
            // A full word is skipped in one step. This is tried only on a word boundary, so slot
            // stays aligned and, with a slot count divisible by 32, cannot step past the end.
            if ((slot & 31) == 0 && p.bitmap[slot >> 5] == 0xFFFFFFFFu) {
                slot += 32;
                continue;
            }
            if (!slot_used(p, slot)) break;
            ++slot;
        }
        if (slot >= packed_buffer_slots) break;
        const uint32_t start = slot;
        while (slot < packed_buffer_slots) {
            if ((slot & 31) == 0 && p.bitmap[slot >> 5] == 0) {
                slot += 32;
                continue;
            }
            if (slot_used(p, slot)) break;
            ++slot;
        }
        const uint32_t length = slot - start;
        // The strict comparison keeps the earliest of equally long runs. The caller passes the
        // same best_length for one buffer after another, so a later buffer wins only with a
        // tighter fit. For count 3, a run of 5 at slot 10 gives way to a run of 3 at slot 40.
        if (length >= count && length < best_length) {
            best_start = start;
            best_length = length;
            found = true;
        }
    }
}

// Changes the bitmap only; the caller must adjust free_count by the same count, or the two
// disagree.
void set_slots(packed_buffer_t& p, uint32_t start, uint32_t count, bool used) {
    for (uint32_t slot = start; slot < start + count; ++slot) {
        const uint32_t bit = 1u << (slot & 31);
        if (used)
            p.bitmap[slot >> 5] |= bit;
        else
            p.bitmap[slot >> 5] &= ~bit;
    }
}

// With row vectors, the dot product of a point and column j is component j of the transformed
// point, which is why extract builds its planes from columns.
float4 column(const float4x4& m, int j) {
    return {m[0][j], m[1][j], m[2][j], m[3][j]};
}
float4 operator-(const float4& a, const float4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

// The plane pairs of a mask for eight transformed corners: 8 outside returns 0.
uint32_t test_corners(const float4 (&corners)[8], uint32_t mask, const frustum_planes_t& planes) {
    // In each pair the upper bit asks for a test and the lower one marks the plane as handled. The
    // answer 1 means wholly inside, so a later test with this result as its mask skips the plane;
    // 3 means the plane cuts the shape and must be tested again. From mask 0xFFF, a shape inside
    // all planes gives 0x555, and one cut by plane 0 alone gives 0x557.
    uint32_t result = 0;
    uint32_t m = mask;
    for (uint32_t i = 0; i < 6 && m; ++i, m >>= 2) {
        uint32_t pair = 1;
        if (m & 2) {
            int outside = 0;
            for (const float4& c : corners)
                if (dot(c, planes.planes[i]) < 0) ++outside;
            // All corners must be behind the same plane. A shape whose corners are behind
            // different planes is kept, even if it misses the frustum.
            if (outside == 8) return 0;
            pair = outside == 0 ? 1 : 3;
        }
        result |= pair << (2 * i);
    }
    return result;
}

// 0xAAA is the upper bit of all six pairs. Without one of them set no plane needs testing, and the
// visibility tests return the mask as it is.
bool any_test_bit(uint32_t mask) {
    return (mask & 0xAAAu) != 0;
}

} // namespace

// ---- frame bracket -------------------------------------------------------------------------------------

void begin() {
    // The window's framebuffer is not 0 on every platform, so its name is read from GL. That has
    // to happen before set_framebuffer below, and with the window's framebuffer bound, as end
    // leaves it.
    GLint framebuffer = 0;
    gl->GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    ic.window_framebuffer = uint32_t(framebuffer);
    // The count goes up before the free lists are rebuilt, since their age test compares against
    // it.
    ++m_act_frame;
    rebuild_free_list(ic.dyn_vertex_buffers, ic.free_dyn_vertex_buffers);
    rebuild_free_list(ic.dyn_index_buffers, ic.free_dyn_index_buffers);
    set_framebuffer(nullptr, all_draw_buffers);
}

void end() {
    // Leaving an offscreen target here also generates its mipmaps, so the last target of a frame
    // is not missed.
    set_framebuffer(nullptr, all_draw_buffers);
    invalidate();
}

// ---- draw calls ----------------------------------------------------------------------------------------

void draw_primitives(uint32_t mode, uint32_t count) {
    if (!commit()) return;
    gl->DrawArrays(mode, 0, GLsizei(count));
}

// The offset is in bytes into the index buffer, not in indices. Without an index buffer it returns
// before committing anything.
void draw_indexed_primitives(uint32_t mode, uint32_t count, uint32_t offset) {
    indexbuffer_t* ib = ici.indexbuffer;
    if (!ib || !commit()) return;
    gl->DrawElements(mode, GLsizei(count), ib->get_index_type(),
                     reinterpret_cast<const void*>(uintptr_t(offset)));
}

void draw_quad(uint32_t quads) {
    // Six indices per quad must fit the count of one draw.
    if (uint64_t(quads) * 6 > 0x7FFFFFFFu) {
        SDL_Log("draw_quad: %u quads is more than one draw can index\n", quads);
        return;
    }
    const uint32_t indices = quads * 6;
    indexbuffer_t* ib = ic.quad_indexbuffer;
    if (quads > small_quad_limit) {
        ib = ic.large_quad_indexbuffer;
        // The large buffer only grows. The indices of quad q do not depend on how many quads
        // follow, so a longer pattern also serves shorter draws.
        if (ib->m_count < indices) {
            std::vector<uint32_t> pattern(indices);
            for (uint32_t q = 0; q < quads; ++q) {
                // Quad 1 has vertices 4 to 7 and becomes the triangles 4, 5, 6 and 4, 6, 7,
                // sharing the diagonal from its first to its third vertex.
                const uint32_t v = 4 * q;
                uint32_t* p = &pattern[6 * size_t(q)];
                p[0] = v, p[1] = v + 1, p[2] = v + 2, p[3] = v, p[4] = v + 2, p[5] = v + 3;
            }
            ib->initialise(indices, 0, true, true, pattern.data());
        }
    }
    // This replaces the index buffer the caller had requested, and it stays requested after the
    // draw.
    set_indexbuffer(ib);
    draw_indexed_primitives(GL_TRIANGLES, indices, 0);
}

// Draws one triangle covering the target, with the blit material if none is given. Only the shader
// variation is put back afterwards; the diffuse texture, the vertex buffer and what the material
// set remain requested.
void draw_fsquad(texture_t* texture, material_t* material, uint32_t pass, uint32_t variation) {
    // Holds the loaded material until the draw is done, as material is only a plain pointer to it.
    resptr<material_t> blit;
    if (!material) {
        blit = kxres::get_resource<material_t>(string_hash_t(m_render_dir + "blit.material"),
                                               kxres::flag_load | kxres::flag_create_empty);
        material = blit;
    }
    if (!material || !material->set(pass)) return;
    set_texture(m_default_ordinal_diffuse_texture, texture);
    const uint32_t saved = set_shader_variation(variation);
    set_vertexbuffer(ic.fullscreen_triangle);
    draw_primitives(GL_TRIANGLES, 3);
    set_shader_variation(saved);
}

// ---- dynamic and packed buffers ------------------------------------------------------------------------

uint32_t upload_dynamic_vertexbuffer(uint64_t size, const void* data) {
    return upload_dynamic(ic.dyn_vertex_buffers, ic.free_dyn_vertex_buffers, GL_ARRAY_BUFFER, size, data);
}

uint32_t upload_dynamic_indexbuffer(uint64_t size, const void* data) {
    return upload_dynamic(ic.dyn_index_buffers, ic.free_dyn_index_buffers, GL_ELEMENT_ARRAY_BUFFER, size,
                          data);
}

void get_packed_buffer(uint32_t* buffer, uint32_t* offset, uint32_t target, uint32_t count,
                       uint32_t element_size) {
    *buffer = 0;
    *offset = 0;
    // No run longer than a packed buffer exists, and a byte offset past 32 bits cannot be returned.
    if (count == 0 || count > packed_buffer_slots || element_size == 0 ||
        element_size > packed_buffer_slots) {
        SDL_Log("get_packed_buffer: refused %u elements of %u bytes\n", count, element_size);
        return;
    }
    // The lists are keyed by element size alone, so target matters only when a new buffer is made.
    // A run from an existing buffer is returned without binding that buffer.
    std::vector<packed_buffer_t>& list = ic.packed_buffers[element_size];
    packed_buffer_t* best = nullptr;
    uint32_t best_start = 0, best_length = 0xFFFFFFFFu;
    for (packed_buffer_t& p : list) {
        // With fewer free slots than count no long enough run can exist, so the bitmap scan is
        // saved. Enough free slots may still be scattered, which is why the scan decides.
        if (p.free_count < count) continue;
        bool found = false;
        find_best_run(p, count, best_start, best_length, found);
        if (found) best = &p;
    }
    if (!best) {
        // Adding to the list can move its elements, so best is taken from the new element and no
        // older pointer is used after this.
        best = &list.emplace_back();
        gl->GenBuffers(1, &best->name);
        gl_bind_buffer(target, best->name);
        gl->BufferData(target, GLsizeiptr(uint64_t(element_size) * packed_buffer_slots), nullptr,
                       GL_STATIC_DRAW);
        best_start = 0;
    }
    // Count and bitmap change together. With elements of 32 bytes, a run starting at slot 40 is
    // returned as byte offset 1280.
    best->free_count -= count;
    set_slots(*best, best_start, count, true);
    *buffer = best->name;
    *offset = best_start * element_size;
}

// Takes back a run from get_packed_buffer and needs the same count and element size, each run
// being released once: the slots are not checked for being in use. The GL buffer stays in its list
// for later requests, even when wholly free.
void release_packed_buffer(uint32_t buffer, uint32_t offset, uint32_t, uint32_t count,
                           uint32_t element_size) {
    auto list = ic.packed_buffers.find(element_size);
    if (list == ic.packed_buffers.end() || element_size == 0) return;
    for (packed_buffer_t& p : list->second) {
        if (p.name != buffer) continue;
        // Turns the byte offset back into a slot: 1280 with 32-byte elements is slot 40.
        const uint32_t start = offset / element_size;
        if (uint64_t(start) + count > packed_buffer_slots) {
            SDL_Log("release_packed_buffer: slots %u + %u past the end\n", start, count);
            return;
        }
        p.free_count += count;
        set_slots(p, start, count, false);
        return;
    }
}

// ---- framebuffers and viewports ------------------------------------------------------------------------

resptr<framebuffer_t> set_framebuffer(framebuffer_t* framebuffer, uint32_t draw_buffers) {
    // Up to GL major version 2 the device draws to the window alone: the requested framebuffer is
    // ignored and the answer is empty.
    if (m_gl_major <= 2) {
        set_target_viewport(m_window_width, m_window_height);
        return {};
    }
    // This reference keeps the old framebuffer alive when ic.framebuffer is overwritten, and lets
    // the caller restore it.
    resptr<framebuffer_t> previous = ic.framebuffer;
    if (framebuffer != ic.framebuffer || draw_buffers != ic.draw_buffers) {
        // The old target's mipmaps are generated while ic.framebuffer still refers to it. A change
        // of the draw buffer count alone also comes through here.
        if (ic.framebuffer) ic.framebuffer->generate_mipmap();
        ic.framebuffer = framebuffer;
        ic.draw_buffers = draw_buffers;
        if (framebuffer) {
            static const GLenum attachments[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,
                                                  GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};
            // Only the first four attachments can be named as draw buffers.
            const uint32_t n = std::min({draw_buffers, uint32_t(framebuffer->m_colour_textures.size()), 4u});
            gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer->m_gl_name);
            gl->DrawBuffers(GLsizei(n), attachments);
        } else {
            gl->BindFramebuffer(GL_FRAMEBUFFER, ic.window_framebuffer);
        }
    }
    // Runs even when the binding has not changed, so each call resets the viewport to the full
    // target and drops any smaller one set before.
    if (framebuffer)
        set_target_viewport(framebuffer->m_width, framebuffer->m_height);
    else
        set_target_viewport(m_window_width, m_window_height);
    return previous;
}

resptr<framebuffer_t> get_framebuffer() {
    return ic.framebuffer;
}

void push_framebuffer_viewport() {
    // The number of draw buffers is not saved; the matching pop asks for all of them.
    ic.framebuffer_stack.emplace_back(ic.framebuffer, ic.viewport);
}

void pop_framebuffer_viewport() {
    // An unpaired pop is a caller's bug; it is refused rather than read past the stack.
    if (ic.framebuffer_stack.empty()) {
        SDL_Log("pop_framebuffer_viewport: the stack is empty\n");
        return;
    }
    // Moved into locals so that the framebuffer stays referenced after its stack entry is gone and
    // until it is bound.
    auto [framebuffer, viewport] = std::move(ic.framebuffer_stack.back());
    ic.framebuffer_stack.pop_back();
    set_framebuffer(framebuffer, all_draw_buffers);
    // Must follow set_framebuffer, which has just set the viewport to the whole target. The window
    // constant keeps the full target size.
    set_viewport(viewport);
}

void set_viewport(const rect_t& rect) {
    ic.viewport = rect;
    gl->Viewport(rect.x, rect.y, rect.width, rect.height);
}

void set_viewport(int x, int y, uint32_t width, uint32_t height) {
    set_viewport(rect_t{x, y, int32_t(width), int32_t(height)});
}

rect_t get_viewport() {
    return ic.viewport;
}

void set_scissor(bool enable, int x, int y, uint32_t width, uint32_t height) {
    if (enable) {
        gl->Enable(GL_SCISSOR_TEST);
        gl->Scissor(x, y, GLsizei(width), GLsizei(height));
    } else {
        gl->Disable(GL_SCISSOR_TEST);
    }
}

void set_stereo_viewport(int) {}

void discard_framebuffer(int) {}

void clear(const color4f& colour, float depth, int stencil, uint32_t mask) {
    gl->ClearColor(colour.v.x, colour.v.y, colour.v.z, colour.v.w);
    gl->ClearDepth(depth);
    gl->ClearStencil(stencil);
    // GL clears obey the depth and colour write masks, so a state block that had turned writes off
    // would leave those parts uncleared. An enabled scissor rectangle still limits the clear.
    gl->DepthMask(GL_TRUE);
    gl->ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->Clear(mask);
    // The write masks no longer match the committed state block.
    invalidate_stateblock();
}

// ---- transforms and tests ------------------------------------------------------------------------------

void set_transform_matrices(const float4x4* camera, const float4x4* view, const float4x4* proj,
                            const float4x4* viewproj) {
    // Given only one of view and camera, the other is derived as its inverse. Given both, they are
    // stored unchecked and must match; given neither, both keep their values.
    if (view) {
        m_view_matrix = *view;
        if (!camera) m_camera_matrix.invert_orthogonal(m_view_matrix);
    }
    if (camera) {
        m_camera_matrix = *camera;
        if (!view) m_view_matrix.invert_orthogonal(m_camera_matrix);
    }
    if (proj) m_proj_matrix = *proj;
    // A viewproj from the caller is used as it is, even if it differs from the product of the
    // stored matrices.
    m_view_proj_matrix = viewproj ? *viewproj : mul(m_view_matrix, m_proj_matrix);
    set_constant(m_default_ordinal_camera_matrix, m_camera_matrix);
    set_constant(m_default_ordinal_view_matrix, m_view_matrix);
    set_constant(m_default_ordinal_proj_matrix, m_proj_matrix);
    set_constant(m_default_ordinal_viewproj_matrix, m_view_proj_matrix);
    // Row 3 of the camera matrix is its translation, the eye position in world space.
    set_constant(m_default_ordinal_eye_pos, m_camera_matrix[3]);
    m_world_space_planes.extract(m_view_proj_matrix, 0xFFF);
}

// Has to run before set_transform_matrices installs the next view, or the previous matrices equal
// the current ones.
void save_transform_matrices() {
    m_prev_view_proj_matrix = m_view_proj_matrix;
    m_prev_camera_matrix = m_camera_matrix;
    m_prev_view_matrix = m_view_matrix;
}

float3 project_world_space_point_to_screen(const float3& point, const float3& size) {
    // Projects with the matrices last saved, not the current ones.
    float4 v = float4(point, 1) * m_prev_view_proj_matrix;
    // The sign of z is taken before the divide because a negative w would hide it: z = -1 and w =
    // -2 divide to 0.5, and s makes the result negative again.
    const float s = v.z < 0 ? -1.0f : 1.0f;
    v /= v.w;
    // Maps -1 to 1 onto the given size with y pointing down. For a size of 800 by 600, the point
    // (0.5, 0.5) after the divide lands at (600, 150).
    return {(v.x / 2 + 0.5f) * size.x, (0.5f - v.y / 2) * size.y, v.z * size.z * s};
}

void frustum_planes_t::extract(const float4x4& m, uint32_t plane_mask) {
    mask = plane_mask;
    const float4 c0 = column(m, 0), c1 = column(m, 1), c2 = column(m, 2), c3 = column(m, 3);
    // These are the clip conditions 0 <= z <= w, -w <= x <= w and -w <= y <= w, each written as a
    // plane that is not negative inside. The planes are not normalised, so only the sign of a
    // distance is meaningful.
    const float4 planes_of_m[6] = {c2, c3 - c2, c3 + c0, c3 - c0, c3 + c1, c3 - c1};
    // A plane whose pair is 0 in the mask keeps its former value.
    for (int i = 0; i < 6; ++i)
        if ((plane_mask >> (2 * i)) & 3) planes[i] = planes_of_m[i];
}

// The box must be in the space of the planes. Returns 0 when it is outside one plane, otherwise a
// mask to pass on for things inside the box. An invalid box counts as visible and returns its mask
// unchanged.
uint32_t is_visible(const aabb_t& box, uint32_t mask, const frustum_planes_t& planes) {
    mask &= planes.mask;
    if (!any_test_bit(mask) || !box.is_valid()) return mask;
    uint32_t result = 0;
    uint32_t m = mask;
    for (uint32_t i = 0; i < 6 && m; ++i, m >>= 2) {
        uint32_t pair = 1;
        if (m & 2) {
            const float4& p = planes.planes[i];
            // The corner furthest along the plane's normal; if even that is behind, the whole box
            // is. For x from 2 to 8 and a negative p.x, the far corner takes 2 and the near corner
            // 8.
            const float3 far_corner(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                                    p.z >= 0 ? box.max.z : box.min.z);
            if (plane_distance(p, far_corner) < 0) return 0;
            const float3 near_corner(p.x >= 0 ? box.min.x : box.max.x, p.y >= 0 ? box.min.y : box.max.y,
                                     p.z >= 0 ? box.min.z : box.max.z);
            // A near corner exactly on the plane counts as cut, so the plane is tested again
            // later.
            pair = plane_distance(p, near_corner) > 0 ? 1 : 3;
        }
        result |= pair << (2 * i);
    }
    return result;
}

// For a box in its own space that m takes to the space of the planes. Rotation can tilt it, so all
// eight corners are transformed instead of picking two by sign.
uint32_t is_visible(const aabb_t& box, const float4x4& m, uint32_t mask, const frustum_planes_t& planes) {
    mask &= planes.mask;
    if (!any_test_bit(mask) || !box.is_valid()) return mask;
    float4 corners[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: i = 5 takes min x, max y and min z.
        const float4 c((i & 1) ? box.min.x : box.max.x, (i & 2) ? box.min.y : box.max.y,
                       (i & 4) ? box.min.z : box.max.z, 1);
        corners[i] = c * m;
    }
    return test_corners(corners, mask, planes);
}

// The same test for the cube from -1 to 1 on each axis, placed and sized by m, so it needs no
// validity check.
uint32_t is_visible_cube(const float4x4& m, uint32_t mask, const frustum_planes_t& planes) {
    mask &= planes.mask;
    if (!any_test_bit(mask)) return mask;
    float4 corners[8];
    for (int i = 0; i < 8; ++i) {
        const float4 c((i & 1) ? -1.0f : 1.0f, (i & 2) ? -1.0f : 1.0f, (i & 4) ? -1.0f : 1.0f, 1);
        corners[i] = c * m;
    }
    return test_corners(corners, mask, planes);
}

} // namespace kx3d
