// ETC1: each 4 x 4 block is a 64-bit big-endian word. Two sub-blocks (two columns side by side, or two rows
// one above the other when the flip bit is set) each have a base colour and one of eight modifier tables; a
// texel adds one of its table's four modifiers, chosen by two index bits, to every channel of its base.
#include "kxlib/kx3d/etc1.h"

#include <algorithm>

namespace etc1 {
namespace {

// Modifier pairs (small, large) by table codeword.
const int modifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

int expand4(uint32_t v) {
    return int(v << 4 | v);
}

int expand5(uint32_t v) {
    return int(v << 3 | v >> 2);
}

// A 3-bit two's complement difference.
int signed3(uint32_t v) {
    return v & 4 ? int(v) - 8 : int(v);
}

void decode_block(const uint8_t* block, uint32_t width, uint32_t height, uint32_t bx, uint32_t by, uint8_t* rgba) {
    const uint32_t high = uint32_t(block[0]) << 24 | uint32_t(block[1]) << 16 | uint32_t(block[2]) << 8 | block[3];
    const uint32_t low = uint32_t(block[4]) << 24 | uint32_t(block[5]) << 16 | uint32_t(block[6]) << 8 | block[7];
    const bool differential = (high >> 1) & 1, flipped = high & 1;

    int base[2][3];
    for (int c = 0; c < 3; ++c) {
        const uint32_t bits = (high >> (24 - 8 * c)) & 0xFF; // R in bits 63-56, G in 55-48, B in 47-40
        if (differential) {
            const uint32_t first = bits >> 3;
            base[0][c] = expand5(first);
            // Out-of-range sums are not valid ETC1; they wrap instead of reaching past five bits.
            base[1][c] = expand5(uint32_t(int(first) + signed3(bits & 7)) & 31);
        } else {
            base[0][c] = expand4(bits >> 4);
            base[1][c] = expand4(bits & 15);
        }
    }
    const uint32_t table[2] = {(high >> 5) & 7, (high >> 2) & 7};

    for (uint32_t x = 0; x < 4; ++x) {
        for (uint32_t y = 0; y < 4; ++y) {
            const uint32_t px = bx * 4 + x, py = by * 4 + y;
            if (px >= width || py >= height) continue;
            const int sub = flipped ? (y >= 2) : (x >= 2);
            const uint32_t i = x * 4 + y; // index bits are stored column by column
            const uint32_t msb = (low >> (i + 16)) & 1, lsb = (low >> i) & 1;
            const int amount = modifiers[table[sub]][lsb];
            const int modifier = msb ? -amount : amount;
            uint8_t* out = rgba + (size_t(py) * width + px) * 4;
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(std::clamp(base[sub][c] + modifier, 0, 255));
            out[3] = 255;
        }
    }
}

} // namespace

void unpack_image(uint32_t width, uint32_t height, const void* source, uint8_t* rgba) {
    const uint8_t* block = static_cast<const uint8_t*>(source);
    const uint32_t blocks_x = (width + 3) / 4, blocks_y = (height + 3) / 4;
    for (uint32_t by = 0; by < blocks_y; ++by)
        for (uint32_t bx = 0; bx < blocks_x; ++bx, block += 8)
            decode_block(block, width, height, bx, by, rgba);
}

} // namespace etc1
