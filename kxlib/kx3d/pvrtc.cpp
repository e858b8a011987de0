// PVRTC 1. Each 64-bit block (little-endian: modulation word, then colour word) carries two low-resolution
// colours A and B; a texel's A and B are bilinear blends of the colours of the four blocks whose centres
// surround it, and its modulation value (in eighths) mixes the two. The blocks lie in twiddled (Morton) order.
//
// Colour word: bit 0 the modulation mode; bits 1-15 colour A, bits 16-31 colour B, each with its top bit set
// for opaque 5-5-5 (A: 5-5-4) and clear for translucent 3-4-4-4 (A: 3-4-4-3). Modulation, 4 bits per texel:
// two bits per texel, values 0, 3, 5, 8 eighths, or with the mode bit 0, 4, 4 (alpha 0, "punch-through"), 8.
// 2 bits per texel: with the mode bit clear one bit per texel (A or B); with it set two-bit values (0, 3, 5, 8)
// for the texels of a checkerboard, the others averaged from their neighbours: all four, or horizontal or
// vertical ones only, as the low bits of the first and the eleventh stored value select.
#include "kxlib/kx3d/pvrtc.h"

#include <algorithm>
#include <vector>

namespace pvrtc {
namespace {

// Channels of a block colour, R, G, B in 5 bits and A in 4.
struct colour_t {
    int v[4];
};

colour_t unpack_colour_b(uint32_t word) {
    const uint32_t c = word >> 16;
    if (c & 0x8000) return {{int((c >> 10) & 31), int((c >> 5) & 31), int(c & 31), 15}};
    const uint32_t r = (c >> 8) & 15, g = (c >> 4) & 15, b = c & 15;
    return {{int(r << 1 | r >> 3), int(g << 1 | g >> 3), int(b << 1 | b >> 3), int(((c >> 12) & 7) << 1)}};
}

colour_t unpack_colour_a(uint32_t word) {
    const uint32_t c = word & 0xFFFF;
    if (c & 0x8000) {
        const uint32_t b = (c >> 1) & 15;
        return {{int((c >> 10) & 31), int((c >> 5) & 31), int(b << 1 | b >> 3), 15}};
    }
    const uint32_t r = (c >> 8) & 15, g = (c >> 4) & 15, b = (c >> 1) & 7;
    return {{int(r << 1 | r >> 3), int(g << 1 | g >> 3), int(b << 2 | b >> 1), int(((c >> 12) & 7) << 1)}};
}

// Block (x, y) of a grid of size_x x size_y blocks (powers of two): the bits of the smaller side interleaved,
// y in the lower of each pair, the larger side's remaining bits above them.
uint32_t twiddle(uint32_t x, uint32_t y, uint32_t size_x, uint32_t size_y) {
    const uint32_t smaller = std::min(size_x, size_y);
    uint32_t index = 0, shift = 0;
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift) {
        if (y & bit) index |= 1u << (2 * shift);
        if (x & bit) index |= 2u << (2 * shift);
    }
    const uint32_t rest = (size_x > size_y ? x : y) >> shift;
    return index | rest << (2 * shift);
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

const int direct_values[4] = {0, 3, 5, 8};
const int punch_values[4] = {0, 4, 4, 8};

// How the unstored texels of a 2-bit interpolated block are filled.
enum fill_t : uint8_t { fill_stored = 0, fill_all = 1, fill_horizontal = 2, fill_vertical = 3 };

// Colours A and B of a texel blend the four blocks whose centres surround it, weighted by distance: the sums
// are in units of 1 / (block width x block height) of a 5-bit (alpha 4-bit) channel. The modulation then
// mixes them in eighths, and the result is scaled to 8 bits, rounded.
template <uint32_t block_width>
void blend_texels(const std::vector<colour_t>& colour_a, const std::vector<colour_t>& colour_b,
                  const std::vector<int8_t>& modulation, const std::vector<uint8_t>& punch, uint32_t blocks_x,
                  uint32_t blocks_y, uint32_t width, uint32_t height, uint8_t* rgba) {
    constexpr uint32_t block_height = 4;
    constexpr int total = int(block_width * block_height) * 8;
    constexpr int colour_scale = total * 31, alpha_scale = total * 15;
    const uint32_t grid_width = blocks_x * block_width, grid_height = blocks_y * block_height;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t sy = (y + grid_height - block_height / 2) % grid_height;
        const uint32_t by0 = sy / block_height, by1 = (by0 + 1) % blocks_y;
        const int fy = int(sy % block_height);
        const colour_t* a_row0 = &colour_a[size_t(by0) * blocks_x];
        const colour_t* a_row1 = &colour_a[size_t(by1) * blocks_x];
        const colour_t* b_row0 = &colour_b[size_t(by0) * blocks_x];
        const colour_t* b_row1 = &colour_b[size_t(by1) * blocks_x];
        const int8_t* m_row = &modulation[size_t(y) * grid_width];
        const uint8_t* p_row = &punch[size_t(y) * grid_width];
        uint8_t* out = rgba + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, out += 4) {
            const uint32_t sx = (x + grid_width - block_width / 2) % grid_width;
            const uint32_t bx0 = sx / block_width, bx1 = (bx0 + 1) % blocks_x;
            const int fx = int(sx % block_width);
            const int w00 = (int(block_width) - fx) * (int(block_height) - fy), w10 = fx * (int(block_height) - fy);
            const int w01 = (int(block_width) - fx) * fy, w11 = fx * fy;
            const int m = m_row[x];
            for (int c = 0; c < 4; ++c) {
                const int a = a_row0[bx0].v[c] * w00 + a_row0[bx1].v[c] * w10 + a_row1[bx0].v[c] * w01 +
                              a_row1[bx1].v[c] * w11;
                const int b = b_row0[bx0].v[c] * w00 + b_row0[bx1].v[c] * w10 + b_row1[bx0].v[c] * w01 +
                              b_row1[bx1].v[c] * w11;
                const int sum = (a * (8 - m) + b * m) * 255;
                out[c] = uint8_t(c < 3 ? (sum + colour_scale / 2) / colour_scale : (sum + alpha_scale / 2) / alpha_scale);
            }
            if (p_row[x]) out[3] = 0;
        }
    }
}

} // namespace

void decompress(const void* source, bool two_bit_mode, uint32_t width, uint32_t height, uint8_t* rgba) {
    const uint8_t* data = static_cast<const uint8_t*>(source);
    const uint32_t block_width = two_bit_mode ? 8 : 4, block_height = 4;
    const uint32_t blocks_x = std::max(width / block_width, 2u), blocks_y = std::max(height / block_height, 2u);
    const uint32_t grid_width = blocks_x * block_width, grid_height = blocks_y * block_height;

    // Colours per block, raster order.
    std::vector<colour_t> colour_a(size_t(blocks_x) * blocks_y), colour_b(colour_a.size());
    // Modulation in eighths per texel of the whole grid, whether it punches alpha through, and how an
    // unstored 2-bit texel is filled.
    std::vector<int8_t> modulation(size_t(grid_width) * grid_height, 0);
    std::vector<uint8_t> punch(modulation.size(), 0), fill(modulation.size(), fill_stored);

    for (uint32_t by = 0; by < blocks_y; ++by) {
        for (uint32_t bx = 0; bx < blocks_x; ++bx) {
            const uint8_t* block = data + size_t(twiddle(bx, by, blocks_x, blocks_y)) * 8;
            uint32_t bits = le32(block);
            const uint32_t word = le32(block + 4);
            const bool mode = word & 1;
            colour_a[size_t(by) * blocks_x + bx] = unpack_colour_a(word);
            colour_b[size_t(by) * blocks_x + bx] = unpack_colour_b(word);
            const auto at = [&](uint32_t x, uint32_t y) {
                return size_t(by * block_height + y) * grid_width + bx * block_width + x;
            };
            if (!two_bit_mode) {
                for (uint32_t y = 0; y < 4; ++y)
                    for (uint32_t x = 0; x < 4; ++x, bits >>= 2) {
                        modulation[at(x, y)] = int8_t(mode ? punch_values[bits & 3] : direct_values[bits & 3]);
                        punch[at(x, y)] = mode && (bits & 3) == 2;
                    }
            } else if (!mode) {
                for (uint32_t y = 0; y < 4; ++y)
                    for (uint32_t x = 0; x < 8; ++x, bits >>= 1)
                        modulation[at(x, y)] = int8_t(bits & 1 ? 8 : 0);
            } else {
                fill_t how = fill_all;
                if (bits & 1) {
                    how = bits & (1u << 20) ? fill_vertical : fill_horizontal;
                    // The flag bits stand in for the low bits of their values, which repeat the high bits.
                    bits = (bits & ~(1u << 20)) | ((bits >> 1) & (1u << 20));
                }
                bits = (bits & ~1u) | ((bits >> 1) & 1u);
                for (uint32_t y = 0; y < 4; ++y)
                    for (uint32_t x = 0; x < 8; ++x) {
                        if (((x ^ y) & 1) == 0) {
                            modulation[at(x, y)] = int8_t(direct_values[bits & 3]);
                            bits >>= 2;
                        } else {
                            fill[at(x, y)] = uint8_t(how);
                        }
                    }
            }
        }
    }

    // Unstored texels of interpolated 2-bit blocks from their neighbours, across blocks and around the edges.
    if (two_bit_mode) {
        std::vector<int8_t> filled = modulation;
        for (uint32_t y = 0; y < grid_height; ++y)
            for (uint32_t x = 0; x < grid_width; ++x) {
                const size_t i = size_t(y) * grid_width + x;
                if (fill[i] == fill_stored) continue;
                const int left = modulation[size_t(y) * grid_width + (x + grid_width - 1) % grid_width];
                const int right = modulation[size_t(y) * grid_width + (x + 1) % grid_width];
                const int up = modulation[size_t((y + grid_height - 1) % grid_height) * grid_width + x];
                const int down = modulation[size_t((y + 1) % grid_height) * grid_width + x];
                filled[i] = int8_t(fill[i] == fill_all          ? (left + right + up + down + 2) / 4
                                   : fill[i] == fill_horizontal ? (left + right + 1) / 2
                                                                : (up + down + 1) / 2);
            }
        modulation.swap(filled);
    }

    if (two_bit_mode)
        blend_texels<8>(colour_a, colour_b, modulation, punch, blocks_x, blocks_y, width, height, rgba);
    else
        blend_texels<4>(colour_a, colour_b, modulation, punch, blocks_x, blocks_y, width, height, rgba);
}

} // namespace pvrtc
