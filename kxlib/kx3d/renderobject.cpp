// Render objects: meshes, cameras and lights; see the header.
#include "kxlib/kx3d/renderobject.h"

#include "kxlib/String/stringhelper.h"
#include "kxlib/kx3d/chunk_stream.h"
#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/texture_lookup.h"
#include "kxlib/kxres/kxres.h"

#include <SDL.h>

#include <string>

// Reads, writes and draws meshes, cameras and lights. A mesh record holds the box, flags, texture
// rectangle and submeshes, and save_to writes the fields in the order load_from reads them.
// Drawing a mesh sets the decompression constants, then has each submesh bind material, bones,
// buffers and textures. Skinned submeshes read node matrices from the shared palette, so
// set_bone_matrices must come before their render. Lights append themselves to arrays that
// light_t::reset must have supplied first.
KXRES_RESOURCE_IMPL(kx3d::renderobject_t, resource_t)
KXRES_RESOURCE_IMPL(kx3d::mesh_t, kx3d::renderobject_t)
KXRES_RESOURCE_IMPL(kx3d::camera_t, kx3d::renderobject_t)
KXRES_RESOURCE_IMPL(kx3d::light_t, kx3d::renderobject_t)

namespace kx3d {

using namespace chunk;

// Borrowed, not copied: the matrices must stay in place for as long as skinned submeshes may
// render from them.
const void* m_bone_matrices = nullptr;
uint32_t m_bone_matrices_stride = 0;
uint32_t m_bone_matrices_count = 0;

// The two array pointers step forward with each light listed, so after a pass they no longer mark
// the start. A new list needs another reset, which sets all three together.
float4* light_t::m_rgba = nullptr;
float4* light_t::m_world_xyzw = nullptr;
uint32_t* light_t::m_counter = nullptr;

void set_bone_matrices(const void* base, uint32_t stride, uint32_t count) {
    m_bone_matrices = base;
    m_bone_matrices_stride = stride;
    // A null base forces the count to 0, so no node index can pass the range test in submesh
    // render.
    m_bone_matrices_count = base ? count : 0;
}

namespace {

// Bytes of the smallest submesh record: primitive, two absent tags, no slots, no material, no bones.
constexpr uint64_t min_submesh_bytes = 24;
// Two empty names.
constexpr uint64_t min_slot_bytes = 8;

// File codes 0 to 3; a larger code is the draw mode itself.
constexpr uint32_t primitive_of_code[4] = {GL_TRIANGLES, GL_LINES, GL_POINTS, GL_TRIANGLE_STRIP};

// Reverses primitive_of_code for saving. Codes from 4 up are loaded as draw modes, so a file's 5
// becomes GL_TRIANGLE_STRIP and is written back as 3, while 7 (quads) stays 7.
uint32_t code_of_primitive(uint32_t primitive) {
    switch (primitive) {
    case GL_TRIANGLES: return 0;
    case GL_LINES: return 1;
    case GL_POINTS: return 2;
    case GL_TRIANGLE_STRIP: return 3;
    // Line loops and line strips (2, 3) have no code of their own: they read back as points and strips.
    default: return primitive;
    }
}

// A name without text gives a null c_str(), from which std::string must not be built.
std::string text_of(const string_hash_t& name) {
    return name.c_str() ? std::string(name.c_str()) : std::string();
}

// Reduces a resource name to its last part, because loading puts the folder in front again. Null
// gives an empty name, which loading takes as "no resource".
std::string file_name_of(const resource_t* r) {
    return r ? stringhelper::get_filename(text_of(r->get_name())) : std::string();
}

// Checks nothing itself: the caller must have seen a palette and node < m_bone_matrices_count. The
// index is widened first so that the byte offset does not wrap at 32 bits.
const float4x4& palette_matrix(uint32_t node) {
    const char* base = static_cast<const char*>(m_bone_matrices);
    return *reinterpret_cast<const float4x4*>(base + size_t(node) * m_bone_matrices_stride);
}

} // namespace

// ---- render object -------------------------------------------------------------------------------------

void renderobject_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_t::load_from(stream, context);
    if (!stream) return;
    float box[6];
    // A short read leaves the box as the base load left it, not half filled.
    if (read_floats(stream, box, 6)) bbox = aabb_t(float3(box[0], box[1], box[2]), float3(box[3], box[4], box[5]));
}

void renderobject_t::save_to(SDL_RWops* stream) const {
    const float box[6] = {bbox.min.x, bbox.min.y, bbox.min.z, bbox.max.x, bbox.max.y, bbox.max.z};
    write_floats(stream, box, 6);
}

void renderobject_t::render(uint32_t) const {}

uint32_t renderobject_t::collect_pass_mask() {
    return pass_mask;
}

// ---- texture slot --------------------------------------------------------------------------------------

void mesh_t::submesh_t::texture_slot_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    string_hash_t ordinal_name;
    ordinal_name.load_from(stream);
    // The file names the ordinal instead of numbering it, so the number may differ from run to
    // run; save_to turns it back into the name.
    ordinal = get_texture_ordinal(ordinal_name, 1);
    string_hash_t file;
    file.load_from(stream);
    texture = nullptr;
    const std::string name = text_of(file);
    // Without a context the bare file name is looked up.
    if (!name.empty()) texture = try_texture((context ? context->path : std::string()) + name, kxres::flag_load);
}

void mesh_t::submesh_t::texture_slot_t::save_to(SDL_RWops* stream) const {
    get_ordinal_texture(ordinal).save_to(stream);
    write_name(stream, file_name_of(texture));
}

// ---- submesh -------------------------------------------------------------------------------------------

bool mesh_t::submesh_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    const uint32_t code = read_u32(stream);
    primitive = code < 4 ? primitive_of_code[code] : code;

    // The tag is consumed whether it matches or not. Another value, such as the 0 that save_to
    // writes, means no vertex buffer, and reading goes on with the index tag.
    if (read_u32(stream) == vertex_tag) {
        vertices.create();
        vertices->load_from(stream, context);
        // The buffer logged why its body could not be read; what follows it in the stream is unknown.
        if (!vertices->is_valid()) return false;
        // Vertices without any attribute cannot be drawn, nor can indices count through them.
        if (vertices->m_stride == 0) {
            SDL_Log("Mesh: vertex chunk without attributes, not drawn\n");
            vertices->clear();
        }
    }
    if (read_u32(stream) == index_tag) {
        indices.create();
        // The body is read before the vertices are checked, so the stream stands at the slot count
        // even when the indices are then dropped.
        indices->load_from(stream, context);
        if (!indices->is_valid()) return false;
        if (!vertices || vertices->m_stride == 0) {
            SDL_Log("Mesh: index chunk without a vertex chunk with attributes, not drawn\n");
            indices->clear();
        }
    }

    const uint32_t slot_count = read_u32(stream);
    // Tested before the resize, so a corrupt count cannot cause a huge allocation: 1000 slots need
    // at least 8000 bytes left.
    if (!count_fits(stream, slot_count, min_slot_bytes, "Mesh texture slots")) return false;
    textures.resize(slot_count);
    for (texture_slot_t& slot : textures)
        slot.load_from(stream, context);

    string_hash_t material_name;
    material_name.load_from(stream);
    const std::string name = text_of(material_name);
    if (!name.empty()) {
        // "stone" becomes "stone.material"; a name that already contains ".material" is kept.
        // Materials come from m_render_dir, unlike textures, which use the context's folder.
        const std::string full =
            m_render_dir + (name.find(".material") != std::string::npos ? name : name + ".material");
        material = kxres::get_resource<material_t>(string_hash_t(full), kxres::flag_load | kxres::flag_create_empty);
    }

    const uint32_t bone_count = read_u32(stream);
    if (bone_count > 0) {
        if (!read_records(stream, bones, bone_count, "Mesh bones")) return false;
        // Present in the stream only after a non-empty bone table; save_to follows the same rule.
        bone_extra = read_u32(stream);
    }
    return true;
}

void mesh_t::submesh_t::save_to(SDL_RWops* stream) const {
    write_u32(stream, code_of_primitive(primitive));
    if (vertices) {
        write_u32(stream, vertex_tag);
        vertices->save_to(stream);
    } else {
        write_u32(stream, 0);
    }
    if (indices) {
        write_u32(stream, index_tag);
        indices->save_to(stream);
    } else {
        write_u32(stream, 0);
    }
    write_u32(stream, uint32_t(textures.size()));
    for (const texture_slot_t& slot : textures)
        slot.save_to(stream);
    write_name(stream, file_name_of(material));
    write_u32(stream, uint32_t(bones.size()));
    if (!bones.empty()) {
        // Written as raw records, matching the read: 3 bones take 204 bytes, followed by 4 for
        // bone_extra.
        SDL_RWwrite(stream, bones.data(), sizeof(bone_t), bones.size());
        write_u32(stream, bone_extra);
    }
}

void mesh_t::submesh_t::render(uint32_t pass) const {
    if (!vertices || !vertices->is_valid() || vertices->m_count == 0 || !material) return;
    // An index chunk that could not be kept (see load_from) would draw through no indices.
    if (indices && !indices->is_valid()) return;
    if (!material->set(pass)) return;
    // Taken after the material is set, so the restore at the end brings back the state the
    // material left.
    const uint32_t variation = get_shader_variation();

    bool skinned = !bones.empty() && bones.size() <= max_skinned_bones && m_bone_matrices;
    // One node index outside the palette turns skinning off for the whole submesh.
    for (size_t k = 0; skinned && k < bones.size(); ++k)
        skinned = bones[k].node < m_bone_matrices_count;
    float4* out = skinned ? get_constant(m_default_ordinal_bones) : nullptr;
    // Tests that the last vector needed exists too: 20 bones fill 60 vectors, so ordinal base + 59
    // must be there before anything is written.
    if (out && get_constant(m_default_ordinal_bones + uint32_t(3 * bones.size()) - 1)) {
        for (const bone_t& bone : bones) {
            // The offset matrix comes first, then the node's. Three columns are stored as vectors,
            // with row 3 landing in w; the fourth column is dropped, so the matrices must be
            // affine.
            const float4x4 m = mul(bone.offset, palette_matrix(bone.node));
            for (int c = 0; c < 3; ++c)
                *out++ = float4(m[0][c], m[1][c], m[2][c], m[3][c]);
        }
        // The vectors were written straight through the pointer, bypassing set_constant, so the
        // change has to be announced separately.
        invalidate_constant(m_default_ordinal_bones);
        // Bit 0 picks the skinned shader variation: 4 becomes 5.
        set_shader_variation(variation | 1);
    }

    set_vertexbuffer(vertices);
    set_indexbuffer(indices);
    for (const texture_slot_t& slot : textures)
        set_texture(slot.ordinal, slot.texture);

    // Quads take four vertices each and ignore an index buffer; 10 vertices draw 2 quads and leave
    // 2 over.
    if (primitive == 7)
        draw_quad(vertices->m_count / 4);
    else if (indices)
        draw_indexed_primitives(primitive, indices->m_count, 0);
    else
        draw_primitives(primitive, vertices->m_count);

    set_shader_variation(variation);
}

void mesh_t::submesh_t::initialise(uint32_t primitive_, uint32_t vertex_count, uint64_t vertex_format,
                                   uint32_t index_count, material_t* material_, bool vertex_flag,
                                   bool indices_32bit) {
    *this = submesh_t();
    // The submesh was reset just before, so slots, bones and buffers of an earlier use are gone.
    primitive = primitive_;
    vertices.create();
    vertices->initialise(vertex_count, vertex_format, vertex_flag, nullptr);
    // Quads draw from the vertex count alone. An index_count of 0 still creates a buffer; all bits
    // set is what asks for none.
    if (primitive != 7 && index_count != 0xFFFFFFFFu) {
        indices.create();
        indices->initialise(index_count, 0, false, indices_32bit, nullptr);
    }
    material = material_;
}

resptr<texture_t> mesh_t::submesh_t::get_texture(uint32_t ordinal) const {
    for (const texture_slot_t& slot : textures)
        if (slot.ordinal == ordinal) return slot.texture;
    return {};
}

// ---- mesh ----------------------------------------------------------------------------------------------

bool mesh_t::read_chunk(SDL_RWops* stream, meta_data_t* context) {
    renderobject_t::load_from(stream, context);
    // No stream is not damage: the mesh is merely reset, and the caller does not clear it again.
    if (!stream) return true;
    compression_flags = read_u32(stream);
    float rect[4];
    if (read_floats(stream, rect, 4)) {
        uv_rect.min = float2(rect[0], rect[1]);
        uv_rect.max = float2(rect[2], rect[3]);
    }
    const uint32_t count = read_u32(stream);
    if (!count_fits(stream, count, min_submesh_bytes, "Mesh submeshes")) return false;
    submeshes.resize(count);
    for (submesh_t& submesh : submeshes)
        if (!submesh.load_from(stream, context)) return false;
    // Turns the box into scale and offset. With x from -2 to 6 the scale is 8 and the offset -2,
    // so a stored 0.5 stands for 2.
    if (compression_flags & flag_compressed_positions) {
        decompression[0] = float4(bbox.max - bbox.min, 0);
        decompression[1] = float4(bbox.min, 0);
    }
    if (compression_flags & flag_compressed_uvs)
        decompression[2] = float4(uv_rect.max.x - uv_rect.min.x, uv_rect.max.y - uv_rect.min.y, uv_rect.min.x,
                                  uv_rect.min.y);
    // Has to follow the submesh loop, since the mask is gathered from the materials loaded there.
    collect_pass_mask();
    return true;
}

void mesh_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    sized_stream_t sized(stream);
    if (read_chunk(sized.get(), context)) return;
    // A damaged chunk leaves no submeshes, hence no materials: the mesh is listed in no pass.
    clear();
    collect_pass_mask();
}

void mesh_t::save_to(SDL_RWops* stream) const {
    renderobject_t::save_to(stream);
    write_u32(stream, compression_flags);
    const float rect[4] = {uv_rect.min.x, uv_rect.min.y, uv_rect.max.x, uv_rect.max.y};
    write_floats(stream, rect, 4);
    write_u32(stream, uint32_t(submeshes.size()));
    for (const submesh_t& submesh : submeshes)
        submesh.save_to(stream);
}

void mesh_t::render(uint32_t pass) const {
    // Set for uncompressed meshes as well: their scale of 1 and offset of 0 replace what the mesh
    // drawn before left behind.
    set_constant(m_default_ordinal_decompression, decompression, 3);
    for (const submesh_t& submesh : submeshes)
        submesh.render(pass);
}

// Starts from 0, so a mesh without materials is culled from each pass. Call it again after
// changing a submesh's material.
uint32_t mesh_t::collect_pass_mask() {
    pass_mask = 0;
    for (const submesh_t& submesh : submeshes)
        if (submesh.material) pass_mask |= submesh.material->m_pass_mask;
    return pass_mask;
}

// ---- camera --------------------------------------------------------------------------------------------

void camera_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    renderobject_t::load_from(stream, context);
    if (!stream) return;
    float params[4];
    if (read_floats(stream, params, 2)) param0 = float2(params[0], params[1]);
    if (read_floats(stream, params + 2, 2)) param1 = float2(params[2], params[3]);
}

void camera_t::save_to(SDL_RWops* stream) const {
    renderobject_t::save_to(stream);
    const float params[4] = {param0.x, param0.y, param1.x, param1.y};
    write_floats(stream, params, 4);
}

// ---- light ---------------------------------------------------------------------------------------------

void light_t::reset(float4* rgba, float4* world_xyzw, uint32_t* counter) {
    m_rgba = rgba;
    m_world_xyzw = world_xyzw;
    m_counter = counter;
    if (counter) *counter = 0;
}

void light_t::render(uint32_t pass) const {
    // The unsigned compare keeps the constructed type -1 out.
    if (uint32_t(type) > 3 || pass != m_default_ordinal_lightindex_pass) return;
    // Checked before anything is written: with 255 lights listed, the next is dropped and the
    // pointers stay within the arrays.
    if (!m_counter || !m_rgba || !m_world_xyzw || *m_counter >= max_lights) return;
    ++*m_counter;
    *m_world_xyzw++ = float4(world.translate(), length2(world.axis(0)));
    *m_rgba++ = colour.v;
}

} // namespace kx3d
