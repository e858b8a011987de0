// RAW hit-map files as the picture slots read them: the tag "mhwanh", two unread bytes, width and height as
// big-endian 16-bit values, the bytes per pixel, zeros up to the pixels, and the pixels row by row from the top
// as the file's last width x height x bytes-per-pixel bytes. The game's maps are 640 x 480 of one byte after an
// 800-byte header (308000 bytes in all). The header length and tag are arguments so tests can damage them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace writers {

inline std::string raw_hit_map_file(int width, int height, int pixel_size, const std::vector<uint8_t>& pixels,
                                    size_t header_length = 800, const std::string& tag = "mhwanh") {
    std::string file(header_length, '\0');
    file.replace(0, std::min(tag.size(), file.size()), tag.substr(0, file.size()));
    const uint8_t fields[5] = {uint8_t(width >> 8), uint8_t(width), uint8_t(height >> 8), uint8_t(height),
                               uint8_t(pixel_size)};
    for (size_t i = 0; i < 5 && 8 + i < file.size(); ++i) file[8 + i] = char(fields[i]);
    file.append(pixels.begin(), pixels.end());
    return file;
}

} // namespace writers
