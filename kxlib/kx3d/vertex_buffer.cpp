// Vertex and index buffers; see the header.
#include "kxlib/kx3d/vertex_buffer.h"

#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/kx3d.h"

#include <SDL.h>

#include <cstring>

// Static and dynamic buffers share the methods here but get their GL storage differently. A static
// buffer gets its own GL buffer and a CPU copy of equal size in initialise; the caller fills the
// copy through lock, and unlock sends the whole of it to the GL. A dynamic one has no size of its
// own: lock sizes the CPU copy, and unlock or upload takes a new GL name from the pool for the
// data. Loading reads the body first, then runs initialise and the same unlock path. The packing
// functions at the end convert single vertices between float4 values and the byte layout that a
// format word describes.
KXRES_RESOURCE_IMPL(kx3d::vertexbuffer_t, resource_single_t)
KXRES_RESOURCE_IMPL(kx3d::indexbuffer_t, resource_single_t)

namespace kx3d {

namespace {

bool read_exact(SDL_RWops* rw, void* out, size_t bytes) {
    // With an item size of 1 SDL returns the number of bytes read, so a short read at the end of
    // the stream counts as failure.
    return SDL_RWread(rw, out, 1, bytes) == bytes;
}

bool read_u32(SDL_RWops* rw, uint32_t& value) {
    if (!read_exact(rw, &value, 4)) return false;
    value = SDL_SwapLE32(value);
    return true;
}

bool read_u64(SDL_RWops* rw, uint64_t& value) {
    if (!read_exact(rw, &value, 8)) return false;
    value = SDL_SwapLE64(value);
    return true;
}

void write_u32(SDL_RWops* rw, uint32_t value) {
    SDL_WriteLE32(rw, value);
}
void write_u64(SDL_RWops* rw, uint64_t value) {
    SDL_WriteLE64(rw, value);
}

// The body of a buffer, read before anything is allocated for it. A count from the file is checked against
// the bytes the stream has left; a stream that cannot tell its size is read a chunk at a time, so a false
// count costs no more memory than the stream really holds.
bool read_body(SDL_RWops* rw, uint64_t bytes, std::vector<unsigned char>& out, const char* what) {
    // SDL answers a negative number when a stream cannot tell its size or position; then the
    // chunked path below is taken. A position past the end counts as 0 bytes left.
    const Sint64 size = SDL_RWsize(rw);
    const Sint64 position = SDL_RWtell(rw);
    if (size >= 0 && position >= 0) {
        const uint64_t left = size > position ? uint64_t(size - position) : 0;
        if (bytes > left) {
            SDL_Log("%s: body of %llu bytes but only %llu left in the file\n", what,
                    (unsigned long long)bytes, (unsigned long long)left);
            return false;
        }
        out.resize(size_t(bytes));
        if (bytes && !read_exact(rw, out.data(), size_t(bytes))) {
            SDL_Log("%s: short read of a %llu-byte body\n", what, (unsigned long long)bytes);
            return false;
        }
        return true;
    }
    constexpr uint64_t chunk = 1u << 20;
    out.clear();
    while (out.size() < bytes) {
        const size_t start = out.size();
        // The last chunk is whatever remains: a body of 2.5 MiB is read as 1 MiB, 1 MiB and 0.5
        // MiB.
        const size_t n = size_t(bytes - start < chunk ? bytes - start : chunk);
        out.resize(start + n);
        if (!read_exact(rw, out.data() + start, n)) {
            SDL_Log("%s: short read of a %llu-byte body\n", what, (unsigned long long)bytes);
            return false;
        }
    }
    return true;
}

// NaN goes to the low end; out-of-range values are clamped before the integer conversion.
float clamp_component(float v, float low, float high) {
    // The test has to be v >= low: NaN fails it and so takes low. Asking v < low first would let
    // NaN fall through to high.
    return v >= low ? (v <= high ? v : high) : low;
}

} // namespace

// ---- vertex buffer -------------------------------------------------------------------------------------

uint32_t vertexbuffer_t::get_format_stride(uint64_t format) {
    uint32_t stride = 0;
    // The walk ends when the rest of the word is zero, not after eight slots. A zero byte below a
    // used one still counts as a slot: 0x1200 has two, 0x00 and then 0x12. initialise and the
    // packing functions walk the word the same way, so strides and offsets agree.
    for (; format; format >>= 8)
        stride += m_attrib_infos[format & 15].size;
    return stride;
}

vertexbuffer_t::~vertexbuffer_t() {
    // Only a name made by GenBuffers in initialise is deleted. A dynamic buffer's name belongs to
    // the pool and must be left to it.
    if ((m_flags & flag_owns_buffer) && m_gl_name) {
        gl_bind_buffer(GL_ARRAY_BUFFER, 0);
        gl->DeleteBuffers(1, &m_gl_name);
    }
}

bool vertexbuffer_t::is_valid() const {
    // A dynamic buffer counts as valid even before its first upload, when it has no GL name yet.
    return is_dynamic() || m_gl_name != 0;
}

void vertexbuffer_t::initialise(uint32_t count, uint64_t format, bool, const void* data) {
    clear();
    m_slot_formats = format;
    m_count = count;
    uint32_t slot = 0;
    for (uint64_t word = format; word; word >>= 8, ++slot) {
        const uint32_t byte = uint32_t(word & 0xFF);
        // The stride summed so far is the offset of this slot, so it is stored before the slot's
        // own size is added. Offsets are kept in 8 bits and have to stay below 256.
        m_slot_offsets[slot] = uint8_t(m_stride);
        m_stride += m_attrib_infos[byte & 15].size;
        // The map holds one nibble per semantic with slot + 1 in it, so that 0 can mean absent.
        // Format 0x2310 has semantic 1 in slot 0 and semantic 2 in slot 1, which gives the map
        // 0x210.
        const uint32_t semantic = byte >> 4;
        // A semantic named twice would merge two slot numbers into one nibble: the first slot keeps it.
        if (!get_semantic_slot(semantic)) m_semantic_map |= uint64_t(slot + 1) << (4 * semantic);
    }
    const uint64_t bytes = uint64_t(count) * m_stride;
    if (count > 0) {
        m_data.resize(size_t(bytes));
        m_flags |= flag_owns_buffer;
        gl->GenBuffers(1, &m_gl_name);
        gl_bind_buffer(GL_ARRAY_BUFFER, m_gl_name);
        // The null pointer only reserves storage of this size. The contents arrive later through
        // BufferSubData in unlock, which needs the storage to exist already.
        gl->BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STATIC_DRAW);
    } else {
        m_flags |= flag_dynamic;
    }
    if (data) {
        unsigned char* p = lock(0);
        if (p && bytes) std::memcpy(p, data, size_t(bytes));
        unlock(false);
    }
}

unsigned char* vertexbuffer_t::lock(uint64_t size) {
    // The size matters for dynamic buffers alone; a static one hands out its full copy, as sized
    // by initialise, and ignores the argument. The pointer is null when there is no copy, such as
    // after a discard, and a later resize of m_data can make it stale.
    if (is_dynamic()) m_data.resize(size_t(size));
    return m_data.empty() ? nullptr : m_data.data();
}

void vertexbuffer_t::unlock(bool discard) {
    if (is_dynamic()) {
        // Each unlock of a dynamic buffer replaces the GL name, so a name read earlier does not
        // refer to this data.
        m_gl_name = upload_dynamic_vertexbuffer(m_data.size(), m_data.data());
        return;
    }
    const uint64_t bytes = uint64_t(m_count) * m_stride;
    // A copy freed by an earlier discard has nothing left to upload.
    if (!m_gl_name || m_data.size() < bytes) return;
    gl_bind_buffer(GL_ARRAY_BUFFER, m_gl_name);
    gl->BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), m_data.data());
    // Swapping with an empty vector releases the memory, which clear() would keep as capacity.
    // Afterwards lock returns null and save_to refuses to write.
    if (discard) std::vector<unsigned char>().swap(m_data);
}

void vertexbuffer_t::upload(uint64_t size, const void* data) {
    // A static buffer owns its GL name; taking a pooled one would make it delete the pool's buffer later.
    if (!is_dynamic()) return;
    // The data goes straight to the pool and m_data is not touched, so a later lock still shows
    // the older CPU contents.
    m_gl_name = upload_dynamic_vertexbuffer(size, data);
}

void vertexbuffer_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_single_t::load_from(stream, context);
    if (!stream) return;
    uint32_t count = 0;
    uint64_t format = 0;
    if (!read_u32(stream, count) || !read_u64(stream, format)) {
        SDL_Log("Vertex buffer: truncated header\n");
        return;
    }
    std::vector<unsigned char> body;
    // The body is read before initialise runs, so a truncated file creates no GL buffer. A count
    // of 0 has no body and yields a dynamic buffer.
    if (count && !read_body(stream, uint64_t(count) * get_format_stride(format), body, "Vertex buffer"))
        return;
    initialise(count, format, true, nullptr);
    if (is_dynamic()) return;
    // initialise has sized m_data to count x stride, the same size as the body, so the swap gives
    // unlock a full copy to upload. The zeroed vector ends up in body and is freed on return.
    m_data.swap(body);
    unlock(m_discard_on_load);
}

void vertexbuffer_t::save_to(SDL_RWops* stream) const {
    const bool dynamic = is_dynamic();
    const uint64_t bytes = uint64_t(m_count) * m_stride;
    // Writing the header without the vertices would leave a file that reads back wrong.
    if (!dynamic && m_data.size() < bytes) {
        SDL_Log("Vertex buffer: no CPU copy to save\n");
        return;
    }
    // The count 0 is what makes load_from build a dynamic buffer again. A static buffer of 3
    // vertices with a stride of 12 takes 4 + 8 + 36 = 48 bytes.
    write_u32(stream, dynamic ? 0 : m_count);
    write_u64(stream, m_slot_formats);
    if (!dynamic && bytes) SDL_RWwrite(stream, m_data.data(), 1, size_t(bytes));
}

// ---- index buffer --------------------------------------------------------------------------------------

indexbuffer_t::~indexbuffer_t() {
    if ((m_flags & flag_owns_buffer) && m_gl_name) {
        gl_bind_buffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl->DeleteBuffers(1, &m_gl_name);
    }
}

bool indexbuffer_t::is_valid() const {
    return is_dynamic() || m_gl_name != 0;
}

uint32_t indexbuffer_t::get_index_type() const {
    return (m_flags & flag_wide) ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
}

void indexbuffer_t::initialise(uint32_t count, uint32_t, bool, bool wide, const void* data) {
    clear();
    m_count = count;
    // The flag must be set before the byte size is computed, because get_index_size reads it: 6
    // indices take 24 bytes when wide and 12 otherwise.
    if (wide) m_flags |= flag_wide;
    const uint64_t bytes = uint64_t(count) * get_index_size();
    if (count > 0) {
        m_data.resize(size_t(bytes));
        m_flags |= flag_owns_buffer;
        gl->GenBuffers(1, &m_gl_name);
        gl_bind_buffer(GL_ELEMENT_ARRAY_BUFFER, m_gl_name);
        gl->BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STATIC_DRAW);
    } else {
        m_flags |= flag_dynamic;
    }
    if (data) {
        unsigned char* p = lock(0);
        if (p && bytes) std::memcpy(p, data, size_t(bytes));
        unlock(false);
    }
}

unsigned char* indexbuffer_t::lock(uint64_t size) {
    if (is_dynamic()) m_data.resize(size_t(size));
    return m_data.empty() ? nullptr : m_data.data();
}

void indexbuffer_t::unlock(bool discard) {
    if (is_dynamic()) {
        m_gl_name = upload_dynamic_indexbuffer(m_data.size(), m_data.data());
        return;
    }
    const uint64_t bytes = uint64_t(m_count) * get_index_size();
    // A static buffer is uploaded only from a complete CPU copy, so after a discard this returns
    // and the GL buffer keeps its contents.
    if (!m_gl_name || m_data.size() < bytes) return;
    gl_bind_buffer(GL_ELEMENT_ARRAY_BUFFER, m_gl_name);
    gl->BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(bytes), m_data.data());
    if (discard) std::vector<unsigned char>().swap(m_data);
}

void indexbuffer_t::upload(uint64_t size, const void* data) {
    if (!is_dynamic()) return;
    m_gl_name = upload_dynamic_indexbuffer(size, data);
}

void indexbuffer_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_single_t::load_from(stream, context);
    if (!stream) return;
    uint32_t word = 0;
    if (!read_u32(stream, word)) {
        SDL_Log("Index buffer: truncated header\n");
        return;
    }
    // One word carries both facts: the top bit says 32-bit indices, the low 31 bits are the count.
    // 0x80000006 means 6 wide indices with a 24-byte body, 0x00000006 means 6 short ones with 12
    // bytes.
    const uint32_t count = word & 0x7FFFFFFFu;
    const bool wide = (word & 0x80000000u) != 0;
    std::vector<unsigned char> body;
    if (count && !read_body(stream, uint64_t(count) * (wide ? 4 : 2), body, "Index buffer")) return;
    initialise(count, 0, true, wide, nullptr);
    if (is_dynamic()) return;
    m_data.swap(body);
    unlock(m_discard_on_load);
}

void indexbuffer_t::save_to(SDL_RWops* stream) const {
    const bool dynamic = is_dynamic();
    const uint64_t bytes = uint64_t(m_count) * get_index_size();
    if (!dynamic && m_data.size() < bytes) {
        SDL_Log("Index buffer: no CPU copy to save\n");
        return;
    }
    write_u32(stream, dynamic ? 0 : (m_count | ((m_flags & flag_wide) ? 0x80000000u : 0)));
    if (!dynamic && bytes) SDL_RWwrite(stream, m_data.data(), 1, size_t(bytes));
}

// ---- vertex packing ------------------------------------------------------------------------------------

void compress_vertex(unsigned char* out, const float4 (*in)[16], uint64_t format) {
    for (; format; format >>= 8) {
        const uint32_t byte = uint32_t(format & 0xFF);
        const attrib_info_t& info = m_attrib_infos[byte & 15];
        // The high nibble picks the input by semantic, while the output follows slot order. The
        // caller must provide as many bytes at out as get_format_stride reports.
        const float4& value = (*in)[byte >> 4];
        for (uint32_t c = 0; c < info.components; ++c) {
            float v = value[int(c)];
            switch (info.gl_type) {
            case GL_BYTE: {
                // Maps -1..1 onto the full signed range: -1 gives -128 and 1 gives 127. The
                // conversion truncates toward zero, so 0.5 becomes 63.25 and is stored as 63.
                if (info.normalised) v = 127.5f * v - 0.5f;
                *out++ = uint8_t(int8_t(clamp_component(v, -128, 127)));
                break;
            }
            case GL_UNSIGNED_BYTE: {
                // Maps 0..1 onto 0..255, also truncating: 0.5 becomes 127.5 and is stored as 127.
                if (info.normalised) v = 255 * v;
                *out++ = uint8_t(clamp_component(v, 0, 255));
                break;
            }
            case GL_SHORT: {
                if (info.normalised) v = 32767.5f * v - 0.5f;
                const int16_t s = int16_t(clamp_component(v, -32768, 32767));
                // Copied bytewise because a packed slot may start at an address not aligned for
                // its type.
                std::memcpy(out, &s, 2);
                out += 2;
                break;
            }
            case GL_UNSIGNED_SHORT: {
                if (info.normalised) v = 65535 * v;
                const uint16_t u = uint16_t(clamp_component(v, 0, 65535));
                std::memcpy(out, &u, 2);
                out += 2;
                break;
            }
            default:
                // Every type without a case of its own is stored as the four raw bytes of the
                // float, with no scaling or clamping.
                std::memcpy(out, &v, 4);
                out += 4;
                break;
            }
        }
    }
}

void decompress_vertex(float4 (*out)[16], const unsigned char* in, uint64_t format) {
    // Defaults go in first because the loop below writes only the components a slot has. A slot
    // with three components leaves the fourth at its default.
    for (int s = 0; s < 16; ++s)
        (*out)[s] = m_default_attrib_values[s];
    for (; format; format >>= 8) {
        const uint32_t byte = uint32_t(format & 0xFF);
        const attrib_info_t& info = m_attrib_infos[byte & 15];
        float4& value = (*out)[byte >> 4];
        for (uint32_t c = 0; c < info.components; ++c) {
            float v = 0;
            switch (info.gl_type) {
            case GL_BYTE: {
                const int8_t b = int8_t(*in++);
                // Inverse of the packing formula: -128 gives -1 and 127 gives 1. A stored 0 comes
                // back as 0.5 / 127.5, about 0.004, since no code stands for exactly zero.
                v = info.normalised ? (0.5f + b) / 127.5f : float(b);
                break;
            }
            case GL_UNSIGNED_BYTE: {
                const uint8_t b = *in++;
                v = info.normalised ? b / 255.0f : float(b);
                break;
            }
            case GL_SHORT: {
                int16_t s;
                std::memcpy(&s, in, 2);
                in += 2;
                v = info.normalised ? (0.5f + s) / 32767.5f : float(s);
                break;
            }
            case GL_UNSIGNED_SHORT: {
                uint16_t u;
                std::memcpy(&u, in, 2);
                in += 2;
                v = info.normalised ? u / 65535.0f : float(u);
                break;
            }
            default:
                std::memcpy(&v, in, 4);
                in += 4;
                break;
            }
            // When two slots name the same semantic, the later one overwrites the components
            // written by the earlier.
            value[int(c)] = v;
        }
    }
}

} // namespace kx3d
