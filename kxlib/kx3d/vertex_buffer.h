// Vertex and index buffers: a CPU copy of the data and either a GL buffer of their own (static) or, when made
// with no elements, a pooled GL buffer per upload that lives for the frame of that upload (dynamic).
// A vertex layout is one 64-bit format word, one byte per interleaved slot: low nibble an entry of the
// attribute format table, high nibble the attribute semantic.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <vector>

namespace kx3d {

class vertexbuffer_t : public resource_single_t {
    KXRES_RESOURCE()
  public:
    static constexpr uint32_t flag_owns_buffer = 0x80000000u;
    static constexpr uint32_t flag_dynamic = 0x40000000u;

    vertexbuffer_t() = default;
    vertexbuffer_t(const vertexbuffer_t&) = delete;
    vertexbuffer_t& operator=(const vertexbuffer_t&) = delete;
    ~vertexbuffer_t() override;

    bool is_valid() const override;
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    void save_to(SDL_RWops* stream) const override;

    // count 0 makes a dynamic buffer; with data, count x stride bytes are copied and uploaded.
    void initialise(uint32_t count, uint64_t format, bool, const void* data);
    unsigned char* lock(uint64_t size);
    void unlock(bool discard);
    void upload(uint64_t size, const void* data);

    bool is_dynamic() const { return (m_flags & flag_dynamic) != 0; }
    // slot + 1 of the slot carrying the semantic, 0 when none does.
    uint32_t get_semantic_slot(uint32_t semantic) const {
        return uint32_t(m_semantic_map >> (4 * semantic)) & 15;
    }
    // Bytes per vertex of a format word.
    static uint32_t get_format_stride(uint64_t format);

    uint64_t m_slot_formats = 0;
    uint64_t m_semantic_map = 0;
    uint32_t m_count = 0;
    uint32_t m_stride = 0;
    uint32_t m_flags = 0;
    uint8_t m_slot_offsets[8] = {};
    uint32_t m_gl_name = 0;
    std::vector<unsigned char> m_data;
};

class indexbuffer_t : public resource_single_t {
    KXRES_RESOURCE()
  public:
    static constexpr uint32_t flag_owns_buffer = 0x80000000u;
    static constexpr uint32_t flag_dynamic = 0x40000000u;
    static constexpr uint32_t flag_wide = 0x20000000u;

    indexbuffer_t() = default;
    indexbuffer_t(const indexbuffer_t&) = delete;
    indexbuffer_t& operator=(const indexbuffer_t&) = delete;
    ~indexbuffer_t() override;

    bool is_valid() const override;
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    void save_to(SDL_RWops* stream) const override;

    void initialise(uint32_t count, uint32_t, bool, bool wide, const void* data);
    unsigned char* lock(uint64_t size);
    void unlock(bool discard);
    void upload(uint64_t size, const void* data);

    bool is_dynamic() const { return (m_flags & flag_dynamic) != 0; }
    uint32_t get_index_size() const { return (m_flags & flag_wide) ? 4 : 2; }
    uint32_t get_index_type() const;

    uint32_t m_count = 0;
    uint32_t m_flags = 0;
    uint32_t m_gl_name = 0;
    std::vector<unsigned char> m_data;
};

// One vertex in the given format from 16 values indexed by semantic, and back (missing values keep the
// default attribute values).
void compress_vertex(unsigned char* out, const float4 (*in)[16], uint64_t format);
void decompress_vertex(float4 (*out)[16], const unsigned char* in, uint64_t format);

} // namespace kx3d
