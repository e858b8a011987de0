/*
 * Builds PNG files in memory, as byte strings, from raw 8-bit samples or from hand-made chunks.
 * make_png runs the whole chain: rows are filtered, the result is deflated into a single IDAT
 * chunk, and png_file frames the chunk list behind the signature. The stages share no state and
 * pass plain bytes on, so a caller can swap one for bytes of its own.
 */
#include "tests/support/png_writer.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport {
namespace {

// PNG integers go most significant byte first; shifting gives the same order on any host, so 13
// becomes 00 00 00 0D.
void put_be32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

// The standard's predictor, written here independently of the decoder's.
int predict(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Ties go to a, then b, then c, an order the decoder must share: a=10, b=4, c=6 give p=8 and
    // distances 2, 4, 2, so a wins over c.
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

} // namespace

std::string png_header_data(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type,
                            uint8_t interlace, uint8_t compression, uint8_t filter_method) {
    std::string d;
    put_be32(d, width);
    put_be32(d, height);
    d += char(bit_depth);
    d += char(colour_type);
    // The byte order here is the chunk's, not the parameter list's: interlace comes last.
    d += char(compression);
    d += char(filter_method);
    d += char(interlace);
    return d;
}

// The pixels must hold width x height x channels bytes, as the loops read that many.
std::string png_filter_rows(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, uint32_t channels,
                            const std::vector<int>& filters) {
    const size_t row = size_t(width) * channels;
    std::string out;
    out.reserve((row + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        const int filter = filters.empty() ? 0 : filters[y % filters.size()];
        out += char(filter);
        const uint8_t* cur = pixels.data() + y * row;
        // Neighbours come from the unfiltered pixels, not from out; those left of or above the
        // image count as 0.
        const uint8_t* up = y ? cur - row : nullptr;
        for (size_t i = 0; i < row; ++i) {
            const int a = i >= channels ? cur[i - channels] : 0, b = up ? up[i] : 0;
            const int c = up && i >= channels ? up[i - channels] : 0;
            int pred = 0;
            switch (filter) {
            case 1: pred = a; break;
            case 2: pred = b; break;
            case 3: pred = (a + b) / 2; break;
            case 4: pred = predict(a, b, c); break;
            // A number outside 1 to 4 leaves the bytes unchanged, though it still goes out as the
            // row's filter byte.
            default: pred = 0; break;
            }
            // The difference wraps modulo 256: 3 predicted as 5 is stored as 254, and adding 5
            // gives 3 again.
            out += char(uint8_t(cur[i] - pred));
        }
    }
    return out;
}

std::string png_deflate(const std::string& raw, int level) {
    // compressBound is the worst case, so the buffer suffices; compress2 then sets size to the
    // bytes really written.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), level) != Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(size);
    return out;
}

std::string png_file(const std::vector<png_chunk_t>& chunks, const std::vector<int64_t>& lengths) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    for (size_t i = 0; i < chunks.size(); ++i) {
        const png_chunk_t& c = chunks[i];
        const int64_t length = i < lengths.size() && lengths[i] >= 0 ? lengths[i] : int64_t(c.data.size());
        put_be32(out, uint32_t(length));
        // The CRC covers type and data but not the length, so a chunk with a false length still
        // has a matching CRC.
        const std::string body = c.type + c.data;
        out += body;
        put_be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    }
    return out;
}

uint32_t png_channels(uint8_t colour_type) {
    switch (colour_type) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
    }
}

std::string make_png(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, uint8_t colour_type,
                     const std::vector<int>& filters, const std::string& palette, const std::string& transparency) {
    std::vector<png_chunk_t> chunks{{"IHDR", png_header_data(width, height, 8, colour_type)}};
    // The standard wants the palette before the transparency, and both before the image data.
    if (!palette.empty()) chunks.push_back({"PLTE", palette});
    if (!transparency.empty()) chunks.push_back({"tRNS", transparency});
    chunks.push_back(
        {"IDAT", png_deflate(png_filter_rows(pixels, width, height, png_channels(colour_type), filters))});
    chunks.push_back({"IEND", ""});
    return png_file(chunks);
}

} // namespace testsupport
