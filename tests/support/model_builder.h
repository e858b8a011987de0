// Meshes, models and animations built in code for renderer tests, the bytes their save_to writes, and a
// little-endian byte writer for laying chunks of the model file by hand. Buffers need a GL (a recorder).
#pragma once

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/animation.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/model.h"
#include "kxlib/kx3d/renderobject.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "tests/support/kx3d_builders.h"
#include "tests/support/temp_dir.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using bytes_t = std::vector<unsigned char>;

// Bytes laid by hand: little-endian words, floats and names in their file form.
struct byte_writer_t {
    bytes_t bytes;

    byte_writer_t& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    byte_writer_t& u64(uint64_t v) {
        u32(uint32_t(v));
        return u32(uint32_t(v >> 32));
    }
    byte_writer_t& f32(float v) {
        uint32_t word;
        std::memcpy(&word, &v, 4);
        return u32(word);
    }
    byte_writer_t& floats(std::initializer_list<float> values) {
        for (float v : values)
            f32(v);
        return *this;
    }
    byte_writer_t& name(const std::string& text) {
        u32(uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    byte_writer_t& raw(const bytes_t& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    byte_writer_t& identity() {
        return floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    }
};

// What save_to writes.
inline bytes_t saved_bytes(const resource_t& r) {
    bytes_t out;
    SDL_RWops* rw = AssetHelper::RWFromVector(&out, 256, 0, false);
    r.save_to(rw);
    SDL_RWclose(rw);
    return out;
}

// Reads the bytes with load_from as a file of that name would be read.
inline void load_bytes(resource_t& r, const bytes_t& bytes, const std::string& name) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    meta_data_t context(name);
    r.load_from(rw, &context);
    SDL_RWclose(rw);
}

// Writes what save_to writes into a file of the folder.
inline void save_file(const TempDir& dir, const std::string& name, const resource_t& r) {
    const bytes_t bytes = saved_bytes(r);
    dir.write(name, std::string(bytes.begin(), bytes.end()));
}

// A memory stream that cannot tell its size, like a stream read straight from a decoder.
class unsized_stream_t {
  public:
    explicit unsized_stream_t(const bytes_t& bytes) : data_(bytes) {
        rw = SDL_AllocRW();
        rw->hidden.unknown.data1 = this;
        rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
        rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
        rw->read = [](SDL_RWops* ctx, void* out, size_t size, size_t n) -> size_t {
            auto* self = static_cast<unsized_stream_t*>(ctx->hidden.unknown.data1);
            const size_t whole = size ? std::min(n, (self->data_.size() - self->position_) / size) : 0;
            if (whole) std::memcpy(out, self->data_.data() + self->position_, whole * size);
            self->position_ += whole * size;
            return whole;
        };
        rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
        rw->close = [](SDL_RWops*) { return 0; };
    }
    ~unsized_stream_t() { SDL_FreeRW(rw); }
    unsized_stream_t(const unsized_stream_t&) = delete;
    unsized_stream_t& operator=(const unsized_stream_t&) = delete;

    SDL_RWops* rw;

  private:
    bytes_t data_;
    size_t position_ = 0;
};

// A material valid in the passes of the mask, each drawing with a hand-made program of the given
// variations (GL program names gl_program, gl_program + 1, ...).
inline resptr<kx3d::material_t> make_material(uint32_t pass_mask, uint32_t gl_program = 7,
                                              uint32_t variations = 1) {
    resptr<kx3d::material_t> m;
    m.create();
    for (uint32_t pass = 0; pass < kx3d::material_t::max_passes; ++pass) {
        if (!(pass_mask & (1u << pass))) continue;
        std::vector<variation_desc_t> descs;
        for (uint32_t v = 0; v < variations; ++v)
            descs.push_back(make_variation(gl_program + v, 0x1));
        m->m_passes[pass].program = make_program(std::move(descs));
        m->m_passes[pass].stateblock = make_stateblock();
    }
    m->m_pass_mask = pass_mask;
    return m;
}

// Static position-only vertices (three floats each, x = the vertex number) with a CPU copy.
inline resptr<kx3d::vertexbuffer_t> make_vertices(uint32_t count) {
    std::vector<float> xyz(size_t(count) * 3);
    for (uint32_t i = 0; i < count; ++i)
        xyz[size_t(i) * 3] = float(i);
    resptr<kx3d::vertexbuffer_t> v;
    v.create();
    v->initialise(count, 0x1E, true, xyz.data());
    return v;
}

inline resptr<kx3d::indexbuffer_t> make_indices(const std::vector<uint16_t>& indices) {
    resptr<kx3d::indexbuffer_t> b;
    b.create();
    b->initialise(uint32_t(indices.size()), 0, true, false, indices.data());
    return b;
}

inline kx3d::mesh_t::submesh_t make_submesh(uint32_t primitive, uint32_t vertex_count, kx3d::material_t* material,
                                            const std::vector<uint16_t>& indices = {}) {
    kx3d::mesh_t::submesh_t s;
    s.primitive = primitive;
    s.vertices = make_vertices(vertex_count);
    if (!indices.empty()) s.indices = make_indices(indices);
    s.material = material;
    return s;
}

inline resptr<kx3d::mesh_t> make_mesh(const aabb_t& box, std::vector<kx3d::mesh_t::submesh_t> submeshes) {
    resptr<kx3d::mesh_t> m;
    m.create();
    m->bbox = box;
    m->submeshes = std::move(submeshes);
    m->collect_pass_mask();
    return m;
}

// Appends a node with add_node and names it.
inline kx3d::model_t::node_t& add_named_node(kx3d::model_t& model, const std::string& name, uint32_t count,
                                             const float4x4& local = float4x4()) {
    kx3d::model_t::node_t* node = model.add_node(count);
    node->name = string_hash_t(name);
    node->local = local;
    return *node;
}

inline float4x4 translation(float x, float y, float z) {
    float4x4 m;
    m.set_translate(float3(x, y, z));
    return m;
}

inline kx3d::animation_t::clip_t::track_t make_track(uint32_t node, std::vector<float3> positions,
                                                     std::vector<quat> rotations, std::vector<float3> scales) {
    kx3d::animation_t::clip_t::track_t t;
    t.node = node;
    t.positions = std::move(positions);
    t.rotations = std::move(rotations);
    t.scales = std::move(scales);
    return t;
}

inline kx3d::animation_t::clip_t make_clip(float rate, float length,
                                           std::vector<kx3d::animation_t::clip_t::track_t> tracks) {
    kx3d::animation_t::clip_t c;
    c.rate = rate;
    c.length = length;
    c.tracks = std::move(tracks);
    return c;
}

// A track of one key per component: translation t, no rotation, unit scale.
inline kx3d::animation_t::clip_t::track_t still_track(uint32_t node, const float3& t) {
    return make_track(node, {t}, {quat()}, {float3(1, 1, 1)});
}

} // namespace testsupport
