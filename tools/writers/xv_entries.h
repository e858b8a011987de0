// Writers of the entries of a mesh archive for the data generator and the tests: hierarchy (".xvb"), mesh (".xvo")
// and material (".xvm") entries, little-endian as the loaders read them; an archive is made of them with xv_archive.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace writers {

// A name field of 16 bytes: the name cut to 16 bytes, zero-padded (a 16-character name has no terminator).
inline void put_name16(std::vector<uint8_t>& out, const std::string& name) {
    uint8_t field[16] = {};
    std::memcpy(field, name.data(), name.size() < 16 ? name.size() : 16);
    out.insert(out.end(), field, field + 16);
}

inline void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void put_i32(std::vector<uint8_t>& out, int32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(uint32_t(v) >> shift));
}

inline void put_f32(std::vector<uint8_t>& out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(bits >> shift));
}

// A material entry: name, texture, second texture, transparency (52 bytes).
inline std::vector<uint8_t> xvm_entry(const std::string& name, const std::string& texture,
                                      const std::string& second, float transparency) {
    std::vector<uint8_t> out;
    put_name16(out, name);
    put_name16(out, texture);
    put_name16(out, second);
    put_f32(out, transparency);
    return out;
}

// The tag and extents that open hierarchy and mesh entries: version 0 writes the extents as integers (the tag is
// extent x), versions 1 and 2 the tags 0xFFFF and 0xFFFE and three floats.
inline void put_xv_header(std::vector<uint8_t>& out, int version, const float (&extent)[3]) {
    if (version == 0) {
        for (float e : extent) put_u16(out, uint16_t(e));
        return;
    }
    put_u16(out, version == 1 ? 0xFFFF : 0xFFFE);
    for (float e : extent) put_f32(out, e);
}

struct xvb_child {
    std::string name;
    float pos[3] = {0, 0, 0};
    float base[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t reserved = 0;
};

// A hierarchy entry: children of 68 bytes, then keys (children x frames records of 21 floats, frame-major; zeros
// when not given).
struct xvb_desc {
    int version = 1;
    float extent[3] = {1, 1, 1};
    int32_t frameword = 0;
    float detail = 0;
    std::string next; // the next-detail model's entry (in its own archive)
    std::vector<xvb_child> children;
    std::vector<float> keys;
    int32_t frames_written = -1; // frames of keys written when not -1 (a damaged entry)
};

inline std::vector<uint8_t> xvb_entry(const xvb_desc& d) {
    std::vector<uint8_t> out;
    put_xv_header(out, d.version, d.extent);
    put_i32(out, d.frameword);
    put_f32(out, d.detail);
    put_name16(out, d.next);
    put_u16(out, uint16_t(d.children.size()));
    for (const xvb_child& c : d.children) {
        for (float v : c.pos) put_f32(out, v);
        put_i32(out, c.reserved);
        for (float v : c.base) put_f32(out, v);
        put_name16(out, c.name);
    }
    const size_t frames = size_t(d.frames_written >= 0 ? d.frames_written : d.frameword & 0x7FFFFFFF);
    const size_t keys = d.children.size() * frames * 21;
    for (size_t i = 0; i < keys; ++i) put_f32(out, i < d.keys.size() ? d.keys[i] : 0.0f);
    return out;
}

struct xvo_vertex {
    float x, y, z;
    float nx = 0, ny = 0, nz = 1;
    float u = 0, v = 0;
};

struct xvo_face {
    uint16_t a, b, c;
    uint16_t material = 0;
};

// A mesh entry. Version 2 writes the material count (material_count, or the number of names) and the names;
// versions 0 and 1 one name (the first, or empty). frames holds frames x vertices x 6 floats
// (zeros when not given); the edge flags are left out when edges is false.
struct xvo_desc {
    int version = 2;
    float extent[3] = {1, 1, 1};
    int32_t frameword = 0;
    std::string next; // the next-detail mesh's entry name, used as it stands
    std::optional<int32_t> material_count; // written instead of the number of names
    std::vector<std::string> materials;
    std::vector<xvo_vertex> vertices;
    std::vector<xvo_face> faces;
    std::vector<float> frames;
    bool edges = true;
    std::vector<uint8_t> edge_flags; // per face; 7 when not given
    std::optional<int32_t> vertex_count; // written instead of the number of vertices
    int32_t frames_written = -1;     // frames of per-frame data written when not -1 (a damaged entry)
};

inline std::vector<uint8_t> xvo_entry(const xvo_desc& d) {
    std::vector<uint8_t> out;
    put_xv_header(out, d.version, d.extent);
    put_i32(out, d.vertex_count ? *d.vertex_count : int32_t(d.vertices.size()));
    put_i32(out, d.frameword);
    put_i32(out, 0);
    put_name16(out, d.next);
    put_u16(out, uint16_t(d.faces.size()));
    if (d.version == 2) {
        put_i32(out, d.material_count ? *d.material_count : int32_t(d.materials.size()));
        for (const std::string& name : d.materials) put_name16(out, name);
    } else {
        put_name16(out, d.materials.empty() ? "" : d.materials[0]);
    }
    for (const xvo_vertex& v : d.vertices)
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v}) put_f32(out, f);
    for (const xvo_face& f : d.faces)
        for (uint16_t i : {f.a, f.b, f.c, f.material}) put_u16(out, i);
    const size_t frames =
        d.vertices.size() * size_t(d.frames_written >= 0 ? d.frames_written : d.frameword & 0x7FFFFFFF) * 6;
    for (size_t i = 0; i < frames; ++i) put_f32(out, i < d.frames.size() ? d.frames[i] : 0.0f);
    if (d.edges)
        for (size_t i = 0; i < d.faces.size(); ++i) out.push_back(i < d.edge_flags.size() ? d.edge_flags[i] : 7);
    return out;
}

} // namespace writers
