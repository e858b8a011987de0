/*
 * Builds a PVR file in memory as little-endian byte strings. The metadata entries are serialised
 * first because the header, which precedes them, states their total length; the image data follows
 * unchanged. The remaining functions make bodies for single entries.
 */
#include "tools/writers/pvr_writer.h"

#include <cstring>

namespace writers {

std::string le32_bytes(uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return std::string(b, 4);
}

std::string lef32_bytes(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return le32_bytes(bits);
}

std::string write_pvr(const pvr_file_t& f) {
    std::string meta;
    for (const pvr_meta_t& m : f.meta) {
        // Longer tags are cut but shorter ones are not padded, so fewer than four bytes would
        // shift everything after them.
        meta += m.fourcc.substr(0, 4);
        meta += m.key.substr(0, 4);
        // A size of 0 or more is written as given, even if it disagrees with the data appended
        // next.
        meta += le32_bytes(uint32_t(m.size >= 0 ? m.size : int64_t(m.data.size())));
        meta += m.data;
    }
    std::string out;
    out += le32_bytes(0x03525650); // "PVR\3"
    out += le32_bytes(0);          // flags
    out += le32_bytes(uint32_t(f.pixel_format));
    out += le32_bytes(uint32_t(f.pixel_format >> 32));
    out += le32_bytes(0); // colour space
    out += le32_bytes(0); // channel type
    out += le32_bytes(f.height);
    out += le32_bytes(f.width);
    out += le32_bytes(f.depth);
    out += le32_bytes(f.surfaces);
    out += le32_bytes(f.faces);
    out += le32_bytes(f.mips);
    out += le32_bytes(uint32_t(f.metadata_size >= 0 ? f.metadata_size : int64_t(meta.size())));
    return out + meta + f.data;
}

std::string pvr_txnv_data(uint32_t flags) {
    return le32_bytes(flags);
}

std::string pvr_cnst_data(const std::vector<std::pair<std::string, std::vector<float>>>& constants) {
    std::string out = le32_bytes(uint32_t(constants.size()));
    for (const auto& [name, values] : constants) {
        out += le32_bytes(uint32_t(name.size())) + name;
        // Each constant takes exactly four floats: {1, 2} becomes 1, 2, 0, 0, and a fifth value is
        // dropped.
        for (size_t i = 0; i < 4; ++i)
            out += lef32_bytes(i < values.size() ? values[i] : 0.0f);
    }
    return out;
}

} // namespace writers
