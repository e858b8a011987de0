// Render objects, the drawable leaves of the renderer that model nodes carry and scenes hold: the base with its
// box and pass mask; meshes made of submeshes (vertex and index buffers, texture slots, a material and a bone
// table for skinning); cameras; lights, which draw by listing themselves into per-frame arrays. Also the bone
// palette from which skinned submeshes read node matrices. Main thread only.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "kxlib/kxres/resource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx3d {

// A rectangle by its two corners; invalid (minimum above maximum) after construction.
struct aabr_t {
    float2 min{kx_float_max, kx_float_max};
    float2 max{-kx_float_max, -kx_float_max};
};

// One bone of a skinned submesh: its offset matrix and the index of the model node that drives it. The file
// carries bone tables whole, 68 bytes a bone.
struct bone_t {
    float4x4 offset;
    uint32_t node = 0;
};
static_assert(sizeof(bone_t) == 68 && offsetof(bone_t, offset) == 0 && offsetof(bone_t, node) == 64);

class renderobject_t : public resource_t {
    KXRES_RESOURCE()
  public:
    // Clears the object, then reads the bounding box (a light's or particle emitter's whole record).
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    void save_to(SDL_RWops* stream) const override;
    // Draws in the pass; the base draws nothing.
    virtual void render(uint32_t pass) const;
    // Recomputes and returns pass_mask; the base returns it unchanged.
    virtual uint32_t collect_pass_mask();

    aabb_t bbox;
    float sort_bias = 0;
    uint32_t pass_mask = 0xFFFFFFFFu; // bit k: draws in pass ordinal k
};

class mesh_t : public renderobject_t {
    KXRES_RESOURCE()
  public:
    static constexpr uint32_t flag_compressed_positions = 1; // stored normalised to the bounding box
    static constexpr uint32_t flag_compressed_uvs = 2;       // stored normalised to uv_rect
    static constexpr uint32_t vertex_tag = 0x56545842u;      // 'VTXB'
    static constexpr uint32_t index_tag = 0x49445842u;       // 'IDXB'
    // Skinning writes three constant vectors a bone into the 195 of "kx3d_bones[0]".
    static constexpr size_t max_skinned_bones = 64;

    struct submesh_t {
        struct texture_slot_t {
            uint32_t ordinal = 0;
            resptr<texture_t> texture;

            // The ordinal's name (registered when new), then the texture's file name, looked up in the
            // context's folder; a texture that cannot be found leaves the slot empty.
            void load_from(SDL_RWops* stream, meta_data_t* context);
            void save_to(SDL_RWops* stream) const;
        };

        uint32_t primitive = 0; // GL draw mode, or 7 for quads
        resptr<vertexbuffer_t> vertices;
        resptr<indexbuffer_t> indices;
        std::vector<texture_slot_t> textures;
        resptr<material_t> material;
        std::vector<bone_t> bones;
        uint32_t bone_extra = 0; // kept as read and written back

        // False (after one log line) when a count or buffer body does not fit the bytes left.
        bool load_from(SDL_RWops* stream, meta_data_t* context);
        void save_to(SDL_RWops* stream) const;
        void render(uint32_t pass) const;
        // A submesh built in code: a new vertex buffer (count 0 makes it dynamic) and, unless the primitive
        // is 7 or index_count is all bits set, a new index buffer.
        void initialise(uint32_t primitive, uint32_t vertex_count, uint64_t vertex_format, uint32_t index_count,
                        material_t* material, bool vertex_flag, bool indices_32bit);
        // The texture of the first slot with the ordinal, or an empty reference.
        resptr<texture_t> get_texture(uint32_t ordinal) const;
    };

    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    void save_to(SDL_RWops* stream) const override;
    void render(uint32_t pass) const override;
    // The OR of the submesh materials' pass masks.
    uint32_t collect_pass_mask() override;

    // load_from without its last step: false (logged) when a count does not fit the bytes left, leaving the
    // mesh partly read. load_from then clears it; the model reader refuses the whole model.
    bool read_chunk(SDL_RWops* stream, meta_data_t* context);

    uint32_t compression_flags = 0;
    aabr_t uv_rect;
    // The values of "kx3d_decompression[0]" while this mesh draws: position scale, position offset, then
    // texture-coordinate scale (x, y) and offset (z, w).
    float4 decompression[3] = {float4(1, 1, 1, 1), float4(0, 0, 0, 0), float4(1, 1, 0, 0)};
    std::vector<submesh_t> submeshes;
};

class camera_t : public renderobject_t {
    KXRES_RESOURCE()
  public:
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    void save_to(SDL_RWops* stream) const override;

    // Stored and written back; nothing reads them.
    float2 param0;
    float2 param1;
};

class light_t : public renderobject_t {
    KXRES_RESOURCE()
  public:
    static constexpr uint32_t max_lights = 255;

    // In the light-index pass, a light of type 0 to 3 appends its position (w: squared length of its first
    // axis) and colour to the arrays of the last reset, while fewer than max_lights are listed.
    void render(uint32_t pass) const override;
    // Points the statics at the caller's arrays (max_lights entries each) and sets *counter to 0.
    static void reset(float4* rgba, float4* world_xyzw, uint32_t* counter);

    int32_t type = -1;
    float4x4 world;
    color4f colour;

    static float4* m_rgba;
    static float4* m_world_xyzw;
    static uint32_t* m_counter;
};

// The bone palette: matrix i lies at m_bone_matrices + i * m_bone_matrices_stride; i is a model node index.
// Null when no palette is set. The count bounds the node indices that bone tables from files may name.
extern const void* m_bone_matrices;
extern uint32_t m_bone_matrices_stride;
extern uint32_t m_bone_matrices_count;
// (null, 0, 0) clears the palette. count is the number of matrices the palette holds: a skinned submesh
// whose bone table (read from a file) names a node at or past it draws unskinned instead of reading beyond.
void set_bone_matrices(const void* base, uint32_t stride, uint32_t count);

} // namespace kx3d
