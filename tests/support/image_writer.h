// Files of the image formats SDL2_image decodes for us, laid by hand for tests and fuzz seeds: BMP with the
// 40-byte or the old 12-byte bitmap header, uncompressed TGA, and icons and cursors holding a bitmap or the
// start of a PNG. Sides are written as given, so headers can claim what their data do not hold.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace testsupport {

inline void put_le16(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8 & 0xFF);
}
inline void put_le32(std::string& s, size_t at, uint32_t v) {
    put_le16(s, at, v & 0xFFFF);
    put_le16(s, at + 2, v >> 16);
}

// An 8-bit BMP with 256 palette entries and zero pixels (rows padded to 4 bytes); a negative height stores
// rows top-down. Without pixels: the headers and palette alone, as a damaged file would be.
inline std::string bmp8(int32_t width, int32_t height, bool with_pixels = true) {
    std::string b(14 + 40 + 256 * 4, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put_le32(b, 10, uint32_t(b.size()));
    put_le32(b, 14, 40);
    put_le32(b, 18, uint32_t(width));
    put_le32(b, 22, uint32_t(height));
    put_le16(b, 26, 1);
    put_le16(b, 28, 8);
    for (uint32_t i = 0; i < 256; ++i) put_le32(b, 54 + 4 * i, i * 0x010101u);
    const size_t row = (size_t(std::abs(int64_t(width))) + 3) / 4 * 4;
    if (with_pixels) b += std::string(row * size_t(std::abs(int64_t(height))), '\0');
    put_le32(b, 2, uint32_t(b.size()));
    return b;
}

// The 12-byte bitmap header of the oldest BMPs, with 16-bit sides, 24 bits a pixel and no pixels.
inline std::string bmp_core(uint16_t width, uint16_t height) {
    std::string b(14 + 12, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put_le32(b, 2, uint32_t(b.size()));
    put_le32(b, 10, uint32_t(b.size()));
    put_le32(b, 14, 12);
    put_le16(b, 18, width);
    put_le16(b, 20, height);
    put_le16(b, 22, 1);
    put_le16(b, 24, 24);
    return b;
}

// An uncompressed 8-bit grey TGA of zero texels; without pixels, the 18-byte header alone.
inline std::string tga8(uint16_t width, uint16_t height, bool with_pixels = true) {
    std::string t(18, '\0');
    t[2] = 3;
    put_le16(t, 12, width);
    put_le16(t, 14, height);
    t[16] = 8;
    if (with_pixels) t += std::string(size_t(width) * height, '\0');
    return t;
}

// An icon (type 1) or cursor (type 2) whose one image is a 32-bit bitmap of width x height (its header's
// height counts the mask too), with pixels and mask when it has at most 64 pixels; or, for png, only the
// start of a PNG claiming those sides.
inline std::string icon(uint16_t type, uint32_t width, uint32_t height, bool png = false) {
    std::string d(6 + 16, '\0');
    put_le16(d, 2, type);
    put_le16(d, 4, 1);
    d[6] = char(width & 0xFF);
    d[7] = char(height & 0xFF);
    put_le16(d, 10, 1);
    put_le16(d, 12, 32);
    put_le32(d, 18, 22);
    std::string image;
    if (png) {
        image = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + std::string(9, '\0');
        for (int i = 0; i < 4; ++i) {
            image[size_t(16 + i)] = char(width >> (24 - 8 * i) & 0xFF);
            image[size_t(20 + i)] = char(height >> (24 - 8 * i) & 0xFF);
        }
    } else {
        image = std::string(40, '\0');
        put_le32(image, 0, 40);
        put_le32(image, 4, width);
        put_le32(image, 8, 2 * height);
        put_le16(image, 12, 1);
        put_le16(image, 14, 32);
        const size_t mask_row = (width + 31) / 32 * 4;
        if (width * height <= 64) image += std::string(width * height * 4 + mask_row * height, '\0');
    }
    put_le32(d, 14, uint32_t(image.size()));
    return d + image;
}

} // namespace testsupport
