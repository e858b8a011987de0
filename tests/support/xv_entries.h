// Writers of the entries of a mesh archive (material ".xvm" so far), little-endian as the loaders read them;
// an archive is made of them with xv_archive.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

// A name field of 16 bytes: the name cut to 16 bytes, zero-padded (a 16-character name has no terminator).
inline void put_name16(std::vector<uint8_t>& out, const std::string& name) {
    uint8_t field[16] = {};
    std::memcpy(field, name.data(), name.size() < 16 ? name.size() : 16);
    out.insert(out.end(), field, field + 16);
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

} // namespace testsupport
