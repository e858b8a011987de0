// Transcoding of compressed PVR data and the conversion of decoded surfaces into GL pixel data.
#include "kxlib/kx3d/texture_transcode.h"

#include "kxlib/kx3d/etc1.h"
#include "kxlib/kx3d/pvrtc.h"
#include "kxlib/kx3d/texture.h"

#include <GL/glew.h>
#include <SDL.h>
#include <squish.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kx3d {

// Indexed by channel in the order R, G, B, A: the shift cuts 8 bits down to the channel's width
// and the divisor is its largest code. In 5 bits, 200 >> 3 = 25, which stands for 25 * 255 / 31 =
// 205. The divisor 0 for alpha in 565 must not be reached; the dither loop stops at three channels
// there.
const int comp_shift_565[4] = {3, 2, 3, 0};
const int comp_div_565[4] = {31, 63, 31, 0};
const int comp_shift_4444[4] = {4, 4, 4, 4};
const int comp_div_4444[4] = {15, 15, 15, 15};

namespace {

struct codec_t {
    uint32_t pvr_format;
    uint32_t bits_per_texel;
    uint32_t block_width, block_height; // the smallest size a level's bytes are counted with
};

// The list of accepted formats. A new entry also needs a case in decode_image and the right block
// size in decoder_bytes.
const codec_t codecs[] = {
    {pvr_pvrtc_2bpp_rgb, 2, 16, 8}, {pvr_pvrtc_2bpp_rgba, 2, 16, 8}, {pvr_pvrtc_4bpp_rgb, 4, 8, 8},
    {pvr_pvrtc_4bpp_rgba, 4, 8, 8}, {pvr_etc1, 4, 4, 4},             {pvr_dxt1, 4, 4, 4},
    {pvr_dxt3, 8, 4, 4},            {pvr_dxt5, 8, 4, 4},
};

const codec_t* find_codec(uint32_t pvr_format) {
    for (const codec_t& c : codecs)
        if (c.pvr_format == pvr_format) return &c;
    return nullptr;
}

// Relies on the four PVRTC formats having the lowest values of the enumeration; decoder_bytes
// depends on the same order to tell 2 from 4 bits.
bool is_pvrtc(uint32_t f) {
    return f <= pvr_pvrtc_4bpp_rgba;
}

// Bytes the decoder reads for one image: the whole blocks covering it (at least 2 x 2 blocks for PVRTC).
// This can exceed the level's counted bytes when a side is not a multiple of the block.
uint64_t decoder_bytes(uint32_t f, uint32_t width, uint32_t height) {
    if (is_pvrtc(f)) {
        const uint32_t block_width = f <= pvr_pvrtc_2bpp_rgba ? 8 : 4;
        return uint64_t(std::max(width / block_width, 2u)) * std::max(height / 4, 2u) * 8;
    }
    // Partial blocks count as whole ones: a 6 x 6 DXT1 image has 2 x 2 blocks and reads 32 bytes,
    // while pvr_level_bytes counts 18.
    const uint64_t blocks = uint64_t((width + 3) / 4) * ((height + 3) / 4);
    return blocks * (f == pvr_dxt3 || f == pvr_dxt5 ? 16 : 8);
}

// rgba must have room for width * height * 4 bytes. The caller has already passed find_codec, so
// false would mean a table entry without a case here.
bool decode_image(uint32_t f, const unsigned char* source, uint32_t width, uint32_t height, unsigned char* rgba) {
    switch (f) {
    case pvr_dxt1: squish::DecompressImage(rgba, int(width), int(height), source, squish::kDxt1); return true;
    case pvr_dxt3: squish::DecompressImage(rgba, int(width), int(height), source, squish::kDxt3); return true;
    case pvr_dxt5: squish::DecompressImage(rgba, int(width), int(height), source, squish::kDxt5); return true;
    case pvr_pvrtc_2bpp_rgb:
    case pvr_pvrtc_2bpp_rgba: pvrtc::decompress(source, true, width, height, rgba); return true;
    case pvr_pvrtc_4bpp_rgb:
    case pvr_pvrtc_4bpp_rgba: pvrtc::decompress(source, false, width, height, rgba); return true;
    case pvr_etc1: etc1::unpack_image(width, height, source, rgba); return true;
    default: return false;
    }
}

} // namespace

// Small levels are counted at the minimum size, so a 1 x 1 ETC1 level still takes 4 * 4 * 4 / 8 =
// 8 bytes. An unknown format gives 0.
uint64_t pvr_level_bytes(uint32_t pvr_format, uint32_t width, uint32_t height) {
    const codec_t* c = find_codec(pvr_format);
    if (!c) return 0;
    return uint64_t(std::max(width, c->block_width)) * std::max(height, c->block_height) * c->bits_per_texel / 8;
}

// Writes RGBA8 images back to back, level by level, with the images of all surfaces and faces
// inside each level. source and out must be different vectors, since out is cleared first. After a
// failure part way, out keeps the images decoded so far.
bool transcode_pvr_data(uint32_t pvr_format, const std::vector<unsigned char>& source, uint32_t width,
                        uint32_t height, uint32_t levels, uint32_t surfaces, uint32_t faces,
                        std::vector<unsigned char>& out) {
    if (!find_codec(pvr_format)) return false;
    out.clear();
    uint64_t at = 0;
    for (uint32_t level = 0, w = width, h = height; level < levels;
         ++level, w = std::max(w / 2, 1u), h = std::max(h / 2, 1u)) {
        // PVRTC addresses its blocks in an order defined only for power-of-two sides.
        if (is_pvrtc(pvr_format) && (!ispow2(w) || !ispow2(h))) return false;
        const uint64_t level_bytes = pvr_level_bytes(pvr_format, w, h);
        const uint64_t image_bytes = uint64_t(w) * h * 4;
        for (uint64_t image = 0; image < uint64_t(surfaces) * faces; ++image) {
            // The decoders read whole blocks; each image's must lie inside the data.
            if (at + decoder_bytes(pvr_format, w, h) > source.size()) return false;
            // Remembered as an offset because the resize may move the buffer; the pointer is taken
            // afterwards.
            const size_t start = out.size();
            out.resize(start + size_t(image_bytes), 255);
            decode_image(pvr_format, source.data() + at, w, h, out.data() + start);
            at += level_bytes;
        }
    }
    return true;
}

// On success the caller owns *pixels and must release it with delete[]. On failure *pixels is null
// and the other outputs are not written. Each output pointer may be null.
bool texture_t::convert_to_gl_format(SDL_Surface* surface, bool reduce16, unsigned char** pixels,
                                     uint32_t* gl_format, uint32_t* gl_type, uint32_t* bytes_per_texel) {
    if (pixels) *pixels = nullptr;
    if (!surface || !surface->format) return false;
    const SDL_PixelFormat* pf = surface->format;
    const uint32_t b = pf->BytesPerPixel;
    if (b < 1 || b > 4) return false;

    const uint32_t format = b == 1 ? GL_ALPHA : b == 2 ? (pf->Amask ? GL_RGBA : GL_RGB) : b == 3 ? GL_RGB : GL_RGBA;
    // Two-byte surfaces take this path even without reduce16, while one-byte surfaces stay
    // GL_ALPHA at one byte per texel.
    const bool sixteen = (reduce16 || b == 2) && (format == GL_RGB || format == GL_RGBA);
    const uint32_t type = !sixteen ? GL_UNSIGNED_BYTE
                          : format == GL_RGBA ? GL_UNSIGNED_SHORT_4_4_4_4
                                              : GL_UNSIGNED_SHORT_5_6_5;
    const uint32_t texel = sixteen ? 2 : b;
    const uint32_t width = uint32_t(surface->w), height = uint32_t(surface->h);
    // Rows are packed without padding: 5 RGB texels take 15 bytes, which does not fit GL's default
    // unpack alignment of 4.
    unsigned char* out = new unsigned char[size_t(width) * height * texel]();
    const unsigned char* base = static_cast<const unsigned char*>(surface->pixels);
    const size_t pitch = size_t(surface->pitch);

    if (b == 2) {
        // 16-bit surfaces are copied as they are only when their layout is already the packed one GL is told;
        // any other 16-bit layout (5-5-5-1 among them) goes through SDL's conversion first.
        const Uint32 wanted = format == GL_RGBA ? SDL_PIXELFORMAT_RGBA4444 : SDL_PIXELFORMAT_RGB565;
        // Null here means either that no conversion was needed or that it failed, so the layout is
        // compared again below. Freeing a null surface does nothing in SDL.
        SDL_Surface* converted = pf->format == wanted ? nullptr : SDL_ConvertSurfaceFormat(surface, wanted, 0);
        if (pf->format != wanted && !converted) {
            delete[] out;
            return false;
        }
        const SDL_Surface* from = converted ? converted : surface;
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(out + size_t(y) * width * 2,
                        static_cast<const unsigned char*>(from->pixels) + size_t(y) * size_t(from->pitch), width * 2);
        SDL_FreeSurface(converted);
    } else {
        // A shift divided by 8 is the channel's byte position in a little-endian texel: an Rshift
        // of 16 means red is byte 2. Reading through these offsets puts the output in R, G, B, A
        // order.
        const int offsets[4] = {pf->Rshift / 8, pf->Gshift / 8, pf->Bshift / 8, pf->Ashift / 8};
        // A four-byte surface without an alpha mask has no alpha byte to copy: its texels are opaque.
        const bool opaque = b == 4 && !pf->Amask;
        if (!sixteen) {
            for (uint32_t y = 0; y < height; ++y) {
                const unsigned char* in = base + y * pitch;
                unsigned char* o = out + size_t(y) * width * b;
                for (uint32_t x = 0; x < width; ++x, in += b, o += b)
                    for (uint32_t c = 0; c < b; ++c)
                        o[c] = opaque && c == 3 ? 255 : in[offsets[c]];
            }
        } else {
            // Floyd-Steinberg error diffusion with the errors kept times 16 (weights 7, 3, 5, 1).
            const uint32_t channels = format == GL_RGB ? 3 : 4;
            const int* shift = channels == 3 ? comp_shift_565 : comp_shift_4444;
            const int* div = channels == 3 ? comp_div_565 : comp_div_4444;
            // Texel x keeps its error at index x + 1. The spare entry at each end takes what
            // spills past the row, so the loop needs no edge tests.
            std::vector<int> current(size_t(width + 2) * 4, 0), next(size_t(width + 2) * 4, 0);
            uint16_t* o = reinterpret_cast<uint16_t*>(out);
            for (uint32_t y = 0; y < height; ++y) {
                std::fill(next.begin(), next.end(), 0);
                int carry[4] = {0, 0, 0, 0};
                const unsigned char* in = base + y * pitch;
                for (uint32_t x = 0; x < width; ++x, in += b) {
                    int q[4] = {0, 0, 0, 0};
                    for (uint32_t c = 0; c < channels; ++c) {
                        const int source = opaque && c == 3 ? 255 : in[offsets[c]];
                        // For a row of 200s in 5 bits, the first texel gives 25, meaning 205, so e
                        // = -5 and carry = -35. The next sees (-35 >> 4) + 200 = 197, gives 24,
                        // meaning 197, and leaves no error.
                        const int v = ((carry[c] + current[(x + 1) * 4 + c]) >> 4) + source;
                        // Only the stored code is clamped; the error comes from the unclamped v,
                        // so any overshoot is passed on too.
                        q[c] = std::clamp(v, 0, 255) >> shift[c];
                        const int e = v - q[c] * 255 / div[c];
                        carry[c] = 7 * e;
                        next[x * 4 + c] += 3 * e;
                        next[(x + 1) * 4 + c] += 5 * e;
                        // A plain assignment is enough, as no earlier texel of this row has
                        // reached this entry; later ones add to it.
                        next[(x + 2) * 4 + c] = e;
                    }
                    *o++ = channels == 4 ? uint16_t(q[0] << 12 | q[1] << 8 | q[2] << 4 | q[3])
                                         : uint16_t(q[0] << 11 | q[1] << 5 | q[2]);
                }
                // The errors just gathered apply to the following row; the old buffer is cleared
                // at the top of the loop before reuse.
                std::swap(current, next);
            }
        }
    }

    // A caller that passes no pixels still learns the format, type and texel size.
    if (pixels)
        *pixels = out;
    else
        delete[] out;
    if (gl_format) *gl_format = format;
    if (gl_type) *gl_type = type;
    if (bytes_per_texel) *bytes_per_texel = texel;
    return true;
}

} // namespace kx3d
