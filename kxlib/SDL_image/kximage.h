// The library's own entries of the image loader: the PNG decoder over zlib, the JPEG loader over the jpgd
// layer, and the typed loader that tries them beside Debian's SDL2_image (BMP, cursors, icons, TGA). Debian's
// SDL2_image exports C functions of the same names, so ours live in a namespace and never interpose.
#pragma once

#include <cstdint>

struct SDL_RWops;
struct SDL_Surface;

namespace kximage {

// Neither side of a decoded image may exceed this; a header that claims more is refused before anything is
// allocated for it.
inline constexpr uint32_t max_image_dimension = 16384;

// The big-endian 32-bit number at p (PNG lengths and sides).
inline uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// 1 when the next four bytes are 0x89 'P' 'N' 'G'; the stream is left where it was. 0 for a null stream.
int IMG_isPNG(SDL_RWops* src);
// Decodes the PNG at the stream's position (8-bit grey, RGB, palette or RGBA, not interlaced) into a surface
// the caller owns, or null after one log line. The stream must seek and tell; it is not closed.
SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* src);
int IMG_InitPNG();
void IMG_QuitPNG();
// Byte by byte as signed chars until either text reaches a zero byte: 0 equal, 1 when b's byte is the
// smaller, -1 when a's is.
int img_png_str_compare(const char* a, const char* b);
// The Paeth predictor (a left, b up, c upper left; ties to a, then b).
int img_png_paeth(int a, int b, int c);

// Decodes the JPEG from the stream's position to its end into a 32-bit RGBA surface; null, silently, for a
// null stream or a failed decode.
SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* src);

// The typed loader: the first format whose test accepts the stream decodes it (TGA, which has no test, only
// on the type hint "TGA"). PNG and JPEG are ours; BMP, CUR, ICO and TGA are SDL2_image's, handed over only
// when their header is whole and claims no side above max_image_dimension (else null after one log line);
// every other format is refused. With freesrc the stream is closed in every case.
SDL_Surface* IMG_LoadTyped_RW(SDL_RWops* src, int freesrc, const char* type);

} // namespace kximage

// C entry of the jpgd layer: forwards its arguments unchanged to jpgd::decompress_jpeg_image_from_memory.
extern "C" unsigned char* decompress_jpeg_image_from_memory_c(const unsigned char* data, int size, int* width,
                                                             int* height, int* components, int requested,
                                                             unsigned char* out);
