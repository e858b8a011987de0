// A picture of the generated data set as the generator wrote it: an RGBA8888 PVR file (version 3: the 52-byte header,
// its metadata, the pixels row by row from the top), for play tests that find a sheet's cell where the program draws
// it. Header-only.
#pragma once

#include "tests/support/temp_dir.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

struct rgba_picture_t {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba; // empty when the file is not such a picture
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + size_t(x)) * 4]; }
};

inline rgba_picture_t generated_picture(const std::string& path) {
    rgba_picture_t p;
    const std::string bytes = read_file(path);
    if (bytes.size() < 52) return p;
    uint32_t meta = 0;
    std::memcpy(&p.height, bytes.data() + 24, 4);
    std::memcpy(&p.width, bytes.data() + 28, 4);
    std::memcpy(&meta, bytes.data() + 48, 4);
    const uint64_t size = uint64_t(p.width) * p.height * 4;
    if (bytes.size() < 52 + uint64_t(meta) + size) return {};
    p.rgba.assign(bytes.begin() + 52 + long(meta), bytes.begin() + 52 + long(meta) + long(size));
    return p;
}

} // namespace testsupport
