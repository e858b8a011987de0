// A small PNG writer for tests and benchmarks, independent of the decoder under test: rows filtered with the
// standard's five filters, compressed with zlib's deflate, chunks framed with zlib's crc32. Pieces can be
// put together by hand to make damaged or unusual files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct png_chunk_t {
    std::string type; // four characters
    std::string data;
};

// The 13 bytes of an IHDR chunk.
std::string png_header_data(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type,
                            uint8_t interlace = 0, uint8_t compression = 0, uint8_t filter_method = 0);

// Rows of width x channels bytes, each prefixed by its filter byte and filtered with it; filters are used
// row after row, cycling.
std::string png_filter_rows(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, uint32_t channels,
                            const std::vector<int>& filters);

// A zlib stream of the bytes.
std::string png_deflate(const std::string& raw, int level = 6);

// The signature and the chunks, each framed with its length and CRC. A length of -1 (the default) is the
// data's; any other is written as it is, to make lying chunks.
std::string png_file(const std::vector<png_chunk_t>& chunks, const std::vector<int64_t>& lengths = {});

// A whole PNG (header, optional palette and transparency, one data chunk, end).
std::string make_png(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, uint8_t colour_type,
                     const std::vector<int>& filters = {0}, const std::string& palette = "",
                     const std::string& transparency = "");

// Channels of a colour type: 0 grey 1, 2 RGB 3, 3 palette 1, 4 grey-alpha 2, 6 RGBA 4.
uint32_t png_channels(uint8_t colour_type);

} // namespace testsupport
