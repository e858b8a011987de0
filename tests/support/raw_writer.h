// RAW hit-map files for tests: the writer of tools/writers, and a test pattern of pixels.
#pragma once

#include "tools/writers/raw_writer.h"

#include <cstdint>
#include <vector>

namespace testsupport {

using writers::raw_hit_map_file;

// The pixels of a 640 x 480 map of one byte each whose every pixel differs from its neighbours: (x + 3 y) mod 251.
inline std::vector<uint8_t> raw_test_pattern(int width = 640, int height = 480) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t((x + 3 * y) % 251);
    return pixels;
}

} // namespace testsupport
