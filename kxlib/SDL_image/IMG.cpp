// The typed image loader: SDL2_image's fixed list of formats, in its order, with our PNG and JPEG entries in
// place of its own and only the formats the program uses compiled in. The sides an SDL2_image format's header
// claims are checked first, as our own entries check theirs.
#include "kxlib/SDL_image/kximage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kximage {
namespace {

// The sides a header claims; false when the header is cut short.
using header_sides_t = bool (*)(SDL_RWops* src, Sint64 start, int64_t& width, int64_t& height);

struct format_t {
    const char* type;
    int (*is)(SDL_RWops* src); // null: the format has no magic and is chosen by the type hint alone
    SDL_Surface* (*load)(SDL_RWops* src);
    header_sides_t sides; // null for our own entries, which check their headers themselves
};

bool read_at(SDL_RWops* src, Sint64 at, unsigned char* dst, size_t n) {
    return SDL_RWseek(src, at, RW_SEEK_SET) == at && SDL_RWread(src, dst, 1, n) == n;
}

uint32_t le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }
// Signed sides count by their size: a negative BMP height only means rows stored top-down.
int64_t side_of(uint32_t value) { return std::abs(int64_t(int32_t(value))); }

// File header of 14 bytes, then the bitmap header: 16-bit sides in the 12-byte kind, 32-bit in the others.
bool bmp_sides(SDL_RWops* src, Sint64 start, int64_t& width, int64_t& height) {
    unsigned char h[26];
    if (!read_at(src, start, h, 22)) return false;
    if (le32(h + 14) == 12) {
        width = le16(h + 18);
        height = le16(h + 20);
        return true;
    }
    if (SDL_RWread(src, h + 22, 1, 4) != 4) return false;
    width = side_of(le32(h + 18));
    height = side_of(le32(h + 22));
    return true;
}

// A directory of 16-byte entries after 6 bytes; each image is a bitmap header (whose height counts the mask
// as well) or a PNG. Every entry is checked, whichever the loader picks. An entry or an image header cut short
// counts as a header cut short: SDL2_image would read the missing bytes as sides of its own making.
bool icon_sides(SDL_RWops* src, Sint64 start, int64_t& width, int64_t& height) {
    unsigned char h[24];
    if (!read_at(src, start, h, 6)) return false;
    width = height = 0;
    const uint32_t count = le16(h + 4);
    for (uint32_t i = 0; i < count; ++i) {
        if (!read_at(src, start + 6 + 16 * Sint64(i), h, 16)) return false;
        const Sint64 image = start + Sint64(le32(h + 12));
        if (!read_at(src, image, h, 24)) return false;
        const bool png = be32(h) == 0x89504E47u;
        width = std::max(width, png ? int64_t(be32(h + 16)) : side_of(le32(h + 4)));
        height = std::max(height, png ? int64_t(be32(h + 20)) : side_of(le32(h + 8)));
    }
    return true;
}

// An 18-byte header with 16-bit sides at 12 and 14.
bool tga_sides(SDL_RWops* src, Sint64 start, int64_t& width, int64_t& height) {
    unsigned char h[18];
    if (!read_at(src, start, h, sizeof h)) return false;
    width = le16(h + 12);
    height = le16(h + 14);
    return true;
}

const format_t formats[] = {
    {"TGA", nullptr, ::IMG_LoadTGA_RW, tga_sides},
    {"CUR", ::IMG_isCUR, ::IMG_LoadCUR_RW, icon_sides},
    {"ICO", ::IMG_isICO, ::IMG_LoadICO_RW, icon_sides},
    {"BMP", ::IMG_isBMP, ::IMG_LoadBMP_RW, bmp_sides},
    {"JPG", ::IMG_isJPG, kximage::IMG_LoadJPG_RW, nullptr},
    {"PNG", kximage::IMG_isPNG, kximage::IMG_LoadPNG_RW, nullptr},
};

// SDL2_image sizes its surfaces from the header alone: a few bytes could make it allocate and clear
// gigabytes. The stream is left where it was.
bool sides_fit(const format_t& f, SDL_RWops* src) {
    if (!f.sides) return true;
    const Sint64 start = SDL_RWtell(src);
    int64_t width = 0, height = 0;
    const bool read = f.sides(src, start, width, height);
    SDL_RWseek(src, start, RW_SEEK_SET);
    if (!read) {
        SDL_Log("IMG: %s header is cut short; not loaded", f.type);
        SDL_SetError("Image header is cut short");
        return false;
    }
    if (width > int64_t(max_image_dimension) || height > int64_t(max_image_dimension)) {
        SDL_Log("IMG: %s header claims %lld x %lld pixels, more than %u a side; not loaded", f.type,
                (long long)width, (long long)height, unsigned(max_image_dimension));
        SDL_SetError("Image too large");
        return false;
    }
    return true;
}

} // namespace

SDL_Surface* IMG_LoadTyped_RW(SDL_RWops* src, int freesrc, const char* type) {
    if (!src) {
        SDL_SetError("Passed a NULL data source");
        return nullptr;
    }
    if (SDL_RWseek(src, 0, RW_SEEK_CUR) < 0) {
        SDL_SetError("Can't seek in this data source");
        if (freesrc) SDL_RWclose(src);
        return nullptr;
    }
    for (const format_t& f : formats) {
        if (f.is ? !f.is(src) : !type || SDL_strcasecmp(type, f.type) != 0) continue;
        SDL_Surface* image = sides_fit(f, src) ? f.load(src) : nullptr;
        if (freesrc) SDL_RWclose(src);
        return image;
    }
    if (freesrc) SDL_RWclose(src);
    SDL_SetError("Unsupported image format");
    return nullptr;
}

} // namespace kximage
