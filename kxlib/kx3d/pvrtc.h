// Our PVRTC 1 decoder (2 and 4 bits per texel), written from the published description of the format, with
// the call shape of the platform's decompressor kit.
#pragma once

#include <cstdint>

namespace pvrtc {

// Decodes width x height texels (both powers of two) into RGBA 8888, R, G, B, A bytes row after row. The
// source holds max(width / 8, 2) x max(height / 4, 2) blocks of 8 bytes in 2-bit mode (8 x 4 texels a block),
// max(width / 4, 2) x max(height / 4, 2) otherwise (4 x 4), in the format's twiddled block order.
void decompress(const void* source, bool two_bit_mode, uint32_t width, uint32_t height, uint8_t* rgba);

} // namespace pvrtc
