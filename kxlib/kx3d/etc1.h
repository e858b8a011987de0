// Our ETC1 decoder, written from the published description of the format, with the call shape of the
// platform's unpacker kit.
#pragma once

#include <cstdint>

namespace etc1 {

// Decodes width x height texels into RGBA 8888 (alpha 255), R, G, B, A bytes row after row. The source holds
// the 8-byte blocks of 4 x 4 texels that cover the image, row after row; texels of partial blocks past the
// image are not written.
void unpack_image(uint32_t width, uint32_t height, const void* source, uint8_t* rgba);

} // namespace etc1
