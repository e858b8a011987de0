// LZ4 block packing and unpacking over liblz4.
#include "kxlib/Tools/compression.h"

#include <SDL_log.h>
#include <lz4.h>
#include <lz4hc.h>

namespace compression {

packed_t compress(const void* data, unsigned long size, bool high) {
    if (!data || size == 0) return {bytes_t(), size};
    // liblz4 takes int sizes; a larger buffer cannot be one block.
    if (size > LZ4_MAX_INPUT_SIZE) {
        SDL_Log("compression: %lu bytes are too many for one LZ4 block", size);
        return {bytes_t(), size};
    }
    const int n = int(size);
    bytes_t out(size_t(LZ4_compressBound(n)));
    const char* src = static_cast<const char*>(data);
    char* dst = reinterpret_cast<char*>(out.data());
    const int packed = high ? LZ4_compress_HC(src, dst, n, int(out.size()), LZ4HC_CLEVEL_DEFAULT)
                            : LZ4_compress_default(src, dst, n, int(out.size()));
    out.resize(size_t(packed > 0 ? packed : 0));
    return {std::move(out), size};
}

packed_t compress(const bytes_t& data, bool high) {
    return compress(data.data(), data.size(), high);
}

packed_t compress(const std::vector<unsigned char>& data, bool high) {
    return compress(data.data(), data.size(), high);
}

bytes_t decompress(const void* packed, unsigned long packed_length, unsigned long length) {
    if (!packed || packed_length == 0 || length == 0) return {};
    // Lengths come from files: refuse what no LZ4 block can hold before allocating for it. A block
    // expands at most 255-fold (each match-length byte adds at most 255 bytes).
    if (length > LZ4_MAX_INPUT_SIZE || packed_length > LZ4_MAX_INPUT_SIZE || length / 255 > packed_length) {
        SDL_Log("compression: cannot unpack %lu bytes into %lu", packed_length, length);
        return {};
    }
    bytes_t out(length);
    // The safe decoder never reads past the block nor writes past the output; a block that fills the output
    // only partly is as damaged as one that overflows it.
    const int got = LZ4_decompress_safe(static_cast<const char*>(packed), reinterpret_cast<char*>(out.data()),
                                        int(packed_length), int(length));
    if (got < 0 || (unsigned long)got != length) {
        SDL_Log("compression: damaged LZ4 block (%lu bytes, expected %lu unpacked)", packed_length, length);
        return {};
    }
    return out;
}

bytes_t decompress(const packed_t& packed) {
    return decompress(packed.first.data(), packed.first.size(), packed.second);
}

} // namespace compression

void Benchmark::BenchmarkSyncPrimitives() {}

void Benchmark::oggTest(const char*) {}
